#pragma once

// Registers the scene "HomeScene": its template, with the HomeScene script
// added to the template's root once the whole screen exists. Call before
// RegisterGameScenes, which fills in a placeholder only when none is there.
void RegisterHomeScenes();
