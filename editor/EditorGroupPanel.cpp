/*
 * Edits the movement and rotation stored on one group of the map and previews them. Button
 * handlers reach the group through the scene's mEditGroup, then read or write its EditorParams or
 * its live position and angle. Tables tie each input widget to a field, so filling the inputs from
 * a group and saving them back walk the same lists. The two Wire methods connect the handlers;
 * until ShowGroupActionPanel sets a group, saving, loading and playing do nothing. A preview is
 * built from the stored fields, not from text still waiting in the inputs.
 */
#include "editor/EditorGroupPanel.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <span>
#include <type_traits>

#include "editor/EditorScene.h"
#include "editor/MapEditing.h"
#include "editor/NumberInput.h"
#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenManager.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/CustomButton.h"
#include "framework/UserParams.h"
#include "game/BrekkaMap.h"
#include "game/EditorParams.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;
using Fields = GroupActionFields;

// One input of an action layer and the field of the group's actions it
// stands for: a decimal number, a whole number, or a dropdown's index.
struct GroupActionInput
{
    // Decides how the widget is read and which of the two member pointers below may be followed.
    enum class Kind
    {
        Decimal,
        Whole,
        // Stored through the whole-number pointer, as the option's index.
        Dropdown,
    };
    Kind kind;
    const char* widget;
    // Null unless the kind is Decimal, so the kind must be tested before going through it.
    float Fields::*decimal = nullptr;
    // Serves both Whole and Dropdown, and is null for Decimal.
    int Fields::*whole = nullptr;
};

// An action kind: the stored kind field and value, and the layer's inputs in
// the order a save reads them.
struct GroupActionForm
{
    // Forms that share this field exclude each other: it holds one number, so a group has at most
    // one move and one rotation.
    int Fields::*kindField;
    // Not 0 in any form below, because ClearAction writes 0 to mean that no action is stored.
    int kind;
    // A view and not a copy: the array behind it must outlive the form, as the constant tables
    // below do.
    std::span<const GroupActionInput> inputs;
};

using P = EditorGroupPanel;
using InputKind = GroupActionInput::Kind;

