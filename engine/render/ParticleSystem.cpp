/*
 * Connects a ParticleEmitter to a game object: it copies the object's position in, steps it with
 * game time, limits how long it emits and hands it a sprite to draw. Play, Stop and the duration
 * check switch emission through emitter.emitting, while particles already alive run on until they
 * expire or are cleared.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderJson.h"
#include "engine/render/SpriteAtlas.h"

namespace engine
{

namespace
{
// Read when a system is constructed and again when Deserialize finds a seed, so a change does not
// reseed existing emitters by itself.
uint32_t gDefaultSeed = 1;
}

void ParticleSystem::SetDefaultSeed(uint32_t seed) { gDefaultSeed = seed ? seed : 1; }
uint32_t ParticleSystem::DefaultSeed() { return gDefaultSeed; }

void ParticleSystem::Follow()
{
    if (Transform* t = GetTransform())
        emitter.position = t->Position();
}

void ParticleSystem::Play()
{
    // Must come before the burst, which spawns around emitter.position.
    Follow();
    emitter.emitting = true;
    // Restarts the duration; particles from an earlier run are kept.
    mPlayed = 0;
    if (burstOnPlay > 0)
        emitter.Burst(burstOnPlay);
}

void ParticleSystem::Stop(bool clear)
{
    emitter.emitting = false;
    if (clear)
        emitter.Clear();
}

void ParticleSystem::Awake()
{
    if (playOnAwake)
        Play();
    else
        emitter.emitting = false;
}

void ParticleSystem::Simulate(float dt)
{
    Follow();
    // Checked before the emitter's step, so the step that reaches the duration emits nothing: with
    // duration 1 and steps of 0.25, the first three emit and the fourth does not.
    if (emitter.emitting && duration > 0)
    {
        mPlayed += dt;
        if (mPlayed >= duration)
            emitter.emitting = false;
    }
    emitter.Update(dt);
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Draw(RenderContext& ctx)
{
    // The name is looked up at the first draw that has atlases, as they arrive with the context.
    if (!sprite && !spriteRef.Empty() && ctx.atlases)
    {
        if (const Sprite* s = ctx.atlases->GetSprite(spriteRef.atlas, spriteRef.name))
            sprite = *s;
        // Cleared even when the sprite isn't found, so the lookup is not repeated each frame and
        // plain squares are drawn.
        spriteRef = {};
    }
    emitter.Draw(ctx.list, ctx.camera, sprite ? &*sprite : nullptr);
}

void ParticleSystem::Deserialize(const nlohmann::json& p)
{
    using namespace renderjson;
    ReadCommon(p);
    spriteRef.Read(p, "sprite");
    ReadBool(p, "playOnAwake", playOnAwake);
    ReadFloat(p, "duration", duration);
    ReadInt(p, "burst", burstOnPlay);
    int seed = 0;
    // Mixing in the default seed lets one run-wide value vary systems that have fixed seeds. Seed
    // 5 with default 1 gives 4; seed 1 with default 1 gives 0, which Seed turns into 1.
    if (ReadInt(p, "seed", seed))
        emitter.Seed(uint32_t(seed) ^ DefaultSeed());
    auto& s = emitter.settings;
    ReadFloat(p, "rate", s.emissionRate);
    ReadInt(p, "maxParticles", s.maxParticles);
    ReadFloat(p, "lifetime", s.lifetime);
    ReadFloat(p, "lifetimeRandom", s.lifetimeRandom);
    // An absent key leaves the current vector as it is.
    auto vec = [&](const char* key, Vec3& out) {
        if (auto it = p.find(key); it != p.end())
            ReadVec3Value(*it, out);
    };
    vec("velocity", s.startVelocity);
    vec("velocityRandom", s.velocityRandom);
    vec("gravity", s.gravity);
    vec("spawnArea", s.spawnArea);
    ReadFloat(p, "startSize", s.startSize);
    ReadFloat(p, "endSize", s.endSize);
    ReadColor(p, "startColor", s.startColor);
    ReadColor(p, "endColor", s.endColor);
    ReadFloat(p, "rotationRandom", s.startRotationRandom);
    ReadFloat(p, "angularVelocity", s.angularVelocity);
    ReadBlend(p, "blend", s.blend);
}

} // namespace engine
