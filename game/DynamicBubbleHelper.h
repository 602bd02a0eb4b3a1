#pragma once

// The outline of the stretchy aiming bubble: a round head at the launcher, a
// ball at the pull point and a narrowing neck between them, and the polygon
// mesh made from it.

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

struct DynamicBubbleHelper
{
    static constexpr float pullFactor = 0.5f;
    // Height of the stretched neck, as a fraction of size.
    static constexpr float neckHeight = 0.15f;

    // The outline before smoothing, upper half then its mirror: 28 points
    // while head and ball overlap, 30 once they separate.
    static std::vector<engine::Vec3> Outline(engine::Vec2 offset, float size);
    // Clears the mesh and fills it with the smoothed, triangulated outline
    // turned so that the ball end points along offset.
    static void RebuildMesh(engine::Mesh& mesh, engine::Vec2 offset, float size, const engine::Color& color);

    static engine::Vec3 calcPoint(engine::Vec2 offset, float angle, float r);
    static engine::Vec3 calcPoint(float angle, float r) { return calcPoint({}, angle, r); }
};
