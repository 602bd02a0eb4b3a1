#pragma once

// ScrollRect: a scroll view. Dragging moves the content inside the
// viewport; released content keeps its velocity (inertia) and, with elastic
// movement, springs back inside the bounds. Runs on unscaled time, so lists
// scroll while the game is paused.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine
{

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler
{
public:
    enum class MovementType
    {
        Unrestricted = 0,
        Elastic = 1,
        Clamped = 2,
    };

    RectTransform* content = nullptr;
    // The visible window; its own rect when null.
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 30.0f;

    // Raised with the normalized position whenever the content moves.
    Event<Vec2> onValueChanged;

    Vec2 Velocity() const { return mVelocity; }
    void SetVelocity(Vec2 v) { mVelocity = v; }
    void StopMovement() { mVelocity = {}; }
    bool IsDragging() const { return mDragging; }

    // 0..1 per axis: (0, 0) bottom-left, (0, 1) top of a vertical list.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({NormalizedPosition().x, v}); }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;

private:
    RectTransform* Viewport() const;
    // Content and viewport rects in the viewport's local space.
    void Bounds(Rect& viewRect, Rect& contentRect) const;
    // How far the content must move to be back inside the view.
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentPosition(Vec2 p);
    bool LocalCursor(const PointerEventData& e, Vec2& local) const;

    bool mDragging = false;
    Vec2 mVelocity;
    Vec2 mPointerStart;
    Vec2 mContentStart;
    Vec2 mPrevPosition;
    bool mHasPrev = false;
};

} // namespace engine
