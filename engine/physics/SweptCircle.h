#pragma once

// Exact time of impact of a moving circle against a circle or a convex
// polygon, and the start-overlap tests that go with it. The world's circle
// cast uses Box2D only to find candidates and decides hits here.
//
// Rules: a sweep that starts overlapping a shape meets nothing (the caller
// ignores that shape); a sweep that only grazes a shape (touching while
// moving along its surface, never into it) meets nothing; a touch at the
// very start while moving into the shape is a hit at distance 0.

#include "engine/core/Math.h"

namespace engine
{

namespace SweptCircle
{

struct Hit
{
    float distance = 0; // travel of the centre to the first touch
    Vec2 normal;        // unit surface normal at the touch, pointing at the circle
    Vec2 point;         // the touch point on the shape's surface
};

// origin and dir (unit) give the centre's path over [0, maxDistance].
bool AgainstCircle(Vec2 origin, float radius, Vec2 dir, float maxDistance, Vec2 center, float shapeRadius,
                   Hit& hit);
// Convex counter-clockwise polygon in world coordinates.
bool AgainstPolygon(Vec2 origin, float radius, Vec2 dir, float maxDistance, const Vec2* vertices, int count,
                    Hit& hit);

// Strict overlap (touching is not overlapping).
bool OverlapsCircle(Vec2 center, float radius, Vec2 shapeCenter, float shapeRadius);
bool OverlapsPolygon(Vec2 center, float radius, const Vec2* vertices, int count);

} // namespace SweptCircle

} // namespace engine
