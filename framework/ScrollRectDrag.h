#pragma once

// ScrollRectDrag: on each cell of a scroll list; dims the cell while
// pressed, clicks only when the press did not become a drag, and hands
// presses and drags to the list.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerEventData.h"

namespace engine
{
class CanvasGroup;
class ScrollRect;
} // namespace engine

class ScrollRectDrag : public engine::Component, public engine::IPressAndDragHandler
{
public:
    engine::Event<> onClick;
    engine::Event<engine::PointerEventData&> onBeginDrag;
    engine::Event<engine::PointerEventData&> onDrag;
    engine::Event<engine::PointerEventData&> onEndDrag;

    void SetClickAble(bool enable) { mClickable = enable; }
    bool IsClickAble() const { return mClickable; }

    void Start() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

private:
    void EnsureStarted();
    void Press();
    void Release();

    bool mClickable = true;
    bool mTouched = false;
    engine::CanvasGroup* mCanvasGroup = nullptr;
    engine::Handle<engine::ScrollRect> mMainScrollRect;
    bool mStarted = false;
};
