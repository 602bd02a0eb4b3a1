#pragma once

// Text helpers: the "{0}" formatter and locale-independent decimal text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine
{

// Decimal text of a number: at most 7 significant digits, no trailing zeros,
// scientific form with an upper-case exponent of at least two digits when the
// exponent is below -4 or at least 7 ("1E-06", "1.234568E+07"); never locale
// dependent.
std::string FormatDecimal(double value);
std::string FormatInt(int64_t value);

// Strict parsers: accept an optional leading "+" or "-", must consume the whole
// text, reject inf/nan, empty text and out-of-range values.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);

template <typename T> std::string ToText(const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value ? "True" : "False";
    else if constexpr (std::is_integral_v<T>)
        return FormatInt(static_cast<int64_t>(value));
    else if constexpr (std::is_floating_point_v<T>)
        return FormatDecimal(static_cast<double>(value));
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string(std::string_view(value));
    else
        return value.ToString();
}

// Replaces "{0}", "{1}", ... with the arguments' texts. Unknown indices and
// malformed braces are kept as they stand.
std::string FormatArgs(std::string_view fmt, const std::vector<std::string>& args);

template <typename... Args> std::string Format(std::string_view fmt, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0)
        return std::string(fmt);
    else
        return FormatArgs(fmt, std::vector<std::string>{ToText(args)...});
}

std::vector<std::string> Split(std::string_view text, std::string_view separator);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);
std::string_view Trim(std::string_view text);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
// Removes a leading UTF-8 byte-order mark.
std::string_view StripBom(std::string_view text);

// ASCII case folding: only A-Z change, whatever the process locale.
char ToLowerAscii(char c);
std::string ToLowerAscii(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

} // namespace engine
