#pragma once

// The level screen: the component kind "GameScene" and the scene
// "GameScene", built from the screen template "Scenes/GameScene".

#include "game/FinishNormal.h"

class GameScene;

// What a level screen is built with.
struct LevelSceneSetup
{
    // The play parts on the scene's root: aiming, cannon, feedback and level
    // end. Without them the screen is bare: layout, level loads, the heads-up
    // display and the switches.
    bool gameplay = true;
    // The daily wheel the win popup opens, from the layer above (none: the
    // popup's daily button only logs).
    FinishNormal::WheelOpener openDailyWheel;
};

// The level screen built from its template into the scene being loaded, set
// up as setup says; nullptr (logged) when the template cannot be built. The
// scene's creation step runs once the scene's build is over, so the caller
// may still set the new scene up (its board builder, say).
GameScene* BuildLevelScreen(const LevelSceneSetup& setup = {});

// Registers the component kinds of the screen and the scene "GameScene",
// built by BuildLevelScreen(setup) at every visit.
void RegisterLevelScene(LevelSceneSetup setup = {});
