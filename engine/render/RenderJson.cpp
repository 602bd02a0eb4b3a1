/*
 * Turns single values of a JSON object into typed render settings. Each reader that takes a key
 * treats a missing key as a silent false, but logs a warning naming the key when a value is
 * present and unusable. The output is written only after the whole value has passed its checks, so
 * a default the caller put there survives. The two Value readers take the element itself and log
 * nothing, leaving the message to a caller that knows the key, as ReadColor does.
 */
#include "engine/render/RenderJson.h"

#include <cmath>

#include "engine/core/JsonUtil.h"
#include "engine/core/Log.h"

namespace engine::renderjson
{

namespace
{
// The type is tested first because get<double> throws on a value that is not a number.
bool Finite(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }
} // namespace

bool ReadFloat(const nlohmann::json& props, const char* key, float& out)
{
    auto it = props.find(key);
    if (it == props.end())
        return false;
    if (!Finite(*it))
    {
        Log::Warning("Render property \"{0}\" needs a number", key);
        return false;
    }
    out = it->get<float>();
    return true;
}

bool ReadBool(const nlohmann::json& props, const char* key, bool& out)
{
    auto it = props.find(key);
    if (it == props.end())
        return false;
    if (!it->is_boolean())
    {
        Log::Warning("Render property \"{0}\" needs true or false", key);
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadInt(const nlohmann::json& props, const char* key, int& out)
{
    auto it = props.find(key);
    if (it == props.end())
        return false;
    const std::optional<int32_t> v = JsonInt(*it);
    if (!v)
    {
        Log::Warning("Render property \"{0}\" needs a 32-bit integer", key);
        return false;
    }
    out = *v;
    return true;
}

bool ReadMask(const nlohmann::json& props, const char* key, uint32_t& out)
{
    auto it = props.find(key);
    if (it == props.end())
        return false;
    // -1 is the usual way of writing "every layer". A number past the signed
    // 64-bit range must not wrap into it.
    const bool inRange =
        it->is_number_unsigned()  ? it->get<uint64_t>() <= UINT32_MAX
        : it->is_number_integer() ? it->get<int64_t>() >= -1 && it->get<int64_t>() <= int64_t(UINT32_MAX)
                                  : false;
    // 4294967295 is the largest mask accepted; 4294967296 and -2 are refused, and so is 1.0,
    // because a floating-point value matches neither integer test.
    if (!inRange)
    {
        Log::Warning("Render property \"{0}\" needs a layer bit mask", key);
        return false;
    }
    // The range check makes this conversion lossless. A mask of 5 stays 5 (bits 0 and 2), while -1
    // sets all 32 bits.
    int64_t v = it->get<int64_t>();
    out = v == -1 ? 0xFFFFFFFFu : uint32_t(v);
    return true;
}

// Three components get alpha 1, so [1, 0.5, 0] reads as (1, 0.5, 0, 1). Components are not clamped
// to 0..1.
bool ReadColorValue(const nlohmann::json& v, Color& out)
{
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        return false;
    for (const auto& e : v)
        if (!Finite(e))
            return false;
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
    return true;
}

bool ReadColor(const nlohmann::json& props, const char* key, Color& out)
{
    auto it = props.find(key);
    if (it == props.end())
        return false;
    if (!ReadColorValue(*it, out))
    {
        Log::Warning("Render property \"{0}\" needs [r, g, b] or [r, g, b, a]", key);
        return false;
    }
    return true;
}

// Two components get z = 0, so [3, 4] reads as (3, 4, 0).
bool ReadVec3Value(const nlohmann::json& v, Vec3& out)
{
    if (!v.is_array() || (v.size() != 2 && v.size() != 3))
        return false;
    for (const auto& e : v)
        if (!Finite(e))
            return false;
    out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
    return true;
}

bool ReadVec2(const nlohmann::json& props, const char* key, Vec2& out)
{
    auto it = props.find(key);
    if (it == props.end())
        return false;
    // The array and size tests must stay ahead of the indexing, since reading a const JSON array
    // past its end is undefined.
    if (!it->is_array() || it->size() != 2 || !Finite((*it)[0]) || !Finite((*it)[1]))
    {
        Log::Warning("Render property \"{0}\" needs [x, y]", key);
        return false;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

bool ReadBlend(const nlohmann::json& props, const char* key, BlendMode& out)
{
    auto it = props.find(key);
    if (it == props.end())
        return false;
    // Testing the type first keeps get from throwing, and sends a non-string down the same warning
    // path as an unknown name. Matching is case-sensitive, so "Alpha" is refused.
    std::string s = it->is_string() ? it->get<std::string>() : "";
    if (s == "none")
        out = BlendMode::None;
    else if (s == "alpha")
        out = BlendMode::Alpha;
    else if (s == "additive")
        out = BlendMode::Additive;
    else if (s == "multiply")
        out = BlendMode::Multiply;
    else
    {
        Log::Warning("Render property \"{0}\" needs \"none\", \"alpha\", \"additive\" or \"multiply\"", key);
        return false;
    }
    return true;
}

} // namespace engine::renderjson