namespace
{

// GroupBtn is white while group mode is off and half grey while it is on.
const engine::Color kGroupModeOff{1, 1, 1, 1};
const engine::Color kGroupModeOn{0.5f, 0.5f, 0.5f, 1};
// Shown only while group mode is on.
const char* const kGroupWidgets[] = {"GroupCancelBtn", "GroupInput", "GroupSelectedBtn"};
// All five share one handler, because a preview plays whatever the group has stored and not just
// the action of the layer the button sits on.
const char* const kPlayButtons[] = {"MOPlayActionBtn", "MCPlayActionBtn", "ROPlayActionBtn",
                                    "RCPlayActionBtn", "RSPlayActionBtn"};

std::string AngleLabel(float start, float end)
{
    return engine::Format("start:{0}\nend:{1}", start, end);
}

// Positions (1, 2.5) and (0, 0) give "start:(1.0, 2.5)" and, on the next line, "end:(0.0, 0.0)".
std::string PosLabel(Vec2 start, Vec2 end)
{
    return "start:" + EditorGroupPanel::FormatPos(start) + "\nend:" + EditorGroupPanel::FormatPos(end);
}

// These helpers keep kind and pointer in step: an int field passed to Decimal, or a float field to
// the other two, does not compile.
constexpr GroupActionInput Decimal(const char* input, float Fields::*field)
{
    return {InputKind::Decimal, input, field, nullptr};
}
constexpr GroupActionInput Whole(const char* input, int Fields::*field)
{
    return {InputKind::Whole, input, nullptr, field};
}
constexpr GroupActionInput Dropdown(const char* dropdown, int Fields::*field)
{
    return {InputKind::Dropdown, dropdown, nullptr, field};
}

// Order matters in these tables. A save stops at the first input it cannot read, so a bad
// MOPlayInput leaves MODelayTime already stored and MOEase unchanged.
constexpr GroupActionInput kMoveOnceInputs[] = {
    Decimal("MODelayInput", &Fields::MODelayTime),
    Decimal("MOPlayInput", &Fields::MOPlayTime),
    Dropdown("MOEase", &Fields::MOEase),
};
// Inputs ending in 1 belong to the way out and those ending in 2 to the way back; the loop count
// covers the pair.
constexpr GroupActionInput kMoveCircleInputs[] = {
    Decimal("MCDelayInput1", &Fields::MCDelayTime1), Decimal("MCPlayInput1", &Fields::MCPlayTime1),
    Dropdown("MCEase1", &Fields::MCEase1),           Decimal("MCDelayInput2", &Fields::MCDelayTime2),
    Decimal("MCPlayInput2", &Fields::MCPlayTime2),   Dropdown("MCEase2", &Fields::MCEase2),
    Whole("MCLoopInput", &Fields::MCLoopCount),
};
constexpr GroupActionInput kRotateOnceInputs[] = {
    Decimal("RODelayInput", &Fields::RODelayTime),
    Decimal("ROPlayInput", &Fields::ROPlayTime),
    Dropdown("ROEase", &Fields::ROEase),
    Dropdown("ROClockwise", &Fields::ROClockwise),
};
constexpr GroupActionInput kRotateCircleInputs[] = {
    Decimal("RCDelayInput1", &Fields::RCDelayTime1), Decimal("RCPlayInput1", &Fields::RCPlayTime1),
    Dropdown("RCEase1", &Fields::RCEase1),           Decimal("RCDelayInput2", &Fields::RCDelayTime2),
    Decimal("RCPlayInput2", &Fields::RCPlayTime2),   Dropdown("RCEase2", &Fields::RCEase2),
    Dropdown("RCClockwise", &Fields::RCClockwise),   Whole("RCLoopInput", &Fields::RCLoopCount),
};
// There is no angle pair to match the other rotations, since a spin runs from 0 degrees through
// one full turn.
constexpr GroupActionInput kRotateSelfInputs[] = {
    Decimal("RSDelayInput", &Fields::RSDelayTime), Decimal("RSPlayInput", &Fields::RSPlayTime),
    Dropdown("RSEase", &Fields::RSEase),           Dropdown("RSClockwise", &Fields::RSClockwise),
    Whole("RSLoopInput", &Fields::RSLoopCount),
};

// Kinds are numbered per field: 1 and 2 under MoveActionType, 1 to 3 under RotateActionType.
// onPlayGroupActionBtnClicked compares against the same numbers, so both places must change
// together.
constexpr GroupActionForm kMoveOnce{&Fields::MoveActionType, 1, kMoveOnceInputs};
constexpr GroupActionForm kMoveCircle{&Fields::MoveActionType, 2, kMoveCircleInputs};
constexpr GroupActionForm kRotateOnce{&Fields::RotateActionType, 1, kRotateOnceInputs};
constexpr GroupActionForm kRotateCircle{&Fields::RotateActionType, 2, kRotateCircleInputs};
constexpr GroupActionForm kRotateSelf{&Fields::RotateActionType, 3, kRotateSelfInputs};
// RefreshGroupInfos walks this list. A form left out could still be saved by its own handler, but
// its inputs would not be filled when a group is shown.
constexpr const GroupActionForm* kActionForms[] = {&kMoveOnce, &kMoveCircle, &kRotateOnce, &kRotateCircle,
                                                   &kRotateSelf};

} // namespace

// ---------------------------------------------------------------- helpers

std::string EditorGroupPanel::FormatPos(Vec2 p)
{
    // Uses to_chars, so the decimal point does not depend on the locale. The longest float in this
    // format needs about 42 characters, so 64 are enough and the result code needs no test.
    auto f1 = [](float v)
    {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::fixed, 1);
        std::string s(buf, res.ptr);
        // A tiny negative such as -0.04 rounds to "-0.0"; the sign is dropped so that it reads as
        // plain zero.
        return s == "-0.0" ? std::string("0.0") : s;
    };
    return "(" + f1(p.x) + ", " + f1(p.y) + ")";
}

// A button names its layer through the UserObject of its UserParams. The result is null for a null
// button, a button without that component or an empty reference, so callers can pass a lookup
// result straight in.
GameObject* EditorGroupPanel::LayerOf(GameObject* actionButton) const
{
    if (!actionButton)
        return nullptr;
    auto* params = actionButton->GetComponent<UserParams>();
    return params ? params->UserObject.Get() : nullptr;
}

// Looked up on every use and not kept here, so handlers follow the scene's current choice.
GameObject* EditorGroupPanel::Group() const
{
    return mScene.mEditGroup.Get();
}

// Null both without a group and for a group without EditorParams, so a caller that gets a value
// knows that a group exists too.
EditorParams* EditorGroupPanel::Params() const
{
    GameObject* g = Group();
    return g ? g->GetComponent<EditorParams>() : nullptr;
}

RectTransform* EditorGroupPanel::GroupRect() const
{
    GameObject* g = Group();
    return g ? g->GetRectTransform() : nullptr;
}

