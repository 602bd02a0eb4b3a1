#pragma once

// The level screen's feedback around play, a part on the scene's root: the
// board announcing boss and gift levels, the drag hint, the camera shake
// after a burst of blocks on the floor, the haptic cool-down and the win tip.

#include <functional>
#include <string>

#include "engine/core/Component.h"

class GameScene;

class PlayFeedback : public engine::Component
{
public:
    static constexpr const char* kFlyBoardTemplate = "UI/Prefabs/GameScene/FlyBoard";
    static constexpr const char* kNiceBallTipTemplate = "UI/Prefabs/GameScene/NiceBallTip";
    static constexpr float kShakeWindowSeconds = 0.2f;
    static constexpr int kShakeMinBlocks = 15;

    // Entry board with text (none when empty), then the board's blocks grow in.
    void FlySpecialLevelBoard(const std::string& text);
    void ShowDragTip();
    void HideDragTip();
    // One camera shake; ignored while one is still running or resting.
    void ShakeScreen();
    // The physics step's shake window and haptic cool-down.
    void ShakeWindowStep(float dt);
    void HapticStep(float dt);
    // The perfect or nice tip after a win; callback(isRewardLevel) once it has gone.
    void ShowNiceBallTips(bool isPerfect, std::function<void(bool)> callback, bool isRewardLevel);

private:
    GameScene& Scene();

    GameScene* mScene = nullptr;
};
