#pragma once

// The normal family: the five normal kinds and the diamond. A block of it
// knocked loose (by the ball, a falling block or a blast) turns dynamic, is
// counted loose once, flashes, leaves its moving group and is destroyed 2 s
// later, or at once on the floor, scoring the level number. Display-only
// debris never scores or counts.

#include "engine/core/Handle.h"
#include "game/BrekkaBlock.h"

namespace engine
{
struct Collision2D;
}

class BrekkaNormal : public BrekkaBlock
{
public:
    static constexpr const char* kBrokenObjectsTemplate = "Particles/Broken_objects";
    static constexpr float kFallLifetime = 2.0f;

    bool IsNormal() const override { return true; }

    // Starts the fall of a block: the flash, and it leaves its group layer.
    static void DoNormalBlockDrop(engine::GameObject* obj);
    // Replaces any pending destruction of obj by one after delay seconds
    // (scaled time), issued by this block.
    void DestoryAndPlayEffects(engine::GameObject* destoryObj, float delay);
    // Counts this block loose on the board, once (debris never). Knocked by
    // a falling block or a blast, a normal block moves to "IgnoreBall" with
    // the loose sound; a diamond keeps its layer, so balls bounce off it.
    void CountLoose();
    // The same for a ball's contact, which moves every kind to "IgnoreBall".
    void CountLooseByBall();
    // The ball knocked this block loose (and counted it): drop and destroy in 2 s.
    void OnKnockedByBall();

    bool IsCountedLoose() const { return mCountedLoose; }
    bool IsBreak() const { return mIsBreak; }

    // The per-frame check: a block seen loose drops and goes 2 s later.
    void Update() override;
    // Contacts with blocks, balls and the floor.
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    void CountLoose(bool passedByBalls);
    void DestructionStep(engine::Handle<engine::GameObject> target);

    bool mIsBreak = false;
    bool mCountedLoose = false;
};

class BrekkaCubeNormal final : public BrekkaKind<BrekkaNormal, BrekkaBlock::Type::cubeNormal>
{
};
class BrekkaTriangleNormal final : public BrekkaKind<BrekkaNormal, BrekkaBlock::Type::triangleNormal>
{
};
class BrekkaSharpNormal final : public BrekkaKind<BrekkaNormal, BrekkaBlock::Type::sharpNormal>
{
};
class BrekkaBallNormal final : public BrekkaKind<BrekkaNormal, BrekkaBlock::Type::ballNormal>
{
};
class BrekkaRhombNormal final : public BrekkaKind<BrekkaNormal, BrekkaBlock::Type::rhombNormal>
{
};

// Breaks as the normal family does, but is not among the level's normal blocks.
class BrekkaDiamond final : public BrekkaKind<BrekkaNormal, BrekkaBlock::Type::diamond>
{
public:
    bool IsNormal() const override { return false; }
};