// Reads the anchored position of a UI group and the local x and y of any other. SetGroupPos makes
// the same choice, so a saved position loads back to the same place.
Vec2 EditorGroupPanel::GroupPos() const
{
    if (RectTransform* rt = GroupRect())
        return rt->AnchoredPosition();
    GameObject* g = Group();
    return g ? g->GetTransform()->LocalPosition().XY() : Vec2{0, 0};
}

// Without a RectTransform the present z is passed back in, because a stored position has only x
// and y.
void EditorGroupPanel::SetGroupPos(Vec2 p)
{
    if (RectTransform* rt = GroupRect())
        rt->SetAnchoredPosition(p);
    else if (GameObject* g = Group())
        g->GetTransform()->SetLocalPosition({p.x, p.y, g->GetTransform()->LocalPosition().z});
}

float EditorGroupPanel::GroupAngle() const
{
    GameObject* g = Group();
    return g ? NormalizedAngle(g->GetTransform()->LocalEulerAngles().z) : 0.0f;
}

// Also sets the x and y angles to 0, since groups are turned about z alone.
void EditorGroupPanel::SetGroupAngle(float degrees)
{
    if (GameObject* g = Group())
        g->GetTransform()->SetLocalEulerAngles({0, 0, degrees});
}

void EditorGroupPanel::SetActive(const char* node, bool active)
{
    if (GameObject* g = mScene.Node(node))
        g->SetActive(active);
}

// The callback holds a plain pointer to this panel, so it must not run after the panel is
// destroyed. A missing button is only logged, and the rest of the wiring goes on.
void EditorGroupPanel::OnClick(const char* button, void (EditorGroupPanel::*handler)())
{
    auto* b = mScene.Find<CustomButton>(button);
    if (!b)
    {
        engine::Log::Warning("editor: no button '{0}'", button);
        return;
    }
    b->onClick.Subscribe(this, [this, handler] { (this->*handler)(); });
}

void EditorGroupPanel::SetInput(const char* input, const std::string& text)
{
    if (auto* f = mScene.Find<engine::InputField>(input))
        f->SetText(text);
}

void EditorGroupPanel::SetDropdown(const char* dropdown, int index)
{
    // The dropdown holds the index to its options.
    if (auto* d = mScene.Find<engine::Dropdown>(dropdown))
        d->SetValue(index);
}

void EditorGroupPanel::SetLabel(const char* label, const std::string& text)
{
    if (auto* t = mScene.Find<engine::Text>(label))
        t->SetText(text);
}

// A missing widget and text that does not parse both give nothing, and both are logged; for a
// missing widget the logged text is empty.
std::optional<float> EditorGroupPanel::ReadDecimal(const char* input)
{
    auto* f = mScene.Find<engine::InputField>(input);
    std::optional<float> v = f ? ParseDecimalInput(f->GetText()) : std::nullopt;
    if (!v)
        engine::Log::Info("editor: '{0}' is not a number in {1}", f ? f->GetText() : std::string(), input);
    return v;
}

std::optional<int> EditorGroupPanel::ReadWhole(const char* input)
{
    auto* f = mScene.Find<engine::InputField>(input);
    std::optional<int> v = f ? ParseWholeInput(f->GetText()) : std::nullopt;
    if (!v)
        engine::Log::Info("editor: '{0}' is not a whole number in {1}", f ? f->GetText() : std::string(),
                          input);
    return v;
}

// Has no way to fail: a missing dropdown counts as option 0, which SaveAction then stores.
int EditorGroupPanel::ReadDropdown(const char* dropdown)
{
    auto* d = mScene.Find<engine::Dropdown>(dropdown);
    return d ? d->Value() : 0;
}

// ---------------------------------------------------------------- wiring

void EditorGroupPanel::WireGroupButtons()
{
    // Sets the look of switched-off group mode without touching IsSettingGroup, so the button and
    // the flag agree only if the flag is false at this point.
    if (auto* image = mScene.Find<engine::Image>("GroupBtn"))
        image->SetColor(kGroupModeOff);
    for (const char* w : kGroupWidgets)
        SetActive(w, false);
    OnClick("GroupBtn", &EditorGroupPanel::OnSettingGroupBtnClicked);
    OnClick("GroupCancelBtn", &EditorGroupPanel::OnGroupCancelBtnClicked);
    OnClick("GroupSelectedBtn", &EditorGroupPanel::onGroupSelectedBtnClicked);
}

