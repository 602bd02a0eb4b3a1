/*
 * Checks plane geometry helpers (angles, point tests, triangulation, smoothing, cutting and
 * outline meshes) against results worked out by hand. The tests share no changing state; they have
 * in common a constant square and two small measures, a signed polygon area and a triangle cross
 * product, which judge a triangulation independently of the code that made it. Where several
 * answers would be valid, as with triangle order or points on an edge, the expected tables pin
 * down the one that callers get.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "framework/VornUtilsGeometry.h"

using engine::Vec2;
using engine::Vec3;
using G = VornUtilsGeometry;

namespace
{

const std::vector<Vec2> kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Signed area: positive for a counter-clockwise outline, negative for a clockwise one. The modulo
// closes the outline from the last point to the first. For the unit square the four terms are 0,
// 1, 1 and 0, giving 1.
float Shoelace(const std::vector<Vec2>& p)
{
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i)
        a += double(p[i].x) * p[(i + 1) % p.size()].y - double(p[(i + 1) % p.size()].x) * p[i].y;
    return float(a * 0.5);
}

// Twice the signed area of the triangle whose three indices start at t[k], so k has to be a
// multiple of 3. The sign gives the winding, positive for counter-clockwise.
float TriCross(const std::vector<Vec2>& p, const std::vector<int>& t, size_t k)
{
    return Vec2::Cross(p[size_t(t[k + 1])] - p[size_t(t[k])], p[size_t(t[k + 2])] - p[size_t(t[k])]);
}

} // namespace

TEST(CalcIncludedAngle2D, SignConventions)
{
    struct Case
    {
        Vec2 from, to;
        float degrees;
    };
    // Counter-clockwise turns are positive, and a half turn comes out as -180, not 180. A zero
    // vector on either side gives -90, and so does (0.000005, 0), although it points the same way
    // as (2, 0): so short a vector counts as zero.
    const Case cases[] = {
        {{1, 0}, {0, 1}, 90},    {{1, 0}, {0, -1}, -90}, {{1, 0}, {-1, 0}, -180}, {{1, 0}, {2, 0}, 0},
        {{1, 0}, {0, 0}, -90},   {{0, 0}, {1, 0}, -90},  {{0, 1}, {1, 0}, -90},   {{1, 0}, {1, 1}, 45},
        {{1, 0}, {-1, -1}, -135}, {{1, 0}, {0.000005f, 0}, -90},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(G::CalcIncludedAngle2D(c.from, c.to), c.degrees, 1e-3f)
            << "(" << c.from.x << "," << c.from.y << ") -> (" << c.to.x << "," << c.to.y << ")";
}

TEST(IsPointInPoly2D, BoundaryTiesOnTheUnitSquare)
{
    struct Case
    {
        Vec2 p;
        bool inside;
    };
    // Points on the bottom and right edges count as inside, those on the left and top edges as
    // outside. A corner is inside only if both its edges count, which leaves (1, 0) alone.
    const Case cases[] = {
        {{0.5f, 0.5f}, true}, {{0, 0.5f}, false}, {{1, 0.5f}, true},  {{0.5f, 0}, true},
        {{0.5f, 1}, false},   {{0, 0}, false},    {{1, 0}, true},     {{1, 1}, false},
        {{1.5f, 0.5f}, false}, {{-0.5f, 0.5f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(G::IsPointInPoly2D(c.p, kSquare), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Polygon2Triangles2D, ExactTrianglesOfTheWorkedCases)
{
    struct Case
    {
        const char* name;
        std::vector<Vec2> points;
        std::vector<int> triangles;
    };
    // The index order is fixed, not just the covered area. In the arrow the point (2, 0) lies
    // inside triangle 0, 1, 3, so that triangle cannot be cut off and the outline is split along 0
    // to 2 instead.
    const Case cases[] = {
        {"square", kSquare, {0, 1, 3, 3, 1, 2}},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 1, 3, 3, 1, 2}},
        {"arrow", {{0, 0}, {4, -3}, {2, 0}, {4, 3}}, {0, 1, 2, 0, 2, 3}},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}},
        // Two corners with the leftmost x: the first met from index 0 wins.
        {"leftmost tie", {{1, -1}, {2, 0}, {1, 1}, {0, 1}, {0, -1}}, {3, 4, 2, 4, 0, 2, 2, 0, 1}},
    };
    for (const auto& c : cases)
    {
        std::vector<int> tri;
        ASSERT_TRUE(G::Polygon2Triangles2D(c.points, tri)) << c.name;
        EXPECT_EQ(tri, c.triangles) << c.name;
    }
}

TEST(Polygon2Triangles2D, WindingFollowsTheInputAndShortInputFails)
{
    std::vector<Vec2> cw = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    std::vector<int> tri;
    ASSERT_TRUE(G::Polygon2Triangles2D(cw, tri));
    for (size_t k = 0; k < tri.size(); k += 3)
        EXPECT_LT(TriCross(cw, tri, k), 0);
    ASSERT_TRUE(G::Polygon2Triangles2D(kSquare, tri));
    for (size_t k = 0; k < tri.size(); k += 3)
        EXPECT_GT(TriCross(kSquare, tri, k), 0);

    // The leftover entry shows that a failed call empties the output list.
    tri = {7};
    EXPECT_FALSE(G::Polygon2Triangles2D(std::vector<Vec2>{{0, 0}, {1, 1}}, tri));
    EXPECT_TRUE(tri.empty());
    EXPECT_FALSE(G::Polygon2Triangles2D(std::vector<Vec3>{}, tri));

    // The 3D form drops z and gives the same triangles.
    std::vector<Vec3> sq3 = {{0, 0, 5}, {1, 0, 5}, {1, 1, -2}, {0, 1, 9}};
    ASSERT_TRUE(G::Polygon2Triangles2D(sq3, tri));
    EXPECT_EQ(tri, (std::vector<int>{0, 1, 3, 3, 1, 2}));
}

TEST(Polygon2Triangles2D, DegenerateInputStillGivesNMinusTwoTriangles)
{
    // Area and winding mean little for these outlines, so only the count and the index range are
    // checked: 4 points give 2 triangles, 6 points give 4.
    const std::vector<std::vector<Vec2>> cases = {
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}},                 // all collinear
        {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}}, // repeated points
        {{0, 0}, {2, 2}, {2, 0}, {0, 2}},                 // self-intersecting
        {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}},         // collinear corner
    };
    for (const auto& pts : cases)
    {
        std::vector<int> tri;
        ASSERT_TRUE(G::Polygon2Triangles2D(pts, tri));
        ASSERT_EQ(tri.size(), 3 * (pts.size() - 2));
        for (int i : tri)
        {
            EXPECT_GE(i, 0);
            EXPECT_LT(i, int(pts.size()));
        }
    }
}

TEST(Polygon2Triangles2D, RandomStarPolygonsAreCoveredExactly)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> radius(0.5f, 2.0f);
    std::uniform_int_distribution<int> count(3, 40);
    for (int trial = 0; trial < 200; ++trial)
    {
        int n = count(rng);
        bool clockwise = trial % 2 == 1;
        std::vector<Vec2> pts;
        for (int i = 0; i < n; ++i)
        {
            // The angle goes round the origin once in even steps while the radius varies, so the
            // outline can have inward corners but never crosses itself. Odd trials go round
            // clockwise.
            float a = 2 * engine::kPi * float(i) / float(n) * (clockwise ? -1.0f : 1.0f);
            float r = radius(rng);
            pts.push_back({r * std::cos(a), r * std::sin(a)});
        }
        std::vector<int> tri;
        ASSERT_TRUE(G::Polygon2Triangles2D(pts, tri));
        ASSERT_EQ(tri.size(), size_t(3 * (n - 2)));
        double sum = 0;
        for (size_t k = 0; k < tri.size(); k += 3)
        {
            float cr = TriCross(pts, tri, k);
            // Every triangle keeps the outline's winding (no folded pieces).
            EXPECT_TRUE(clockwise ? cr <= 1e-5f : cr >= -1e-5f) << "trial " << trial;
            sum += std::fabs(cr) * 0.5;
        }
        // Absolute areas are summed, so an overlapping or folded piece would push the total above
        // the outline's area and a gap would leave it below.
        EXPECT_NEAR(sum, std::fabs(Shoelace(pts)), 1e-3) << "trial " << trial;
    }
}

TEST(SmoothingPolygon2D, CornerCountsAndPositions)
{
    std::vector<Vec3> sq = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto out = G::SmoothingPolygon2D(sq, 1, 1, false);
    // A corner yields one point more than the third argument: 4 * (1 + 1) = 8 here and 4 * (4 + 1)
    // = 20 further down.
    ASSERT_EQ(out.size(), 8u);
    // Each corner runs from the previous edge's middle to the next edge's.
    EXPECT_EQ(out[0], Vec3(0, 0.5f, 0));
    EXPECT_EQ(out[1], Vec3(0.5f, 0, 0));
    EXPECT_EQ(out[2], Vec3(0.5f, 0, 0)); // repeated across corners
    for (size_t i = 1; i + 1 < out.size(); i += 2)
        EXPECT_EQ(out[i], out[i + 1]);
    EXPECT_EQ(out[7], out[0]);

    out = G::SmoothingPolygon2D(sq, 1, 4, false);
    ASSERT_EQ(out.size(), 20u);
    // The middle point of corner (0,0): halfway between the corner and the
    // centre of (0, 0.5) and (0.5, 0).
    EXPECT_NEAR(out[2].x, 0.125f, 1e-6f);
    EXPECT_NEAR(out[2].y, 0.125f, 1e-6f);

    // A step count below 1 acts as 1, and a smoothing amount above 1 acts as 1.
    EXPECT_EQ(G::SmoothingPolygon2D(sq, 1, 0, false), G::SmoothingPolygon2D(sq, 1, 1, false));
    EXPECT_EQ(G::SmoothingPolygon2D(sq, 1, -3, false), G::SmoothingPolygon2D(sq, 1, 1, false));
    EXPECT_EQ(G::SmoothingPolygon2D(sq, 5, 2, false), G::SmoothingPolygon2D(sq, 1, 2, false));
    // With no smoothing the corners stay sharp but the point count does not shrink: each corner is
    // repeated 2 + 1 = 3 times, hence the i / 3.
    out = G::SmoothingPolygon2D(sq, 0, 2, false);
    ASSERT_EQ(out.size(), 12u);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], sq[i / 3]);
    EXPECT_TRUE(G::SmoothingPolygon2D({}, 1, 4, true).empty());
}

TEST(SmoothingPolygon2D, EquidistanceUsesTheShorterEdge)
{
    std::vector<Vec3> rect = {{0, 0, 3}, {2, 0}, {2, 1}, {0, 1}};
    // The edges at corner (0, 0) are 2 and 1 long. Plain smoothing uses half of each edge,
    // reaching (1, 0); the even form takes half of the shorter one both ways, reaching (0, 0.5)
    // and (0.5, 0).
    auto plain = G::SmoothingPolygon2D(rect, 1, 1, false);
    auto even = G::SmoothingPolygon2D(rect, 1, 1, true);
    EXPECT_EQ(plain[1], Vec3(1, 0, 0));
    EXPECT_EQ(even[0], Vec3(0, 0.5f, 0));
    EXPECT_EQ(even[1], Vec3(0.5f, 0, 0));
    EXPECT_EQ(even[0].z, 0); // z is dropped
    // A zero-length edge leaves its end on the corner.
    std::vector<Vec3> dup = {{0, 0}, {0, 0}, {1, 0}, {0, 1}};
    auto d = G::SmoothingPolygon2D(dup, 1, 1, true);
    EXPECT_EQ(d[2], Vec3(0, 0, 0));
}

TEST(SmoothingPolygon2D, BubbleOutlineSmoothsAndTriangulates)
{
    // A clockwise rounded outline of 30 corners, as the aiming bubble draws.
    std::vector<Vec3> outline;
    for (int i = 0; i < 30; ++i)
    {
        float a = -2 * engine::kPi * float(i) / 30.0f;
        float r = (i % 3 == 0) ? 1.6f : 1.0f;
        outline.push_back({r * std::cos(a), 0.6f * r * std::sin(a), 0});
    }
    auto smooth = G::SmoothingPolygon2D(outline, 1, 4, true);
    ASSERT_EQ(smooth.size(), 150u);
    std::vector<int> tri;
    ASSERT_TRUE(G::Polygon2Triangles2D(smooth, tri));
    ASSERT_EQ(tri.size(), 3u * 148u);
    for (int i : tri)
        ASSERT_TRUE(i >= 0 && i < 150);
}

TEST(LinesAndAreas, OfferedMeasures)
{
    EXPECT_GT(G::IsPointOnLine2D({0, 1}, {-1, 0}, {1, 0}), 0); // start, end, p counter-clockwise
    EXPECT_LT(G::IsPointOnLine2D({0, -1}, {-1, 0}, {1, 0}), 0);
    // (3, 0) is beyond the end point and still gives 0: the measure is about the endless line, not
    // the segment.
    EXPECT_EQ(G::IsPointOnLine2D({3, 0}, {-1, 0}, {1, 0}), 0);
    EXPECT_FLOAT_EQ(G::CalcTriangleArea2D({0, 0}, {2, 0}, Vec3(0, 3, 7)), 3);
    EXPECT_FLOAT_EQ(G::CalcPolygonArea2D({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), 3);
    EXPECT_FLOAT_EQ(G::CalcPolygonArea2D({{0, 0}, {1, 1}}), 0);
    EXPECT_FLOAT_EQ(G::CalcPolygonArea2D({{0, 0}, {1, 0}, {0, 1}}), 0.5f);

    Vec2 x = G::CalcLineIntersection2D({0, 0}, {2, 2}, {0, 2}, {2, 0});
    EXPECT_NEAR(x.x, 1, 1e-6f);
    EXPECT_NEAR(x.y, 1, 1e-6f);
    // Parallel lines are not reported by a return value; at least one coordinate comes back
    // infinite or NaN, so a caller has to test the result.
    Vec2 par = G::CalcLineIntersection2D({0, 0}, {1, 0}, {0, 1}, {1, 1});
    EXPECT_FALSE(std::isfinite(par.x) && std::isfinite(par.y));

    EXPECT_DOUBLE_EQ(G::mult({1, 0}, {0, 1}, {0, 0}), 1.0);
}

TEST(IsLineSegmentIntersect, CrossingTouchingAndApart)
{
    struct Case
    {
        const char* name;
        Vec2 a, b, c, d;
        bool meet;
    };
    // Touching counts as meeting, and segments on one line meet only where they overlap.
    const Case cases[] = {
        {"cross", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"touch at end", {0, 0}, {1, 1}, {1, 1}, {2, 0}, true},
        {"T touch", {0, 0}, {2, 0}, {1, 0}, {1, 1}, true},
        {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true},
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false},
        {"boxes overlap, lines miss", {0, 0}, {2, 2}, {1.5f, 0}, {2, 0.5f}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(G::IsLineSegmentIntersect(c.a, c.b, c.c, c.d), c.meet) << c.name;
        EXPECT_EQ(G::IsLineSegmentIntersect(c.c, c.d, c.a, c.b), c.meet) << c.name << " swapped";
    }
}

TEST(ClosestPointOnLine2D, FootInsideTheSegmentOnly)
{
    Vec2 foot;
    float d = 0;
    ASSERT_TRUE(G::ClosestPointOnLine2D({1, 2}, {0, 0}, {4, 0}, foot, d));
    EXPECT_NEAR(foot.x, 1, 1e-5f);
    EXPECT_NEAR(foot.y, 0, 1e-5f);
    EXPECT_NEAR(d, 2, 1e-5f); // left of the direction
    ASSERT_TRUE(G::ClosestPointOnLine2D({1, 1}, {0, 0}, {2, 2}, foot, d));
    EXPECT_NEAR(d, 0, 1e-5f);
    ASSERT_TRUE(G::ClosestPointOnLine2D({2, 0}, {0, 0}, {2, 2}, foot, d));
    EXPECT_NEAR(foot.x, 1, 1e-5f);
    EXPECT_NEAR(d, -std::sqrt(2.0f), 1e-5f);
    // The foot would fall at x = 5, past the end at 4. Failure also overwrites the outputs with
    // zeros, or the (1, 1) of the previous call would still be there.
    EXPECT_FALSE(G::ClosestPointOnLine2D({5, 1}, {0, 0}, {4, 0}, foot, d));
    EXPECT_EQ(foot, Vec2(0, 0));
    EXPECT_EQ(d, 0);
    EXPECT_FALSE(G::ClosestPointOnLine2D({-1, 1}, {0, 0}, {4, 0}, foot, d));
}

TEST(BezierCurve, DeCasteljauOfAnyDegree)
{
    // The first argument counts steps, so 2 gives 3 points. Half way, the weights are 1, 2, 1 over
    // 4, so y = (0 + 2 * 2 + 0) / 4 = 1.
    auto q = G::BezierCurve(2, {{0, 0}, {1, 2}, {2, 0}});
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0], Vec2(0, 0));
    EXPECT_EQ(q[1], Vec2(1, 1));
    EXPECT_EQ(q[2], Vec2(2, 0));
    auto c = G::BezierCurveWithArray(4, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    ASSERT_EQ(c.size(), 5u);
    EXPECT_NEAR(c[2].x, 0.5f, 1e-6f);
    EXPECT_NEAR(c[2].y, 0.75f, 1e-6f);
    EXPECT_EQ(G::BezierCurve(0, {{0, 0}, {1, 0}}).size(), 2u);
    EXPECT_EQ(G::BezierCurve(5, {{3, 4}}), std::vector<Vec2>{Vec2(3, 4)});
    EXPECT_TRUE(G::BezierCurve(5, {}).empty());
}

TEST(OptimizePolygon2D, DropsNearlyStraightCorners)
{
    // The corner after the head is straight: removed, and the walk ends.
    auto a = G::OptimizePolygon2D({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 0.01f);
    EXPECT_EQ(a, (std::vector<Vec2>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    // The head itself is straight: removed last, the result starts at its
    // predecessor.
    auto b = G::OptimizePolygon2D({{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 0.01f);
    EXPECT_EQ(b, (std::vector<Vec2>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    std::vector<Vec2> keep = {{0, 0}, {1, 0}, {2, 0}, {2, 2}};
    EXPECT_EQ(G::OptimizePolygon2D(keep, 0), keep);
    EXPECT_EQ(G::OptimizePolygon2D({{5, 5}}, 1).size(), 1u);
    EXPECT_TRUE(G::OptimizePolygon2D({}, 1).empty());
}

TEST(CutPolygon2D, SplitsASquareIntoSidedPieces)
{
    std::vector<Vec2> sq = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    std::vector<PolygonPointSet> pieces;
    ASSERT_TRUE(G::CutPolygon2D({1, -1}, {1, 3}, sq, pieces));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].Side, -1); // right of the upward cut
    EXPECT_EQ(pieces[1].Side, 1);
    // ASSERT_EQ leaves only this lambda, which keeps the loop off a shorter list while the test
    // itself goes on.
    auto near = [](const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-5f);
            EXPECT_NEAR(got[i].y, want[i].y, 1e-5f);
        }
    };
    near(pieces[0].Points, {{1, 0}, {2, 0}, {2, 2}, {1, 2}});
    near(pieces[1].Points, {{1, 0}, {1, 2}, {0, 2}, {0, 0}});

    EXPECT_FALSE(G::CutPolygon2D({3, -1}, {3, 3}, sq, pieces)); // misses
    EXPECT_FALSE(G::CutPolygon2D({1, 1}, {1, 3}, sq, pieces));  // starts inside: one crossing
    EXPECT_FALSE(G::CutPolygon2D({0, 0}, {1, 1}, std::vector<Vec2>{{0, 0}, {1, 1}}, pieces));

    // The cut now takes a strip 0.5 wide out of the square, 0.25 from each half, which leaves 0.75
    // * 2 = 1.5 a piece.
    ASSERT_TRUE(G::CutPolygon2D({1, -1}, {1, 3}, 0.5f, 0.1f, sq, pieces));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(G::CalcPolygonArea2D(pieces[0].Points), 1.5f, 1e-4f);
    EXPECT_NEAR(G::CalcPolygonArea2D(pieces[1].Points), 1.5f, 1e-4f);
    // The call still returns true when the area limit drops both pieces, so success does not
    // promise a non-empty list.
    ASSERT_TRUE(G::CutPolygon2D({1, -1}, {1, 3}, 0.5f, 2.0f, sq, pieces));
    EXPECT_TRUE(pieces.empty()); // both below minArea
}

TEST(CutPolygon2D, ConcaveOutlineCutInThree)
{
    // A U shape cut across both prongs and the base gap.
    std::vector<Vec2> u = {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<PolygonPointSet> pieces;
    // The cut at y = 1.5 crosses four edges and frees two prong tips of 1 * 0.5; the rest keeps 4.
    // Their sum is the 3 + 1 + 1 = 5 of the whole U.
    ASSERT_TRUE(G::CutPolygon2D({-1, 1.5f}, {4, 1.5f}, u, pieces));
    float total = 0;
    for (const auto& p : pieces)
        total += G::CalcPolygonArea2D(p.Points);
    EXPECT_EQ(pieces.size(), 3u);
    EXPECT_NEAR(total, 5.0f, 1e-4f);
}

TEST(OutlineMeshes, MitredBandAndItsUvs)
{
    Vec2 up, down;
    // A band 0.2 wide reaches 0.1 to each side of the path; at the right-angled corner (1, 0) the
    // shifted edges meet at (0.9, 0.1) and (1.1, -0.1).
    G::CalcThreePointsIntersection2D(0.2f, up, down, {{0, 0}, {1, 0}, {1, 1}});
    EXPECT_NEAR(up.x, 0.9f, 1e-5f);
    EXPECT_NEAR(up.y, 0.1f, 1e-5f);
    EXPECT_NEAR(down.x, 1.1f, 1e-5f);
    EXPECT_NEAR(down.y, -0.1f, 1e-5f);
    G::CalcThreePointsIntersection2D(0.2f, up, down, {{0, 0}, {1, 0}});
    EXPECT_EQ(up, Vec2(0, 0));
    // On a straight run the shifted edges have no single crossing, and the result is not finite
    // rather than an error.
    G::CalcThreePointsIntersection2D(0.2f, up, down, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_FALSE(std::isfinite(up.x) && std::isfinite(up.y));

    PolygonMesh m;
    // Without the last flag neighbouring edges share two vertices per corner, 4 * 2 = 8, and the
    // closing quad reuses 0 and 1. With it each edge owns four, 4 * 4 = 16, because a corner then
    // needs a different u on the two edges meeting there.
    ASSERT_TRUE(G::CalcPolygonOutlineBorder2D(kSquare, 0.2f, m, false));
    EXPECT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.triangles.size(), 24u);
    EXPECT_EQ(std::vector<int>(m.triangles.end() - 6, m.triangles.end()), (std::vector<int>{0, 1, 6, 1, 7, 6}));
    EXPECT_EQ(m.uvs[0], Vec2(0.5f, 1));
    EXPECT_EQ(m.uvs[1], Vec2(0.5f, 0));

    ASSERT_TRUE(G::CalcPolygonOutlineBorder2D(kSquare, 0.2f, m, true));
    ASSERT_EQ(m.vertices.size(), 16u);
    EXPECT_EQ(m.triangles.size(), 24u);
    // The values fit a u measured along the outline: edge 0 ends at 0.9 and 1.1, and edge 1 begins
    // at 1 + 0.1 and 1 - 0.1.
    const float u[] = {0.1f, -0.1f, 0.9f, 1.1f, 1.1f, 0.9f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(m.uvs[size_t(i)].x, u[i], 1e-5f) << i;
    EXPECT_EQ(m.uvs[0].y, 1);
    EXPECT_EQ(m.uvs[1].y, 0);
    EXPECT_EQ(m.vertices[14], m.vertices[0]); // closing quad ends on the first corner

    EXPECT_FALSE(G::CalcPolygonOutlineBorder2D({{0, 0}, {1, 0}}, 0.2f, m, false));
    EXPECT_TRUE(m.vertices.empty() && m.uvs.empty() && m.triangles.empty());
}

TEST(OutlineMeshes, SquaresAndEdgeBands)
{
    PolygonMesh m;
    G::CalcPolygonOutline({{0, 0}, {1, 0}, {0, 1}}, 0.1f, m);
    // The arrays hold 24 vertices and 36 indices for each of the 3 points. Squares come first,
    // vertices 0 to 11 and indices 0 to 17; the edge bands follow from 12 and 18.
    ASSERT_EQ(m.vertices.size(), 72u);
    ASSERT_EQ(m.triangles.size(), 108u);
    EXPECT_EQ(m.vertices[4], Vec3(0.9f, -0.1f, 0));
    EXPECT_EQ(std::vector<int>(m.triangles.begin(), m.triangles.begin() + 6), (std::vector<int>{0, 2, 1, 0, 3, 2}));
    // Edge 0 runs along +x: its band is offset by (0, 0.1).
    EXPECT_NEAR(m.vertices[12].y, 0.1f, 1e-6f);
    EXPECT_NEAR(m.vertices[14].y, -0.1f, 1e-6f);
    EXPECT_EQ(std::vector<int>(m.triangles.begin() + 18, m.triangles.begin() + 24),
              (std::vector<int>{12, 13, 14, 13, 15, 14}));
    // Only the first 8n vertices and 12n indices are used.
    EXPECT_EQ(m.vertices[24], Vec3());
    EXPECT_EQ(m.triangles[36], 0);
}

TEST(OutlineMeshes, HighlightOnTheLitEdges)
{
    std::vector<Vec2> rhomb = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    PolygonMesh m;
    // The lit edges are the two whose outer side faces against the given direction, here those
    // facing -x, at four vertices each.
    ASSERT_TRUE(G::CalcPolygonHighlightArea(rhomb, {1, 0}, 0.25f, m));
    ASSERT_EQ(m.vertices.size(), 8u);
    // Edge (0,1) -> (-1,0): P(i+1), P(i), then both moved against the light.
    const Vec3 want[] = {{-1, 0}, {0, 1}, {-0.25f, 1}, {-1.25f, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(m.vertices[size_t(i)].x, want[i].x, 1e-5f);
        EXPECT_NEAR(m.vertices[size_t(i)].y, want[i].y, 1e-5f);
    }
    EXPECT_EQ(m.uvs[1], Vec2(0.5f, 0));
    EXPECT_EQ(m.uvs[2], Vec2(0.5f, 1));
    EXPECT_EQ(std::vector<int>(m.triangles.begin(), m.triangles.begin() + 6), (std::vector<int>{0, 1, 2, 0, 2, 3}));

    // Light from the other side lights the other two edges.
    ASSERT_TRUE(G::CalcPolygonHighlightArea(rhomb, {-1, 0}, 0.25f, m));
    EXPECT_NEAR(m.vertices[0].x, 1, 1e-5f);
    EXPECT_NEAR(m.vertices[0].y, 0, 1e-5f);
    EXPECT_FALSE(G::CalcPolygonHighlightArea({}, {1, 0}, 0.25f, m));
    EXPECT_TRUE(m.vertices.empty());
}
