#pragma once

// Transform: placement of a GameObject in the scene tree. Local values are
// stored; world values are computed on demand by walking the parents, so
// there is no dirty state to keep in step.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine
{

class Transform : public Component
{
public:
    Transform() = default;

    // Local placement relative to the parent.
    virtual Vec3 LocalPosition() const { return mLocalPosition; }
    virtual void SetLocalPosition(const Vec3& p) { mLocalPosition = p; }
    const Quat& LocalRotation() const { return mLocalRotation; }
    void SetLocalRotation(const Quat& q) { mLocalRotation = q.Normalized(); }
    Vec3 LocalEulerAngles() const { return mLocalRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vec3& degrees) { mLocalRotation = Quat::Euler(degrees); }
    const Vec3& LocalScale() const { return mLocalScale; }
    void SetLocalScale(const Vec3& s) { mLocalScale = s; }

    // World placement.
    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Quat::Euler(degrees)); }
    // Product of the scales up the chain (exact without rotated, non-uniform parents).
    Vec3 LossyScale() const;
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q)
    {
        SetLocalPosition(p);
        SetLocalRotation(q);
    }

    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }

    Mat4 LocalMatrix() const { return Mat4::TRS(LocalPosition(), mLocalRotation, mLocalScale); }
    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

    Vec3 TransformPoint(const Vec3& p) const { return LocalToWorldMatrix().MultiplyPoint(p); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return WorldToLocalMatrix().MultiplyPoint(p); }
    // Directions are rotated only; vectors also scaled.
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return Rotation().Inverse() * d; }
    Vec3 TransformVector(const Vec3& v) const { return LocalToWorldMatrix().MultiplyVector(v); }
    Vec3 InverseTransformVector(const Vec3& v) const { return WorldToLocalMatrix().MultiplyVector(v); }

    void Translate(const Vec3& delta) { SetLocalPosition(LocalPosition() + delta); }
    // Rotates by Euler degrees about the local axes.
    void Rotate(const Vec3& degrees) { SetLocalRotation(mLocalRotation * Quat::Euler(degrees)); }

    // Hierarchy. SetParent(nullptr) moves the object to its scene's root.
    Transform* Parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    int ChildCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Direct child by exact name; "a/b" walks one level per segment.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform* ancestor) const;

protected:
    bool TakesFrameCallbacks() const override { return false; }

    Vec3 mLocalPosition;
    Quat mLocalRotation = Quat::Identity();
    Vec3 mLocalScale = Vec3::One();
};

} // namespace engine
