/*
 * Splits a polygon outline into convex, counter-clockwise pieces with few corners. Decompose runs
 * the whole path: clean the outline, return it whole if it is already a valid piece, otherwise cut
 * it into triangles, merge those and check each result. Between cutting and merging, pieces are
 * rings of indices into the cleaned corners, so a shared edge is found by comparing integers
 * rather than positions. The steps after cleaning depend on its counter-clockwise order, because a
 * left turn is what marks a convex corner.
 */
#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace ConvexDecomposition
{

namespace
{

// Twice the signed area of triangle o, a, b, positive when b lies to the left of o->a. For (0,0),
// (1,0), (0,1) it is 1. The subtraction is done in double to limit rounding.
double Cross(Vec2 o, Vec2 a, Vec2 b)
{
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// Turn at corner b of the path a -> b -> c, as the sine of the turn angle
// (positive for a left turn).
double TurnSine(Vec2 a, Vec2 b, Vec2 c)
{
    double l1 = Vec2::Distance(a, b), l2 = Vec2::Distance(b, c);
    // A zero-length edge has no direction; 0 makes the corner count as straight and avoids
    // dividing by zero. A path that doubles back on itself also gives 0.
    if (l1 <= 0 || l2 <= 0)
        return 0;
    return Cross(a, b, c) / (l1 * l2);
}

// Returns false in every case, so a failing caller can set the reason and return in one statement.
// The reason is optional.
bool SetReason(std::string* why, const char* text)
{
    if (why)
        *why = text;
    return false;
}

// Point strictly inside or on the edges of the counter-clockwise triangle.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c)
{
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Each corner must turn left by more than kCollinearSine, so a straight corner rejects the ring
// just as a right turn does.
bool IsConvexRing(const std::vector<Vec2>& pts, const std::vector<int>& ring)
{
    size_t n = ring.size();
    if (n < 3)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        Vec2 a = pts[ring[(i + n - 1) % n]], b = pts[ring[i]], c = pts[ring[(i + 1) % n]];
        if (TurnSine(a, b, c) <= kCollinearSine)
            return false;
    }
    return true;
}

} // namespace

float SignedArea(const std::vector<Vec2>& points)
{
    // Shoelace sum. The square (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2 and gives 1; the
    // reverse order gives -1. An empty list gives 0.
    double a = 0;
    size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vec2& p = points[i];
        const Vec2& q = points[(i + 1) % n];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return float(a * 0.5);
}

bool CleanOutline(const std::vector<Vec2>& points, std::vector<Vec2>& out, std::string* why)
{
    out.clear();
    for (const Vec2& p : points)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return SetReason(why, "a corner is not a finite number");
        // Measured from the last corner kept, not the last one read. For x = 0, 0.003, 0.006 on a
        // line, 0.003 is dropped but 0.006 stays, being 0.006 away from 0.
        if (!out.empty() && Vec2::Distance(out.back(), p) < kMinCornerDistance)
            continue;
        out.push_back(p);
    }
    // The outline closes by itself, so an input that repeats its first corner at the end loses the
    // repeat here.
    while (out.size() > 1 && Vec2::Distance(out.back(), out.front()) < kMinCornerDistance)
        out.pop_back();

    // Remove straight-line corners and spikes until none is left; removing
    // one can make its neighbours straight.
    bool changed = true;
    while (changed && out.size() >= 3)
    {
        changed = false;
        for (size_t i = 0; i < out.size() && out.size() >= 3; ++i)
        {
            size_t n = out.size();
            Vec2 a = out[(i + n - 1) % n], b = out[i], c = out[(i + 1) % n];
            // The sine test catches straight corners and exact spikes. The distance test catches
            // narrow ones: (0,0), (1,0), (0,0.004) has a sine of about 0.004, yet its ends are
            // closer than 0.005.
            if (std::fabs(TurnSine(a, b, c)) <= kCollinearSine || Vec2::Distance(a, c) < kMinCornerDistance)
            {
                out.erase(out.begin() + long(i));
                changed = true;
                // The next corner has moved into slot i, so it is looked at next. At i = 0 the
                // unsigned value wraps and the loop's ++i brings it back to 0.
                --i;
            }
        }
    }
    if (out.size() < 3)
        return SetReason(why, "fewer than three distinct corners");
    float area = SignedArea(out);
    if (std::fabs(area) < kMinPieceArea)
        return SetReason(why, "the outline has no area");
    // Clockwise input is turned round, since ear clipping and IsValidPiece accept only left turns.
    if (area < 0)
        std::reverse(out.begin(), out.end());
    return true;
}

bool IsValidPiece(const std::vector<Vec2>& piece)
{
    size_t n = piece.size();
    if (n < 3 || n > size_t(kMaxPieceVertices))
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        if (!std::isfinite(piece[i].x) || !std::isfinite(piece[i].y))
            return false;
        // Compares all pairs, not just neighbours. The size check above limits this to 28 pairs.
        for (size_t j = i + 1; j < n; ++j)
            if (Vec2::Distance(piece[i], piece[j]) < kMinCornerDistance)
                return false;
        if (TurnSine(piece[(i + n - 1) % n], piece[i], piece[(i + 1) % n]) <= kCollinearSine)
            return false;
    }
    // Clockwise pieces fail here too, as their area is negative.
    return SignedArea(piece) >= kMinPieceArea;
}

