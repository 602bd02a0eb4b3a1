/*
 * Converts package text to typed values, or throws. The narrow integer parsers go through To_long
 * and then check their own range, so malformed text fails there before any narrowing. Each error
 * message quotes the text as it was received.
 */
#include "framework/StringConvertPackege.h"

#include <cctype>
#include <limits>
#include <stdexcept>

#include "engine/core/Text.h"

namespace
{

// The result is a view into the caller's text, and is empty when the text is all white space. The
// unsigned cast matters because isspace is undefined for negative character values.
std::string_view TrimSpace(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Being noreturn lets the parsers end with this call instead of a return value.
[[noreturn]] void NotA(std::string_view kind, std::string_view text)
{
    throw std::invalid_argument("not " + std::string(kind) + ": \"" + std::string(text) + "\"");
}

// Whole numbers too large for 64 bits are still numbers: they are out of range.
bool IsWholeNumber(std::string_view text)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

double StringConvertPackege::To_double(std::string_view text)
{
    if (auto v = engine::ParseDouble(text))
        return *v;
    NotA("a number", text);
}

float StringConvertPackege::To_float(std::string_view text)
{
    if (auto v = engine::ParseFloat(text))
        return *v;
    NotA("a number", text);
}

bool StringConvertPackege::To_bool(std::string_view text)
{
    const std::string_view t = TrimSpace(text);
    if (engine::EqualsIgnoreCase(t, "true"))
        return true;
    if (engine::EqualsIgnoreCase(t, "false"))
        return false;
    NotA("true or false", text);
}

std::uint8_t StringConvertPackege::To_byte(std::string_view text)
{
    const std::int64_t v = To_long(text);
    // For example, "256" is a valid whole number but fails here as out of range.
    if (v < 0 || v > 255)
        throw std::out_of_range("out of the byte range: \"" + std::string(text) + "\"");
    return static_cast<std::uint8_t>(v);
}

std::int64_t StringConvertPackege::To_long(std::string_view text)
{
    if (auto v = engine::ParseInt64(text))
        return *v;
    // A failed parse does not say why, so the text's shape picks the exception:
    // "9223372036854775808" is out of range, while an empty text or a lone sign is not a number.
    if (IsWholeNumber(text))
        throw std::out_of_range("out of the 64-bit range: \"" + std::string(text) + "\"");
    NotA("a whole number", text);
}

std::int32_t StringConvertPackege::To_int(std::string_view text)
{
    const std::int64_t v = To_long(text);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw std::out_of_range("out of the 32-bit range: \"" + std::string(text) + "\"");
    return static_cast<std::int32_t>(v);
}
