/*
 * Forwards pointer callbacks to subscribers and remembers in mIsMoved whether the current press
 * became a drag.
 */
#include "framework/UGUIEvent.h"

using engine::PointerEventData;

void UGUIEvent::OnPointerDown(PointerEventData& e)
{
    mIsMoved = false;
    onPointerDown.Invoke(e);
    onPointerDownWithSender.Invoke(e, this);
}

void UGUIEvent::OnBeginDrag(PointerEventData& e)
{
    mIsMoved = true;
    onBeginDrag.Invoke(e);
}

void UGUIEvent::OnDrag(PointerEventData& e) { onDrag.Invoke(e); }

void UGUIEvent::OnEndDrag(PointerEventData& e) { onEndDrag.Invoke(e); }

void UGUIEvent::OnPointerUp(PointerEventData& e)
{
    // Release listeners run before click listeners.
    onPointerUp.Invoke(e);
    if (!mIsMoved)
        onClick.Invoke(e);
}
