/*
 * Converts numbers to and from text, fills "{0}" placeholders and offers small string helpers.
 * Number conversion rests on std::to_chars and std::from_chars, which ignore the process locale,
 * so the text is the same on every machine. The parsers share one pattern: StripPlus, then
 * from_chars, then a check that the whole text was used. Nothing here keeps state, and the helpers
 * that return a string_view point into the caller's text, which must outlive the result.
 */
#include "engine/core/Text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine
{

std::string FormatInt(int64_t value)
{
    char buf[32];
    // The longest int64_t text has 20 characters, so the buffer suffices and the error code needs
    // no check.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

namespace
{
// to_chars writes "1e+20"; the stored form uses an upper-case letter.
void UpperExponent(std::string& s)
{
    for (char& c : s)
        if (c == 'e')
            c = 'E';
}
} // namespace

std::string FormatDecimal(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // General form with 7 significant digits, trailing zeros dropped, the
    // scientific form when the decimal exponent is below -4 or at least 7
    // (the rules of printf's "%.7G", without its locale dependence).
    char buf[64];
    // Seven digits hide the noise of a float widened to double: 0.1f arrives as 0.100000001... and
    // prints as "0.1".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    std::string s(buf, res.ptr);
    UpperExponent(s);
    // Negative zero keeps its sign in to_chars; it is dropped so both zeros read alike.
    if (s == "-0")
        s = "0";
    return s;
}

namespace
{
// Drops one leading "+"; false when what is left cannot start a number
// (empty, or a second sign as in "+-1").
bool StripPlus(std::string_view& text)
{
    // from_chars accepts a leading "-" but not "+", so the plus is removed here.
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+'))
            return false;
    }
    return !text.empty();
}
} // namespace

std::optional<double> ParseDouble(std::string_view text)
{
    if (!StripPlus(text))
        return std::nullopt;
    double v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // The error code catches text without a number and values out of range; the pointer test
    // catches leftovers, as in "12px".
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    // from_chars also reads "inf" and "nan" as valid numbers, so they are turned away here.
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<float> ParseFloat(std::string_view text)
{
    // Parsed as float directly: going through double would round twice.
    if (!StripPlus(text))
        return std::nullopt;
    float v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

template <typename T> static std::optional<T> ParseIntT(std::string_view text)
{
    if (!StripPlus(text))
        return std::nullopt;
    T v = 0;
    // Base 10 knows no prefix: "0x10" stops after the 0 and then fails the whole-text test.
    auto res = std::from_chars(text.data(), text.data() + text.size(), v, 10);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

std::optional<int32_t> ParseInt32(std::string_view text)
{
    return ParseIntT<int32_t>(text);
}
std::optional<int64_t> ParseInt64(std::string_view text)
{
    return ParseIntT<int64_t>(text);
}

std::string FormatArgs(std::string_view fmt, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(fmt.size() + 16);
    size_t i = 0;
    while (i < fmt.size())
    {
        char c = fmt[i];
        // A doubled brace stands for one literal brace.
        if ((c == '{' || c == '}') && i + 1 < fmt.size() && fmt[i + 1] == c)
        {
            // "{{0}}" comes out as "{0}": each pair is consumed at once, so the inner 0 is never
            // taken for an index.
            out += c;
            i += 2;
            continue;
        }
        if (c == '{')
        {
            size_t close = fmt.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1)
            {
                std::string_view idx = fmt.substr(i + 1, close - i - 1);
                auto n = ParseIntT<int32_t>(idx);
                // ParseIntT would accept "+1", so the sign is tested separately. The range tests
                // keep the lookup below inside args.
                if (n && idx.front() != '+' && *n >= 0 && static_cast<size_t>(*n) < args.size())
                {
                    // The argument is appended without being scanned again, so braces inside it
                    // stay as they are.
                    out += args[static_cast<size_t>(*n)];
                    i = close + 1;
                    continue;
                }
            }
        }
        // Also reached by a brace that opens no valid placeholder: "{5}" with two arguments is
        // copied character by character.
        out += c;
        ++i;
    }
    return out;
}

std::vector<std::string> Split(std::string_view text, std::string_view separator)
{
    std::vector<std::string> parts;
    // An empty separator would match at start without advancing, and the loop would never end.
    if (separator.empty())
    {
        parts.emplace_back(text);
        return parts;
    }
    size_t start = 0;
    while (true)
    {
        size_t pos = text.find(separator, start);
        if (pos == std::string_view::npos)
        {
            // The rest is added even when empty, so "a,b," gives "a", "b" and "", and empty text
            // gives one empty part.
            parts.emplace_back(text.substr(start));
            break;
        }
        parts.emplace_back(text.substr(start, pos - start));
        start = pos + separator.size();
    }
    return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

std::string_view Trim(std::string_view text)
{
    const char* ws = " \t\r\n";
    size_t b = text.find_first_not_of(ws);
    // Blank text has to leave here, since substr throws when its start lies past the end.
    if (b == std::string_view::npos)
        return {};
    size_t e = text.find_last_not_of(ws);
    // For " ab " b is 1 and e is 2, which gives a length of 2.
    return text.substr(b, e - b + 1);
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    // The size test comes first because the unsigned subtraction would wrap for a suffix longer
    // than the text.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string_view StripBom(std::string_view text)
{
    if (StartsWith(text, "\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return text;
}

char ToLowerAscii(char c)
{
    // Bytes of multi-byte UTF-8 characters lie outside A-Z and pass unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToLowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = ToLowerAscii(c);
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    return true;
}

} // namespace engine