void EditorGroupPanel::WireActionLayers()
{
    // Hides the action button and its layer, and connects the click that opens the layer. The
    // layer is found through the button itself, so only the button's name is needed here.
    auto opener = [this](const char* button, void (P::*open)())
    {
        SetActive(button, false);
        OnClick(button, open);
        if (GameObject* layer = LayerOf(mScene.Node(button)))
            layer->SetActive(false);
        else
            engine::Log::Warning("editor: action button '{0}' names no layer", button);
    };
    // Both sliders share one handler, because each turns the same edited group.
    auto slider = [this](const char* name)
    {
        if (auto* s = mScene.Find<engine::Slider>(name))
            s->onValueChanged.Subscribe(this, [this](float v) { OnRAngleSliderValueChange(v); });
        else
            engine::Log::Warning("editor: no slider '{0}'", name);
    };

    // The one-way actions have no Stop button here: their previews run once and carry no id to
    // stop them by.
    opener("MoveOnceBtn", &P::OnMoveOnceBtnClicked);
    OnClick("MOSPSaveBtn", &P::onMOStartPosSaveBtnClicked);
    OnClick("MOSPLoadBtn", &P::onMOStartPosLoadBtnClicked);
    OnClick("MOEPSaveBtn", &P::onMOEndPosSaveBtnClicked);
    OnClick("MOEPLoadBtn", &P::onMOEndPosLoadBtnClicked);
    OnClick("MOSaveBtn", &P::onMOActionSaveBtnClicked);
    OnClick("MOClearBtn", &P::onMOActionClearBtnClicked);

    opener("MoveCircleBtn", &P::OnMoveCircleBtnClicked);
    OnClick("MCSPSaveBtn", &P::onMCStartPosSaveBtnClicked);
    OnClick("MCSPLoadBtn", &P::onMCStartPosLoadBtnClicked);
    OnClick("MCEPSaveBtn", &P::onMCEndPosSaveBtnClicked);
    OnClick("MCEPLoadBtn", &P::onMCEndPosLoadBtnClicked);
    OnClick("MCSaveBtn", &P::onMCActionSaveBtnClicked);
    OnClick("MCClearBtn", &P::onMCActionClearBtnClicked);
    OnClick("MCStopActionBtn", &P::onMCActionStopBtnClicked);

    opener("RotateOnceBtn", &P::OnRotateOnceBtnClicked);
    OnClick("ROSetAglBtn", &P::OnROSetAngleBtnClicked);
    OnClick("ROSASaveBtn", &P::onROStartAglSaveBtnClicked);
    OnClick("ROSALoadBtn", &P::onROStartAglLoadBtnClicked);
    OnClick("ROEASaveBtn", &P::onROEndAglSaveBtnClicked);
    OnClick("ROEALoadBtn", &P::onROEndAglLoadBtnClicked);
    OnClick("ROSaveBtn", &P::onROActionSaveBtnClicked);
    OnClick("ROClearBtn", &P::onROActionClearBtnClicked);
    slider("ROAngleSlider");

    opener("RotateCircleBtn", &P::OnRotateCircleBtnClicked);
    OnClick("RCSetAglBtn", &P::OnRCSetAngleBtnClicked);
    OnClick("RCSASaveBtn", &P::onRCStartAglSaveBtnClicked);
    OnClick("RCSALoadBtn", &P::onRCStartAglLoadBtnClicked);
    OnClick("RCEASaveBtn", &P::onRCEndAglSaveBtnClicked);
    OnClick("RCEALoadBtn", &P::onRCEndAglLoadBtnClicked);
    OnClick("RCSaveBtn", &P::onRCActionSaveBtnClicked);
    OnClick("RCClearBtn", &P::onRCActionClearBtnClicked);
    OnClick("RCStopActionBtn", &P::onRCActionStopBtnClicked);
    slider("RCAngleSlider");

    opener("RotateSelfBtn", &P::OnRotateSelfBtnClicked);
    OnClick("RSSaveBtn", &P::onRSActionSaveBtnClicked);
    OnClick("RSClearBtn", &P::onRSActionClearBtnClicked);
    OnClick("RSStopActionBtn", &P::onRSActionStopBtnClicked);

    // Hooked up last for all layers together, as the handler does not depend on which button was
    // clicked.
    for (const char* b : kPlayButtons)
        OnClick(b, &P::onPlayGroupActionBtnClicked);
}

// ---------------------------------------------------------------- group mode and selection

