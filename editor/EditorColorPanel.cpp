#include "editor/EditorColorPanel.h"

#include "editor/EditorScene.h"

void EditorColorPanel::WireColorLayer() {}
void EditorColorPanel::OnColorsItemBtnClicked(engine::GameObject&) {}
