/*
 * Simulates particles and draws them as camera-facing quads. Update moves and ages the live ones,
 * removes the expired and then spawns new ones from a running debt of fractional particles; Burst
 * spawns at once, outside that debt. Both go through Spawn, which enforces maxParticles and takes
 * its spread from the one generator in mRng, so the order of calls decides the random values each
 * particle gets.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace engine
{

float ParticleEmitter::Random01()
{
    // xorshift32: fixed across platforms, unlike the standard distributions.
    mRng ^= mRng << 13;
    mRng ^= mRng >> 17;
    mRng ^= mRng << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1. The
    // state must not be zero, since xorshift would then stay at zero; the constructor and Seed
    // replace 0 by 1.
    return float(mRng >> 8) / float(1u << 24);
}

void ParticleEmitter::Spawn()
{
    // A particle refused here draws no random numbers, so the cap also affects the sequence seen
    // by later ones.
    if (int(mParticles.size()) >= settings.maxParticles)
        return;
    const auto& s = settings;
    Particle p;
    // Braced initialisers are evaluated left to right, which fixes which random number goes to
    // which axis.
    p.position = position + Vec3{RandomRange(s.spawnArea.x), RandomRange(s.spawnArea.y), RandomRange(s.spawnArea.z)};
    p.velocity = s.startVelocity +
                 Vec3{RandomRange(s.velocityRandom.x), RandomRange(s.velocityRandom.y), RandomRange(s.velocityRandom.z)};
    // The floor keeps the lifetime above zero even if the spread exceeds it, as ColorAt and SizeAt
    // divide by it.
    p.lifetime = std::max(0.01f, s.lifetime + RandomRange(s.lifetimeRandom));
    p.rotation = RandomRange(s.startRotationRandom);
    mParticles.push_back(p);
}

void ParticleEmitter::Burst(int count)
{
    for (int i = 0; i < count; ++i)
        Spawn();
}

void ParticleEmitter::Update(float dt)
{
    // Written this way round to turn away NaN as well as zero and negative steps.
    if (!(dt > 0))
        return;
    for (auto& p : mParticles)
    {
        p.age += dt;
        p.velocity += settings.gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += settings.angularVelocity * dt;
    }
    // Removal comes before emission, so expired particles make room under the cap, and new ones
    // are first moved in the next step.
    mParticles.erase(std::remove_if(mParticles.begin(), mParticles.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     mParticles.end());
    if (emitting && settings.emissionRate > 0)
    {
        // At 10 per second and steps of 0.016 s the debt grows by 0.16, so the seventh step
        // reaches 1.12, spawns one particle and carries 0.12 over.
        mEmitDebt += settings.emissionRate * dt;
        // A long frame must not spawn an unbounded number at once.
        mEmitDebt = std::min(mEmitDebt, float(settings.maxParticles));
        while (mEmitDebt >= 1.0f)
        {
            mEmitDebt -= 1.0f;
            Spawn();
        }
    }
}

Color ParticleEmitter::ColorAt(const Particle& p) const
{
    return Color::Lerp(settings.startColor, settings.endColor, Clamp01(p.age / p.lifetime));
}

float ParticleEmitter::SizeAt(const Particle& p) const
{
    return Lerp(settings.startSize, settings.endSize, Clamp01(p.age / p.lifetime));
}

void ParticleEmitter::Draw(DrawList& list, const CameraView& camera, const Sprite* sprite) const
{
    Rect uv = sprite ? sprite->UvRect() : Rect{0, 0, 1, 1};
    TexturePtr texture = sprite ? sprite->texture : nullptr;
    for (const auto& p : mParticles)
    {
        Vec3 c = camera.WorldToCamera(p.position);
        if (c.z < camera.nearClip)
            continue;
        Vec3 s = camera.CameraToScreen(c);
        float upp = camera.WorldUnitsPerPixel(c.z);
        if (!(upp > 0))
            continue;
        // Half the side in pixels: size 0.3 at 0.01 world units per pixel gives 15.
        float half = SizeAt(p) * 0.5f / upp;
        float r = p.rotation * kDeg2Rad;
        // The radius is folded into the sine and cosine, so the corners below are plain sums. A
        // positive angle turns the quad clockwise on screen.
        float cs = std::cos(r) * half, sn = std::sin(r) * half;
        Rgba8 col = Rgba8::From(ColorAt(p));
        Vec2 centre{s.x, s.y};
        // Corners top-left, top-right, bottom-right, bottom-left (screen y down).
        Vertex v[4] = {{centre + Vec2{-cs + sn, -sn - cs}, col, {uv.x, uv.y}},
                       {centre + Vec2{cs + sn, sn - cs}, col, {uv.x + uv.width, uv.y}},
                       {centre + Vec2{cs - sn, sn + cs}, col, {uv.x + uv.width, uv.y + uv.height}},
                       {centre + Vec2{-cs - sn, -sn + cs}, col, {uv.x, uv.y + uv.height}}};
        list.AddQuad(texture, settings.blend, v);
    }
}

} // namespace engine
