#pragma once

// EditorTools: the pointer handlers of the grid "mapGrid" and the three mode
// switches. The right button erases in every mode; the left button (and any
// touch) applies the first mode that is on, in the order recolour, group,
// turn (press only), retype, else paints the selected kind and colour.

namespace engine
{
struct PointerEventData;
}
class EditorScene;
class BrekkaMap;

class EditorTools
{
public:
    // Button tints of the mode switches.
    static constexpr float kOnGrey = 0.5f;

    explicit EditorTools(EditorScene& scene) : mScene(scene) {}

    // Appends the erase handlers to the grid's relay (before the tools).
    void WireClearGrid();
    // Appends the tool handlers to the grid's relay.
    void RegisterMapGridEvent();
    // Wires "ChangerColorBtn".
    void WireColorModeButton();
    // Wires "BlockRotateBtn" and "BlockChangeBtn".
    void WireTurnAndRetypeButtons();

    void OnTouchClearGridBegin(engine::PointerEventData& e);
    void OnDragClearGrid(engine::PointerEventData& e);
    void OnTouchClearGridEnd(engine::PointerEventData& e);
    void OnTouchPlatformBegin(engine::PointerEventData& e);
    void OnDragPlatform(engine::PointerEventData& e);
    void OnTouchPlatformEnd(engine::PointerEventData& e);

    void OnChangerColorBtnClicked();
    void OnRotateBlockBtnClicked();
    void OnChangeBlockBtnClicked();

private:
    void ApplyTool(engine::PointerEventData& e, bool press);
    void Tint(const char* node, bool on);

    EditorScene& mScene;
};
