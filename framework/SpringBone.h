#pragma once

// One spring bone: a transform whose child (the tip) swings under gravity,
// drag and a stiffness pulling it back to its rest direction. The tip is
// simulated as a point (a Verlet step per frame, no time factor) held at its
// rest distance from the bone; the bone then turns to point at it.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "framework/SpringCollider.h"

class SpringBone
{
public:
    engine::Handle<engine::Transform> transform;
    // The tip: a child of transform whose position is simulated.
    engine::Handle<engine::Transform> FixTransform;

    float Stiffness = 1.0f;
    // Radius of the tip against the colliders.
    float Radius = 0.05f;
    float Drag = 1.0f;
    float DynamicRatio = 1.0f;

    // Takes the rest pose from the transforms as they are now.
    void Init();
    void UpdateSpring(float dynamicRatio, const engine::Vec3& gravity, float dragScale, float stiffnessScale,
                      const std::vector<SpringCollider>& colliders);

    const engine::Vec3& CurrentTipPosition() const { return mCurrReferencePos; }
    const engine::Vec3& PreviousTipPosition() const { return mPrevReferencePos; }
    float RestLength() const { return mInitialSpringLength; }

    // The shortest rotation taking direction `from` onto `to` (identity when
    // either is zero).
    static engine::Quat FromToRotation(const engine::Vec3& from, const engine::Vec3& to);
    // Normalised linear interpolation along the shorter arc.
    static engine::Quat Nlerp(const engine::Quat& a, const engine::Quat& b, float t);

private:
    bool mInitialized = false;
    engine::Quat mInitialLocalRotation = engine::Quat::Identity();
    engine::Vec3 mInitialLocalRecover;
    float mInitialSpringLength = 0;
    engine::Vec3 mCurrReferencePos;
    engine::Vec3 mPrevReferencePos;
};
