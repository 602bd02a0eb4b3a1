/*
 * Tracks a press in mTouched from pointer down to pointer up. A drag that starts in between clears
 * the flag, so the pointer up that follows finds no press and does not click. Drag events reach
 * the parent list first and then the cell's own listeners.
 */
#include "framework/ScrollRectDrag.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "framework/PressFade.h"

using namespace engine;

// Also called by the pointer handlers, so a press arriving before Start still finds its alpha
// group and list.
void ScrollRectDrag::EnsureStarted()
{
    if (mStarted)
        return;
    mStarted = true;
    mCanvasGroup = GetComponent<CanvasGroup>();
    if (!mCanvasGroup)
        mCanvasGroup = AddComponent<CanvasGroup>();
    // The search starts at the parent, so a ScrollRect on the cell itself is not taken.
    if (GameObject* parent = GetGameObject()->Parent())
        mMainScrollRect = parent->GetComponentInParent<ScrollRect>(true);
}

void ScrollRectDrag::Start() { EnsureStarted(); }

void ScrollRectDrag::Press()
{
    if (mTouched)
        return;
    if (mClickable)
        PressFade(mCanvasGroup, true);
    mTouched = true;
}

void ScrollRectDrag::Release()
{
    if (!mTouched)
        return;
    if (mClickable)
        PressFade(mCanvasGroup, false);
    mTouched = false;
}

void ScrollRectDrag::OnPointerDown(PointerEventData& e)
{
    EnsureStarted();
    // The list receives a drag start at the press already, and another when a real drag begins.
    if (ScrollRect* s = mMainScrollRect.Get())
        s->OnBeginDrag(e);
    Press();
}

void ScrollRectDrag::OnBeginDrag(PointerEventData& e)
{
    EnsureStarted();
    Release();
    if (ScrollRect* s = mMainScrollRect.Get())
        s->OnBeginDrag(e);
    onBeginDrag.Invoke(e);
}

void ScrollRectDrag::OnDrag(PointerEventData& e)
{
    if (ScrollRect* s = mMainScrollRect.Get())
        s->OnDrag(e);
    onDrag.Invoke(e);
}

void ScrollRectDrag::OnEndDrag(PointerEventData& e)
{
    if (ScrollRect* s = mMainScrollRect.Get())
        s->OnEndDrag(e);
    onEndDrag.Invoke(e);
}

void ScrollRectDrag::OnPointerUp(PointerEventData&)
{
    if (!mTouched)
        return;
    if (!onClick.Empty() && mClickable)
        onClick.Invoke();
    Release();
}
