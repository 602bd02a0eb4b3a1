#pragma once

// What breakable blocks do in play: a normal block knocked loose (by the
// ball, a falling block or a blast) turns dynamic, is counted loose once,
// flashes, leaves its moving group and is destroyed 2 s later, or at once on
// the floor, scoring the level number. TNT blows up once and throws its
// neighbours; glass shatters when a ball, a loose block or a bodiless
// collider enters it. Display-only debris never scores or counts.
//
// The rules live in a BlockRules component on each block object; the level
// scene's driver attaches it to every block of the board.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine
{
class GameObject;
struct Collision2D;
struct Collider2DHit;
} // namespace engine

class BrekkaBlock;
class GameScene;

class BlockRules : public engine::Component
{
public:
    static constexpr const char* kBrokenObjectsTemplate = "Particles/Broken_objects";
    static constexpr const char* kTNTTemplate = "Particles/TNT";
    static constexpr const char* kBrokenGlassTemplate = "Particles/Broken_glass";
    static constexpr float kFallLifetime = 2.0f;
    static constexpr float kTNTRadius = 3.0f;
    static constexpr float kTNTNormalImpulse = 30.0f;
    static constexpr float kTNTOtherImpulse = 1.0f;
    static constexpr float kEffectLifetime = 1.0f;

    // The rules of the block on the object, attached when missing; nullptr
    // when the object carries no block.
    static BlockRules* Of(engine::GameObject* object);
    // Attaches the rules to every block under root (root included).
    static void AttachAll(engine::GameObject* root);

    // Starts the fall of a block: the flash, and it leaves its group layer.
    static void DoNormalBlockDrop(engine::GameObject* obj);
    // Replaces any pending destruction of obj by one after delay seconds
    // (scaled time), issued by this block.
    void DestoryAndPlayEffects(engine::GameObject* destoryObj, float delay);
    // The blast of a TNT block (once); nothing on other kinds.
    static void TNTExplosion(engine::GameObject* tnt);
    // Counts the block loose on the board once (normal family, not debris).
    static void CountLoose(engine::GameObject* obj);

    // The ball knocked this block loose (and counted it): drop and destroy in 2 s.
    void OnKnockedByBall();

    BrekkaBlock* Block() const { return mBlock; }
    bool IsCountedLoose() const { return mCountedLoose; }
    bool IsBreak() const { return mIsBreak; }
    bool IsLoose() const;

    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(const engine::Collider2DHit& hit) override;

private:
    void OnNormalContact(const engine::Collision2D& collision);
    void OnGlassEntered(const engine::Collider2DHit& hit);
    void DestructionStep(engine::Handle<engine::GameObject> target);
    static void LeaveGroup(BrekkaBlock* block);
    static void SpawnEffect(const char* path, engine::Transform* parent, engine::Vec3 worldPos,
                            const engine::Color* color);

    BrekkaBlock* mBlock = nullptr;
    bool mIsBreak = false;
    bool mCountedLoose = false;
};

// Keeps the rules attached to the board of the level scene it sits on.
class BlockRulesDriver : public engine::Component
{
public:
    engine::Handle<engine::GameObject> scene;
    void FixedUpdate() override { Scan(); }
    void Update() override { Scan(); }

private:
    void Scan();
    engine::Handle<engine::GameObject> mScanned;
};

// The board handlers of the ball (knock-loose drop, TNT, the reward), the
// reward maker of gift levels and the driver on the scene.
void InstallBlockRules(GameScene& scene);
// The same without a scene (the handlers and the reward maker only).
void InstallBlockRuleHandlers();
