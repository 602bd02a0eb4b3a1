// The shot ball's own arc, bounces, stop rule, lifetime and hit rules on
// small boards of plain colliders.

#include <cmath>

#include "tests/game_aim/AimFixture.h"

#include "engine/core/Template.h"
#include "engine/core/TweenManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaGlass.h"
#include "game/BrekkaNormal.h"
#include "game/BrekkaTNT.h"
#include "game/BrekkaUnbreak.h"
#include "game/Trajectory.h"

using engine::Vec2;

namespace
{

class BallFlightTest : public AimBoardTest
{
};

TEST_F(BallFlightTest, FreeFlightFollowsTheClosedFormArcFromTheLaunchPoint)
{
    const Vec2 origin{1, -2};
    const Vec2 vel{7, 30};
    Ball* ball = Launch(vel, origin);
    for (int step = 0; step < 40; ++step)
    {
        ball->FixedUpdate();
        // The first step has t = 0: the ball stays at the launch point.
        const float t = kDt * float(step);
        // For example, step 10 has t = 0.2, so x = 1 + 1.4 = 2.4 and y = -2 + 6 - 1.2 = 2.8.
        // Computing from the segment start, not adding up steps, keeps the error from growing.
        const Vec2 want = origin + Vec2{vel.x * t, vel.y * t + 0.5f * kGravity * t * t};
        ASSERT_NEAR(Pos2(ball).x, want.x, 1e-4f) << "step " << step;
        ASSERT_NEAR(Pos2(ball).y, want.y, 1e-4f) << "step " << step;
    }
    EXPECT_FLOAT_EQ(ball->BallPosition().z, Ball::kDepth);
    // The count is one ahead of the last time used: after 40 steps it is 40, while the last
    // position was taken at t = 39 x 0.02 = 0.78.
    EXPECT_EQ(ball->TimeCount(), 40);
}

TEST_F(BallFlightTest, GravityXDoesNotBendTheArc)
{
    // If the sideways part were used, the last step at t = 0.38 would put x near 1.8 instead of 0.
    engine::Physics2D::SetGravity({25, kGravity});
    Ball* ball = Launch({0, 20}, {0, 0});
    for (int i = 0; i < 20; ++i)
        ball->FixedUpdate();
    EXPECT_FLOAT_EQ(Pos2(ball).x, 0.0f);
}

TEST_F(BallFlightTest, WallReflectsTheCurrentVelocityDampedAndRestartsFromTheStepEnd)
{
    Room();
    Ball* ball = Launch({40, 0}, {0, 0});
    Vec2 before = ball->Vel0();
    int steps = 0;
    // Vel0 is the start velocity of the current segment and stays fixed in flight, so a change in
    // it marks the bounce. The cap of 50 keeps a missed wall from looping forever.
    while (ball->Vel0() == before && steps < 50)
    {
        ball->FixedUpdate();
        ++steps;
    }
    ASSERT_LT(steps, 50) << "never bounced";
    // The hit step's t, the count before it was reset.
    const float t = kDt * float(steps - 1);
    // The wall's normal is horizontal, so x is turned round and y keeps its sign; both are scaled
    // by 0.7. That gives -28 for x, and for a hit at t = 0.22 y would be 0.7 x -13.2 = -9.24.
    // Using the launch velocity instead of the current one would leave y at 0.
    EXPECT_NEAR(ball->Vel0().x, -0.7f * 40.0f, 1e-4f);
    EXPECT_NEAR(ball->Vel0().y, 0.7f * (kGravity * t), 1e-3f);
    EXPECT_EQ(ball->ChangePos(), ball->CurPos()); // the new segment starts where the step ended
    // A count of 1 means the next step uses t = 0.02 of the new segment, so the ball does not
    // spend a second step standing at the bounce point.
    EXPECT_EQ(ball->TimeCount(), 1);
    // It flies back inside the room and keeps bouncing without sticking.
    for (int i = 0; i < 30 && !ball->IsRemoved(); ++i)
        ball->FixedUpdate();
    EXPECT_LT(Pos2(ball).x, 9.0f);
}

// The limit is on the length of the velocity, and exactly 1 counts as stopped: (0.6, -0.8) has
// length 1 and stops although neither part reaches 1, while 1.01 flies on.
TEST_F(BallFlightTest, SegmentStartSpeedOfOneOrLessHandsTheBallToThePhysicsEngine)
{
    struct Case
    {
        Vec2 vel;
        bool flies;
    } cases[] = {
        {{0, 1}, false}, {{0.6f, -0.8f}, false}, {{0, 0}, false}, {{0, 1.01f}, true}, {{0, 30}, true}};
    for (const Case& c : cases)
    {
        Ball* ball = Launch(c.vel, {0, 0});
        ball->FixedUpdate();
        EXPECT_EQ(ball->IsBallActive(), c.flies) << c.vel.x << "," << c.vel.y;
        // The stopping step still places the ball; later steps do nothing.
        EXPECT_EQ(ball->TimeCount(), 1);
        ball->FixedUpdate();
        // A flying ball counts its second step; a stopped one returns before counting, so its
        // count stays at 1.
        EXPECT_EQ(ball->TimeCount(), c.flies ? 2 : 1);
        engine::DestroyImmediate(ball->GetGameObject());
    }
}

TEST_F(BallFlightTest, FloorRemovesTheBallWithoutPlacingItAndCountsItOffOnce)
{
    // The floor's top face is at y = -3, close enough for a ball falling at 40 or more to reach it
    // well within the 20 steps.
    Room(9, -3);
    gm().BallCount = 2; // no end flow: the level goes on
    Ball* ball = Launch({0, -40}, {0, 0});
    // Starts the lifetime as well, so that two separate paths could remove this ball and count it
    // off.
    ball->DelayDestoryBall();
    ASSERT_EQ(gm().OnDeskBallCount, 1);
    Vec2 last = Pos2(ball);
    for (int i = 0; i < 20 && !ball->IsRemoved(); ++i)
    {
        // Saved before each step, so after the loop it holds the position from just before the
        // removing step.
        last = Pos2(ball);
        ball->FixedUpdate();
    }
    ASSERT_TRUE(ball->IsRemoved());
    EXPECT_EQ(Pos2(ball), last); // not moved in the removing step
    EXPECT_TRUE(ball->GetGameObject()->IsDestroyed());
    EXPECT_EQ(gm().OnDeskBallCount, 0);
    // The lifetime was killed with it; nothing counts the ball off again.
    for (int i = 0; i < 16; ++i)
        engine::Engine::Instance().Tick(0.25f);
    EXPECT_EQ(gm().OnDeskBallCount, 0);
}

TEST_F(BallFlightTest, LifetimeRemovesTheBallAfterThreeSecondsOfScaledTime)
{
    gm().BallCount = 2;
    engine::GameObject* g = engine::GameObject::Create("Ball");
    // The ball is kinematic and is not launched, which leaves the lifetime as the only thing here
    // that removes it.
    g->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    g->AddComponent<engine::CircleCollider2D>();
    Ball* ball = g->AddComponent<Ball>();
    // The handle reads as empty once the object is gone, where the raw pointer would dangle.
    engine::Handle<engine::GameObject> handle(g);
    ++gm().OnDeskBallCount;
    ball->DelayDestoryBall();
    // Eleven ticks reach 2.75 s, just short of the limit.
    for (int i = 0; i < 11; ++i)
        engine::Engine::Instance().Tick(0.25f);
    EXPECT_TRUE(handle.Get()) << "gone before 3 s";
    engine::Time::SetTimeScale(0);
    // Two more seconds of ticks at time scale 0 add nothing; a timer on unscaled time would end
    // here.
    for (int i = 0; i < 8; ++i)
        engine::Engine::Instance().Tick(0.25f);
    EXPECT_TRUE(handle.Get()) << "scaled time stood still";
    engine::Time::SetTimeScale(1);
    // From 2.75 s two further ticks lead to 3.25 s, past the limit.
    for (int i = 0; i < 2; ++i)
        engine::Engine::Instance().Tick(0.25f);
    EXPECT_FALSE(handle.Get());
    EXPECT_EQ(gm().OnDeskBallCount, 0);
}

TEST_F(BallFlightTest, RemovingTwiceCountsTheBallOffOnce)
{
    gm().BallCount = 2;
    Ball* ball = Launch({0, 10}, {0, 0});
    ball->DestoryAndEffect();
    // The second call must see that the ball is already removed, or the count would go from 0 to
    // -1.
    ball->DestoryAndEffect();
    EXPECT_EQ(gm().OnDeskBallCount, 0);
}

// Each case puts one block in the path of a level shot and checks two separate results: whether
// the ball turns back, and which board action it asks for first. The kind, the layer and the tag
// can each decide the outcome, so the cases vary them.
TEST_F(BallFlightTest, HitRulesByWhatTheCastMeets)
{
    struct Case
    {
        const char* name;
        AimBlockKind kind;
        int layer;
        const char* tag;
        engine::RigidbodyType2D type;
        bool reflects;
        const char* call; // board action asked for, "" for none
    } cases[] = {
        {"glass kind on its own layer", AimBlockKind::Glass, engine::kDefaultLayer, "Block",
         engine::RigidbodyType2D::Kinematic, false, ""},
        {"reward debris", AimBlockKind::Normal, engine::kIgnoreBounceLayer, "Block",
         engine::RigidbodyType2D::Dynamic, false, ""},
        {"unbreakable", AimBlockKind::Unbreakable, engine::kDefaultLayer, "Block",
         engine::RigidbodyType2D::Kinematic, true, ""},
        {"diamond", AimBlockKind::Other, engine::kDefaultLayer, "Block", engine::RigidbodyType2D::Kinematic,
         true, ""},
        {"tnt", AimBlockKind::TNT, engine::kDefaultLayer, "Block", engine::RigidbodyType2D::Kinematic, true,
         "tnt:Target"},
        {"reward", AimBlockKind::None, engine::kDefaultLayer, "BlockBounce",
         engine::RigidbodyType2D::Kinematic, true, "reward:Target"},
        {"another ball's tag", AimBlockKind::None, engine::kDefaultLayer, "Ball",
         engine::RigidbodyType2D::Kinematic, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        env.calls.clear();
        engine::GameObject* target = Block("Target", {5, 0}, c.kind, c.type, c.layer, c.tag);
        Ball* ball = Launch({30, 0}, {0, 0});
        bool bounced = false;
        // Twenty steps are enough to pass the block: the last has t = 0.38 and x = 11.4, while the
        // block ends at 5.5.
        for (int i = 0; i < 20 && !bounced; ++i)
        {
            ball->FixedUpdate();
            // A reflection off the block's left face makes the start velocity negative in x, 30
            // becoming -21; passing through leaves it at 30.
            bounced = ball->Vel0().x < 0;
        }
        EXPECT_EQ(bounced, c.reflects);
        if (*c.call)
        {
            ASSERT_FALSE(env.calls.empty());
            EXPECT_EQ(env.calls.front(), c.call);
        }
        else
        {
            // The message is built only when the check fails, so front() is not called on an empty
            // list.
            EXPECT_TRUE(env.calls.empty()) << env.calls.front();
        }
        engine::DestroyImmediate(ball->GetGameObject());
        engine::DestroyImmediate(target);
        // Drops the destroyed block's address before the next case creates another object.
        env.kinds.clear();
    }
    // Gravity has already given the ball a downward speed when it hits, so a y of 0 shows that the
    // start velocity was passed. Only the reward case writes this field, so it survives the later
    // case.
    EXPECT_EQ(env.rewardVelocity, (Vec2{30, 0})); // the segment's start velocity
}

TEST_F(BallFlightTest, CastNeverSeesGlassOrLooseBlockLayers)
{
    // The kind is Normal, which would reflect the ball and record a drop if the cast met it.
    // Passing x = 6 with no calls therefore shows that the layer alone hides the block.
    for (int layer : {engine::kGlassLayer, engine::kIgnoreBallLayer})
    {
        engine::GameObject* target =
            Block("Target", {5, 0}, AimBlockKind::Normal, engine::RigidbodyType2D::Kinematic, layer);
        Ball* ball = Launch({30, 0}, {0, 0});
        for (int i = 0; i < 20; ++i)
            ball->FixedUpdate();
        EXPECT_GT(Pos2(ball).x, 6.0f) << "layer " << layer;
        EXPECT_TRUE(env.calls.empty());
        engine::DestroyImmediate(ball->GetGameObject());
        engine::DestroyImmediate(target);
    }
}

// Covers what the play type changes when a resting normal block is hit: type 1 drops it, type 2
// sets its force ratio first, and type 3 leaves it in place. The reflection itself is the same in
// all three.
TEST_F(BallFlightTest, RestingNormalBlockIsKnockedLooseByPlayType)
{
    struct Case
    {
        int playType;
        bool loose;
        std::vector<std::string> calls;
    } cases[] = {
        {1, true, {"drop:Target"}},
        {2, true, {"ratio:Target:200", "drop:Target"}},
        {3, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.playType);
        gm().PlayType = c.playType;
        env.calls.clear();
        engine::GameObject* target = Block("Target", {5, 0}, AimBlockKind::Normal);
        auto* body = target->GetComponent<engine::Rigidbody2D>();
        // Starting one unit low lets the arc meet the block's left face near y = -0.2. By then the
        // velocity is about (30, 2), clearly different from the start (30, 10), so the push
        // direction below tells the two apart.
        Ball* ball = Launch({30, 10}, {0, -1});
        for (int i = 0; i < 20 && ball->Vel0().x > 0; ++i)
            ball->FixedUpdate();
        EXPECT_LT(ball->Vel0().x, 0) << "every kind of play reflects off the block";
        // Compares the whole list, so the order counts too: the ratio has to be set before the
        // drop is asked for.
        EXPECT_EQ(env.calls, c.calls);
        EXPECT_EQ(body->BodyType() == engine::RigidbodyType2D::Dynamic, c.loose);
        if (c.loose)
        {
            // Along the segment's start direction, not the current velocity.
            const Vec2 want = Vec2{30, 10}.Normalized() * 25.0f;
            // The start direction scaled to a speed of 25 is about (23.7, 7.9).
            EXPECT_NEAR(body->Velocity().x, want.x, 1e-3f);
            EXPECT_NEAR(body->Velocity().y, want.y, 1e-3f);
            // On this layer the ball's cast no longer meets the block, so a loosened block cannot
            // be hit again.
            EXPECT_EQ(target->Layer(), engine::kIgnoreBallLayer);
        }
        engine::DestroyImmediate(ball->GetGameObject());
        engine::DestroyImmediate(target);
        env.kinds.clear();
    }
}

// Checks mirroring and damping apart from any flight: (3, -4) on a floor mirrors to (3, 4), and
// 0.7 of that is (2.1, 2.8). A zero normal skips the damping as well as the mirroring.
TEST_F(BallFlightTest, ReflectionTable)
{
    struct Case
    {
        Vec2 v, n, want;
    } cases[] = {
        {{10, 0}, {-1, 0}, {-7, 0}},
        {{3, -4}, {0, 1}, {2.1f, 2.8f}},
        {{5, 5}, {0, 0}, {5, 5}}, // no surface: unchanged
    };
    for (const Case& c : cases)
    {
        const Vec2 r = Trajectory::Reflect(c.v, c.n);
        EXPECT_NEAR(r.x, c.want.x, 1e-5f);
        EXPECT_NEAR(r.y, c.want.y, 1e-5f);
    }
}

} // namespace

namespace
{

TEST_F(BallFlightTest, TemplateCarriesWhatTheFlightNeeds)
{
    // The kinds are registered before the template is instantiated, since it is built from them.
    // The radius ratio is also set first, because the new ball takes its scale from it.
    engine::RegisterRenderKinds();
    RegisterAimKinds();
    gm().BallRadiusRatio = 1.2f;
    engine::GameObject* g = engine::Templates::Instantiate(Ball::kTemplatePath);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Tag(), "Ball");
    EXPECT_EQ(g->Layer(), engine::kBallLayer);
    EXPECT_NE(g->GetComponent<engine::Rigidbody2D>(), nullptr);
    EXPECT_NE(g->GetComponent<engine::MeshRenderer>(), nullptr);
    ASSERT_NE(g->GetComponent<Ball>(), nullptr);
    // The collider's world radius is the cast radius, 0.5 x the ratio.
    EXPECT_FLOAT_EQ(g->GetComponent<engine::CircleCollider2D>()->Radius() * g->GetTransform()->LocalScale().x,
                    0.5f * 1.2f);
}

} // namespace

