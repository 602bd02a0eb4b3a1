#include "editor/EditorGroupPanel.h"

#include "editor/EditorScene.h"

void EditorGroupPanel::WireGroupButtons() {}
void EditorGroupPanel::WireActionLayers() {}
void EditorGroupPanel::ShowGroupActionPanel(engine::GameObject*) {}
void EditorGroupPanel::HideGroupActionPanel() {}
