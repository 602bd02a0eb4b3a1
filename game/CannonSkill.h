#pragma once

// The cannon skill of the level screen: a full energy bar arms the cannon,
// the next touch starts it, and for CrazyTime seconds it fires a ball every
// CrazyShootRate seconds from the muzzle while drags turn it. Its balls do
// not use up the level's ball count. A bar that is not full can be refilled
// by the "Reward_Cannon" rewarded ad.
//
// InstallCannon fills the scene's cannon hooks (button, bar refresh, fire
// timer) and puts the cannon's touch handling in front of the touch-layer
// handlers already set; the win calls CloseCrazy.

#include "engine/core/Math.h"

class GameScene;

namespace Cannon
{
inline constexpr const char* kTipTemplate = "UI/Prefabs/GameScene/CannonTip";
inline constexpr const char* kAdSlot = "Reward_Cannon";
inline constexpr const char* kWatchSkillAdsKey = "WatchSkillAdsSucceedState";
inline constexpr const char* kNoAdTipKey = "@tips1001";
inline constexpr float kTurnStep = 2.0f;
inline constexpr float kMaxTurn = 45.0f;

// The button: arms on a full bar, otherwise offers the refill ad.
void OnCrazyShootBtnClicked(GameScene& scene);
// Completion of the refill ad. The stored effects apply even when the scene
// has gone meanwhile; the UI refresh needs the live scene (may be null).
void OnCrazyIncentivizedAdClosed(GameScene* scene, bool isSucceed);
// Bar fill and button sprite from the energy; outside cannon mode it also
// puts the launcher UI back (so a level load after an armed cannon restores it).
void RefreshCrazyBtn(GameScene& scene);
void ChangeToCrazy(GameScene& scene);
void OpenCrazy(GameScene& scene);
void AutoShootOnce(GameScene& scene);
void CloseCrazy(GameScene& scene);
// One physics step of the fire timer while firing.
void Step(GameScene& scene, float dt);

// Touch-down while armed or firing (touch point in world units): starts
// firing when armed and records the point.
void CannonTouchDown(GameScene& scene, const engine::Vec3& world);
// Drag while firing: turns the cannon one step and aims along it.
void CannonDrag(GameScene& scene, const engine::Vec3& world);
} // namespace Cannon

void InstallCannon(GameScene& scene);
