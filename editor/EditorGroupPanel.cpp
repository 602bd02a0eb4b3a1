#include "editor/EditorGroupPanel.h"

#include <cctype>
#include <charconv>
#include <cmath>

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
#include "framework/CustomToggle.h"
#include "game/BrekkaMap.h"
#include "game/EditorParams.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

namespace
{

const engine::Color kGroupModeOff{1, 1, 1, 1};
const engine::Color kGroupModeOn{0.5f, 0.5f, 0.5f, 1};
const char* const kGroupWidgets[] = {"GroupCancelBtn", "GroupInput", "GroupSelectedBtn"};
const char* const kPlayButtons[] = {"MOPlayActionBtn", "MCPlayActionBtn", "ROPlayActionBtn",
                                    "RCPlayActionBtn", "RSPlayActionBtn"};

std::string AngleLabel(float start, float end)
{
    return engine::Format("start:{0}\nend:{1}", start, end);
}

std::string PosLabel(Vec2 start, Vec2 end)
{
    return "start:" + EditorGroupPanel::FormatPos(start) + "\nend:" + EditorGroupPanel::FormatPos(end);
}

} // namespace

// ---------------------------------------------------------------- helpers

std::string EditorGroupPanel::FormatPos(Vec2 p)
{
    auto f1 = [](float v)
    {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::fixed, 1);
        std::string s(buf, res.ptr);
        return s == "-0.0" ? std::string("0.0") : s;
    };
    return "(" + f1(p.x) + ", " + f1(p.y) + ")";
}

GameObject* EditorGroupPanel::LayerOf(GameObject* actionButton) const
{
    if (!actionButton)
        return nullptr;
    auto* params = actionButton->GetComponent<UserParams>();
    return params ? params->UserObject.Get() : nullptr;
}

GameObject* EditorGroupPanel::Group() const
{
    return mScene.mEditGroup.Get();
}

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

Vec2 EditorGroupPanel::GroupPos() const
{
    if (RectTransform* rt = GroupRect())
        return rt->AnchoredPosition();
    GameObject* g = Group();
    return g ? g->GetTransform()->LocalPosition().XY() : Vec2{0, 0};
}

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

int EditorGroupPanel::ReadDropdown(const char* dropdown)
{
    auto* d = mScene.Find<engine::Dropdown>(dropdown);
    return d ? d->Value() : 0;
}

// ---------------------------------------------------------------- wiring

void EditorGroupPanel::WireGroupButtons()
{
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
    using P = EditorGroupPanel;
    auto opener = [this](const char* button, void (P::*open)())
    {
        SetActive(button, false);
        OnClick(button, open);
        if (GameObject* layer = LayerOf(mScene.Node(button)))
            layer->SetActive(false);
        else
            engine::Log::Warning("editor: action button '{0}' names no layer", button);
    };
    auto slider = [this](const char* name)
    {
        if (auto* s = mScene.Find<engine::Slider>(name))
            s->onValueChanged.Subscribe(this, [this](float v) { OnRAngleSliderValueChange(v); });
        else
            engine::Log::Warning("editor: no slider '{0}'", name);
    };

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
    const std::optional<int> n = ReadWhole("GroupInput");
    if (!n)
        return;
    if (BrekkaMap* map = mScene.Map())
        MapEditing::SelectedOneGroup(*map, *n);
}

void EditorGroupPanel::ShowGroupActionPanel(GameObject* groupLayer)
{
    mScene.mEditGroup = groupLayer;
    for (const char* b : kActionButtons)
        SetActive(b, true);
    RefreshGroupInfos();
}

void EditorGroupPanel::HideGroupActionPanel()
{
    mScene.mEditGroup.Reset();
    for (const char* b : kActionButtons)
        SetActive(b, false);
    for (const char* b : kActionButtons)
        if (GameObject* layer = LayerOf(mScene.Node(b)))
            layer->SetActive(false);
}

