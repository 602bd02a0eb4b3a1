#pragma once

// Registers the scene "HomeScene": its template, with the HomeScene script
// added to the template's root once the whole screen exists. Call before
// RegisterGameScenes, which fills in a placeholder only when none is there.
void RegisterHomeScenes();

// Installs the hooks through which lower layers open home screens (the win
// popup's daily-wheel button). Called once at start-up.
void InstallHomeHooks();
