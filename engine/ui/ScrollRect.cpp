/*
 * Moves a content rect inside a view in response to drags, wheel steps and a per-frame update that
 * adds spring-back and inertia. Each of these proposes an anchored position and hands it to
 * SetContentPosition, which holds locked axes still and raises the change event. CalculateOffset
 * supplies the correction that brings content back to the view's edges. OnBeginDrag stores the
 * start points that OnDrag measures from, until OnEndDrag clears the flag. During a drag with
 * inertia on, LateUpdate samples the velocity that drives the glide after release.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace engine
{

namespace
{
// Rubber-band resistance of content dragged past its bounds.
float RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0)
        return 0;
    // The result keeps the sign of the stretch and its size stays below viewSize. With a view of
    // 100, a stretch of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards target (the usual smooth-damp step).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt)
{
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // A step that reaches or passes the target snaps onto it and drops the velocity, so the spring
    // does not swing back and forth.
    if ((target - current > 0.0f) == (output > target))
    {
        output = target;
        velocity = 0;
    }
    return output;
}
} // namespace

RectTransform* ScrollRect::Viewport() const { return viewport ? viewport : GetGameObject()->GetRectTransform(); }

void ScrollRect::Bounds(Rect& viewRect, Rect& contentRect) const
{
    RectTransform* view = Viewport();
    viewRect = view ? view->GetRect() : Rect{};
    contentRect = {};
    if (!content || !view)
        return;
    Vec3 corners[4];
    content->GetWorldCorners(corners);
    // Going through world space takes in the scale and rotation of the transforms between content
    // and viewport, and lets both rects be compared in the same units.
    Mat4 toView = view->WorldToLocalMatrix();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vec3& c : corners)
    {
        Vec3 p = toView.MultiplyPoint(c);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    contentRect = {minX, minY, maxX - minX, maxY - minY};
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const
{
    Vec2 offset;
    if (movementType == MovementType::Unrestricted || !content)
        return offset;
    Rect view, c;
    Bounds(view, c);
    // delta is a move that has not been applied yet. The result is the further correction to add
    // to that move.
    c.x += delta.x;
    c.y += delta.y;
    auto axis = [](float cMin, float cMax, float vMin, float vMax) {
        float cSize = cMax - cMin, vSize = vMax - vMin;
        if (cSize <= vSize)
        {
            // Content smaller than the view: keep it at the top/left edge.
            return 0.0f;
        }
        // View 0..100 and content 20..170 leave a gap at the low edge, so the offset is 0 - 20 =
        // -20.
        if (cMin > vMin)
            return vMin - cMin;
        // View 0..100 and content -80..70 leave a gap at the high edge, so the offset is 100 - 70
        // = 30.
        if (cMax < vMax)
            return vMax - cMax;
        return 0.0f;
    };
    if (horizontal)
    {
        if (c.width <= view.width)
            offset.x = view.x - c.x; // pin to the left edge
        else
            offset.x = axis(c.x, c.XMax(), view.x, view.XMax());
    }
    if (vertical)
    {
        if (c.height <= view.height)
            offset.y = view.YMax() - c.YMax(); // pin to the top edge
        else
            offset.y = axis(c.y, c.YMax(), view.y, view.YMax());
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vec2 p)
{
    if (!content)
        return;
    Vec2 cur = content->AnchoredPosition();
    // A locked axis keeps its current coordinate, so callers may propose a move on both axes.
    if (!horizontal)
        p.x = cur.x;
    if (!vertical)
        p.y = cur.y;
    // An unchanged position raises no event, which matters because LateUpdate may propose the same
    // position again.
    if (p == cur)
        return;
    content->SetAnchoredPosition(p);
    onValueChanged.Invoke(NormalizedPosition());
}

bool ScrollRect::LocalCursor(const PointerEventData& e, Vec2& local) const
{
    RectTransform* view = Viewport();
    Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>(true);
    if (!view || !canvas)
        return false;
    return canvas->ScreenToLocalPoint(*view, e.position, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e)
{
    if (e.button != PointerButton::Left)
        return;
    // A press stops a running glide at once, before the pointer has moved far enough to count as a
    // drag.
    mVelocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e)
{
    if (e.button != PointerButton::Left || !IsActiveAndEnabled() || !content)
        return;
    // Measured from the press point, so the content follows the finger from
    // where it went down rather than from where the drag threshold was passed.
    PointerEventData atPress = e;
    // The press point and later cursor points go through the same LocalCursor conversion, so their
    // difference is in viewport units.
    atPress.position = e.pressPosition;
    if (!LocalCursor(atPress, mPointerStart))
        return;
    mContentStart = content->AnchoredPosition();
    mDragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e)
{
    if (!mDragging || e.button != PointerButton::Left || !content)
        return;
    Vec2 cursor;
    if (!LocalCursor(e, cursor))
        return;
    // Working from the stored start points instead of adding up small steps means the content
    // returns to its place when the pointer does.
    Vec2 position = mContentStart + (cursor - mPointerStart);
    Vec2 offset = CalculateOffset(position - content->AnchoredPosition());
    // The full correction first puts the content on the edge. Elastic movement then gives part of
    // it back: an offset of -100 in a view of 100 ends about 35.5 past the edge.
    position += offset;
    if (movementType == MovementType::Elastic)
    {
        Rect view, c;
        Bounds(view, c);
        if (offset.x != 0)
            position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0)
            position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e)
{
    if (e.button != PointerButton::Left)
        return;
    mDragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e)
{
    if (!content)
        return;
    Vec2 delta = e.scrollDelta;
    // Wheel up (positive) shows earlier content: the content moves down.
    delta.y *= -1.0f;
    // When one axis is free, the stronger wheel component drives it, so a sideways wheel can
    // scroll a vertical list.
    if (vertical && !horizontal && std::fabs(delta.x) > std::fabs(delta.y))
        delta.y = delta.x;
    if (horizontal && !vertical && std::fabs(delta.y) > std::fabs(delta.x))
        delta.x = delta.y;
    Vec2 position = content->AnchoredPosition() + delta * scrollSensitivity;
    // Elastic content is held at its edges here as well, so the wheel does not stretch it as a
    // drag can.
    if (movementType == MovementType::Clamped || movementType == MovementType::Elastic)
        position += CalculateOffset(position - content->AnchoredPosition());
    SetContentPosition(position);
}

void ScrollRect::LateUpdate()
{
    if (!content)
        return;
    float dt = Time::UnscaledDeltaTime();
    if (dt <= 0)
        return;
    Vec2 offset = CalculateOffset({});
    if (!mDragging && (offset != Vec2{} || mVelocity != Vec2{}))
    {
        Vec2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis)
        {
            float& pos = axis == 0 ? position.x : position.y;
            float& vel = axis == 0 ? mVelocity.x : mVelocity.y;
            float off = axis == 0 ? offset.x : offset.y;
            if (movementType == MovementType::Elastic && off != 0)
            {
                // The spring aims at pos + off, the position back inside the bounds. vel refers to
                // mVelocity, so the spring's speed carries over to the next frame.
                pos = SmoothDamp(pos, pos + off, vel, elasticity, dt);
                if (std::fabs(vel) < 1)
                    vel = 0;
            }
            else if (inertia)
            {
                // decelerationRate is the share of velocity left after one second, whatever the
                // frame rate: at 0.135, a speed of 1000 falls to 135.
                vel *= std::pow(decelerationRate, dt);
                if (std::fabs(vel) < 1)
                    vel = 0;
                pos += vel * dt;
            }
            else
            {
                vel = 0;
            }
        }
        if (movementType == MovementType::Clamped)
        {
            // Clamping after the glide step stops a fast move at the edge. Elastic content may
            // cross it and is pulled back in later frames.
            Vec2 fix = CalculateOffset(position - content->AnchoredPosition());
            position += fix;
        }
        SetContentPosition(position);
    }
    if (mDragging && inertia)
    {
        Vec2 now = content->AnchoredPosition();
        if (mHasPrev)
        {
            // dt is above zero here because of the early return, so the division holds.
            Vec2 newVelocity = (now - mPrevPosition) / dt;
            // A weight of dt * 10 smooths out uneven pointer steps: with dt = 0.02 the velocity
            // moves 20% of the way to the newest reading.
            mVelocity = Vec2::Lerp(mVelocity, newVelocity, std::min(1.0f, dt * 10.0f));
        }
    }
    mPrevPosition = content->AnchoredPosition();
    mHasPrev = true;
}

Vec2 ScrollRect::NormalizedPosition() const
{
    Rect view, c;
    Bounds(view, c);
    Vec2 n;
    float hiddenX = c.width - view.width, hiddenY = c.height - view.height;
    n.x = hiddenX > 0 ? (view.x - c.x) / hiddenX : 0.0f;
    // A content height of 300 in a view of 100 hides 200. With its bottom 200 below the view's,
    // the result is 200 / 200 = 1, the top. Content that fits also reports 1.
    n.y = hiddenY > 0 ? (view.y - c.y) / hiddenY : 1.0f;
    return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 p)
{
    if (!content)
        return;
    Rect view, c;
    Bounds(view, c);
    Vec2 position = content->AnchoredPosition();
    float hiddenX = c.width - view.width, hiddenY = c.height - view.height;
    // Moves by the difference between the present and wanted hidden amounts: with 200 hidden in
    // total, 50 of it on the left, and p.x = 0.75, the move is 50 - 150 = -100.
    if (hiddenX > 0)
        position.x += (view.x - c.x) - Clamp01(p.x) * hiddenX;
    if (hiddenY > 0)
        position.y += (view.y - c.y) - Clamp01(p.y) * hiddenY;
    SetContentPosition(position);
    // Leftover velocity would carry the content away from the position just set.
    mVelocity = {};
}

} // namespace engine
