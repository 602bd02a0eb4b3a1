#pragma once

// RectTransform: the placement of a UI node as a rectangle inside its
// parent's rectangle. Stored: anchors, pivot, anchored position, size delta
// (and z, rotation, scale of the base). Derived on demand: the rect, the
// offsets and the local position. Without a RectTransform parent the parent
// rect is empty at the origin, so the rect's size is the size delta (a root
// canvas sets its size delta to the screen size).

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine
{

class RectTransform : public Transform
{
public:
    enum class Axis
    {
        Horizontal = 0,
        Vertical = 1,
    };

    Vec2 AnchorMin() const { return mAnchorMin; }
    void SetAnchorMin(Vec2 v) { mAnchorMin = v; }
    Vec2 AnchorMax() const { return mAnchorMax; }
    void SetAnchorMax(Vec2 v) { mAnchorMax = v; }
    Vec2 Pivot() const { return mPivot; }
    // Changing the pivot keeps the anchored position, so the rect moves (as a
    // layout tool expects when the value is typed in).
    void SetPivot(Vec2 v) { mPivot = v; }
    Vec2 AnchoredPosition() const { return mAnchoredPosition; }
    void SetAnchoredPosition(Vec2 v) { mAnchoredPosition = v; }
    Vec3 AnchoredPosition3D() const { return {mAnchoredPosition, mZ}; }
    void SetAnchoredPosition3D(const Vec3& v)
    {
        mAnchoredPosition = v.XY();
        mZ = v.z;
    }
    Vec2 SizeDelta() const { return mSizeDelta; }
    void SetSizeDelta(Vec2 v) { mSizeDelta = v; }

    // Corner offsets from the anchor corners.
    Vec2 OffsetMin() const;
    void SetOffsetMin(Vec2 v);
    Vec2 OffsetMax() const;
    void SetOffsetMax(Vec2 v);

    // The rectangle in local space (origin at the pivot).
    Rect GetRect() const;
    Vec2 Size() const { return GetRect().Size(); }
    // Sets the size along one axis keeping the anchors (adjusts the size delta).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec3 out[4]) const;

    // The local position follows from the anchors and the anchored position;
    // setting it moves the anchored position.
    Vec3 LocalPosition() const override;
    void SetLocalPosition(const Vec3& p) override;

private:
    Rect ParentRect() const;
    Vec2 AnchorReference(const Rect& parentRect) const;

    Vec2 mAnchorMin{0.5f, 0.5f};
    Vec2 mAnchorMax{0.5f, 0.5f};
    Vec2 mPivot{0.5f, 0.5f};
    Vec2 mAnchoredPosition;
    Vec2 mSizeDelta{100.0f, 100.0f};
    float mZ = 0;
};

} // namespace engine
