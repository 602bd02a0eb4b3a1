#pragma once

// Registers the component kind "GameScene" and the scene "GameScene", built
// from the screen template "Scenes/GameScene".
void RegisterLevelScene();

class GameScene;
// Fills the level screen's play hooks: block rules and the hanging reward,
// aiming and the trajectory preview, the cannon, the play feedback and the
// level end. The scene's registration calls it on every build.
void InstallGameplay(GameScene& scene);
// Whether the scene's registration installs the gameplay on every build
// (default on). Tests of the bare screen, or of one rule set alone, turn it off.
void SetGameplayOnBuild(bool enabled);
