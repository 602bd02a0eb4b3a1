/*
 * Simulates the tip of one bone as a point and turns the bone towards it. Init records the rest
 * pose and must succeed before UpdateSpring does anything. Each update restores the rest rotation,
 * moves the point, corrects it for length and colliders, then blends the bone towards it. The last
 * two tip positions carry the motion from one update to the next.
 */
#include "framework/SpringBone.h"

#include <algorithm>
#include <cmath>

using engine::Quat;
using engine::Vec3;

void SpringBone::Init()
{
    engine::Transform* bone = transform.Get();
    engine::Transform* tip = FixTransform.Get();
    if (!bone || !tip)
    {
        mInitialized = false;
        return;
    }
    mInitialLocalRotation = bone->LocalRotation();
    mInitialLocalRecover = tip->LocalPosition().Normalized();
    mInitialSpringLength = Vec3::Distance(bone->Position(), tip->Position());
    mCurrReferencePos = tip->Position();
    // Equal positions mean the tip starts with no velocity.
    mPrevReferencePos = mCurrReferencePos;
    mInitialized = true;
}

void SpringBone::UpdateSpring(float dynamicRatio, const Vec3& gravity, float dragScale, float stiffnessScale,
                              const std::vector<SpringCollider>& colliders)
{
    const float r = DynamicRatio * dynamicRatio;
    engine::Transform* bone = transform.Get();
    if (r <= 0 || !mInitialized || !bone || !FixTransform)
        return;

    // Back to rest first, so that the origin and rotation read below follow the parent's motion
    // but not the previous swing, which would otherwise build up.
    bone->SetLocalRotation(mInitialLocalRotation);
    const Vec3 origin = bone->Position();
    const Quat rotation = bone->Rotation();

    // Drag works against the last step: with a product of 0.4, the tip keeps 60% of its velocity.
    const Vec3 force = gravity + (mPrevReferencePos - mCurrReferencePos) * (Drag * dragScale) +
                       (rotation * mInitialLocalRecover) * (Stiffness * stiffnessScale);
    Vec3 next = mCurrReferencePos + (mCurrReferencePos - mPrevReferencePos) + force;

    auto keepLength = [&](const Vec3& p)
    { return origin + (p - origin).Normalized() * mInitialSpringLength; };
    next = keepLength(next);
    for (const SpringCollider& collider : colliders)
    {
        const engine::Transform* sphere = collider.transform.Get();
        if (!sphere)
            continue;
        const Vec3 centre = sphere->Position();
        const float reach = Radius + collider.Radius;
        if ((next - centre).SqrLength() < reach * reach)
        {
            next = centre + (next - centre).Normalized() * reach;
            // The push can change the distance to the bone, so the rest length is restored after
            // it and takes priority over full clearance.
            next = keepLength(next);
        }
    }

    mPrevReferencePos = mCurrReferencePos;
    mCurrReferencePos = next;

    const Vec3 from = bone->TransformDirection(mInitialLocalRecover);
    const Vec3 to = mCurrReferencePos - origin;
    const Quat target = FromToRotation(from, to) * rotation;
    bone->SetRotation(Nlerp(rotation, target, r));
}

Quat SpringBone::FromToRotation(const Vec3& from, const Vec3& to)
{
    const Vec3 a = from.Normalized();
    const Vec3 b = to.Normalized();
    if (a.SqrLength() == 0 || b.SqrLength() == 0)
        return Quat::Identity();
    const float d = std::clamp(Vec3::Dot(a, b), -1.0f, 1.0f);
    if (d < -0.999999f)
    {
        // Opposite directions: half a turn about any axis normal to `from`.
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f)
            axis = Vec3::Cross(Vec3::Up(), a);
        axis = axis.Normalized();
        return Quat{axis.x, axis.y, axis.z, 0};
    }
    const Vec3 c = Vec3::Cross(a, b);
    // Normalising halves the angle: for a right angle the cross product has length 1 and w is 1,
    // giving about 0.707 each, a 90 degree turn.
    return Quat{c.x, c.y, c.z, 1 + d}.Normalized();
}

Quat SpringBone::Nlerp(const Quat& a, const Quat& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // A quaternion and its negative are the same rotation; flipping the sign avoids blending the
    // long way round.
    const float sign = Quat::Dot(a, b) < 0 ? -1.0f : 1.0f;
    return Quat{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                a.w + (b.w * sign - a.w) * t}
        .Normalized();
}
