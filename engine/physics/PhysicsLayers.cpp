#include "engine/physics/PhysicsLayers.h"


namespace engine
{

namespace
{

struct LayerNames
{
    std::array<std::string, kLayerCount> names;
    LayerNames() { Reset(); }
    void Reset()
    {
        for (auto& n : names)
            n.clear();
        names[kDefaultLayer] = "Default";
        names[kBallLayer] = "Ball";
        names[kGlassLayer] = "Glass";
        names[kIgnoreBallLayer] = "IgnoreBall";
        names[kIgnoreBounceLayer] = "IgnoreBounce";
    }
};

LayerNames& Names()
{
    static LayerNames names;
    return names;
}

bool InRange(int layer) { return layer >= 0 && layer < kLayerCount; }

} // namespace

int LayerMask::NameToLayer(std::string_view name)
{
    if (name.empty())
        return -1;
    const auto& names = Names().names;
    for (int i = 0; i < kLayerCount; ++i)
        if (names[i] == name)
            return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer)
{
    return InRange(layer) ? Names().names[layer] : std::string();
}

bool LayerMask::SetLayerName(int layer, std::string_view name)
{
    if (!InRange(layer) || name.empty())
        return false;
    int existing = NameToLayer(name);
    if (existing >= 0 && existing != layer)
        return false;
    Names().names[layer] = std::string(name);
    return true;
}

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    uint32_t mask = 0;
    for (auto n : names)
    {
        int layer = NameToLayer(n);
        if (layer >= 0)
            mask |= uint32_t(1) << layer;
    }
    return int32_t(mask);
}

void LayerMask::ResetNames() { Names().Reset(); }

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
