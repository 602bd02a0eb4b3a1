#pragma once

// Registration of the board's component kinds with the template registry
// (EditorParams, for the editor's group-layer template), and of the level
// viewer scene "LevelView": level N (--level N, default 1) on a desk under a
// perspective camera, framed as the level scene frames its board.

void RegisterBoardKinds();
void RegisterBoardScenes();

// The viewer's scene name.
inline constexpr const char* kLevelViewScene = "LevelView";
