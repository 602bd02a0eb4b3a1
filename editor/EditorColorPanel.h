#pragma once

// EditorColorPanel: choosing the colour the tools paint with (the swatch row,
// typed channels, the picker layer over a colour square) and turning a picture
// into a map.

#include <string>

namespace engine
{
class GameObject;
}
class EditorScene;

class EditorColorPanel
{
public:
    explicit EditorColorPanel(EditorScene& scene) : mScene(scene) {}

    // Parks the picker layer out of sight and wires "ColorPick",
    // "ColorLoadBtn", "ColorSureBtn" and "ColorCancelBtn".
    void WireColorLayer();
    // A click on a swatch of the row.
    void OnColorsItemBtnClicked(engine::GameObject& swatch);

private:
    EditorScene& mScene;
};
