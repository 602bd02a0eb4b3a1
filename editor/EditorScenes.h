#pragma once

// Registers the level editor's scenes: "EditorScene" (its screen template,
// the right-hand panel and the colour layer placed under its canvas, then the
// EditorScene script) and the play-test scene "EditorPlayScene". Also sets
// the hook through which a map built for the editor fills the editor's three
// map-property inputs.
void RegisterEditorScenes();
