/*
 * Finds where a moving circle first touches a circle or a convex polygon, and whether a resting
 * one overlaps them. The casts shrink the moving circle to its centre and grow the shape by its
 * radius, so a polygon becomes faces moved outwards plus a circle at each corner, and RayCircle
 * serves both shapes. Directions must have unit length and polygon corners must run
 * counter-clockwise. Hit is written only when a cast succeeds.
 */
#include "engine/physics/SweptCircle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine
{

namespace SweptCircle
{

namespace
{

// How much the motion must point into the surface to count as a hit
// rather than a graze.
constexpr double kGrazeCosine = 1e-6;

struct D2
{
    double x, y;
};
D2 Sub(D2 a, D2 b) { return {a.x - b.x, a.y - b.y}; }
double Dot(D2 a, D2 b) { return a.x * b.x + a.y * b.y; }
D2 ToD(Vec2 v) { return {v.x, v.y}; }

// Entering root of the centre's path against a circle of radius R about c;
// false when the path misses, grazes, or starts inside.
bool RayCircle(D2 o, D2 d, double maxT, D2 c, double R, double& t, D2& n)
{
    // Solves |m + d*t| = R for the smaller t; the t*t factor is left out because d has unit
    // length. From (0,0) along (1,0) to a circle at (10,0) with R = 3: b = -10, cc = 91, disc = 9,
    // root = 7.
    D2 m = Sub(o, c);
    double b = Dot(m, d);
    double cc = Dot(m, m) - R * R;
    if (cc < 0)
        return false;
    double disc = b * b - cc;
    if (disc < 0)
        return false;
    double root = -b - std::sqrt(disc);
    // With cc above 0 both roots share a sign, so a negative one means the circle lies behind. A
    // touching start that moves outwards gets root 0 and fails the graze test below.
    if (root < 0)
    {
        // Touching at the start (cc == 0): a hit only when moving inwards.
        if (cc > 0)
            return false;
        root = 0;
    }
    if (root > maxT)
        return false;
    D2 p{o.x + d.x * root, o.y + d.y * root};
    D2 nn = Sub(p, c);
    // With R = 0 the contact is the centre itself and gives no normal, so it is no hit.
    double len = std::sqrt(Dot(nn, nn));
    if (len <= 0)
        return false;
    nn = {nn.x / len, nn.y / len};
    if (-Dot(nn, d) <= kGrazeCosine)
        return false;
    t = root;
    n = nn;
    return true;
}

} // namespace

bool AgainstCircle(Vec2 origin, float radius, Vec2 dir, float maxDistance, Vec2 center, float shapeRadius, Hit& hit)
{
    double t;
    D2 n;
    if (!RayCircle(ToD(origin), ToD(dir), maxDistance, ToD(center), double(radius) + shapeRadius, t, n))
        return false;
    hit.distance = float(t);
    hit.normal = {float(n.x), float(n.y)};
    hit.point = {float(center.x + n.x * shapeRadius), float(center.y + n.y * shapeRadius)};
    return true;
}

bool AgainstPolygon(Vec2 origin, float radius, Vec2 dir, float maxDistance, const Vec2* vertices, int count, Hit& hit)
{
    // Expects a start that does not overlap the polygon, which OverlapsPolygon can tell: from
    // inside, the path could still enter a corner's circle and report it.
    if (count < 3)
        return false;
    D2 o = ToD(origin), d = ToD(dir);
    double r = radius;
    double best = std::numeric_limits<double>::infinity();
    D2 bestN{0, 0}, bestP{0, 0};

    for (int i = 0; i < count; ++i)
    {
        D2 a = ToD(vertices[i]), b = ToD(vertices[(i + 1) % count]);
        D2 e = Sub(b, a);
        double len = std::sqrt(Dot(e, e));
        // A repeated corner has no face normal; the next edge starts at the same place and tests
        // it.
        if (len <= 0)
            continue;
        D2 u{e.x / len, e.y / len};
        D2 n{u.y, -u.x}; // outward for counter-clockwise corners
        double denom = Dot(n, d);
        // Only faces the motion runs against can be entered, which also keeps the divisor away
        // from zero. With r = 1, a start 5 in front of the face and denom = -1, t = (1 - 5) / -1 =
        // 4.
        if (denom < -kGrazeCosine)
        {
            // The face moved out by the radius.
            double t = (r - Dot(n, Sub(o, a))) / denom;
            if (t >= 0 && t <= maxDistance && t < best)
            {
                D2 p{o.x + d.x * t, o.y + d.y * t};
                // Position of the contact along the edge; past either end the corner circles
                // decide.
                double s = Dot(Sub(p, a), u);
                if (s >= 0 && s <= len)
                {
                    best = t;
                    bestN = n;
                    bestP = {p.x - n.x * r, p.y - n.y * r};
                }
            }
        }
        // The corner, as a circle of the cast's radius.
        double t;
        D2 cn;
        if (RayCircle(o, d, maxDistance, a, r, t, cn) && t < best)
        {
            best = t;
            bestN = cn;
            bestP = a;
        }
    }
    if (!(best <= maxDistance))
        return false;
    hit.distance = float(best);
    hit.normal = {float(bestN.x), float(bestN.y)};
    hit.point = {float(bestP.x), float(bestP.y)};
    return true;
}

bool OverlapsCircle(Vec2 center, float radius, Vec2 shapeCenter, float shapeRadius)
{
    D2 m = Sub(ToD(center), ToD(shapeCenter));
    double R = double(radius) + shapeRadius;
    // Strict, so touching is not overlapping: radii 1 and 2 with centres 3 apart give 9 < 9,
    // false. This matches RayCircle, which can still hit from a touching start.
    return Dot(m, m) < R * R;
}

bool OverlapsPolygon(Vec2 center, float radius, const Vec2* vertices, int count)
{
    if (count < 3)
        return false;
    D2 c = ToD(center);
    bool inside = true;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i)
    {
        D2 a = ToD(vertices[i]), b = ToD(vertices[(i + 1) % count]);
        D2 e = Sub(b, a);
        double ee = Dot(e, e);
        D2 ac = Sub(c, a);
        // A negative cross product puts the centre to the right of this edge, hence outside a
        // counter-clockwise polygon.
        if (e.x * ac.y - e.y * ac.x < 0)
            inside = false;
        // Nearest point on the edge, clamped to its ends; a zero-length edge counts as its corner.
        double s = ee > 0 ? std::clamp(Dot(ac, e) / ee, 0.0, 1.0) : 0.0;
        D2 q{a.x + e.x * s, a.y + e.y * s};
        D2 dq = Sub(c, q);
        best = std::min(best, Dot(dq, dq));
    }
    if (inside)
        return true;
    return best < double(radius) * radius;
}

} // namespace SweptCircle

} // namespace engine
