#pragma once

// EditorGroupPanel: the editor's right-hand panel. Group mode, selecting a
// group by number, the five action buttons and their layers (one-way and
// back-and-forth moves, one-way and back-and-forth rotations, spin in place)
// and the preview of the selected group's actions.

namespace engine
{
class GameObject;
}
class EditorScene;

class EditorGroupPanel
{
public:
    explicit EditorGroupPanel(EditorScene& scene) : mScene(scene) {}

    // Hides the group-mode widgets and wires the group buttons.
    void WireGroupButtons();
    // Wires the action buttons, their layers' buttons and sliders and the
    // play buttons; hides the action buttons and their layers.
    void WireActionLayers();

    // Called back by the map when it selects or unselects a group.
    void ShowGroupActionPanel(engine::GameObject* groupLayer);
    void HideGroupActionPanel();

private:
    EditorScene& mScene;
};
