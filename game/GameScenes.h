#pragma once

// Registers the component kind "GameScene" and the scene "GameScene", built
// from the screen template "Scenes/GameScene".
void RegisterLevelScene();

class GameScene;
// Fills the level screen's play hooks: block rules and the hanging reward,
// aiming and the trajectory preview, the cannon, the play feedback and the
// level end. The scene's registration calls it on every build.
void InstallGameplay(GameScene& scene);
