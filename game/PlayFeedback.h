#pragma once

// The level screen's feedback around play: the board announcing boss and
// gift levels, the drag hint, the camera shake after a burst of blocks on the
// floor, the haptic cool-down and the win tip.

#include <functional>
#include <string>

class GameScene;

// Fills the scene's drag-hint, level-entry, shake-window and haptic hooks.
void InstallFeedback(GameScene& scene);

inline constexpr const char* kFlyBoardTemplate = "UI/Prefabs/GameScene/FlyBoard";
inline constexpr const char* kNiceBallTipTemplate = "UI/Prefabs/GameScene/NiceBallTip";
inline constexpr float kShakeWindowSeconds = 0.2f;
inline constexpr int kShakeMinBlocks = 15;

// Entry board with text (none when empty), then the board's blocks grow in.
void FlySpecialLevelBoard(GameScene& scene, const std::string& text);
void ShowDragTip(GameScene& scene);
void HideDragTip(GameScene& scene);
// One camera shake; ignored while one is still running or resting.
void ShakeScreen(GameScene& scene);
void ShakeWindowStep(GameScene& scene, float dt);
void HapticStep(GameScene& scene, float dt);
// The perfect or nice tip after a win; callback(isRewardLevel) once it has gone.
void ShowNiceBallTips(GameScene& scene, bool isPerfect, std::function<void(bool)> callback,
                      bool isRewardLevel);
