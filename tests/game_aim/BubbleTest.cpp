// The stretchy aiming bubble: its outline, the mesh built from it and the
// components that feed and rebuild it.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "game/BubbleShoot.h"
#include "game/DynamicBubble.h"
#include "game/DynamicBubbleHelper.h"
#include "game/DynamicBubbleUGUI.h"

using engine::Vec2;
using engine::Vec3;

namespace
{

// Twice the signed area of triangle abc in the xy plane: positive when the corners run
// counter-clockwise, negative when clockwise, and 0 when they lie on one line.
float Cross(const Vec3& a, const Vec3& b, const Vec3& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// With no pull the head and the ball coincide, so all 28 points lie at distance 32 from the
// centre. The indices checked below fix the layout: the head arc fills 0 to 6, the neck point is 7
// and the ball arc starts at 8.
TEST(BubbleOutline, ZeroPullIsOneCircleWithTheTopPointRepeated)
{
    const std::vector<Vec3> pts = DynamicBubbleHelper::Outline({0, 0}, 32);
    ASSERT_EQ(pts.size(), 28u);
    for (const Vec3& p : pts)
        EXPECT_NEAR(std::hypot(p.x, p.y), 32.0f, 1e-3f);
    EXPECT_NEAR(pts[6].x, 0, 1e-3f); // head arc ends at the top
    EXPECT_NEAR(pts[7].x, 0, 1e-6f); // the neck point (0, size)
    EXPECT_NEAR(pts[7].y, 32, 1e-6f);
    EXPECT_NEAR(pts[8].y, 32, 1e-3f); // the ball arc starts there again
}

TEST(BubbleOutline, NeckSeparatesOnceHeadAndBallNoLongerOverlap)
{
    struct Case
    {
        float d;
        // The split comes at 32 x 1.618 = 51.78, which is why 51.7 still has 28 points and 51.8
        // has 30: each side of the neck then has two points instead of one.
        size_t count;
    } cases[] = {{10, 28}, {32, 28}, {51.7f, 28}, {51.8f, 30}, {100, 30}, {300, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(DynamicBubbleHelper::Outline({c.d, 0}, 32).size(), c.count) << c.d;

    // At a + size (head a = size / d x size, so d = size x golden ratio) the
    // neck stretches with k = 1: both neck points sit at x = a = d - size.
    const float d = 32.0f * (1.0f + std::sqrt(5.0f)) / 2.0f + 1e-3f;
    const std::vector<Vec3> pts = DynamicBubbleHelper::Outline({d, 0}, 32);
    ASSERT_EQ(pts.size(), 30u);
    // The tiny amount added to d puts it just past the split, where both neck points of one side
    // still share x = 19.78.
    EXPECT_NEAR(pts[7].x, d - 32.0f, 1e-2f);
    EXPECT_NEAR(pts[8].x, d - 32.0f, 1e-2f);
    EXPECT_NEAR(pts[7].y, 4.8f, 1e-4f);
    // Far pulls shrink the head to half the ball.
    const std::vector<Vec3> far = DynamicBubbleHelper::Outline({200, 0}, 32);
    // By the formula above the head would be 32 / 200 x 32 = 5.12, so the half size of 16 acts as
    // a lower limit. The head is centred on the origin, which puts its first point at -16; the
    // ball's far end is at 200 + 32 = 232.
    EXPECT_NEAR(far[0].x, -16.0f, 1e-4f);
    EXPECT_NEAR(far[15].x, 232.0f, 1e-4f); // the ball's far end on the axis
}

// Checks the filled mesh by its geometry instead of by stored vertices, so it holds for any way of
// cutting the outline into triangles. The pulls cover straight, slanted, short and long ones, with
// the neck both merged and split.
TEST(BubbleMesh, ShapeForSeveralPulls)
{
    const Vec2 offsets[] = {{0, -40}, {30, -20}, {-50, -60}, {0, -105}, {74, -74}, {-105, -20}};
    for (const Vec2 off : offsets)
    {
        SCOPED_TRACE(std::to_string(off.x) + "," + std::to_string(off.y));
        engine::Mesh mesh;
        mesh.positions.assign(3, Vec3{}); // cleared first
        DynamicBubbleHelper::RebuildMesh(mesh, off, 32, engine::Color{1, 0, 0, 1});
        const size_t corners = DynamicBubbleHelper::Outline(off, 32).size();
        const size_t n = mesh.positions.size();
        // Every corner becomes a five-point arc; arcs that meet share the
        // meeting point once.
        EXPECT_GE(n, corners * 4);
        // With 28 corners the count must lie from 112 to 139. Reaching 140 would mean that no arcs
        // shared their meeting point.
        EXPECT_LT(n, corners * 5);
        for (size_t i = 0; i < n; ++i)
            EXPECT_FALSE(mesh.positions[i] == mesh.positions[(i + 1) % n]) << "repeated point " << i;
        // A simple polygon with n corners is cut into n - 2 triangles, so 120 points need 118
        // triangles and 354 indices.
        ASSERT_EQ(mesh.indices.size(), 3 * (n - 2));
        ASSERT_EQ(mesh.colors.size(), n);
        ASSERT_EQ(mesh.uvs.size(), n);
        EXPECT_EQ(mesh.colors[0], (engine::Color{1, 0, 0, 1}));

        // One winding for every triangle, none degenerate, and together they
        // cover the outline's area.
        double area = 0, outline = 0;
        std::vector<bool> signs;
        for (size_t i = 0; i < mesh.indices.size(); i += 3)
        {
            const float c =
                Cross(mesh.positions[size_t(mesh.indices[i])], mesh.positions[size_t(mesh.indices[i + 1])],
                      mesh.positions[size_t(mesh.indices[i + 2])]);
            EXPECT_GT(std::fabs(c), 1e-3f) << "degenerate triangle " << i / 3;
            area += c;
            signs.push_back(c > 0);
        }
        for (size_t i = 0; i < n; ++i)
        {
            const Vec3& a = mesh.positions[i];
            const Vec3& b = mesh.positions[(i + 1) % n];
            // The shoelace sum over the closed outline; the wrap with % n brings in the edge from
            // the last point back to the first.
            outline += a.x * b.y - b.x * a.y;
        }
        EXPECT_LT(outline, 0) << "the outline runs clockwise";
        for (size_t i = 0; i < signs.size(); ++i)
            EXPECT_EQ(signs[i], outline > 0) << "triangle " << i;
        // Equal areas together with a single winding rule out both gaps and overlaps: a gap would
        // make the triangle sum too small, and an overlap would make it too large.
        EXPECT_NEAR(std::fabs(area), std::fabs(outline), std::fabs(outline) * 1e-3);

        // The ball end points along the pull.
        Vec3 farthest{};
        // The head is centred on the origin, so the point farthest from it is the ball's far end,
        // and its direction must match the pull.
        for (const Vec3& p : mesh.positions)
            if (std::hypot(p.x, p.y) > std::hypot(farthest.x, farthest.y))
                farthest = p;
        const Vec2 dir = off.Normalized();
        const float len = std::hypot(farthest.x, farthest.y);
        EXPECT_NEAR(farthest.x / len, dir.x, 0.02f);
        EXPECT_NEAR(farthest.y / len, dir.y, 0.02f);
    }
}

// Resets the engine on both sides of each test, so objects and running tweens do not leak into the
// next one.
class BubbleComponents : public ::testing::Test
{
protected:
    void SetUp() override { engine::Engine::Instance().ResetForTests(); }
    void TearDown() override { engine::Engine::Instance().ResetForTests(); }
};

TEST_F(BubbleComponents, ShooterFeedsTheBubbleEveryFrameAndSpringsBack)
{
    engine::GameObject* g = engine::GameObject::Create("BubbleShoot");
    auto* filter = g->AddComponent<engine::MeshFilter>();
    auto* bubble = g->AddComponent<DynamicBubble>();
    auto* shoot = g->AddComponent<BubbleShoot>();
    // The filter holds the bubble's own mesh, not a copy, so a rebuild in place is what gets
    // drawn.
    EXPECT_EQ(filter->sharedMesh.get(), bubble->GetMesh());
    shoot->size = 20;
    shoot->offset = {0, -60};
    // One frame has to carry the values from the shooter to the bubble and rebuild the mesh,
    // leaving nothing dirty.
    engine::Engine::Instance().RunFrames(1);
    EXPECT_EQ(shoot->Bubble(), bubble);
    EXPECT_FALSE(bubble->IsDirty());
    const size_t built = bubble->GetMesh()->VertexCount();
    // A pull of 60 at size 20 is 3 times the size, past the split at 1.618, so the outline has 30
    // corners and the mesh at least 30 x 4 = 120 points.
    EXPECT_GE(built, 120u);

    // The same values set again still rebuild after the frame.
    const_cast<engine::Mesh*>(bubble->GetMesh())->positions.clear();
    engine::Engine::Instance().RunFrames(1);
    // Emptying the positions by hand does not mark the bubble dirty, so the points come back only
    // if setting equal values asks for a rebuild. An early return on unchanged values would fail
    // here.
    EXPECT_EQ(bubble->GetMesh()->VertexCount(), built);

    shoot->ResumeOffset();
    bool overshot = false;
    for (int i = 0; i < 12; ++i) // 0.2 s
    {
        engine::Engine::Instance().RunFrames(1);
        // The pull starts at y = -60, so a positive y at any frame means the spring went past its
        // rest position.
        overshot = overshot || shoot->offset.y > 0;
    }
    EXPECT_TRUE(overshot);
    // Compared exactly: the spring has to finish on zero itself, not merely close to it, and the
    // bubble must have received that last value.
    EXPECT_EQ(shoot->offset, (Vec2{}));
    EXPECT_EQ(bubble->offset(), (Vec2{}));
}

TEST_F(BubbleComponents, UiBubbleTintsMovesTheBallAndFadesTheGlowWithThePull)
{
    engine::GameObject* g = engine::GameObject::CreateUI("BubbleShoot");
    // No reference to these two children is passed to the bubble, yet it has to move one and fade
    // the other.
    engine::GameObject* ready = engine::GameObject::CreateUI("BallReady", g->GetTransform());
    engine::GameObject* glow = engine::GameObject::CreateUI("BallBounceBg", g->GetTransform());
    auto* group = glow->AddComponent<engine::CanvasGroup>();
    auto* bubble = g->AddComponent<DynamicBubbleUGUI>();
    EXPECT_FALSE(bubble->raycastTarget);

    struct Case
    {
        Vec2 offset;
        // The values follow the longer axis of the pull, not its length. For (-20, -70) that is
        // 70: the tint goes 70 / 100 of the way, so red is 0.96 + 0.7 x 0.045 = 0.9915 and alpha
        // is 1 + 70. It runs on past 100 without a stop.
        engine::Color tint;  // before clamping
        // Each channel is limited to 1, multiplied by 255 and rounded: 0.9915 gives 253, and 1.42
        // gives 255.
        engine::Rgba8 drawn; // vertex colour
        // Alpha is the longer axis / 140 and scale is the longer axis / 70, so an axis of 70 gives
        // 0.5 and 1, and 140 gives 1 and 2.
        float glowAlpha, glowScale;
    } cases[] = {
        {{0, 0}, {0.96f, 0.9f, 0.37f, 1}, {245, 230, 94, 255}, 0, 0},
        {{-20, -70}, {0.9915f, 0.97f, 0.895f, 71}, {253, 247, 228, 255}, 0.5f, 1},
        {{0, -100}, {1.005f, 1.0f, 1.12f, 101}, {255, 255, 255, 255}, 100.0f / 140, 100.0f / 70},
        {{140, -20}, {1.023f, 1.04f, 1.42f, 141}, {255, 255, 255, 255}, 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.offset.x) + "," + std::to_string(c.offset.y));
        // The same bubble serves all cases, so each one also checks that new values replace the
        // old tint, position and glow.
        bubble->offset(c.offset);
        bubble->size(20);
        engine::Engine::Instance().RunFrames(1);
        EXPECT_FALSE(bubble->IsDirty());
        // CurColor keeps the unclamped tint, so values above 1 are expected here; the limit
        // applies only to the vertex colours checked below.
        EXPECT_NEAR(bubble->CurColor.r, c.tint.r, 1e-4f);
        EXPECT_NEAR(bubble->CurColor.g, c.tint.g, 1e-4f);
        EXPECT_NEAR(bubble->CurColor.b, c.tint.b, 1e-4f);
        EXPECT_NEAR(bubble->CurColor.a, c.tint.a, 1e-4f);
        EXPECT_EQ(ready->GetRectTransform()->AnchoredPosition(), c.offset);
        EXPECT_NEAR(group->alpha, c.glowAlpha, 1e-5f);
        EXPECT_NEAR(glow->GetTransform()->LocalScale().x, c.glowScale, 1e-5f);

        engine::Geometry geometry;
        engine::TexturePtr texture;
        bubble->PopulateMesh(geometry, texture);
        // No texture is handed out, so the bubble is drawn from its vertex colours alone.
        EXPECT_EQ(texture, nullptr);
        ASSERT_FALSE(geometry.vertices.empty());
        EXPECT_EQ(geometry.vertices.size(), bubble->WorkMesh().positions.size());
        EXPECT_EQ(geometry.vertices[0].color, c.drawn);
        // The drawn geometry keeps the same relation as the mesh, n - 2 triangles for n vertices,
        // so no vertex is split or merged on the way to the UI.
        EXPECT_EQ(geometry.indices.size(), 3 * (geometry.vertices.size() - 2));
    }
}

} // namespace
