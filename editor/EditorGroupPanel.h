#pragma once

// EditorGroupPanel: the editor's right-hand panel. Group mode, selecting a
// group by number, the five action buttons and their layers (one-way and
// back-and-forth moves, one-way and back-and-forth rotations, spin in place)
// and the preview of the selected group's actions.
//
// Every handler works on the selected group layer (`mEditGroup` of the
// scene) and does nothing while there is none or it has been destroyed; only
// the open-layer handlers open their layer regardless.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine
{
class GameObject;
class RectTransform;
} // namespace engine
class EditorScene;
class EditorParams;
struct GroupActionFields;
struct GroupActionForm;

class EditorGroupPanel
{
public:
    explicit EditorGroupPanel(EditorScene& scene) : mScene(scene) {}

    // Tints "GroupBtn" white, hides the group-mode widgets and wires the
    // group buttons.
    void WireGroupButtons();
    // Hides the action buttons and their layers and wires them, their
    // layers' buttons and sliders and the five play buttons.
    void WireActionLayers();

    // Group mode and selection. Selecting goes through the map, which calls
    // ShowGroupActionPanel and HideGroupActionPanel back.
    void OnSettingGroupBtnClicked();
    void OnGroupCancelBtnClicked();
    void onGroupSelectedBtnClicked();
    void ShowGroupActionPanel(engine::GameObject* groupLayer);
    void HideGroupActionPanel();
    // Fills the inputs of the selected group's stored action kinds.
    void RefreshGroupInfos();
    // Plays the selected group's stored move and rotate actions.
    void onPlayGroupActionBtnClicked();

    // Move actions.
    void OnMoveOnceBtnClicked();
    void OnMoveCircleBtnClicked();
    void RefreshMoveOncePanel();
    void RefreshMoveCirclePanel();
    void onMOStartPosSaveBtnClicked();
    void onMOEndPosSaveBtnClicked();
    void onMOStartPosLoadBtnClicked();
    void onMOEndPosLoadBtnClicked();
    void onMCStartPosSaveBtnClicked();
    void onMCEndPosSaveBtnClicked();
    void onMCStartPosLoadBtnClicked();
    void onMCEndPosLoadBtnClicked();
    void onMOActionSaveBtnClicked();
    void onMCActionSaveBtnClicked();
    void onMOActionClearBtnClicked();
    void onMCActionClearBtnClicked();
    void onMCActionStopBtnClicked();

    // Rotate actions.
    void OnRotateOnceBtnClicked();
    void OnRotateCircleBtnClicked();
    void OnRotateSelfBtnClicked();
    void RefreshRotateOncePanel();
    void RefreshRotateCirclePanel();
    void OnRAngleSliderValueChange(float value);
    void OnROSetAngleBtnClicked();
    void OnRCSetAngleBtnClicked();
    void onROStartAglSaveBtnClicked();
    void onROEndAglSaveBtnClicked();
    void onRCStartAglSaveBtnClicked();
    void onRCEndAglSaveBtnClicked();
    void onROStartAglLoadBtnClicked();
    void onROEndAglLoadBtnClicked();
    void onRCStartAglLoadBtnClicked();
    void onRCEndAglLoadBtnClicked();
    void onRSStartAglLoadBtnClicked();
    void onROActionSaveBtnClicked();
    void onRCActionSaveBtnClicked();
    void onRSActionSaveBtnClicked();
    void onROActionClearBtnClicked();
    void onRCActionClearBtnClicked();
    void onRSActionClearBtnClicked();
    void onRCActionStopBtnClicked();
    void onRSActionStopBtnClicked();

    // The action buttons in panel order, and the layer each one opens.
    static constexpr const char* kActionButtons[] = {"MoveOnceBtn", "MoveCircleBtn", "RotateOnceBtn",
                                                     "RotateCircleBtn", "RotateSelfBtn"};
    engine::GameObject* LayerOf(engine::GameObject* actionButton) const;

    // "(x, y)" with one decimal each.
    static std::string FormatPos(engine::Vec2 p);

private:
    // The selected layer, its parts, or nullptr when none is selected.
    engine::GameObject* Group() const;
    EditorParams* Params() const;
    engine::RectTransform* GroupRect() const;

    void OpenLayer(const char* buttonName);
    void SetActive(const char* node, bool active);
    void OnClick(const char* button, void (EditorGroupPanel::*handler)());

    engine::Vec2 GroupPos() const;
    void SetGroupPos(engine::Vec2 p);
    float GroupAngle() const;
    void SetGroupAngle(float degrees);
    void SetAngleFromInput(const char* input, const char* slider);

    // The action saves: the kind first, then each input in its order; the
    // first input that is not a number of its field's kind ends the save,
    // and it and the later fields keep their values. True when all were read.
    bool SaveAction(const GroupActionForm& form);
    void ClearAction(int GroupActionFields::*kindField);
    // Kills the preview sequences of an id, then poses the group.
    void StopPreview(const char* sequenceId, void (EditorGroupPanel::*pose)());
    // Stores the group's current place (a point field) or angle (an angle
    // field) and rewrites the layer's label; poses the group at a stored one.
    template <typename T, typename Owner> void SavePose(T Owner::*field, void (EditorGroupPanel::*refresh)());
    template <typename T, typename Owner> void LoadPose(T Owner::*field);

    void SetInput(const char* input, const std::string& text);
    void SetDropdown(const char* dropdown, int index);
    void SetLabel(const char* label, const std::string& text);
    std::optional<float> ReadDecimal(const char* input);
    std::optional<int> ReadWhole(const char* input);
    int ReadDropdown(const char* dropdown);

    EditorScene& mScene;
};
