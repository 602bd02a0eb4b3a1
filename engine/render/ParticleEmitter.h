#pragma once

// A small particle emitter: continuous emission by rate plus bursts,
// velocity with random spread, gravity, lifetime, and colour and size
// interpolated from start to end over each particle's life. Deterministic
// for a given seed and sequence of Update calls.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"

namespace engine
{

struct ParticleSettings
{
    float emissionRate = 10.0f; // particles per second
    int maxParticles = 500;
    float lifetime = 1.0f;
    float lifetimeRandom = 0.0f; // +- seconds
    Vec3 startVelocity{0, 2, 0};
    Vec3 velocityRandom{1, 1, 0}; // +- per axis
    Vec3 gravity{0, -9.8f, 0};
    Vec3 spawnArea{0, 0, 0};      // +- per axis around the emitter
    float startSize = 0.3f;       // world units
    float endSize = 0.1f;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float startRotationRandom = 0; // +- degrees
    float angularVelocity = 0;     // degrees per second
    BlendMode blend = BlendMode::Alpha;
};

struct Particle
{
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float rotation = 0;
};

class ParticleEmitter
{
public:
    explicit ParticleEmitter(uint32_t seed = 1) : mRng(seed ? seed : 1) {}

    ParticleSettings settings;
    Vec3 position; // emitter origin in world space
    bool emitting = true;

    void Seed(uint32_t seed) { mRng = seed ? seed : 1; }
    void Burst(int count);
    void Update(float dt);
    void Clear() { mParticles.clear(); mEmitDebt = 0; }

    const std::vector<Particle>& Particles() const { return mParticles; }
    size_t Count() const { return mParticles.size(); }
    Color ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;

    // Camera-facing quads of the sprite (or plain squares without one).
    void Draw(DrawList& list, const CameraView& camera, const Sprite* sprite) const;

private:
    float Random01();
    float RandomRange(float halfRange) { return (Random01() * 2.0f - 1.0f) * halfRange; }
    void Spawn();

    uint32_t mRng;
    float mEmitDebt = 0;
    std::vector<Particle> mParticles;
};

} // namespace engine
