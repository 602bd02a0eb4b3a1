#pragma once

// What the ball flight and the trajectory preview need to know about, and
// do to, the board they fly over. By default the board's own block
// components answer; tests install scripted boards.

#include "engine/core/Math.h"

namespace engine
{
class GameObject;
}

class Ball;

enum class AimBlockKind
{
    None, // no block component
    Normal,
    TNT,
    Glass,
    Unbreakable,
    Other, // diamond and any other kind: reflects, nothing else
};

class AimEnvironment
{
public:
    virtual ~AimEnvironment() = default;

    // Kind of the block component on the object.
    virtual AimBlockKind BlockKind(engine::GameObject* object) = 0;
    // A resting normal block has been made dynamic and counted loose by the
    // ball; the block's own drop handling runs here.
    virtual void SetBlockForceRatio(engine::GameObject* block, float ratio) = 0;
    virtual void DoNormalBlockDrop(engine::GameObject* block) = 0;
    virtual void TNTExplosion(engine::GameObject* block) = 0;
    // The hanging reward ("BlockBounce") struck with the segment's start velocity.
    virtual void RewardHit(engine::GameObject* reward, engine::Vec2 vel0, Ball* ball) = 0;

    // The installed environment, or the board's (BoardAimEnvironment).
    // Install(nullptr) restores the board's; the caller keeps ownership.
    static AimEnvironment& Current();
    static void Install(AimEnvironment* environment);
};

// The board as the level scene has it: kinds from the block component on
// the object, the force ratio stored into it; the knock-loose drop, the TNT
// blast and the reward hit are the block's and the reward's own rules.
class BoardAimEnvironment final : public AimEnvironment
{
public:
    static BoardAimEnvironment& Instance();

    AimBlockKind BlockKind(engine::GameObject* object) override;
    void SetBlockForceRatio(engine::GameObject* block, float ratio) override;
    void DoNormalBlockDrop(engine::GameObject* block) override;
    void TNTExplosion(engine::GameObject* block) override;
    void RewardHit(engine::GameObject* reward, engine::Vec2 vel0, Ball* ball) override;
};