void EditorGroupPanel::RefreshGroupInfos()
{
    EditorParams* p = Params();
    if (!p)
        return;
    using engine::FormatDecimal;
    using engine::FormatInt;
    if (p->MoveActionType == 2)
    {
        SetInput("MCDelayInput1", FormatDecimal(p->MCDelayTime1));
        SetInput("MCDelayInput2", FormatDecimal(p->MCDelayTime2));
        SetInput("MCPlayInput1", FormatDecimal(p->MCPlayTime1));
        SetInput("MCPlayInput2", FormatDecimal(p->MCPlayTime2));
        SetDropdown("MCEase1", p->MCEase1);
        SetDropdown("MCEase2", p->MCEase2);
        SetInput("MCLoopInput", FormatInt(p->MCLoopCount));
    }
    else if (p->MoveActionType == 1)
    {
        SetInput("MODelayInput", FormatDecimal(p->MODelayTime));
        SetInput("MOPlayInput", FormatDecimal(p->MOPlayTime));
        SetDropdown("MOEase", p->MOEase);
    }
    if (p->RotateActionType == 1)
    {
        SetInput("RODelayInput", FormatDecimal(p->RODelayTime));
        SetInput("ROPlayInput", FormatDecimal(p->ROPlayTime));
        SetDropdown("ROEase", p->ROEase);
        SetDropdown("ROClockwise", p->ROClockwise);
    }
    else if (p->RotateActionType == 2)
    {
        SetInput("RCDelayInput1", FormatDecimal(p->RCDelayTime1));
        SetInput("RCDelayInput2", FormatDecimal(p->RCDelayTime2));
        SetInput("RCPlayInput1", FormatDecimal(p->RCPlayTime1));
        SetInput("RCPlayInput2", FormatDecimal(p->RCPlayTime2));
        SetDropdown("RCEase1", p->RCEase1);
        SetDropdown("RCEase2", p->RCEase2);
        SetInput("RCLoopInput", FormatInt(p->RCLoopCount));
        SetDropdown("RCClockwise", p->RCClockwise);
    }
    else if (p->RotateActionType == 3)
    {
        SetInput("RSDelayInput", FormatDecimal(p->RSDelayTime));
        SetInput("RSPlayInput", FormatDecimal(p->RSPlayTime));
        SetDropdown("RSEase", p->RSEase);
        SetDropdown("RSClockwise", p->RSClockwise);
        SetInput("RSLoopInput", FormatInt(p->RSLoopCount));
    }
}

