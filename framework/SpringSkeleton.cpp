/*
 * Drives the spring bones with one shared gravity per frame. Start must run before LateUpdate,
 * because bones without a rest pose do not move. The gust comes from hashed gradient noise sampled
 * along game time, so the same time and settings give the same gravity.
 */
#include "framework/SpringSkeleton.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Time.h"

namespace
{

// A fixed pseudo-random gradient per lattice point.
engine::Vec2 Gradient(int32_t ix, int32_t iy)
{
    // Unsigned arithmetic wraps by definition, so negative cells and large products hash
    // predictably.
    uint32_t h = static_cast<uint32_t>(ix) * 0x8da6b343u ^ static_cast<uint32_t>(iy) * 0xd8163841u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    const float angle = static_cast<float>(h & 0xffffu) * (6.28318530718f / 65536.0f);
    return {std::cos(angle), std::sin(angle)};
}

float Fade(float t)
{
    // Runs from 0 to 1 with flat ends, so neighbouring cells join without a kink; 0.5 maps to 0.5.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

} // namespace

void SpringSkeleton::Start()
{
    for (SpringBone& bone : mSpringBones)
        bone.Init();
}

void SpringSkeleton::LateUpdate()
{
    const engine::Vec3 g = GravityAt(engine::Time::CurrentTime());
    for (SpringBone& bone : mSpringBones)
        bone.UpdateSpring(DynamicRatio, g, DragScale, StiffnessScale, mSpringColliders);
}

engine::Vec3 SpringSkeleton::GravityAt(double gameTime) const
{
    const float p = PerlinNoise(static_cast<float>(gameTime * RandomGravitySpeed), 0.0f);
    // Noise of 0.5 adds nothing, and the extremes add half of RandomGravity either way.
    return Gravity + RandomGravity * (p - 0.5f);
}

float SpringSkeleton::PerlinNoise(float x, float y)
{
    // The lattice repeats every 2^16 cells, which keeps the cell index in range
    // for any finite input.
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.5f;
    x = std::fmod(x, 65536.0f);
    y = std::fmod(y, 65536.0f);
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    const float dx = x - fx, dy = y - fy;
    auto corner = [&](int32_t cx, int32_t cy)
    {
        const engine::Vec2 g = Gradient(ix + cx, iy + cy);
        return g.x * (dx - static_cast<float>(cx)) + g.y * (dy - static_cast<float>(cy));
    };
    const float u = Fade(dx), v = Fade(dy);
    const float bottom = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * u;
    const float top = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * u;
    const float n = bottom + (top - bottom) * v; // within about ±0.71 for unit gradients
    // Scales ±0.707 to ±0.5 around the middle; the clamp catches rounding.
    return std::clamp(0.5f + n * 0.70710678f, 0.0f, 1.0f);
}
