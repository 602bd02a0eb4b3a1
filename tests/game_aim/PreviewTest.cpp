// The aiming maths and the dotted trajectory preview, checked against the
// flying ball on the same boards.

#include "tests/game_aim/AimFixture.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIKinds.h"
#include "game/Trajectory.h"

using engine::Vec2;
using Trajectory::AimSettings;

namespace
{

class PreviewTest : public AimBoardTest
{
protected:
    Trajectory::Preview Preview(Vec2 vel, Vec2 origin, int count = 100)
    {
        Trajectory::PreviewInput in;
        in.startVelocity = vel;
        in.origin = origin;
        in.radius = 0.5f;
        in.gravityY = Trajectory::GravityY();
        in.dt = kDt;
        in.lineDotCount = count;
        return Trajectory::CalculateTrajectory(in, env);
    }
};

TEST_F(PreviewTest, PreviewAndFlyingBallAgreeStepForStepThroughWallBounces)
{
    Room(6, -10, 30);
    const Vec2 origin{0, -8};
    const Vec2 vel{45, 40};
    const Trajectory::Preview preview = Preview(vel, origin);
    ASSERT_GE(preview.points.size(), 30u);
    EXPECT_EQ(preview.points[0], origin);
    EXPECT_EQ(preview.points[1], origin);

    Ball* ball = Launch(vel, origin);
    int wallBounces = 0;
    Vec2 lastVel = ball->Vel0();
    // Dot i + 1 is where the ball stands after step i.
    for (size_t i = 0; i + 1 < preview.points.size(); ++i)
    {
        ball->FixedUpdate();
        ASSERT_FALSE(ball->IsRemoved()) << "step " << i;
        ASSERT_NEAR(Pos2(ball).x, preview.points[i + 1].x, 1e-4f) << "step " << i;
        ASSERT_NEAR(Pos2(ball).y, preview.points[i + 1].y, 1e-4f) << "step " << i;
        if (!(ball->Vel0() == lastVel))
            ++wallBounces;
        lastVel = ball->Vel0();
    }
    EXPECT_GE(wallBounces, 2);
}

TEST_F(PreviewTest, GameInputTakesTheBallRadiusGravityAndStep)
{
    gm().BallRadiusRatio = 1.4f;
    engine::Physics2D::SetGravity({3, -110});
    Ball* held = Launch({0, 0}, {0, 0});
    held->HitCount = 4;
    const Trajectory::PreviewInput in = Trajectory::PreviewInput::ForGame({1, 2}, {3, 4}, held);
    EXPECT_FLOAT_EQ(in.radius, 0.7f);
    EXPECT_FLOAT_EQ(in.gravityY, -110.0f);
    EXPECT_FLOAT_EQ(in.dt, kDt);
    Trajectory::CalculateTrajectory(in, env);
    EXPECT_EQ(held->HitCount, 0);
}

TEST_F(PreviewTest, LineEndsAtTheFloorWithoutABounce)
{
    Room(9, -3);
    const Trajectory::Preview preview = Preview({0, -30}, {0, 0});
    ASSERT_FALSE(preview.points.empty());
    EXPECT_LT(preview.points.size(), 10u);
    EXPECT_FALSE(preview.endsOnTarget);
    for (const Vec2& p : preview.points)
        EXPECT_GT(p.y, -3.0f);
}

TEST_F(PreviewTest, RestingBlocksAndTheRewardStopTheLineGreenOthersBounceOrPass)
{
    struct Case
    {
        const char* name;
        AimBlockKind kind;
        engine::RigidbodyType2D type;
        const char* tag;
        bool green;
        bool bounces;
    } cases[] = {
        {"resting normal", AimBlockKind::Normal, engine::RigidbodyType2D::Kinematic, "Block", true, true},
        {"resting tnt", AimBlockKind::TNT, engine::RigidbodyType2D::Kinematic, "Block", true, true},
        {"reward", AimBlockKind::None, engine::RigidbodyType2D::Dynamic, "BlockBounce", true, true},
        {"unbreakable", AimBlockKind::Unbreakable, engine::RigidbodyType2D::Kinematic, "Block", false, true},
        {"falling normal", AimBlockKind::Normal, engine::RigidbodyType2D::Dynamic, "Block", false, false},
        {"glass kind", AimBlockKind::Glass, engine::RigidbodyType2D::Kinematic, "Block", false, false},
        {"plain body", AimBlockKind::None, engine::RigidbodyType2D::Kinematic, "Untagged", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine::GameObject* target = Block("Target", {5, 0}, c.kind, c.type, engine::kDefaultLayer, c.tag);
        const Trajectory::Preview preview = Preview({30, 0}, {0, 0}, 40);
        EXPECT_EQ(preview.endsOnTarget, c.green);
        EXPECT_EQ(preview.lineColor == (engine::Color{0, 1, 0, 1}), c.green);
        float maxX = 0;
        for (const Vec2& p : preview.points)
            maxX = std::max(maxX, p.x);
        // Nothing beyond the block's face when the line bounced there.
        EXPECT_EQ(maxX < 5.0f, c.bounces) << maxX;
        if (c.green)
        {
            // Ends with the midpoint of the last step and the step's end (x
            // moves 30 x dt per step).
            const size_t n = preview.points.size();
            ASSERT_GE(n, 3u);
            const Vec2 mid = preview.points[n - 2];
            const Vec2 end = preview.points[n - 1];
            EXPECT_NEAR(mid.x, end.x - 30.0f * kDt / 2, 1e-4f);
            EXPECT_NEAR(end.x - preview.points[n - 3].x, 2 * 30.0f * kDt, 1e-4f);
        }
        else if (c.bounces)
        {
            EXPECT_EQ(preview.points.size(), 40u);
        }
        engine::DestroyImmediate(target);
        env.kinds.clear();
    }
}

TEST_F(PreviewTest, WeakPullsDrawAFaintLine)
{
    struct Case
    {
        float speed;
        float alpha;
    } cases[] = {{0, 0}, {15, 0.025f}, {30, 0.05f}, {30.5f, 0.5f}, {70, 0.5f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Preview({0, c.speed}, {0, 0}, 5).lineColor.a, c.alpha, 1e-6f) << c.speed;
    // No pull: the line just drops from the launch point.
    for (const Vec2& p : Preview({0, 0}, {2, 3}).points)
        EXPECT_EQ(p.x, 2.0f);
}

TEST_F(PreviewTest, HoldsAtMostTheDotCount)
{
    Room(6, -100, 100);
    EXPECT_EQ(Preview({20, 20}, {0, 0}).points.size(), 100u);
    // A green end on the last sample stays within the count.
    for (int count = 1; count < 20; ++count)
    {
        engine::GameObject* target = Block("Target", {5, 0}, AimBlockKind::Normal);
        EXPECT_LE(Preview({30, 0}, {0, 0}, count).points.size(), size_t(count));
        engine::DestroyImmediate(target);
    }
}

TEST_F(PreviewTest, PullFromDragIsScaledClampedAndHeldDownward)
{
    const AimSettings s = AimSettings::ForPlayType(2, 1.0f);
    struct Case
    {
        Vec2 drag; // world units from the touch-down point
        Vec2 pull;
    } cases[] = {
        {{0, 0}, {0, -20}},
        {{0, 0.05f}, {0, -20}},     // straight up
        {{0.1f, 0.05f}, {30, -20}}, // up and aside keeps x
        {{0, -0.2f}, {0, -60}},     // straight down
        {{0, -1}, {0, -105}},       // clamped to the longest pull
        {{1, -1}, {74.246212f, -74.246212f}},
        {{-1, 0}, {-105, -20}}, // clamped first, then held down
    };
    for (const Case& c : cases)
    {
        const Vec2 p = Trajectory::PullFromDrag({1, 1}, Vec2{1, 1} + c.drag, s);
        EXPECT_NEAR(p.x, c.pull.x, 1e-3f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(p.y, c.pull.y, 1e-3f) << c.drag.x << "," << c.drag.y;
    }
}

TEST_F(PreviewTest, ShotThresholdAndLaunchSpeedByPlayType)
{
    const AimSettings s1 = AimSettings::ForPlayType(1, 1.0f);
    const AimSettings s2 = AimSettings::ForPlayType(2, 1.0f);
    EXPECT_FALSE(Trajectory::IsShot({0, -30}, s1));
    EXPECT_TRUE(Trajectory::IsShot({0, -30.01f}, s1));
    EXPECT_FALSE(Trajectory::IsShot({0, -20}, s1));
    EXPECT_TRUE(Trajectory::IsShot({30, -20}, s1)); // length 36
    // The strongest pull: 105 / 1.5 = 70 under play type 1, 105 / 1.1 under 2.
    EXPECT_NEAR(Trajectory::LaunchVelocity({0, -105}, s1).y, 70.0f, 1e-4f);
    EXPECT_NEAR(Trajectory::LaunchVelocity({0, -105}, s2).y, 105.0f / 1.1f, 1e-4f);
    EXPECT_NEAR(Trajectory::LaunchVelocity({60, -80}, s1).x, -40.0f, 1e-4f);
    // The drag ratio scales the longest pull.
    EXPECT_NEAR(AimSettings::ForPlayType(1, 1.5f).maxTouchOffsetDistance, 157.5f, 1e-4f);
}

TEST_F(PreviewTest, ReleaseUsesTheLastStepsVelocityOrTheFinalPullWithoutOne)
{
    Trajectory::AimState aim(AimSettings::ForPlayType(1, 1.0f));
    // A release before any physics step takes the final pull, not an
    // earlier touch's velocity.
    aim.Begin({0, 0});
    aim.Drag({0, -0.3f});
    aim.FixedStep();
    aim.End();
    aim.Begin({0, 0});
    aim.Drag({0, -0.2f}); // pull (0, -60)
    Trajectory::AimState::Release r = aim.End();
    EXPECT_TRUE(r.shoot);
    EXPECT_NEAR(r.velocity.y, 40.0f, 1e-4f);
    EXPECT_EQ(aim.TouchOffset(), (Vec2{}));

    // Otherwise the velocity is that of the last step before the release.
    aim.Begin({0, 0});
    aim.Drag({0, -0.2f});
    aim.FixedStep();
    aim.Drag({0, -0.3f}); // moved after the last step
    r = aim.End();
    EXPECT_NEAR(r.velocity.y, 40.0f, 1e-4f);

    // A tap without a drag does not shoot.
    aim.Begin({0, 0});
    aim.FixedStep();
    EXPECT_FALSE(aim.End().shoot);
}

} // namespace

namespace
{

TEST_F(PreviewTest, DotTemplateIsAnUntouchableImage)
{
    engine::UIKinds::RegisterAll();
    engine::GameObject* dot = engine::Templates::Instantiate("UI/Prefabs/GameScene/LineDot");
    ASSERT_NE(dot, nullptr);
    ASSERT_NE(dot->GetRectTransform(), nullptr);
    auto* image = dot->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->raycastTarget);
}

} // namespace
