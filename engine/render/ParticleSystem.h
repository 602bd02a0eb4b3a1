#pragma once

// ParticleSystem component: a ParticleEmitter that follows its object,
// steps with game time and draws camera-facing quads of a sprite (or plain
// squares). Emission can stop after a duration; bursts come from Emit.

#include <cstdint>
#include <optional>

#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine
{

class ParticleSystem : public Renderer
{
public:
    ParticleEmitter emitter{DefaultSeed()};
    std::optional<Sprite> sprite;
    SpriteRef spriteRef;
    bool playOnAwake = true;
    float duration = 0; // seconds of emission; 0 = until stopped
    int burstOnPlay = 0;

    void Play();
    void Stop(bool clear = false);
    void Emit(int count) { Follow(); emitter.Burst(count); }
    bool IsEmitting() const { return emitter.emitting; }
    size_t ParticleCount() const { return emitter.Count(); }
    // Steps the simulation (Update does it each frame with game time).
    void Simulate(float dt);

    // Seed of systems created from now on (the run's --seed).
    static void SetDefaultSeed(uint32_t seed);
    static uint32_t DefaultSeed();

    void Awake() override;
    void Update() override;
    void Draw(RenderContext& ctx) override;

    // "sprite", "playOnAwake", "duration", "burst", "seed", "rate", "maxParticles",
    // "lifetime", "lifetimeRandom", "velocity" [x, y, z], "velocityRandom",
    // "gravity", "spawnArea", "startSize", "endSize", "startColor", "endColor",
    // "rotationRandom", "angularVelocity", "blend", "sortingOrder".
    void Deserialize(const nlohmann::json& props);

protected:
    bool TakesFrameCallbacks() const override { return true; }

private:
    void Follow();
    float mPlayed = 0;
};

} // namespace engine
