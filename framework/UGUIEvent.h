#pragma once

// UGUIEvent relays the pointer events of a UI node to subscribers; a click
// is reported only when the pointer did not drag.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEventData.h"

class UGUIEvent : public engine::Component, public engine::IPressAndDragHandler
{
public:
    engine::Event<engine::PointerEventData&> onBeginDrag;
    engine::Event<engine::PointerEventData&> onDrag;
    engine::Event<engine::PointerEventData&> onEndDrag;
    engine::Event<engine::PointerEventData&> onClick;
    engine::Event<engine::PointerEventData&> onPointerDown;
    engine::Event<engine::PointerEventData&> onPointerUp;
    engine::Event<engine::PointerEventData&, UGUIEvent*> onPointerDownWithSender;

    bool IsMoved() const { return mIsMoved; }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

private:
    bool mIsMoved = false;
};