void EditorGroupPanel::OnSettingGroupBtnClicked()
{
    mScene.IsSettingGroup = !mScene.IsSettingGroup;
    const bool on = mScene.IsSettingGroup;
    if (auto* image = mScene.Find<engine::Image>("GroupBtn"))
        image->SetColor(on ? kGroupModeOn : kGroupModeOff);
    for (const char* w : kGroupWidgets)
        SetActive(w, on);
    // Leaving group mode drops the selection too, since the cancel button that could do so has
    // just been hidden.
    if (!on)
        if (BrekkaMap* map = mScene.Map())
            MapEditing::UnSelectedOneGroup(*map);
}

void EditorGroupPanel::OnGroupCancelBtnClicked()
{
    if (BrekkaMap* map = mScene.Map())
        MapEditing::UnSelectedOneGroup(*map);
}

void EditorGroupPanel::onGroupSelectedBtnClicked()
{
    // Text that is not a whole number leaves the present selection as it was.
    const std::optional<int> n = ReadWhole("GroupInput");
    if (!n)
        return;
    if (BrekkaMap* map = mScene.Map())
        MapEditing::SelectedOneGroup(*map, *n);
}

void EditorGroupPanel::ShowGroupActionPanel(GameObject* groupLayer)
{
    // Must come before RefreshGroupInfos, which finds the group's parameters through this
    // reference.
    mScene.mEditGroup = groupLayer;
    for (const char* b : kActionButtons)
        SetActive(b, true);
    RefreshGroupInfos();
}

void EditorGroupPanel::HideGroupActionPanel()
{
    // Clearing the reference turns the later save, load and play handlers into no-ops until
    // another group is shown.
    mScene.mEditGroup.Reset();
    for (const char* b : kActionButtons)
        SetActive(b, false);
    for (const char* b : kActionButtons)
        if (GameObject* layer = LayerOf(mScene.Node(b)))
            layer->SetActive(false);
}

void EditorGroupPanel::RefreshGroupInfos()
{
    // Nothing is filled for a group without parameters, so the inputs then keep their earlier
    // text.
    EditorParams* p = Params();
    if (!p)
        return;
    // The layers of the stored kinds only; the others keep what they show.
    for (const GroupActionForm* form : kActionForms)
        if (p->*form->kindField == form->kind)
            for (const GroupActionInput& in : form->inputs)
                switch (in.kind)
                {
                case InputKind::Decimal: SetInput(in.widget, engine::FormatDecimal(p->*in.decimal)); break;
                case InputKind::Whole: SetInput(in.widget, engine::FormatInt(p->*in.whole)); break;
                case InputKind::Dropdown: SetDropdown(in.widget, p->*in.whole); break;
                }
}

// Copies a layer's inputs into the group and returns true only if every one was read. Fields are
// written one by one as they are read, with no rollback: false tells the caller to skip its
// follow-up, not that nothing changed.
bool EditorGroupPanel::SaveAction(const GroupActionForm& form)
{
    EditorParams* p = Params();
    if (!p)
        return false;
    // Storing the kind replaces any other action that shares the field: saving a circle move over
    // a one-way move changes MoveActionType from 1 to 2.
    p->*form.kindField = form.kind;
    for (const GroupActionInput& in : form.inputs)
        switch (in.kind)
        {
        case InputKind::Decimal:
            if (const std::optional<float> v = ReadDecimal(in.widget))
                p->*in.decimal = *v;
            else
                return false;
            break;
        case InputKind::Whole:
            if (const std::optional<int> v = ReadWhole(in.widget))
                p->*in.whole = *v;
            else
                return false;
            break;
        case InputKind::Dropdown: p->*in.whole = ReadDropdown(in.widget); break;
        }
    return true;
}

// Only the kind goes back to 0. Times, eases and positions stay in the group, but neither the
// preview nor RefreshGroupInfos uses them until a kind is saved again.
void EditorGroupPanel::ClearAction(int GroupActionFields::*kindField)
{
    if (EditorParams* p = Params())
        p->*kindField = 0;
}

// Kills before posing, because a sequence still running would move the group away from the
// restored start. Without an edited group the preview is left alone.
void EditorGroupPanel::StopPreview(const char* sequenceId, void (EditorGroupPanel::*pose)())
{
    if (!Params())
        return;
    engine::TweenManager::Instance().Kill(sequenceId);
    (this->*pose)();
}

// The field's type picks what is recorded: a Vec2 takes the position, a float the angle. The label
// is refreshed afterwards so that it shows the new value. Owner is deduced, so fields named
// through EditorParams or through Fields both fit.
template <typename T, typename Owner> void EditorGroupPanel::SavePose(T Owner::*field, void (P::*refresh)())
{
    if (EditorParams* p = Params())
    {
        if constexpr (std::is_same_v<T, Vec2>)
            p->*field = GroupPos();
        else
            p->*field = GroupAngle();
        (this->*refresh)();
    }
}

