#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/INetPackage.h"

// Text parsers for package fields. Numbers are read strictly (the whole text,
// no locale); a text that is not a number of the type throws
// std::invalid_argument, one out of the type's range std::out_of_range.
class StringConvertPackege : public INetPackage
{
public:
    static std::string To_string(std::string_view text) { return std::string(text); }
    static double To_double(std::string_view text);
    static float To_float(std::string_view text);
    // "true" or "false" in any case, surrounding white space allowed.
    static bool To_bool(std::string_view text);
    static std::uint8_t To_byte(std::string_view text);
    static std::int64_t To_long(std::string_view text);
    static std::int32_t To_int(std::string_view text);
};
