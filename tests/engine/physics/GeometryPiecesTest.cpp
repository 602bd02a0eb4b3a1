// Polygon validation and convex splitting, and the exact swept-circle
// narrow phase.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/physics/ConvexDecomposition.h"
#include "engine/physics/SweptCircle.h"

using namespace engine;
namespace CD = engine::ConvexDecomposition;

namespace
{

// Runs the polygon splitter and the circle sweep on small shapes whose answers can be worked out
// by hand. A split is judged by two properties together: each piece must pass the validity check,
// and the summed area must match the outline, so the tests don't depend on where the cuts fall.
// Areas are added with their sign, so a clockwise piece would lower the sum and show up. Sweeps
// are compared with exact distances and normals, and a bare touch while passing by counts as a
// miss.
float TotalArea(const std::vector<std::vector<Vec2>>& pieces)
{
    float a = 0;
    for (const auto& p : pieces)
        a += CD::SignedArea(p);
    return a;
}

struct OutlineCase
{
    const char* name;
    std::vector<Vec2> outline;
    // A lower bound, so a different but valid way of cutting still passes.
    size_t minPieces;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of a dump of the object's bytes.
void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }

class DecomposeValid : public ::testing::TestWithParam<OutlineCase>
{
};

// Starts at (r, 0) and steps by 2 pi / n. Negating the angle mirrors the points about the x axis,
// which reverses the winding.
std::vector<Vec2> RegularPolygon(int n, float r, bool clockwise)
{
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i)
    {
        float a = 2 * kPi * i / n * (clockwise ? -1.0f : 1.0f);
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

} // namespace

TEST_P(DecomposeValid, PiecesAreValidAndCoverTheOutline)
{
    const auto& c = GetParam();
    std::vector<std::vector<Vec2>> pieces;
    std::string why;
    // A failed split ends the test here with the reason, so the checks below don't run on absent
    // pieces.
    ASSERT_TRUE(CD::Decompose(c.outline, pieces, &why)) << why;
    EXPECT_GE(pieces.size(), c.minPieces);
    for (const auto& p : pieces)
        EXPECT_TRUE(CD::IsValidPiece(p));
    // The outline may be clockwise and so have a negative area (the rhomb gives -0.5), while valid
    // pieces are counter-clockwise and add up to a positive one.
    EXPECT_NEAR(TotalArea(pieces), std::fabs(CD::SignedArea(c.outline)), 1e-4f);
}

// The minimum follows from the shape: the L and the arrow have an inward corner, the comb has
// three prongs that no convex piece can share, and the 16-gon is convex but has more corners than
// one piece may hold. The welded square loses its near-duplicate and its straight corners, so one
// piece of area 4 is enough.
INSTANTIATE_TEST_SUITE_P(
    Outlines, DecomposeValid,
    ::testing::Values(
        OutlineCase{"Triangle", {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}}, 1},
        OutlineCase{"RhombClockwise", {{-0.5f, 0}, {0, 0.5f}, {0.5f, 0}, {0, -0.5f}}, 1},
        OutlineCase{"LShape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2},
        OutlineCase{"Arrow", {{0, 0}, {4, -3}, {2, 0}, {4, 3}}, 2},
        OutlineCase{"SixteenGon", RegularPolygon(16, 1, false), 2},
        OutlineCase{"WithWeldedAndStraightCorners",
                    {{0, 0}, {0.001f, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}, 1},
        OutlineCase{"Comb", {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
                    3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecomposeRefuses, DegenerateOutlinesWithAReason)
{
    const std::vector<std::pair<const char*, std::vector<Vec2>>> cases = {
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}},
        {"two points", {{0, 0}, {1, 1}}},
        {"welded", {{0, 0}, {0.001f, 0}, {0.002f, 0.001f}}},
        {"empty", {}},
        {"not finite", {{0, 0}, {1, 0}, {NAN, 1}}},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
    };
    for (const auto& [name, outline] : cases)
    {
        std::vector<std::vector<Vec2>> pieces;
        std::string why;
        bool ok = CD::Decompose(outline, pieces, &why);
        // The name is a char pointer, so it is wrapped in a string to compare the text and not the
        // addresses.
        if (std::string(name) == "bow tie")
        {
            // Either refused or split into valid pieces: never handed on raw.
            for (const auto& p : pieces)
                EXPECT_TRUE(CD::IsValidPiece(p)) << name;
            continue;
        }
        EXPECT_FALSE(ok) << name;
        EXPECT_FALSE(why.empty()) << name;
        // A refusal must leave the output empty, so a caller that ignores the result has nothing
        // to build from.
        EXPECT_TRUE(pieces.empty()) << name;
    }
}

TEST(IsValidPiece, RejectsWhatBox2DWouldAbortOn)
{
    EXPECT_TRUE(CD::IsValidPiece({{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_FALSE(CD::IsValidPiece({{0, 0}, {0, 1}, {1, 0}}));                 // clockwise
    EXPECT_FALSE(CD::IsValidPiece({{0, 0}, {1, 0}, {2, 0}, {1, 1}}));         // straight corner
    // At (0.5, 0.2) the edges (-0.5, -0.8) and (-0.5, -0.2) have the cross product 0.1 - 0.4 =
    // -0.3, a right turn in a counter-clockwise outline.
    EXPECT_FALSE(CD::IsValidPiece({{0, 0}, {1, 0}, {1, 1}, {0.5f, 0.2f}}));   // concave
    EXPECT_FALSE(CD::IsValidPiece({{0, 0}, {1, 0}, {1, 0.004f}, {0, 1}}));    // corners too close
    EXPECT_FALSE(CD::IsValidPiece(RegularPolygon(9, 1, false)));              // over the vertex limit
}

namespace
{

struct SweepCase
{
    const char* name;
    Vec2 origin;
    Vec2 dir;
    float length;
    bool hit;
    // How far the circle's centre travels before contact. This and the normal are ignored when no
    // hit is expected.
    float distance;
    Vec2 normal;
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

// A 2 x 2 box centred at the origin, counter-clockwise.
const Vec2 kBox[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
// 0.25 and 1.25 are exact in binary floating point, so the touching cases test real equality and
// not a rounding accident.
constexpr float kR = 0.25f;

class SweepBox : public ::testing::TestWithParam<SweepCase>
{
};

} // namespace

TEST_P(SweepBox, MatchesTheAnalyticResult)
{
    const auto& c = GetParam();
    SweptCircle::Hit h;
    // The table may give directions of any length, such as (-1, -1). They are made unit length
    // here so that distances come out in world units.
    bool met = SweptCircle::AgainstPolygon(c.origin, kR, c.dir.Normalized(), c.length, kBox, 4, h);
    ASSERT_EQ(met, c.hit);
    if (!met)
        return;
    EXPECT_NEAR(h.distance, c.distance, 1e-4f);
    EXPECT_NEAR(h.normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(h.normal.y, c.normal.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SweepBox,
    ::testing::Values(
        SweepCase{"FaceHead", {5, 0}, {-1, 0}, 10, true, 3.75f, {1, 0}},
        SweepCase{"FaceFromAbove", {0.5f, 4}, {0, -1}, 10, true, 2.75f, {0, 1}},
        SweepCase{"TooShort", {5, 0}, {-1, 0}, 3.7f, false, 0, {}},
        SweepCase{"Away", {5, 0}, {1, 0}, 10, false, 0, {}},
        // Passing the corner (1, 1) at 0.1 from its circle: touches the
        // rounded corner region, normal diagonal-ish.
        SweepCase{"Corner", {3, 3}, {-1, -1}, 10, true, float(std::sqrt(8.0) - 0.25), {0.70710678f, 0.70710678f}},
        SweepCase{"MissAbove", {5, 1.3f}, {-1, 0}, 10, false, 0, {}},
        // Exactly touching the top face while moving along it: a graze.
        SweepCase{"GrazeAlongFace", {5, 1.25f}, {-1, 0}, 10, false, 0, {}},
        // Just inside the graze line: meets the corner circle.
        SweepCase{"JustClipsCorner", {5, 1.2f}, {-1, 0}, 10, true, 4.0f - float(std::sqrt(0.25 * 0.25 - 0.2 * 0.2)), {0.6f, 0.8f}},
        // Touching the right face at the start and moving in: a hit at 0.
        SweepCase{"TouchingMovingIn", {1.25f, 0}, {-1, 0}, 1, true, 0, {1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SweepCircle, AgainstCircleHitsMissesAndGrazes)
{
    SweptCircle::Hit h;
    ASSERT_TRUE(SweptCircle::AgainstCircle({-5, 0}, 0.5f, {1, 0}, 10, {0, 0}, 1, h));
    EXPECT_NEAR(h.distance, 3.5f, 1e-5f);
    EXPECT_NEAR(h.normal.x, -1, 1e-5f);
    EXPECT_NEAR(h.point.x, -1, 1e-5f);
    // Offset by exactly the sum of the radii: tangent, a graze.
    EXPECT_FALSE(SweptCircle::AgainstCircle({-5, 1.5f}, 0.5f, {1, 0}, 10, {0, 0}, 1, h));
    // 0.01 inside the tangent line is already a hit. The pair above and this one pin the boundary
    // from both sides.
    EXPECT_TRUE(SweptCircle::AgainstCircle({-5, 1.49f}, 0.5f, {1, 0}, 10, {0, 0}, 1, h));
    EXPECT_FALSE(SweptCircle::AgainstCircle({-5, 0}, 0.5f, {1, 0}, 3.4f, {0, 0}, 1, h));
    // Starting inside never hits.
    EXPECT_FALSE(SweptCircle::AgainstCircle({0.5f, 0}, 0.5f, {1, 0}, 10, {0, 0}, 1, h));
}

TEST(SweepCircle, OverlapIsStrict)
{
    EXPECT_TRUE(SweptCircle::OverlapsPolygon({0, 0}, 0.1f, kBox, 4));      // inside
    EXPECT_TRUE(SweptCircle::OverlapsPolygon({1.2f, 0}, 0.25f, kBox, 4));  // across the face
    EXPECT_FALSE(SweptCircle::OverlapsPolygon({1.25f, 0}, 0.25f, kBox, 4)); // touching
    // The circle overlaps the box's extent on both axes, but the corner is sqrt(0.08) = 0.283
    // away, more than the radius. A test of face distances alone would get this wrong.
    EXPECT_FALSE(SweptCircle::OverlapsPolygon({1.2f, 1.2f}, 0.25f, kBox, 4)); // near the corner only
    EXPECT_TRUE(SweptCircle::OverlapsCircle({0, 0}, 1, {1.9f, 0}, 1));
    EXPECT_FALSE(SweptCircle::OverlapsCircle({0, 0}, 1, {2, 0}, 1));
}

// The angle grows steadily and each corner has one radius, so an outline can be deeply concave but
// can't cross itself, and refusal is never a valid answer. Neighbouring corners stay at least
// about 0.06 apart, even with 30 of them, far beyond welding distance.
TEST(DecomposeRandom, StarOutlinesSplitIntoValidPiecesOfTheSameArea)
{
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> radius(0.3f, 2.0f);
    std::uniform_int_distribution<int> count(3, 30);
    for (int trial = 0; trial < 300; ++trial)
    {
        int n = count(rng);
        // Odd trials run clockwise, so both windings go through the splitter.
        bool clockwise = trial % 2 == 1;
        std::vector<Vec2> outline;
        for (int i = 0; i < n; ++i)
        {
            float a = 2 * kPi * float(i) / float(n) * (clockwise ? -1.0f : 1.0f);
            float r = radius(rng);
            outline.push_back({r * std::cos(a), r * std::sin(a)});
        }
        std::vector<std::vector<Vec2>> pieces;
        std::string why;
        ASSERT_TRUE(CD::Decompose(outline, pieces, &why)) << "trial " << trial << ": " << why;
        for (const auto& p : pieces)
            ASSERT_TRUE(CD::IsValidPiece(p)) << "trial " << trial;
        EXPECT_NEAR(TotalArea(pieces), std::fabs(CD::SignedArea(outline)), 1e-3f) << "trial " << trial;
    }
}
