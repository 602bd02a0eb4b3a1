/*
 * Turns pointer events into a pressed state, held in mTouched, with its visual, sound and haptic
 * feedback. Pointer down and dragging back on lead to Press; pointer up, dragging off, disabling
 * and enabling lead to Release. Both return at once when the button is already in the wanted
 * state, so OnDrag can call them on every event without repeating the feedback.
 */
#include "framework/CustomButton.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/PressFade.h"
#include "framework/SampleSound2D.h"

using namespace engine;

namespace
{
std::function<void()>& HapticHook()
{
    // Built on first use, so a hook can be installed whatever the order of static initialisation.
    static std::function<void()> hook;
    return hook;
}
} // namespace

void CustomButton::SetHapticHook(std::function<void()> hook) { HapticHook() = std::move(hook); }

void CustomButton::Deserialize(const nlohmann::json& props)
{
    if (auto it = props.find("touchAction"); it != props.end())
    {
        if (it->is_number_integer())
            touchAction = static_cast<TouchAction>(it->get<int>());
        else if (it->is_string())
            touchAction = it->get<std::string>() == "Scale"  ? TouchAction::Scale
                          : it->get<std::string>() == "Fade" ? TouchAction::Fade
                                                             : TouchAction::none;
    }
    if (auto it = props.find("NeedClickUpSound"); it != props.end() && it->is_boolean())
        NeedClickUpSound = it->get<bool>();
    if (auto it = props.find("ShowScale"); it != props.end() && it->is_number())
        ShowScale = it->get<float>();
}

void CustomButton::EnsureStarted()
{
    if (!mCanvasGroup)
    {
        mCanvasGroup = GetComponent<CanvasGroup>();
        if (!mCanvasGroup)
            mCanvasGroup = AddComponent<CanvasGroup>();
    }
    if (mTransform)
        return;
    // The resting scale comes from ShowScale, not from the transform. With ShowScale 0.8 a press
    // grows to 0.88 and a release returns to 0.8.
    mTransform = GetTransform();
    mSavedScale = Vec3::One() * ShowScale;
}

void CustomButton::Start() { EnsureStarted(); }

void CustomButton::setEnable(bool enable)
{
    mEnabled = enable;
    // A button disabled while pressed lets go without a click.
    if (!enable)
        Release();
}

void CustomButton::OnEnable() { Release(); }

void CustomButton::Press()
{
    if (mTouched || !mEnabled)
        return;
    EnsureStarted();
    switch (touchAction)
    {
    case TouchAction::Scale:
        // Ends the tween a quick release may have left running, which would otherwise compete for
        // the same scale. SetId(mTransform) below is what lets Kill find it.
        TweenManager::Instance().Kill(mTransform);
        tweens::Scale(mTransform, mSavedScale * 1.1f, 0.1f).SetEase(Ease::Linear).SetUpdate(true).SetId(mTransform);
        break;
    case TouchAction::Fade:
        PressFade(mCanvasGroup, true);
        break;
    case TouchAction::none:
        break;
    }
    if (NeedClickUpSound)
        SampleSound2D::PlayEffect("2044");
    if (HapticHook())
        HapticHook()();
    mTouched = true;
}

void CustomButton::Release()
{
    if (!mTouched)
        return;
    EnsureStarted();
    switch (touchAction)
    {
    case TouchAction::Scale:
        TweenManager::Instance().Kill(mTransform);
        tweens::Scale(mTransform, mSavedScale, 0.1f).SetEase(Ease::Linear).SetUpdate(true).SetId(mTransform);
        break;
    case TouchAction::Fade:
        PressFade(mCanvasGroup, false);
        break;
    case TouchAction::none:
        break;
    }
    mTouched = false;
}

bool CustomButton::IsOverButton(const PointerEventData& e) const
{
    GameObject* press = e.pointerPress.Get();
    // Walks up from the object under the pointer, so a hit on a child, such as a label, counts.
    // With nothing under the pointer the result is false.
    for (GameObject* g = e.pointerCurrentRaycast.gameObject.Get(); g; g = g->Parent())
        if (g == press)
            return true;
    return false;
}

void CustomButton::OnPointerDown(PointerEventData&) { Press(); }

void CustomButton::OnPointerUp(PointerEventData& e)
{
    // A press cancelled by dragging off has cleared mTouched, so it does not click. onClickedEvent
    // runs only when onClick is empty.
    if (mTouched)
    {
        if (!onClick.Empty())
            onClick.Invoke();
        else if (onClickedEvent)
            onClickedEvent(e);
    }
    Release();
}

void CustomButton::OnBeginDrag(PointerEventData&) {}

void CustomButton::OnDrag(PointerEventData& e)
{
    if (IsOverButton(e))
        Press();
    else
        Release();
}

void CustomButton::OnEndDrag(PointerEventData&) {}
