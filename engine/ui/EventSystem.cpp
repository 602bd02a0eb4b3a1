/*
 * Turns raw pointer and key input into handler calls on UI objects. RaycastAll finds the graphics
 * under a point, and the topmost one starts the search for a handler up its parents. PointerDown
 * records the press and drag targets in mData, PointerMove updates hover and may start a drag, and
 * PointerUp settles release, click and drag end, then clears the targets. Typed text and keys
 * bypass the pointer and go to the selected object.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UIRenderer.h"

namespace engine
{

EventSystem& EventSystem::Instance()
{
    static EventSystem system;
    return system;
}

// Lets the templates in the header ask about canvas groups without including CanvasGroup there.
bool EventSystem::CanvasGroupAllowsInput(GameObject* object) { return CanvasGroup::IsInteractable(object); }

// Silent: no exit, release, drag end or deselect event is sent.
void EventSystem::Reset()
{
    mData = PointerEventData{};
    mPressed = false;
    mSelected.Reset();
}

std::vector<GraphicHit> EventSystem::RaycastAll(Vec2 screen) const
{
    std::vector<GraphicHit> hits;
    std::vector<Graphic*> order = UIRenderer::GraphicsInDrawOrder();
    // Walks the draw order backwards, as what is drawn last lies on top.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        Graphic* g = *it;
        if (!g->raycastTarget)
            continue;
        GameObject* go = g->GetGameObject();
        if (!CanvasGroup::BlocksRaycasts(go))
            continue;
        RectTransform* rt = g->GetRectTransform();
        Canvas* canvas = g->GetCanvas();
        if (!rt || !canvas)
            continue;
        Rect clip;
        // The mask is tested in screen space, before the point is projected into the rect. A
        // graphic cut off at that spot cannot be hit.
        if (RectMask2D::ClipRectFor(go, clip) && !clip.Contains(screen))
            continue;
        Vec2 local;
        if (!canvas->ScreenToLocalPoint(*rt, screen, local))
            continue;
        Rect r = rt->GetRect();
        // The edges count as inside.
        if (local.x < r.x || local.x > r.XMax() || local.y < r.y || local.y > r.YMax())
            continue;
        if (!g->IsRaycastLocationValid(local))
            continue;
        hits.push_back({g, local, rt->TransformPoint({local, 0})});
    }
    return hits;
}

GameObject* EventSystem::RaycastTop(Vec2 screen) const
{
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().graphic->GetGameObject();
}

bool EventSystem::IsPointerOverGameObject() const { return RaycastTop(mData.position) != nullptr; }

void EventSystem::SetSelectedGameObject(GameObject* object)
{
    GameObject* old = mSelected.Get();
    if (old == object)
        return;
    // Changed before the callback, so an OnDeselect that reads the selection sees the new one.
    mSelected = object;
    if (old)
        Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
}

void EventSystem::UpdateEnter(GameObject* over)
{
    // Exit is sent before enter, and each goes to the first handler up the chain. Moving between
    // two children of one handler therefore sends it both.
    GameObject* old = mData.pointerEnter.Get();
    if (old == over)
        return;
    if (old)
        ExecuteHierarchy<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(mData); });
    mData.pointerEnter = over;
    if (over)
        ExecuteHierarchy<IPointerEnterHandler>(over, [&](IPointerEnterHandler& h) { h.OnPointerEnter(mData); });
}

void EventSystem::PointerDown(Vec2 position, PointerButton button)
{
    // A press that arrives during another one first ends the old one at its last position, so its
    // handlers get their release.
    if (mPressed)
        PointerUp(mData.position);
    mData.delta = position - mData.position;
    mData.position = position;
    mData.pressPosition = position;
    mData.button = button;
    mData.used = false;
    mData.dragging = false;
    // Restored on each press, before OnInitializePotentialDrag runs, so a change made there counts
    // for this press only.
    mData.useDragThreshold = true;
    mData.eligibleForClick = true;
    mData.scrollDelta = {};

    auto hits = RaycastAll(position);
    GameObject* over = hits.empty() ? nullptr : hits.front().graphic->GetGameObject();
    mData.pointerCurrentRaycast = hits.empty() ? RaycastResult{}
                                               : RaycastResult{over, position, hits.front().worldPoint};
    mData.pointerPressRaycast = mData.pointerCurrentRaycast;
    UpdateEnter(over);

    // Clicking elsewhere drops the keyboard focus.
    if (mSelected && mSelected.Get() != over && !(over && over->GetTransform()->IsChildOf(mSelected->GetTransform())))
        SetSelectedGameObject(nullptr);

    mPressed = true;
    mData.rawPointerPress = over;
    GameObject* press = ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(mData); });
    // An object that handles only clicks takes no press event, but is still remembered so that
    // PointerUp can match it.
    if (!press)
        press = GetEventHandler<IPointerClickHandler>(over);
    mData.pointerPress = press;
    mData.clickCount = 1;

    // Looked up separately from the press target, and may be another object: a button inside a
    // scrolling area takes the press while the area takes the drag.
    GameObject* drag = GetEventHandler<IDragHandler>(over);
    mData.pointerDrag = drag;
    if (drag)
        Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) {
            h.OnInitializePotentialDrag(mData);
        });
}

void EventSystem::PointerMove(Vec2 position)
{
    mData.delta = position - mData.position;
    mData.position = position;
    GameObject* over = RaycastTop(position);
    mData.pointerCurrentRaycast = over ? RaycastResult{over, position, {}} : RaycastResult{};
    // Hover is updated with or without a press, and during a drag too.
    UpdateEnter(over);
    if (!mPressed)
        return;

    GameObject* drag = mData.pointerDrag.Get();
    if (!drag)
        return;
    if (!mData.dragging)
    {
        float moved = (position - mData.pressPosition).Length();
        // With a threshold of 10, a move of (6, 7), about 9.2, waits, while (6, 8), exactly 10,
        // starts the drag. The distance is measured from the press point, so slow moves add up.
        if (mData.useDragThreshold && moved < dragThreshold)
            return;
        mData.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(mData); });
        // A press object that does not take the drag itself is released
        // without a click.
        GameObject* press = mData.pointerPress.Get();
        if (press && press != drag)
        {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(mData); });
            // Forgotten here so that PointerUp does not release it a second time.
            mData.pointerPress.Reset();
        }
        mData.eligibleForClick = false;
    }
    // Read again because OnBeginDrag may have destroyed the target. The move that starts a drag
    // also delivers its first OnDrag.
    if ((drag = mData.pointerDrag.Get()))
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(mData); });
}

void EventSystem::PointerUp(Vec2 position)
{
    if (!mPressed)
        return;
    // Replays the last stretch as a move, so hover and drag are up to date before the release. It
    // runs while mPressed is still true, or the drag part would be skipped.
    if (position != mData.position)
        PointerMove(position);
    mPressed = false;
    mData.delta = {};
    GameObject* over = RaycastTop(position);

    if (GameObject* press = mData.pointerPress.Get())
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(mData); });
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
    // Fetched again because the OnPointerUp handler may have destroyed the object.
    GameObject* press = mData.pointerPress.Get();
    // A click needs the press and the release to resolve to the same handler, with no drag begun
    // in between. Sliding off a button and letting go gives none.
    if (press && press == clickHandler && mData.eligibleForClick)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(mData); });
    if (mData.dragging)
        if (GameObject* drag = mData.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(mData); });

    // The press and drag targets are dropped, but pointerEnter stays, because the pointer still
    // hovers.
    mData.dragging = false;
    mData.eligibleForClick = false;
    mData.pointerPress.Reset();
    mData.rawPointerPress.Reset();
    mData.pointerDrag.Reset();
}

void EventSystem::Scroll(Vec2 position, Vec2 delta)
{
    mData.position = position;
    mData.scrollDelta = delta;
    GameObject* over = RaycastTop(position);
    ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(mData); });
    // Cleared so that later events do not carry an old scroll amount.
    mData.scrollDelta = {};
}

void EventSystem::TextInput(const std::string& utf8)
{
    // Goes to the selected object only, not up to its parents; with nothing selected the text is
    // dropped.
    if (GameObject* sel = mSelected.Get())
        Execute<ITextInputHandler>(sel, [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
}

void EventSystem::Key(ITextInputHandler::Key key)
{
    if (GameObject* sel = mSelected.Get())
        Execute<ITextInputHandler>(sel, [&](ITextInputHandler& h) { h.OnKey(key); });
}

} // namespace engine
