#pragma once

// Physics layers, layer masks and the layer-pair collision matrix. A layer
// is an index 0..31 (a scene object's layer); a mask has bit (1 << layer)
// set for each layer it selects. Names live in the engine's one layer table
// (engine/core/Layers.h), where the physics layers below are registered;
// the collision matrix belongs to a world.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine
{

constexpr int kLayerCount = 32;
constexpr int32_t kAllLayers = -1;

// The layers every world knows from the start.
constexpr int kDefaultLayer = 0;
constexpr int kBallLayer = 8;
constexpr int kGlassLayer = 9;
constexpr int kIgnoreBallLayer = 10;
constexpr int kIgnoreBounceLayer = 11;

class LayerMask
{
public:
    // Index of a named layer, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The layer's name, or "" for an unnamed or out-of-range index.
    static std::string LayerToName(int layer);
    // Names a layer (room for more beyond the physics layers). Returns
    // false for an out-of-range index, an empty name, or a name that
    // another layer already has.
    static bool SetLayerName(int layer, std::string_view name);
    // Mask of the named layers; unknown names add nothing.
    static int32_t GetMask(std::initializer_list<std::string_view> names);
    template <typename... Names> static int32_t GetMask(const Names&... names)
    {
        return GetMask({std::string_view(names)...});
    }
    static constexpr int32_t Bit(int layer)
    {
        return (layer >= 0 && layer < kLayerCount) ? int32_t(uint32_t(1) << layer) : 0;
    }
    static constexpr bool Contains(int32_t mask, int layer) { return (mask & Bit(layer)) != 0; }
    // Registers "Ball", "Glass", "IgnoreBall" and "IgnoreBounce" in the
    // engine's layer table (done before any lookup here; idempotent).
    static void RegisterPhysicsLayers();
};

// Symmetric on/off table over layer pairs.
class CollisionMatrix
{
public:
    // The project's matrix: every pair on except Ball x Ball,
    // Ball x IgnoreBall and Ball x IgnoreBounce.
    CollisionMatrix();

    bool Get(int a, int b) const;
    void Set(int a, int b, bool collide);
    // Mask of the layers that collide with the given one.
    int32_t MaskFor(int layer) const;
    void SetAll(bool collide);

private:
    std::array<uint32_t, kLayerCount> mRows{};
};

} // namespace engine