// The reverse of SavePose, with the same choice by type. It moves the group but changes no stored
// field, so no label needs a refresh.
template <typename T, typename Owner> void EditorGroupPanel::LoadPose(T Owner::*field)
{
    EditorParams* p = Params();
    if (!p)
        return;
    if constexpr (std::is_same_v<T, Vec2>)
        SetGroupPos(p->*field);
    else
        SetGroupAngle(p->*field);
}

// Keeps one layer open at a time, using mEditActionBtn to remember whose layer is showing.
void EditorGroupPanel::OpenLayer(const char* buttonName)
{
    // The old layer is hidden before the new one is shown; in the other order, clicking the same
    // button twice would close its layer.
    if (GameObject* open = LayerOf(mScene.mEditActionBtn.Get()))
        open->SetActive(false);
    GameObject* button = mScene.Node(buttonName);
    mScene.mEditActionBtn = button;
    if (GameObject* layer = LayerOf(button))
        layer->SetActive(true);
}

// ---------------------------------------------------------------- preview

void EditorGroupPanel::onPlayGroupActionBtnClicked()
{
    // Both are needed: the layer is what moves, and its parameters say how.
    GameObject* layer = Group();
    EditorParams* p = Params();
    if (!layer || !p)
        return;
    using engine::EaseFromNumber;
    using engine::RotateMode;
    using engine::RotateModeFromNumber;
    using engine::Sequence;
    namespace tweens = engine::tweens;

    // Every preview dies with the layer it drives (a replaced map or an
    // emptied group may go while an endless preview still runs).
    const engine::Watch link = layer->GetWatch();
    engine::Transform* t = layer->GetTransform();
    RectTransform* rt = layer->GetRectTransform();
    // Makes the same choice as SetGroupPos, so the tween drives the property that the start
    // position was loaded into.
    auto move = [t, rt](Vec2 to, float duration, int ease)
    {
        engine::Tween tw =
            rt ? tweens::AnchorPos(rt, to, duration) : tweens::LocalMove(t, {to.x, to.y, 0}, duration);
        return tw.SetEase(EaseFromNumber(ease));
    };
    auto turn = [t](float to, float duration, int ease, RotateMode mode) {
        return tweens::LocalRotate(t, {0, 0, to}, duration, mode).SetEase(EaseFromNumber(ease));
    };

    // Move and rotation are tested in separate chains, so a group with both stored plays them at
    // the same time. A kind of 0 matches no branch and plays nothing.
    if (p->MoveActionType == 1)
    {
        // Placed at the start before the sequence is built, so the group already waits there
        // during the delay.
        onMOStartPosLoadBtnClicked();
        Sequence s = Sequence::Create();
        s.AppendInterval(p->MODelayTime).Append(move(p->MOEndPos, p->MOPlayTime, p->MOEase));
        s.SetLink(link);
    }
    else if (p->MoveActionType == 2)
    {
        onMCStartPosLoadBtnClicked();
        Sequence s = Sequence::Create();
        // The second leg returns to the start position, so each loop begins where the last one
        // ended. With delays 1 and 0.5 and play times 2 and 3, one loop lasts 6.5 seconds.
        s.AppendInterval(p->MCDelayTime1)
            .Append(move(p->MCEndPos, p->MCPlayTime1, p->MCEase1))
            .AppendInterval(p->MCDelayTime2)
            .Append(move(p->MCStartPos, p->MCPlayTime2, p->MCEase2));
        // The id lets the Stop button find this sequence later, as the panel keeps no handle to
        // it.
        s.SetLoops(EditorParams::LoopsFromCount(p->MCLoopCount))
            .SetId(EditorParams::kMoveCircleId)
            .SetLink(link);
    }

    if (p->RotateActionType == 1)
    {
        onROStartAglLoadBtnClicked();
        Sequence s = Sequence::Create();
        s.AppendInterval(p->RODelayTime)
            .Append(turn(p->ROEndAgl, p->ROPlayTime, p->ROEase, RotateModeFromNumber(p->ROClockwise)));
        s.SetLink(link);
    }
    else if (p->RotateActionType == 2)
    {
        onRCStartAglLoadBtnClicked();
        // One direction setting serves both the turn to the end angle and the turn back.
        const RotateMode mode = RotateModeFromNumber(p->RCClockwise);
        Sequence s = Sequence::Create();
        s.AppendInterval(p->RCDelayTime1)
            .Append(turn(p->RCEndAgl, p->RCPlayTime1, p->RCEase1, mode))
            .AppendInterval(p->RCDelayTime2)
            .Append(turn(p->RCStartAgl, p->RCPlayTime2, p->RCEase2, mode));
        s.SetLoops(EditorParams::LoopsFromCount(p->RCLoopCount))
            .SetId(EditorParams::kRotateCircleId)
            .SetLink(link);
    }
    else if (p->RotateActionType == 3)
    {
        // Brings the group to 0 first, so that the target below is exactly one turn away.
        onRSStartAglLoadBtnClicked();
        // Any non-zero choice turns to +360 and zero to -360. As both name the same direction as
        // 0, the tween needs the mode that accepts a full turn, not one that takes the shortest
        // way.
        const float target = p->RSClockwise != 0 ? 360.0f : -360.0f;
        Sequence s = Sequence::Create();
        s.AppendInterval(p->RSDelayTime)
            .Append(turn(target, p->RSPlayTime, p->RSEase, RotateMode::FastBeyond360));
        s.SetLoops(EditorParams::LoopsFromCount(p->RSLoopCount))
            .SetId(EditorParams::kRotateSelfId)
            .SetLink(link);
    }
}

