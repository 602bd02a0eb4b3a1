#pragma once

// Registers the component kind "GameScene" and the scene "GameScene", built
// from the screen template "Scenes/GameScene".
void RegisterLevelScene();
