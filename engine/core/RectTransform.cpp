/*
 * Derives rectangles and positions from the stored anchors, pivot and offsets, and turns setters
 * back into those fields. Nothing is cached: GetRect() climbs through the RectTransform parents on
 * each call, so changes higher up show at once.
 */
#include "engine/core/RectTransform.h"

namespace engine
{

Rect RectTransform::ParentRect() const
{
    auto* parent = dynamic_cast<RectTransform*>(Parent());
    return parent ? parent->GetRect() : Rect();
}

Vec2 RectTransform::AnchorReference(const Rect& pr) const
{
    Vec2 aMin = pr.Min() + Vec2::Scale(mAnchorMin, pr.Size());
    Vec2 aMax = pr.Min() + Vec2::Scale(mAnchorMax, pr.Size());
    // The pivot picks a point between the two anchors: at 0 and 200 with pivot 0.5, it is 100.
    return aMin + Vec2::Scale(aMax - aMin, mPivot);
}

Rect RectTransform::GetRect() const
{
    Rect pr = ParentRect();
    // Anchors 0 and 1 in a parent 200 wide with a delta of -20 give a width of 180.
    Vec2 size = Vec2::Scale(mAnchorMax - mAnchorMin, pr.Size()) + mSizeDelta;
    return {-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
}

Vec3 RectTransform::LocalPosition() const
{
    return {AnchorReference(ParentRect()) + mAnchoredPosition, mZ};
}

void RectTransform::SetLocalPosition(const Vec3& p)
{
    mAnchoredPosition = p.XY() - AnchorReference(ParentRect());
    mZ = p.z;
}

Vec2 RectTransform::OffsetMin() const { return mAnchoredPosition - Vec2::Scale(mSizeDelta, mPivot); }

void RectTransform::SetOffsetMin(Vec2 v)
{
    // The size shrinks by the offset while the position takes the share beyond the pivot, so
    // OffsetMax() stays put.
    Vec2 offset = v - OffsetMin();
    mSizeDelta -= offset;
    mAnchoredPosition += Vec2::Scale(offset, Vec2(1, 1) - mPivot);
}

Vec2 RectTransform::OffsetMax() const { return mAnchoredPosition + Vec2::Scale(mSizeDelta, Vec2(1, 1) - mPivot); }

void RectTransform::SetOffsetMax(Vec2 v)
{
    // The mirror case, which leaves OffsetMin() unchanged.
    Vec2 offset = v - OffsetMax();
    mSizeDelta += offset;
    mAnchoredPosition += Vec2::Scale(offset, mPivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    Vec2 parentSize = ParentRect().Size();
    if (axis == Axis::Horizontal)
        mSizeDelta.x = size - parentSize.x * (mAnchorMax.x - mAnchorMin.x);
    else
        mSizeDelta.y = size - parentSize.y * (mAnchorMax.y - mAnchorMin.y);
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const
{
    Rect r = GetRect();
    Mat4 m = LocalToWorldMatrix();
    out[0] = m.MultiplyPoint({r.x, r.y, 0});
    out[1] = m.MultiplyPoint({r.x, r.YMax(), 0});
    out[2] = m.MultiplyPoint({r.XMax(), r.YMax(), 0});
    out[3] = m.MultiplyPoint({r.XMax(), r.y, 0});
}

} // namespace engine
