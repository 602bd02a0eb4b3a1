/*
 * Answers the ball's questions about the board and carries out its hits on it. Callers go through
 * Current, which gives the installed environment or else the shared board one; the board version
 * looks up the block or reward component on the object at each call and forwards to it. A null
 * object or a missing component makes a call do nothing, or gives the kind None.
 */
#include "game/AimEnvironment.h"

#include "engine/core/GameObject.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaBounce.h"
#include "game/BrekkaNormal.h"
#include "game/BrekkaTNT.h"

namespace
{

// Not owned. An installed environment must outlive its use, and Install(nullptr) has to come
// before it is destroyed, or Current would return a dangling reference.
AimEnvironment* sCurrent = nullptr;

} // namespace

AimEnvironment& AimEnvironment::Current()
{
    return sCurrent ? *sCurrent : BoardAimEnvironment::Instance();
}

void AimEnvironment::Install(AimEnvironment* environment)
{
    sCurrent = environment;
}

BoardAimEnvironment& BoardAimEnvironment::Instance()
{
    static BoardAimEnvironment board;
    return board;
}

// None means no block component at all, while Other is a block that none of the four tests claims.
// The first test that matches wins.
AimBlockKind BoardAimEnvironment::BlockKind(engine::GameObject* object)
{
    const BrekkaBlock* block = object ? object->GetComponent<BrekkaBlock>() : nullptr;
    if (!block)
        return AimBlockKind::None;
    if (block->IsNormal())
        return AimBlockKind::Normal;
    if (block->IsTNT())
        return AimBlockKind::TNT;
    if (block->IsGlass())
        return AimBlockKind::Glass;
    if (block->IsUnbreakable())
        return AimBlockKind::Unbreakable;
    return AimBlockKind::Other;
}

void BoardAimEnvironment::SetBlockForceRatio(engine::GameObject* block, float ratio)
{
    if (BrekkaBlock* b = block ? block->GetComponent<BrekkaBlock>() : nullptr)
        b->BlockForceRatio = ratio;
}

void BoardAimEnvironment::DoNormalBlockDrop(engine::GameObject* block)
{
    if (auto* normal = block ? block->GetComponent<BrekkaNormal>() : nullptr)
        normal->OnKnockedByBall();
}

void BoardAimEnvironment::TNTExplosion(engine::GameObject* block)
{
    if (auto* tnt = block ? block->GetComponent<BrekkaTNT>() : nullptr)
        tnt->TNTExplosion();
}

void BoardAimEnvironment::RewardHit(engine::GameObject* reward, engine::Vec2 vel0, Ball* ball)
{
    if (auto* bounce = reward ? reward->GetComponent<BrekkaBounce>() : nullptr)
        bounce->OnHit(vel0, ball);
}
