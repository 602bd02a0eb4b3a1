/*
 * Looks up and sets layer names in the engine's layer table and stores which layer pairs collide.
 * The name methods first call RegisterPhysicsLayers, so they work even before gRegistered is
 * initialised. CollisionMatrix keeps one 32-bit row per layer; Set writes both halves of a pair,
 * so Get needs only one row and MaskFor can return a row as a ready mask. Out-of-range layers read
 * as not colliding, and writes to them are ignored.
 */
#include "engine/physics/PhysicsLayers.h"

#include <utility>

#include "engine/core/Layers.h"


namespace engine
{

namespace
{

bool InRange(int layer) { return layer >= 0 && layer < kLayerCount; }

// Registered at start-up too, so templates and other modules that look the
// names up in the engine table find them.
[[maybe_unused]] const bool gRegistered = (LayerMask::RegisterPhysicsLayers(), true);

} // namespace

void LayerMask::RegisterPhysicsLayers()
{
    static_assert(kLayerCount == Layers::kCount);
    static const std::pair<int, const char*> kNames[] = {
        {kBallLayer, "Ball"}, {kGlassLayer, "Glass"}, {kIgnoreBallLayer, "IgnoreBall"}, {kIgnoreBounceLayer, "IgnoreBounce"}};
    // A name goes in only when the slot is unnamed and the name is unused, so earlier names
    // survive and repeated calls change nothing.
    for (const auto& [layer, name] : kNames)
        if (Layers::LayerToName(layer).empty() && Layers::NameToLayer(name) < 0)
            Layers::SetLayerName(layer, name);
}

int LayerMask::NameToLayer(std::string_view name)
{
    RegisterPhysicsLayers();
    return Layers::NameToLayer(name);
}

std::string LayerMask::LayerToName(int layer)
{
    RegisterPhysicsLayers();
    return Layers::LayerToName(layer);
}

bool LayerMask::SetLayerName(int layer, std::string_view name)
{
    RegisterPhysicsLayers();
    if (!InRange(layer) || name.empty())
        return false;
    int existing = Layers::NameToLayer(name);
    // Giving a layer the name it already has is allowed.
    if (existing >= 0 && existing != layer)
        return false;
    Layers::SetLayerName(layer, std::string(name));
    return true;
}

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    uint32_t mask = 0;
    for (auto n : names)
    {
        int layer = NameToLayer(n);
        // With Glass on layer 9 this adds 1 << 9 = 512; the unsigned shift also keeps layer 31
        // well defined.
        if (layer >= 0)
            mask |= uint32_t(1) << layer;
    }
    return int32_t(mask);
}

CollisionMatrix::CollisionMatrix()
{
    SetAll(true);
    Set(kBallLayer, kBallLayer, false);
    Set(kBallLayer, kIgnoreBallLayer, false);
    Set(kBallLayer, kIgnoreBounceLayer, false);
}

bool CollisionMatrix::Get(int a, int b) const
{
    if (!InRange(a) || !InRange(b))
        return false;
    return (mRows[a] >> b) & 1u;
}

void CollisionMatrix::Set(int a, int b, bool collide)
{
    if (!InRange(a) || !InRange(b))
        return;
    if (collide)
    {
        mRows[a] |= uint32_t(1) << b;
        mRows[b] |= uint32_t(1) << a;
    }
    else
    {
        mRows[a] &= ~(uint32_t(1) << b);
        mRows[b] &= ~(uint32_t(1) << a);
    }
}

int32_t CollisionMatrix::MaskFor(int layer) const { return InRange(layer) ? int32_t(mRows[layer]) : 0; }

void CollisionMatrix::SetAll(bool collide) { mRows.fill(collide ? 0xFFFFFFFFu : 0u); }

} // namespace engine
