#pragma once

// Registers the scene "HomeScene": its template, with the HomeScene script
// added to the template's root once the whole screen exists. Call before
// RegisterGameScenes, which fills in a placeholder only when none is there.
void RegisterHomeScenes();

#include <functional>

namespace engine
{
class Transform;
}

// The daily wheel opened from the win popup: made under parent with the entry
// "end" and shown; onClosed runs when it closes. The level screen is
// registered with it (LevelSceneSetup::openDailyWheel), which is how the win
// popup one layer down reaches the wheel.
void OpenDailyWheelFromWin(engine::Transform* parent, std::function<void()> onClosed);
