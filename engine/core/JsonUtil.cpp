#include "engine/core/JsonUtil.h"

#include <limits>

namespace engine
{

namespace
{
template <typename J> std::optional<int32_t> ReadInt(const J& v)
{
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

} // namespace engine
