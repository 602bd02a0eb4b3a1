/*
 * Implements button, toggle and slider behaviour on top of a shared test for whether a widget may
 * react. The click, press and drag handlers ignore other buttons than the left and widgets that
 * fail the test. Toggle and Slider then use their public setters, so pointer input and calls from
 * code share the same change check, visuals and event. A toggle shows its state by enabling a
 * graphic, a slider by moving the anchors of its fill and handle.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine
{

bool Selectable::IsInteractable() const
{
    return interactable && IsActiveAndEnabled() && CanvasGroup::IsInteractable(GetGameObject());
}

void Button::OnPointerClick(PointerEventData& e)
{
    if (e.button != PointerButton::Left || !IsInteractable())
        return;
    onClick.Invoke();
}

void Toggle::Awake() { Refresh(); }

void Toggle::SetIsOn(bool on)
{
    // Returning on an equal value also ends the loop when a listener sets the same state again.
    if (on == mIsOn)
        return;
    mIsOn = on;
    Refresh();
    onValueChanged.Invoke(mIsOn);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    // Refreshes even when the state is unchanged, so a graphic assigned later can be brought into
    // line by repeating the call.
    mIsOn = on;
    Refresh();
}

void Toggle::Refresh()
{
    if (graphic)
        graphic->SetEnabled(mIsOn);
}

void Toggle::OnPointerClick(PointerEventData& e)
{
    if (e.button != PointerButton::Left || !IsInteractable())
        return;
    SetIsOn(!mIsOn);
}

void Slider::Awake() { UpdateVisuals(); }

float Slider::Clamp(float v) const
{
    // Ordering the bounds allows minValue above maxValue, since std::clamp needs lo <= hi.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers)
        v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify)
{
    v = Clamp(v);
    // The comparison follows clamping, so on a 0..1 slider 5 and 7 both count as 1. An equal value
    // skips the visuals too.
    if (v == mValue)
        return;
    mValue = v;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(mValue);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::NormalizedValue() const
{
    if (maxValue == minValue)
        return 0;
    // A reversed range works as well: min 10, max 0 and value 4 give -6 / -10 = 0.6.
    return Clamp01((mValue - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * Clamp01(n)); }

void Slider::UpdateVisuals()
{
    float n = NormalizedValue();
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    if (fillRect)
    {
        Vec2 mn{0, 0}, mx{1, 1};
        // The fill grows from the starting side: n = 0.3 spans anchors 0..0.3, or 0.7..1 when
        // reversed.
        if (axis == 0)
            (reverse ? mn.x : mx.x) = reverse ? 1 - n : n;
        else
            (reverse ? mn.y : mx.y) = reverse ? 1 - n : n;
        fillRect->SetAnchorMin(mn);
        fillRect->SetAnchorMax(mx);
    }
    if (handleRect)
    {
        Vec2 mn{0, 0}, mx{1, 1};
        float at = reverse ? 1 - n : n;
        if (axis == 0)
            mn.x = mx.x = at;
        else
            mn.y = mx.y = at;
        handleRect->SetAnchorMin(mn);
        handleRect->SetAnchorMax(mx);
    }
}

void Slider::ValueFromPointer(const PointerEventData& e)
{
    RectTransform* area = fillRect && fillRect->Parent() ? dynamic_cast<RectTransform*>(fillRect->Parent())
                                                           : GetGameObject()->GetRectTransform();
    // The handle's parent takes precedence over the fill's, because the handle's anchors are
    // relative to it.
    if (handleRect && handleRect->Parent())
        area = dynamic_cast<RectTransform*>(handleRect->Parent());
    Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>(true);
    if (!area || !canvas)
        return;
    Vec2 local;
    if (!canvas->ScreenToLocalPoint(*area, e.position, local))
        return;
    Rect r = area->GetRect();
    bool horizontalAxis = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float n = horizontalAxis ? (r.width > 0 ? (local.x - r.x) / r.width : 0)
                             : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    // Mirrors the flip in UpdateVisuals, so the handle ends up under the pointer.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom)
        n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e)
{
    if (e.button != PointerButton::Left || !IsInteractable())
        return;
    ValueFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e)
{
    if (e.button != PointerButton::Left || !IsInteractable())
        return;
    ValueFromPointer(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

} // namespace engine
