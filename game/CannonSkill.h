#pragma once

// The cannon skill of the level screen, a part on the scene's root: a full
// energy bar arms the cannon, the next touch starts it, and for CrazyTime
// seconds it fires a ball every CrazyShootRate seconds from the muzzle while
// drags turn it. Its balls do not use up the level's ball count. A bar that
// is not full can be refilled by the "Reward_Cannon" rewarded ad.
//
// The scene hands it the cannon button, the bar refresh, the touches (ahead
// of the aiming) and, in cannon mode, its physics step; the win closes it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GameScene;
namespace engine
{
struct PointerEventData;
}

class CannonSkill : public engine::Component
{
public:
    static constexpr const char* kTipTemplate = "UI/Prefabs/GameScene/CannonTip";
    static constexpr const char* kAdSlot = "Reward_Cannon";
    static constexpr const char* kWatchSkillAdsKey = "WatchSkillAdsSucceedState";
    static constexpr const char* kNoAdTipKey = "@tips1001";
    static constexpr float kTurnStep = 2.0f;
    static constexpr float kMaxTurn = 45.0f;

    // The button: arms on a full bar, otherwise offers the refill ad.
    void OnCrazyShootBtnClicked();
    // Completion of the refill ad. The stored effects apply even when the
    // scene has gone meanwhile; the UI refresh needs the live part (may be null).
    static void OnCrazyIncentivizedAdClosed(CannonSkill* live, bool isSucceed);
    // Bar fill and button sprite from the energy; outside cannon mode it also
    // puts the launcher UI back (so a level load after an armed cannon restores it).
    void RefreshCrazyBtn();
    void ChangeToCrazy();
    void OpenCrazy();
    void AutoShootOnce();
    void CloseCrazy();
    // One physics step of the fire timer while firing.
    void Step(float dt);

    // The cannon's share of a touch-down: an armed cannon starts firing, and
    // while armed or firing the point is recorded.
    void OnTouchBegin(engine::PointerEventData& ped);
    // A drag while firing: turns the cannon one step and aims along it.
    void OnDrag(engine::PointerEventData& ped);
    // The same with the touch point in world units.
    void CannonTouchDown(const engine::Vec3& world);
    void CannonDrag(const engine::Vec3& world);

private:
    GameScene& Scene();

    GameScene* mScene = nullptr;
};
