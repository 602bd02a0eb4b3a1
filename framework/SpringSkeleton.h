#pragma once

// Swings a list of spring bones after each frame's updates, with a constant
// and a gusting gravity, pushing their tips out of the collider spheres.
// Bones take their rest pose when the component starts.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "framework/SpringBone.h"
#include "framework/SpringCollider.h"

class SpringSkeleton : public engine::Component
{
public:
    engine::Vec3 Gravity{0, -0.0001f, 0};
    // Added to Gravity, scaled by noise in [-0.5, 0.5] that drifts with game time.
    engine::Vec3 RandomGravity{0, 0, 0};
    float RandomGravitySpeed = 1.0f;
    float StiffnessScale = 0.01f;
    float DynamicRatio = 1.0f;
    float DragScale = 0.4f;

    std::vector<SpringBone> mSpringBones;
    std::vector<SpringCollider> mSpringColliders;

    void Start() override;
    void LateUpdate() override;

    // The gravity of one step at the given game time.
    engine::Vec3 GravityAt(double gameTime) const;

    // Two-dimensional gradient noise in [0, 1], smooth, 0.5 at whole coordinates.
    static float PerlinNoise(float x, float y);
};