// ---------------------------------------------------------------- move actions

void EditorGroupPanel::OnMoveOnceBtnClicked()
{
    // The label is rebuilt on each opening, because showing a group fills the inputs but not the
    // labels.
    OpenLayer("MoveOnceBtn");
    RefreshMoveOncePanel();
}

void EditorGroupPanel::OnMoveCircleBtnClicked()
{
    OpenLayer("MoveCircleBtn");
    RefreshMoveCirclePanel();
}

void EditorGroupPanel::RefreshMoveOncePanel()
{
    if (EditorParams* p = Params())
        SetLabel("MOInfoLabel", PosLabel(p->MOStartPos, p->MOEndPos));
}

void EditorGroupPanel::RefreshMoveCirclePanel()
{
    if (EditorParams* p = Params())
        SetLabel("MCInfoLabel", PosLabel(p->MCStartPos, p->MCEndPos));
}

void P::onMOStartPosSaveBtnClicked() { SavePose(&EditorParams::MOStartPos, &P::RefreshMoveOncePanel); }
void P::onMOEndPosSaveBtnClicked() { SavePose(&EditorParams::MOEndPos, &P::RefreshMoveOncePanel); }
void P::onMOStartPosLoadBtnClicked() { LoadPose(&EditorParams::MOStartPos); }
void P::onMOEndPosLoadBtnClicked() { LoadPose(&EditorParams::MOEndPos); }
void P::onMCStartPosSaveBtnClicked() { SavePose(&EditorParams::MCStartPos, &P::RefreshMoveCirclePanel); }
void P::onMCEndPosSaveBtnClicked() { SavePose(&EditorParams::MCEndPos, &P::RefreshMoveCirclePanel); }
void P::onMCStartPosLoadBtnClicked() { LoadPose(&EditorParams::MCStartPos); }
void P::onMCEndPosLoadBtnClicked() { LoadPose(&EditorParams::MCEndPos); }

// A one-way move also takes the group's current place as its end.
void P::onMOActionSaveBtnClicked()
{
    // The end is recorded only if every input was read. Move the group to its goal before saving,
    // since an end stored earlier with MOEPSaveBtn is overwritten here.
    if (SaveAction(kMoveOnce))
        onMOEndPosSaveBtnClicked();
}
// Takes no position from the group: both ends of a circle move come only from their own save
// buttons.
void P::onMCActionSaveBtnClicked() { SaveAction(kMoveCircle); }
// Both move layers share one kind field, so Clear on either removes the stored move whichever
// layer saved it.
void P::onMOActionClearBtnClicked() { ClearAction(&Fields::MoveActionType); }
void P::onMCActionClearBtnClicked() { ClearAction(&Fields::MoveActionType); }
// Ends the loop and puts the group back at its stored start, not where it stood before the
// preview.
void P::onMCActionStopBtnClicked()
{
    StopPreview(EditorParams::kMoveCircleId, &P::onMCStartPosLoadBtnClicked);
}

// ---------------------------------------------------------------- rotate actions

void EditorGroupPanel::OnRotateOnceBtnClicked()
{
    OpenLayer("RotateOnceBtn");
    RefreshRotateOncePanel();
}