namespace
{

// Runs the same boards against the game's own environment in place of the scripted one, so kinds
// come from real block components and a hit changes real blocks.
class BoardEnvironmentTest : public AimBoardTest
{
protected:
    void SetUp() override
    {
        AimBoardTest::SetUp();
        // Must follow the base SetUp, which installs the scripted environment; installing null
        // makes Current() fall back to the board's own instance.
        AimEnvironment::Install(nullptr); // the board's own
    }
};

TEST_F(BoardEnvironmentTest, KindsComeFromTheBlockComponents)
{
    BoardAimEnvironment& board = BoardAimEnvironment::Instance();
    EXPECT_EQ(&AimEnvironment::Current(), &board);
    struct Case
    {
        BrekkaBlock* block;
        AimBlockKind kind;
    } cases[] = {
        {BrekkaBlock::Create<BrekkaCubeNormal>(nullptr), AimBlockKind::Normal},
        {BrekkaBlock::Create<BrekkaRhombNormal>(nullptr), AimBlockKind::Normal},
        {BrekkaBlock::Create<BrekkaTNT>(nullptr), AimBlockKind::TNT},
        {BrekkaBlock::Create<BrekkaBallGlass>(nullptr), AimBlockKind::Glass},
        {BrekkaBlock::Create<BrekkaSharpUnbreak>(nullptr), AimBlockKind::Unbreakable},
        {BrekkaBlock::Create<BrekkaDiamond>(nullptr), AimBlockKind::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(board.BlockKind(c.block->GetGameObject()), c.kind) << c.block->typeNumber();
    // A plain box carries no block component, so the lookup has to cope with finding none.
    EXPECT_EQ(board.BlockKind(Box("Plain", {0, 0}, {1, 1})), AimBlockKind::None);
}

// Follows a hit all the way through: the ball asks the environment, and the environment acts on
// the block's own component. The recorded strings of the scripted tests are replaced by the state
// the block ends up in.
TEST_F(BoardEnvironmentTest, BallKnocksARealBlockLooseUnderPlayTypeTwo)
{
    gm().PlayType = 2;
    BrekkaCubeNormal* block = BrekkaBlock::Create<BrekkaCubeNormal>(nullptr);
    block->GetTransform()->SetPosition({5, 0, 0});
    Ball* ball = Launch({30, 0}, {0, 0});
    for (int i = 0; i < 20 && ball->Vel0().x > 0; ++i)
        ball->FixedUpdate();
    EXPECT_EQ(block->BlockForceRatio, 200.0f);
    EXPECT_EQ(block->BlockRigidBody->BodyType(), engine::RigidbodyType2D::Dynamic);
    // The block's own drop has run: counted loose once, flashing, its fall under way.
    EXPECT_TRUE(block->IsCountedLoose());
    EXPECT_TRUE(block->IsChangeColor());
    // Exactly 1 shows that the hit counted the block once, even though several calls take part in
    // loosening it.
    EXPECT_EQ(gm().OnDeskBlockCount, 1);
}

} // namespace