void EditorGroupPanel::OpenLayer(const char* buttonName)
{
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
    auto move = [t, rt](Vec2 to, float duration, int ease)
    {
        engine::Tween tw =
            rt ? tweens::AnchorPos(rt, to, duration) : tweens::LocalMove(t, {to.x, to.y, 0}, duration);
        return tw.SetEase(EaseFromNumber(ease));
    };
    auto turn = [t](float to, float duration, int ease, RotateMode mode) {
        return tweens::LocalRotate(t, {0, 0, to}, duration, mode).SetEase(EaseFromNumber(ease));
    };

    if (p->MoveActionType == 1)
    {
        onMOStartPosLoadBtnClicked();
        Sequence s = Sequence::Create();
        s.AppendInterval(p->MODelayTime).Append(move(p->MOEndPos, p->MOPlayTime, p->MOEase));
        s.SetLink(link);
    }
    else if (p->MoveActionType == 2)
    {
        onMCStartPosLoadBtnClicked();
        Sequence s = Sequence::Create();
        s.AppendInterval(p->MCDelayTime1)
            .Append(move(p->MCEndPos, p->MCPlayTime1, p->MCEase1))
            .AppendInterval(p->MCDelayTime2)
            .Append(move(p->MCStartPos, p->MCPlayTime2, p->MCEase2));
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
        onRSStartAglLoadBtnClicked();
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

void EditorGroupPanel::onMOStartPosSaveBtnClicked()
{
    if (EditorParams* p = Params())
    {
        p->MOStartPos = GroupPos();
        RefreshMoveOncePanel();
    }
}

void EditorGroupPanel::onMOEndPosSaveBtnClicked()
{
    if (EditorParams* p = Params())
    {
        p->MOEndPos = GroupPos();
        RefreshMoveOncePanel();
    }
}

void EditorGroupPanel::onMOStartPosLoadBtnClicked()
{
    if (EditorParams* p = Params())
        SetGroupPos(p->MOStartPos);
}

void EditorGroupPanel::onMOEndPosLoadBtnClicked()
{
    if (EditorParams* p = Params())
        SetGroupPos(p->MOEndPos);
}

void EditorGroupPanel::onMCStartPosSaveBtnClicked()
{
    if (EditorParams* p = Params())
    {
        p->MCStartPos = GroupPos();
        RefreshMoveCirclePanel();
    }
}

void EditorGroupPanel::onMCEndPosSaveBtnClicked()
{
    if (EditorParams* p = Params())
    {
        p->MCEndPos = GroupPos();
        RefreshMoveCirclePanel();
    }
}

void EditorGroupPanel::onMCStartPosLoadBtnClicked()
{
    if (EditorParams* p = Params())
        SetGroupPos(p->MCStartPos);
}

void EditorGroupPanel::onMCEndPosLoadBtnClicked()
{
    if (EditorParams* p = Params())
        SetGroupPos(p->MCEndPos);
}

// The action saves assign field by field and stop at the first text that is
// not a number: what was assigned before it stays.

void EditorGroupPanel::onMOActionSaveBtnClicked()
{
    EditorParams* p = Params();
    if (!p)
        return;
    p->MoveActionType = 1;
    auto delay = ReadDecimal("MODelayInput");
    if (!delay)
        return;
    p->MODelayTime = *delay;
    auto play = ReadDecimal("MOPlayInput");
    if (!play)
        return;
    p->MOPlayTime = *play;
    p->MOEase = ReadDropdown("MOEase");
    onMOEndPosSaveBtnClicked();
}

void EditorGroupPanel::onMCActionSaveBtnClicked()
{
    EditorParams* p = Params();
    if (!p)
        return;
    p->MoveActionType = 2;
    auto delay1 = ReadDecimal("MCDelayInput1");
    if (!delay1)
        return;
    p->MCDelayTime1 = *delay1;
    auto play1 = ReadDecimal("MCPlayInput1");
    if (!play1)
        return;
    p->MCPlayTime1 = *play1;
    p->MCEase1 = ReadDropdown("MCEase1");
    auto delay2 = ReadDecimal("MCDelayInput2");
    if (!delay2)
        return;
    p->MCDelayTime2 = *delay2;
    auto play2 = ReadDecimal("MCPlayInput2");
    if (!play2)
        return;
    p->MCPlayTime2 = *play2;
    p->MCEase2 = ReadDropdown("MCEase2");
    auto loops = ReadWhole("MCLoopInput");
    if (!loops)
        return;
    p->MCLoopCount = *loops;
}

void EditorGroupPanel::onMOActionClearBtnClicked()
{
    if (EditorParams* p = Params())
        p->MoveActionType = 0;
}

void EditorGroupPanel::onMCActionClearBtnClicked()
{
    if (EditorParams* p = Params())
        p->MoveActionType = 0;
}

void EditorGroupPanel::onMCActionStopBtnClicked()
{
    if (!Params())
        return;
    engine::TweenManager::Instance().Kill(EditorParams::kMoveCircleId);
    onMCStartPosLoadBtnClicked();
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

void EditorGroupPanel::OnRAngleSliderValueChange(float value)
{
    if (Params())
        SetGroupAngle((1.0f - value) * 360.0f);
}

void EditorGroupPanel::SetAngleFromInput(const char* input, const char* slider)
{
    if (!Params())
        return;
    auto a = ReadDecimal(input);
    if (!a)
        return;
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

void EditorGroupPanel::onROStartAglSaveBtnClicked()
{
    if (EditorParams* p = Params())
    {
        p->ROStartAgl = GroupAngle();
        RefreshRotateOncePanel();
    }
}

void EditorGroupPanel::onROEndAglSaveBtnClicked()
{
    if (EditorParams* p = Params())
    {
        p->ROEndAgl = GroupAngle();
        RefreshRotateOncePanel();
    }
}

void EditorGroupPanel::onRCStartAglSaveBtnClicked()
{
    if (EditorParams* p = Params())
    {
        p->RCStartAgl = GroupAngle();
        RefreshRotateCirclePanel();
    }
}

void EditorGroupPanel::onRCEndAglSaveBtnClicked()
{
    if (EditorParams* p = Params())
    {
        p->RCEndAgl = GroupAngle();
        RefreshRotateCirclePanel();
    }
}

void EditorGroupPanel::onROStartAglLoadBtnClicked()
{
    if (EditorParams* p = Params())
        SetGroupAngle(p->ROStartAgl);
}

void EditorGroupPanel::onROEndAglLoadBtnClicked()
{
    if (EditorParams* p = Params())
        SetGroupAngle(p->ROEndAgl);
}

void EditorGroupPanel::onRCStartAglLoadBtnClicked()
{
    if (EditorParams* p = Params())
        SetGroupAngle(p->RCStartAgl);
}

void EditorGroupPanel::onRCEndAglLoadBtnClicked()
{
    if (EditorParams* p = Params())
        SetGroupAngle(p->RCEndAgl);
}

void EditorGroupPanel::onRSStartAglLoadBtnClicked()
{
    if (Params())
        SetGroupAngle(0);
}

void EditorGroupPanel::onROActionSaveBtnClicked()
{
    EditorParams* p = Params();
    if (!p)
        return;
    p->RotateActionType = 1;
    auto delay = ReadDecimal("RODelayInput");
    if (!delay)
        return;
    p->RODelayTime = *delay;
    auto play = ReadDecimal("ROPlayInput");
    if (!play)
        return;
    p->ROPlayTime = *play;
    p->ROEase = ReadDropdown("ROEase");
    p->ROClockwise = ReadDropdown("ROClockwise");
    onROEndAglSaveBtnClicked();
}

void EditorGroupPanel::onRCActionSaveBtnClicked()
{
    EditorParams* p = Params();
    if (!p)
        return;
    p->RotateActionType = 2;
    auto delay1 = ReadDecimal("RCDelayInput1");
    if (!delay1)
        return;
    p->RCDelayTime1 = *delay1;
    auto play1 = ReadDecimal("RCPlayInput1");
    if (!play1)
        return;
    p->RCPlayTime1 = *play1;
    p->RCEase1 = ReadDropdown("RCEase1");
    auto delay2 = ReadDecimal("RCDelayInput2");
    if (!delay2)
        return;
    p->RCDelayTime2 = *delay2;
    auto play2 = ReadDecimal("RCPlayInput2");
    if (!play2)
        return;
    p->RCPlayTime2 = *play2;
    p->RCEase2 = ReadDropdown("RCEase2");
    p->RCClockwise = ReadDropdown("RCClockwise");
    auto loops = ReadWhole("RCLoopInput");
    if (!loops)
        return;
    p->RCLoopCount = *loops;
}

void EditorGroupPanel::onRSActionSaveBtnClicked()
{
    EditorParams* p = Params();
    if (!p)
        return;
    p->RotateActionType = 3;
    auto delay = ReadDecimal("RSDelayInput");
    if (!delay)
        return;
    p->RSDelayTime = *delay;
    auto play = ReadDecimal("RSPlayInput");
    if (!play)
        return;
    p->RSPlayTime = *play;
    p->RSEase = ReadDropdown("RSEase");
    p->RSClockwise = ReadDropdown("RSClockwise");
    auto loops = ReadWhole("RSLoopInput");
    if (!loops)
        return;
    p->RSLoopCount = *loops;
}

void EditorGroupPanel::onROActionClearBtnClicked()
{
    if (EditorParams* p = Params())
        p->RotateActionType = 0;
}

void EditorGroupPanel::onRCActionClearBtnClicked()
{
    if (EditorParams* p = Params())
        p->RotateActionType = 0;
}

void EditorGroupPanel::onRSActionClearBtnClicked()
{
    if (EditorParams* p = Params())
        p->RotateActionType = 0;
}

void EditorGroupPanel::onRCActionStopBtnClicked()
{
    if (!Params())
        return;
    engine::TweenManager::Instance().Kill(EditorParams::kRotateCircleId);
    onRCStartAglLoadBtnClicked();
}

void EditorGroupPanel::onRSActionStopBtnClicked()
{
    if (!Params())
        return;
    engine::TweenManager::Instance().Kill(EditorParams::kRotateSelfId);
    onRSStartAglLoadBtnClicked();
}
