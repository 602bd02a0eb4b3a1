#pragma once

// What the ball flight and the trajectory preview need to know about, and
// do to, the board they fly over. The level scene installs an environment
// that answers from its block and reward components; without one every
// object reads as a plain collider and the board actions do nothing.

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

    // The installed environment, or a plain one whose answers are None and
    // whose actions do nothing. Install(nullptr) restores the plain one; the
    // caller keeps ownership.
    static AimEnvironment& Current();
    static void Install(AimEnvironment* environment);
};