bool Decompose(const std::vector<Vec2>& outline, std::vector<std::vector<Vec2>>& pieces, std::string* why)
{
    // pieces is filled only once splitting has succeeded, so it is empty whenever this returns
    // false.
    pieces.clear();
    std::vector<Vec2> pts;
    if (!CleanOutline(outline, pts, why))
        return false;

    // A convex outline with more than kMaxPieceVertices corners fails this test and is cut up like
    // a concave one.
    if (pts.size() <= size_t(kMaxPieceVertices) && IsValidPiece(pts))
    {
        pieces.push_back(pts);
        return true;
    }

    // Ear clipping over the counter-clockwise outline.
    std::vector<std::vector<int>> rings;
    std::vector<int> remaining(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
        remaining[i] = int(i);
    // Each pass cuts off one corner, so n corners give n - 2 triangles: an L shape with six
    // corners gives four, the last being what remains.
    while (remaining.size() > 3)
    {
        size_t n = remaining.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i)
        {
            int ia = remaining[(i + n - 1) % n], ib = remaining[i], ic = remaining[(i + 1) % n];
            Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            if (TurnSine(a, b, c) <= kCollinearSine)
                continue;
            bool blocked = false;
            for (size_t k = 0; k < n && !blocked; ++k)
            {
                int ik = remaining[k];
                if (ik == ia || ik == ib || ik == ic)
                    continue;
                // Another corner inside the triangle or on its edge means that cutting here could
                // cross the outline.
                blocked = InTriangle(pts[ik], a, b, c);
            }
            if (blocked)
                continue;
            rings.push_back({ia, ib, ic});
            remaining.erase(remaining.begin() + long(i));
            clipped = true;
        }
        // A full round without an ear would repeat forever, so it ends in failure.
        if (!clipped)
            return SetReason(why, "the outline crosses itself or cannot be split");
    }
    rings.push_back(remaining);

    // Merge neighbours across a shared edge while the result stays convex
    // and within Box2D's vertex limit.
    bool merged = true;
    while (merged)
    {
        merged = false;
        for (size_t i = 0; i < rings.size() && !merged; ++i)
        {
            for (size_t j = i + 1; j < rings.size() && !merged; ++j)
            {
                const auto& r1 = rings[i];
                const auto& r2 = rings[j];
                // The two shared corners count once: two triangles make 3 + 3 - 2 = 4 corners.
                if (r1.size() + r2.size() - 2 > size_t(kMaxPieceVertices))
                    continue;
                // Find edge a->b in r1 that is b->a in r2.
                for (size_t e1 = 0; e1 < r1.size() && !merged; ++e1)
                {
                    int a = r1[e1], b = r1[(e1 + 1) % r1.size()];
                    for (size_t e2 = 0; e2 < r2.size(); ++e2)
                    {
                        // Both rings run counter-clockwise, so they pass along their shared edge
                        // in opposite directions.
                        if (r2[e2] != b || r2[(e2 + 1) % r2.size()] != a)
                            continue;
                        // For {0,1,2} and {0,2,3} the shared edge has a = 2 and b = 0. The first
                        // ring gives 0, 1, 2 and the second adds 3, which makes {0,1,2,3}.
                        std::vector<int> ring;
                        // r1 from b round to a, then r2 strictly between a and b.
                        for (size_t k = 0; k < r1.size(); ++k)
                            ring.push_back(r1[(e1 + 1 + k) % r1.size()]);
                        for (size_t k = 2; k < r2.size(); ++k)
                            ring.push_back(r2[(e2 + k) % r2.size()]);
                        if (IsConvexRing(pts, ring))
                        {
                            rings[i] = std::move(ring);
                            rings.erase(rings.begin() + long(j));
                            // r1 and r2 must not be used after the erase. This flag ends the outer
                            // loops and the break ends the inner one; the search then starts
                            // afresh.
                            merged = true;
                        }
                        break;
                    }
                }
            }
        }
    }

    for (const auto& ring : rings)
    {
        std::vector<Vec2> piece;
        piece.reserve(ring.size());
        for (int idx : ring)
            piece.push_back(pts[idx]);
        // Pieces that are too thin or too small are left out. The split fails only if none
        // remains.
        if (IsValidPiece(piece))
            pieces.push_back(std::move(piece));
    }
    if (pieces.empty())
        return SetReason(why, "no piece of the outline is large enough");
    return true;
}

} // namespace ConvexDecomposition

} // namespace engine
