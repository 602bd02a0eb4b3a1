#include "game/AimEnvironment.h"

#include "engine/core/GameObject.h"
#include "game/BrekkaBlock.h"

namespace
{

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
    if (normalBlockDrop)
        normalBlockDrop(block);
}

void BoardAimEnvironment::TNTExplosion(engine::GameObject* block)
{
    if (tntExplosion)
        tntExplosion(block);
}

void BoardAimEnvironment::RewardHit(engine::GameObject* reward, engine::Vec2 vel0, Ball* ball)
{
    if (rewardHit)
        rewardHit(reward, vel0, ball);
}