void EditorGroupPanel::OnRotateCircleBtnClicked()
{
    OpenLayer("RotateCircleBtn");
    RefreshRotateCirclePanel();
}

void EditorGroupPanel::OnRotateSelfBtnClicked()
{
    // No refresh follows, as this layer has no pose label to rebuild.
    OpenLayer("RotateSelfBtn");
}

void EditorGroupPanel::RefreshRotateOncePanel()
{
    if (EditorParams* p = Params())
        SetLabel("ROInfoLabel", AngleLabel(p->ROStartAgl, p->ROEndAgl));
}

void EditorGroupPanel::RefreshRotateCirclePanel()
{
    if (EditorParams* p = Params())
        SetLabel("RCInfoLabel", AngleLabel(p->RCStartAgl, p->RCEndAgl));
}

// The slider runs against the angle: 0 gives 360 degrees, 0.25 gives 270 and 1 gives 0.
void EditorGroupPanel::OnRAngleSliderValueChange(float value)
{
    if (Params())
        SetGroupAngle((1.0f - value) * 360.0f);
}

// Turns the group to a typed angle and brings the slider along. Text that is not a number changes
// neither.
void EditorGroupPanel::SetAngleFromInput(const char* input, const char* slider)
{
    if (!Params())
        return;
    auto a = ReadDecimal(input);
    if (!a)
        return;
    // Set directly and not left to the slider, so the angle also applies when the slider is
    // missing or already at that value. For 90 the slider goes to 0.75, and its handler turns that
    // back into (1 - 0.75) * 360 = 90.
    SetGroupAngle(*a);
    // A slider moved by program notifies like one moved by hand, when it moves.
    if (auto* s = mScene.Find<engine::Slider>(slider))
        s->SetValue((360.0f - *a) / 360.0f);
}

void EditorGroupPanel::OnROSetAngleBtnClicked()
{
    SetAngleFromInput("ROSetAglInput", "ROAngleSlider");
}
void EditorGroupPanel::OnRCSetAngleBtnClicked()
{
    SetAngleFromInput("RCSetAglInput", "RCAngleSlider");
}

void P::onROStartAglSaveBtnClicked() { SavePose(&Fields::ROStartAgl, &P::RefreshRotateOncePanel); }
void P::onROEndAglSaveBtnClicked() { SavePose(&Fields::ROEndAgl, &P::RefreshRotateOncePanel); }
void P::onRCStartAglSaveBtnClicked() { SavePose(&Fields::RCStartAgl, &P::RefreshRotateCirclePanel); }
void P::onRCEndAglSaveBtnClicked() { SavePose(&Fields::RCEndAgl, &P::RefreshRotateCirclePanel); }
void P::onROStartAglLoadBtnClicked() { LoadPose(&Fields::ROStartAgl); }
void P::onROEndAglLoadBtnClicked() { LoadPose(&Fields::ROEndAgl); }
void P::onRCStartAglLoadBtnClicked() { LoadPose(&Fields::RCStartAgl); }
void P::onRCEndAglLoadBtnClicked() { LoadPose(&Fields::RCEndAgl); }

void P::onRSStartAglLoadBtnClicked()
{
    // A spin has no stored start: it always starts from 0 degrees.
    if (Params())
        SetGroupAngle(0);
}

// A one-way rotation also takes the group's current angle as its end.
void P::onROActionSaveBtnClicked()
{
    // As with the one-way move, the angle is taken only after a full read, and it replaces an end
    // saved earlier with ROEASaveBtn.
    if (SaveAction(kRotateOnce))
        onROEndAglSaveBtnClicked();
}
void P::onRCActionSaveBtnClicked() { SaveAction(kRotateCircle); }
void P::onRSActionSaveBtnClicked() { SaveAction(kRotateSelf); }
// All three rotation layers clear the same field, so each Clear removes whichever rotation is
// stored.
void P::onROActionClearBtnClicked() { ClearAction(&Fields::RotateActionType); }
void P::onRCActionClearBtnClicked() { ClearAction(&Fields::RotateActionType); }
void P::onRSActionClearBtnClicked() { ClearAction(&Fields::RotateActionType); }

void P::onRCActionStopBtnClicked()
{
    StopPreview(EditorParams::kRotateCircleId, &P::onRCStartAglLoadBtnClicked);
}

void P::onRSActionStopBtnClicked()
{
    // Returns the group to 0 degrees, whatever its angle was before the spin.
    StopPreview(EditorParams::kRotateSelfId, &P::onRSStartAglLoadBtnClicked);
}
