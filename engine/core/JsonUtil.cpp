/*
 * Reads 32-bit integers strictly and parses JSON text behind a size and depth check. ParseJson and
 * ReadJson both run JsonLimitProblem before the parser sees the text; they differ in how they
 * report failure, one by throwing and the other by returning a message with no value.
 */
#include "engine/core/JsonUtil.h"

#include <limits>

#include "engine/core/Text.h"

namespace engine
{

namespace
{
template <typename J> std::optional<int32_t> ReadInt(const J& v)
{
    // Tested first because is_number_integer is also true for unsigned values:
    // 18446744073709551615 read as int64_t would become -1 and pass the range check below.
    if (v.is_number_unsigned())
    {
        auto u = v.template get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return std::nullopt;
        return static_cast<int32_t>(u);
    }
    if (v.is_number_integer())
    {
        auto i = v.template get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return static_cast<int32_t>(i);
    }
    return std::nullopt;
}
} // namespace

std::optional<int32_t> JsonInt(const nlohmann::json& value)
{
    return ReadInt(value);
}
std::optional<int32_t> JsonInt(const nlohmann::ordered_json& value)
{
    return ReadInt(value);
}

std::optional<std::string> JsonLimitProblem(std::string_view text, const JsonLimits& limits)
{
    if (text.size() > limits.maxBytes)
        return Format("the text is {0} bytes, more than the {1} allowed", static_cast<uint64_t>(text.size()),
                      static_cast<uint64_t>(limits.maxBytes));
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text)
    {
        if (inString)
        {
            // The character after a backslash is skipped, so the escaped quote in "a\"]" does not
            // end the string and the bracket stays uncounted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c)
        {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            // Counts the level being opened: with maxDepth 2, "[[1],[2]]" peaks at 2 and passes,
            // while "[[[" fails at the third bracket.
            if (++depth > limits.maxDepth)
                return Format("the text nests deeper than {0} levels", limits.maxDepth);
            break;
        case ']':
        case '}':
            // Stops at zero so that stray closers earn no credit: "]][[[" still reaches depth 3.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

template <typename J> J ParseJson(std::string_view text, const JsonLimits& limits)
{
    if (std::optional<std::string> problem = JsonLimitProblem(text, limits))
        throw JsonLimitError(*problem);
    return J::parse(text.begin(), text.end());
}

template <typename J> JsonRead<J> ReadJson(std::string_view text, const JsonLimits& limits)
{
    if (std::optional<std::string> problem = JsonLimitProblem(text, limits))
        return {std::nullopt, *problem};
    try
    {
        return {J::parse(text.begin(), text.end()), {}};
    }
    catch (const nlohmann::json::exception& e)
    {
        std::string what = e.what();
        // Cuts through the first "] ", the end of the library's tag; a message without it is kept
        // whole.
        if (auto close = what.find("] "); close != std::string::npos)
            what.erase(0, close + 2);
        return {std::nullopt, what};
    }
}

// The template bodies are in this file, so another J needs its own instantiation here to link.
template nlohmann::json ParseJson<nlohmann::json>(std::string_view, const JsonLimits&);
template nlohmann::ordered_json ParseJson<nlohmann::ordered_json>(std::string_view, const JsonLimits&);
template JsonRead<nlohmann::json> ReadJson<nlohmann::json>(std::string_view, const JsonLimits&);
template JsonRead<nlohmann::ordered_json> ReadJson<nlohmann::ordered_json>(std::string_view,
                                                                           const JsonLimits&);

} // namespace engine
