#pragma once

// Readers for the renderer's template properties. Each leaves `out`
// unchanged and returns false when the value has the wrong shape.

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine::renderjson
{

bool ReadFloat(const nlohmann::json& props, const char* key, float& out);
bool ReadBool(const nlohmann::json& props, const char* key, bool& out);
bool ReadInt(const nlohmann::json& props, const char* key, int& out);
// A 32-bit layer mask; -1 means every layer.
bool ReadMask(const nlohmann::json& props, const char* key, uint32_t& out);
// [r, g, b] or [r, g, b, a].
bool ReadColor(const nlohmann::json& props, const char* key, Color& out);
bool ReadColorValue(const nlohmann::json& value, Color& out);
// [x, y] or [x, y, z].
bool ReadVec3Value(const nlohmann::json& value, Vec3& out);
bool ReadVec2(const nlohmann::json& props, const char* key, Vec2& out);
// "none", "alpha", "additive", "multiply".
bool ReadBlend(const nlohmann::json& props, const char* key, BlendMode& out);

} // namespace engine::renderjson
