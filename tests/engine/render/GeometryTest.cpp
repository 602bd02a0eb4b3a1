/*
 * Checks the builders that turn sprites, fills and lines into triangles, and the DrawList that
 * gathers such triangles into draw commands. The builders append to a Geometry, which is judged by
 * its area, triangle count, positions and uvs rather than by pixels, so no render device is
 * needed. Shapes use a local space with y up, and AddGeometry takes the transform to the screen.
 * The DrawList tests then cover which triangles are kept, under which clip, and when neighbouring
 * draws merge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/render/Geometry.h"

using namespace engine;

namespace
{

Sprite PlainSprite(float w = 32, float h = 32)
{
    Sprite s;
    s.pixelRect = {0, 0, w, h};
    return s;
}

// Averages the triangle centroids weighted by area. The absolute value makes winding irrelevant,
// and a shape without area gives a default Vec2 instead of a division by zero.
Vec2 Centroid(const Geometry& g)
{
    Vec2 sum;
    float area = 0;
    // Written as i + 2 < size so that an empty list cannot wrap the unsigned subtraction and a
    // trailing partial triangle is skipped.
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3)
    {
        Vec2 a = g.vertices[g.indices[i]].position, b = g.vertices[g.indices[i + 1]].position,
             c = g.vertices[g.indices[i + 2]].position;
        float t = std::fabs(Vec2::Cross(b - a, c - a)) * 0.5f;
        sum += (a + b + c) * (t / 3.0f);
        area += t;
    }
    return area > 0 ? sum / area : Vec2{};
}

} // namespace

// One fill of a 100 by 100 rect and the outcome expected of it.
struct FillCase
{
    const char* name;
    FillMethod method;
    // The meaning depends on the method: 0 and 1 are left and right for horizontal, bottom and top
    // for vertical. For Radial180 and Radial360, 0 is the bottom and 2 the top; for Radial90, 0 is
    // the bottom-left corner.
    int origin;
    float amount;
    bool clockwise;
    // Kept apart from amount because the two differ when the amount is clamped: 1.5 still covers
    // 1.0 of the rect.
    float areaFraction;
    int sideX, sideY; // sign of the filled part's centroid from the centre (0 = not checked)
};

class FillTest : public ::testing::TestWithParam<FillCase>
{
};

TEST_P(FillTest, AreaAndSideOfTheVisiblePart)
{
    const FillCase& c = GetParam();
    Geometry g;
    Rect rect{0, 0, 100, 100};
    BuildFilled(g, PlainSprite(), rect, Color::White(), {c.method, c.origin, c.amount, c.clockwise});
    EXPECT_NEAR(g.Area(), c.areaFraction * 10000, 1.0) << c.name;
    Vec2 centroid = Centroid(g);
    // The comparison below can only give 1 or -1, so a centroid at exactly 50 would count as -1.
    // Cases without a clear side, such as a full or empty rect, pass 0 to skip it.
    if (c.sideX != 0)
    {
        EXPECT_EQ(centroid.x > 50 ? 1 : -1, c.sideX) << c.name;
    }
    if (c.sideY != 0)
    {
        EXPECT_EQ(centroid.y > 50 ? 1 : -1, c.sideY) << c.name;
    }
    for (const auto& v : g.vertices)
    {
        // Everything stays inside the rect, with uvs matching the position.
        EXPECT_GE(v.position.x, -1e-3f);
        EXPECT_LE(v.position.x, 100 + 1e-3f);
        EXPECT_GE(v.position.y, -1e-3f);
        EXPECT_LE(v.position.y, 100 + 1e-3f);
        EXPECT_NEAR(v.uv.x, v.position.x / 100, 1e-4);
        // Local y points up while v grows downwards in the texture, so the bottom edge at y = 0
        // has v = 1.
        EXPECT_NEAR(v.uv.y, 1 - v.position.y / 100, 1e-4);
    }
}

// The radial amounts are ones where angle and area agree on a square. A quarter of Radial360
// sweeps 90 degrees from the middle of a side and covers one quadrant; half of Radial90 sweeps 45
// degrees from a corner and covers the triangle on one side of the diagonal. Clockwise from the
// bottom-left corner, that is the upper-left triangle.
INSTANTIATE_TEST_SUITE_P(
    Methods, FillTest,
    ::testing::Values(FillCase{"horizontal left 0.3", FillMethod::Horizontal, 0, 0.3f, true, 0.3f, -1, 0},
                      FillCase{"horizontal right 0.3", FillMethod::Horizontal, 1, 0.3f, true, 0.3f, 1, 0},
                      FillCase{"vertical bottom 0.6", FillMethod::Vertical, 0, 0.6f, true, 0.6f, 0, -1},
                      FillCase{"vertical top 0.25", FillMethod::Vertical, 1, 0.25f, true, 0.25f, 0, 1},
                      FillCase{"empty", FillMethod::Horizontal, 0, 0.0f, true, 0.0f, 0, 0},
                      FillCase{"over full clamps", FillMethod::Vertical, 0, 1.5f, true, 1.0f, 0, 0},
                      FillCase{"radial90 bottom-left cw half", FillMethod::Radial90, 0, 0.5f, true, 0.5f, -1, 1},
                      FillCase{"radial90 bottom-left ccw half", FillMethod::Radial90, 0, 0.5f, false, 0.5f, 1, -1},
                      FillCase{"radial90 full", FillMethod::Radial90, 2, 1.0f, true, 1.0f, 0, 0},
                      FillCase{"radial180 bottom cw half", FillMethod::Radial180, 0, 0.5f, true, 0.5f, -1, 0},
                      FillCase{"radial180 bottom ccw half", FillMethod::Radial180, 0, 0.5f, false, 0.5f, 1, 0},
                      FillCase{"radial180 top full", FillMethod::Radial180, 2, 1.0f, true, 1.0f, 0, 0},
                      FillCase{"radial360 bottom cw quarter", FillMethod::Radial360, 0, 0.25f, true, 0.25f, -1, -1},
                      FillCase{"radial360 bottom ccw quarter", FillMethod::Radial360, 0, 0.25f, false, 0.25f, 1, -1},
                      FillCase{"radial360 top cw quarter", FillMethod::Radial360, 2, 0.25f, true, 0.25f, 1, 1},
                      FillCase{"radial360 half", FillMethod::Radial360, 0, 0.5f, true, 0.5f, -1, 0},
                      FillCase{"radial360 three quarters", FillMethod::Radial360, 1, 0.75f, true, 0.75f, 0, 0},
                      FillCase{"radial360 full", FillMethod::Radial360, 3, 1.0f, false, 1.0f, 0, 0}));

TEST(Geometry, RadialFillGrowsMonotonically)
{
    // Starts below zero so that the empty first step passes.
    float previous = -1;
    for (int i = 0; i <= 20; ++i)
    {
        Geometry g;
        BuildFilled(g, PlainSprite(), {0, 0, 80, 120}, Color::White(), {FillMethod::Radial360, 0, i / 20.0f, true});
        // Between whole quadrants area is not proportional to angle, so only the growth is
        // checked, with a little slack for rounding.
        EXPECT_GE(g.Area(), previous - 1e-3f);
        previous = g.Area();
    }
    EXPECT_NEAR(previous, 80 * 120, 0.5);
}

TEST(Geometry, SlicedKeepsCornersAndStretchesTheRest)
{
    Sprite s = PlainSprite();
    s.border = {8, 8, 8, 8};
    Geometry g;
    BuildSliced(g, s, {0, 0, 100, 60}, Color::White());
    // Three by three patches with two triangles each.
    EXPECT_EQ(g.TriangleCount(), 18u);
    EXPECT_NEAR(g.Area(), 6000, 1e-2);
    std::set<float> xs, ys;
    for (const auto& v : g.vertices)
    {
        xs.insert(v.position.x);
        ys.insert(v.position.y);
        // The corner patch maps the sprite's border pixels one to one.
        if (v.position.x == 8 && v.position.y == 8)
        {
            EXPECT_FLOAT_EQ(v.uv.x, 8.0f / 32);
            EXPECT_FLOAT_EQ(v.uv.y, 1 - 8.0f / 32);
        }
    }
    // Exact floats are compared on purpose: neighbouring patches must share the same edge values,
    // and a rounding difference would show up as a fifth entry. The inner lines lie 8 in from each
    // side, at 8 and 100 - 8 = 92.
    EXPECT_EQ(xs, (std::set<float>{0, 8, 92, 100}));
    EXPECT_EQ(ys, (std::set<float>{0, 8, 52, 60}));

    Geometry hollow;
    // The last argument leaves out the centre patch, which is 100 - 16 = 84 wide and 60 - 16 = 44
    // high, so two triangles fewer remain.
    BuildSliced(hollow, s, {0, 0, 100, 60}, Color::White(), false);
    EXPECT_EQ(hollow.TriangleCount(), 16u);
    EXPECT_NEAR(hollow.Area(), 6000 - 84 * 44, 1e-2);
}

TEST(Geometry, SlicedSmallerThanItsBordersShrinksThem)
{
    Sprite s = PlainSprite();
    // A border of 12 cannot fit into a rect 8 units across. The borders have to shrink together,
    // or patches would overlap and push the area above 64.
    s.border = {12, 4, 4, 12};
    Geometry g;
    BuildSliced(g, s, {0, 0, 8, 8}, Color::White());
    EXPECT_NEAR(g.Area(), 64, 1e-3);
    for (const auto& v : g.vertices)
    {
        EXPECT_GE(v.position.x, 0);
        EXPECT_LE(v.position.x, 8);
    }
}

TEST(Geometry, TiledRepeatsAndCutsTheLastTile)
{
    Sprite s = PlainSprite(10, 10);
    Geometry g;
    BuildTiled(g, s, {0, 0, 25, 10}, Color::White());
    // 25 / 10 is two and a half tiles, so three quads, the last one 5 wide and ending at u = 0.5.
    EXPECT_EQ(g.TriangleCount(), 6u);
    EXPECT_NEAR(g.Area(), 250, 1e-3);
    float maxU = 0;
    for (const auto& v : g.vertices)
        if (v.position.x == 25)
            maxU = std::max(maxU, v.uv.x);
    EXPECT_FLOAT_EQ(maxU, 0.5f);
}

TEST(Geometry, LineHasWidthColoursAndRepeatingTexture)
{
    LinePoint pts[] = {{{0, 0}, Color(1, 0, 0)}, {{6, 0}, Color(0, 1, 0)}, {{10, 0}, Color(0, 0, 1)}};
    Geometry g;
    BuildLine(g, pts, 4);
    EXPECT_NEAR(g.Area(), 40, 1e-3);
    EXPECT_EQ(g.vertices.front().color, (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(g.vertices.back().color, (Rgba8{0, 0, 255, 255}));

    Geometry tiled;
    BuildLine(tiled, pts, 4, 4.0f);
    EXPECT_NEAR(tiled.Area(), 40, 1e-3);
    // Pieces at u boundaries 4 and 8 plus the point at 6: four quads.
    EXPECT_EQ(tiled.TriangleCount(), 8u);
    for (const auto& v : tiled.vertices)
    {
        // u starts again at each cut, so the texture needs no wrap mode: the piece from 4 to 6
        // runs from u = 0 to 0.5.
        EXPECT_GE(v.uv.x, 0);
        EXPECT_LE(v.uv.x, 1);
    }

    // A right-angle turn keeps its width along both legs.
    LinePoint corner[] = {{{0, 0}}, {{10, 0}}, {{10, 10}}};
    Geometry bent;
    BuildLine(bent, corner, 2);
    // 20 units of centre line times a width of 2; a line pinched at the corner would fall short of
    // this.
    EXPECT_NEAR(bent.Area(), 40, 0.5);

    Geometry degenerate;
    // Two equal points give no direction to widen the line in, so nothing may be emitted.
    LinePoint same[] = {{{1, 1}}, {{1, 1}}};
    BuildLine(degenerate, same, 3);
    EXPECT_TRUE(degenerate.indices.empty());
}

TEST(Geometry, AffineMapsLocalYUpToScreen)
{
    // The right-hand factor applies first: (10, 0) turns to (0, 10), then the flip about (100,
    // 500) gives (100, 490).
    Affine2D m = Affine2D::YUpToScreen({100, 500}) * Affine2D::Rotate(90);
    Vec2 p = m.Apply({10, 0});
    EXPECT_NEAR(p.x, 100, 1e-4);
    EXPECT_NEAR(p.y, 490, 1e-4); // rotated to +y, which is up on screen
}

TEST(DrawList, NestedClipsIntersectAndEmptyClipsDrawNothing)
{
    DrawList list;
    Geometry quad;
    BuildRect(quad, {0, 0, 10, 10}, Color::White());
    list.PushClip({0, 0, 100, 100});
    list.PushClip({50, 20, 100, 30});
    ASSERT_TRUE(list.CurrentClip());
    // The second clip spans x 50 to 150 and y 20 to 50; cutting x at 100 leaves 50 by 30.
    EXPECT_EQ(*list.CurrentClip(), (PixelRect{50, 20, 50, 30}));
    // The quad lies wholly outside this clip and is recorded all the same; only an empty clip
    // drops geometry.
    AddGeometry(list, nullptr, BlendMode::Alpha, quad, Affine2D::Identity());
    list.PushClip({0, 0, 10, 10}); // disjoint from the current clip
    // An empty clip is still a clip. Having none at all means unclipped drawing, so the two states
    // must not be mixed up.
    EXPECT_TRUE(list.CurrentClip()->Empty());
    AddGeometry(list, nullptr, BlendMode::Alpha, quad, Affine2D::Identity());
    list.PopClip();
    list.PopClip();
    list.PopClip();
    EXPECT_FALSE(list.CurrentClip());
    AddGeometry(list, nullptr, BlendMode::Alpha, quad, Affine2D::Identity());
    AddGeometry(list, nullptr, BlendMode::Alpha, quad, Affine2D::Identity());
    ASSERT_EQ(list.Commands().size(), 2u);
    EXPECT_EQ(list.Commands()[0].clip, (PixelRect{50, 20, 50, 30}));
    EXPECT_FALSE(list.Commands()[1].clip);
    EXPECT_EQ(list.Commands()[1].indexCount, 12u); // the two unclipped quads merged
    // Three quads of two triangles; the one added under the empty clip is not counted.
    EXPECT_EQ(list.TriangleCount(), 6u);
}

TEST(DrawList, OutOfRangeIndicesNeverReachOtherVertices)
{
    DrawList list;
    Vertex v[3] = {{{0, 0}, {}, {}}, {{1, 0}, {}, {}}, {{0, 1}, {}, {}}};
    // Three groups: a valid triangle, one naming vertex 7 of only 3, and two leftover indices.
    int idx[] = {0, 1, 2, 0, 1, 7, 2, 1};
    list.AddTriangles(nullptr, BlendMode::Alpha, v, idx);
    // The triangle naming a missing vertex and the incomplete one are dropped.
    ASSERT_EQ(list.Indices().size(), 3u);
    for (int i : list.Indices())
        EXPECT_LT(i, 3);
}

// Triangles of zero alpha at every corner are left out where blending makes
// them invisible, and kept where the blend writes them anyway.
TEST(DrawList, FullyTransparentTrianglesAreDroppedOnlyWhereTheyChangeNothing)
{
    struct Case
    {
        BlendMode blend;
        uint8_t alpha[3];
        size_t indices;
    };
    // One corner with an alpha of 1 is enough to keep a triangle, since interpolation gives its
    // inside some alpha too.
    const Case cases[] = {
        {BlendMode::Alpha, {0, 0, 0}, 0},      {BlendMode::Additive, {0, 0, 0}, 0},
        {BlendMode::Alpha, {0, 0, 1}, 3},      {BlendMode::None, {0, 0, 0}, 3},
        {BlendMode::Multiply, {0, 0, 0}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.blend));
        DrawList list;
        Vertex v[3] = {{{0, 0}, {}, {}}, {{10, 0}, {}, {}}, {{0, 10}, {}, {}}};
        for (int i = 0; i < 3; ++i)
            v[i].color.a = c.alpha[i];
        int idx[] = {0, 1, 2};
        list.AddTriangles(nullptr, c.blend, v, idx);
        EXPECT_EQ(list.Indices().size(), c.indices);
    }
}
