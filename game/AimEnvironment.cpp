#include "game/AimEnvironment.h"

namespace
{

class PlainEnvironment final : public AimEnvironment
{
public:
    AimBlockKind BlockKind(engine::GameObject*) override { return AimBlockKind::None; }
    void SetBlockForceRatio(engine::GameObject*, float) override {}
    void DoNormalBlockDrop(engine::GameObject*) override {}
    void TNTExplosion(engine::GameObject*) override {}
    void RewardHit(engine::GameObject*, engine::Vec2, Ball*) override {}
};

PlainEnvironment sPlain;
AimEnvironment* sCurrent = nullptr;

} // namespace

AimEnvironment& AimEnvironment::Current()
{
    return sCurrent ? *sCurrent : sPlain;
}

void AimEnvironment::Install(AimEnvironment* environment)
{
    sCurrent = environment;
}
