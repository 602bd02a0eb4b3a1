// The physics world: layers and the matrix on real bodies, contact and
// trigger events after the step, deferred changes from handlers, polygon
// colliders, the distance joint and the queries.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace
{

// Builds small scenes in a real physics world, advances them in fixed steps and checks where
// bodies end up and which events arrive. A step only queues events; they reach a handler when
// DispatchEvents is called, and handlers may change or destroy bodies at that point. Most scenes
// go through the fixture, which makes bodies with one collider and pairs each step with a
// dispatch. Tests that look at the queue itself call Step directly. With this step length, 50
// steps are one second, and the expected heights and speeds follow from that and a gravity of 10.
constexpr float kDt = 0.02f;

// These outlines fit a unit square around the origin and run counter-clockwise, so a scale factor
// is also the size of the shape.
const std::vector<Vec2> kTriangle = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
const std::vector<Vec2> kSharp = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}};
const std::vector<Vec2> kRhomb = {{-0.5f, 0}, {0, -0.5f}, {0.5f, 0}, {0, 0.5f}};

ColliderDef Box(Vec2 size, int layer = kDefaultLayer)
{
    ColliderDef d;
    d.shape = ColliderShape::Box;
    d.size = size;
    d.layer = layer;
    return d;
}

ColliderDef Circle(float r, int layer = kDefaultLayer)
{
    ColliderDef d;
    d.shape = ColliderShape::Circle;
    d.radius = r;
    d.layer = layer;
    return d;
}

// The path is taken by value, so scaling changes a private copy and leaves the shared constants
// alone. The factor goes into the points themselves and is separate from the collider's own scale,
// which stays at its default.
ColliderDef Polygon(std::vector<Vec2> path, float factor, int layer = kDefaultLayer)
{
    ColliderDef d;
    d.shape = ColliderShape::Polygon;
    for (auto& p : path)
        p = p * factor;
    d.paths = {path};
    d.layer = layer;
    return d;
}

class PhysicsWorldTest : public ::testing::Test
{
protected:
    // Gravity is a static setting and not part of the world member, so TearDown has to put the
    // default back or later tests in the process would inherit this value.
    void SetUp() override { PhysicsWorld::SetGravity({0, -10}); }
    void TearDown() override { PhysicsWorld::SetGravity(PhysicsWorld::kDefaultGravity); }

    // The world owns the body; the returned pointer is good until the body or the world is
    // destroyed. The collider added here is the one tests reach as Colliders()[0].
    PhysicsBody* Make(BodyType type, Vec2 pos, const ColliderDef& col)
    {
        BodyDef bd;
        bd.type = type;
        bd.position = pos;
        PhysicsBody* b = world.CreateBody(bd);
        b->AddCollider(col);
        return b;
    }

    // The centre is half the height below zero, so the top face lies at y = 0 and a resting body's
    // height is simply its own half height.
    PhysicsBody* Floor(int layer = kDefaultLayer) { return Make(BodyType::Static, {0, -0.5f}, Box({40, 1}, layer)); }

    // Events are dispatched after each step even when the caller doesn't collect them. Otherwise
    // they would stay queued and turn up in a later call that does.
    void Run(int steps, std::vector<ContactEvent>* events = nullptr)
    {
        for (int i = 0; i < steps; ++i)
        {
            world.Step(kDt);
            world.DispatchEvents([&](const ContactEvent& e) {
                if (events)
                    events->push_back(e);
            });
        }
    }

    PhysicsWorld world;
};

struct MatrixCase
{
    const char* name;
    ColliderDef falling;
    int floorLayer;
    bool collides;
};

void PrintTo(const MatrixCase& c, std::ostream* os) { *os << c.name; }

// Takes the parameter interface and not TestWithParam, because the fixture already derives from
// testing::Test and a second copy of that base would be ambiguous.
class LayerMatrixOnBodies : public PhysicsWorldTest, public ::testing::WithParamInterface<MatrixCase>
{
};

} // namespace

TEST_P(LayerMatrixOnBodies, FallingColliderRestsOrPassesPerTheMatrix)
{
    const auto& c = GetParam();
    Floor(c.floorLayer);
    PhysicsBody* b = Make(BodyType::Dynamic, {0, 2}, c.falling);
    std::vector<ContactEvent> events;
    Run(100, &events);
    if (c.collides)
    {
        // The lower bound sits just under the smallest resting height, 0.25 for the ball, and
        // leaves room for a rhomb that has tipped onto a side at about 0.34.
        EXPECT_GT(b->Position().y, 0.2f);
        EXPECT_LT(b->Position().y, 1.0f);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front().type, ContactEventType::CollisionEnter);
    }
    else
    {
        // Two seconds of free fall cover about 20 units, so a body that passes through is far
        // below this limit and the outcome can't be confused with a slow landing.
        EXPECT_LT(b->Position().y, -2.0f);
        EXPECT_TRUE(events.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LayerMatrixOnBodies,
    ::testing::Values(MatrixCase{"CubeOnDefault", Box({0.95f, 0.95f}), kDefaultLayer, true},
                      MatrixCase{"CircleOnDefault", Circle(0.499995f), kDefaultLayer, true},
                      MatrixCase{"TriangleOnDefault", Polygon(kTriangle, 0.95f), kDefaultLayer, true},
                      MatrixCase{"SharpOnGlass", Polygon(kSharp, 1), kGlassLayer, true},
                      MatrixCase{"RhombOnDefault", Polygon(kRhomb, 0.95f), kDefaultLayer, true},
                      MatrixCase{"DebrisOnDefault", Box({0.95f, 0.95f}, kIgnoreBounceLayer), kDefaultLayer, true},
                      MatrixCase{"LooseBlockOnDefault", Polygon(kRhomb, 1, kIgnoreBallLayer), kDefaultLayer, true},
                      MatrixCase{"BallOnDefault", Circle(0.25f, kBallLayer), kDefaultLayer, true},
                      MatrixCase{"BallOnBall", Circle(0.25f, kBallLayer), kBallLayer, false},
                      MatrixCase{"BallOnLooseBlock", Circle(0.25f, kBallLayer), kIgnoreBallLayer, false},
                      MatrixCase{"BallOnDebris", Circle(0.25f, kBallLayer), kIgnoreBounceLayer, false},
                      MatrixCase{"LooseTriangleOnBall", Polygon(kTriangle, 1, kIgnoreBallLayer), kBallLayer, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayerMask, NamesMasksAndTheDefaultMatrix)
{
    EXPECT_EQ(LayerMask::NameToLayer("Default"), kDefaultLayer);
    EXPECT_EQ(LayerMask::NameToLayer("Ball"), kBallLayer);
    EXPECT_EQ(LayerMask::NameToLayer("IgnoreBounce"), kIgnoreBounceLayer);
    EXPECT_EQ(LayerMask::LayerToName(kGlassLayer), "Glass");
    // An unknown name gives -1, which is not a usable shift count. GetMask below skips such names
    // instead of setting a bit for them.
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::GetMask("Ball", "Glass", "Nope"), (1 << kBallLayer) | (1 << kGlassLayer));
    // A name must be unique and non-empty, and its index must be below 32. Names are set through
    // static calls, and this one stays registered after the test.
    EXPECT_TRUE(LayerMask::SetLayerName(20, "Extra"));
    EXPECT_FALSE(LayerMask::SetLayerName(21, "Extra")); // taken
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Far"));
    EXPECT_FALSE(LayerMask::SetLayerName(21, ""));
    EXPECT_EQ(LayerMask::LayerToName(20), "Extra");
    EXPECT_EQ(LayerMask::GetMask("Extra"), 1 << 20);

    CollisionMatrix m;
    int off = 0;
    for (int a = 0; a < kLayerCount; ++a)
        for (int b = 0; b < kLayerCount; ++b)
        {
            // The matrix must answer the same in either order, since which collider of a contact
            // comes first is not something callers control.
            EXPECT_EQ(m.Get(a, b), m.Get(b, a));
            off += m.Get(a, b) ? 0 : 1;
        }
    EXPECT_EQ(off, 5); // Ball x Ball, and the two Ball pairs each way
    EXPECT_FALSE(m.Get(kBallLayer, kIgnoreBallLayer));
    EXPECT_TRUE(m.Get(kGlassLayer, kBallLayer));
}

TEST_F(PhysicsWorldTest, ContactEventsWaitForDispatchAndCarryTheApproachVelocity)
{
    Floor();
    PhysicsBody* b = Make(BodyType::Dynamic, {0, 5.5f}, Box({1, 1}));
    int stepsToContact = -1;
    // Stops at the first queued event and leaves it undelivered, so the queue can be examined. The
    // step limit keeps a missing contact from looping forever.
    for (int i = 0; i < 200 && world.PendingEventCount() == 0; ++i)
    {
        world.Step(kDt);
        stepsToContact = i;
    }
    ASSERT_EQ(world.PendingEventCount(), 1u);
    // The index counts from zero, so this says that the contact did not come in the very first
    // step but after a real fall.
    ASSERT_GT(stepsToContact, 0);
    std::vector<ContactEvent> got;
    world.DispatchEvents([&](const ContactEvent& e) { got.push_back(e); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(world.PendingEventCount(), 0u);
    const ContactEvent& e = got[0];
    EXPECT_EQ(e.type, ContactEventType::CollisionEnter);
    // A box landing flat touches along an edge, which gives two contact points.
    EXPECT_EQ(e.pointCount, 2);
    // Fell about 5 m under g = 10: about 10 m/s, not the solver's zero.
    float speed = e.relativeVelocity.Length();
    EXPECT_NEAR(speed, 10.0f, 1.0f);
    // The sign depends on which collider is reported first, so only the axis is checked.
    EXPECT_NEAR(std::fabs(e.normal.y), 1.0f, 1e-4f);
    // Resting afterwards gives no further events.
    got.clear();
    Run(50, &got);
    EXPECT_TRUE(got.empty());
    EXPECT_NEAR(b->Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, ConcavePolygonTouchesOnceAsOneCollider)
{
    Floor();
    ColliderDef u;
    u.shape = ColliderShape::Polygon;
    // A U three wide and two high with a notch in the top. Being concave, it has to be split, and
    // its flat base can rest on the floor with more than one piece.
    u.paths = {{{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}};
    PhysicsBody* b = Make(BodyType::Dynamic, {-1.5f, 1}, u);
    ASSERT_GE(b->Colliders()[0]->PieceCount(), 2);
    std::vector<ContactEvent> events;
    Run(100, &events);
    // Counting contacts per piece would give several enters here. The event belongs to the pair of
    // colliders, however many pieces touch.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, ContactEventType::CollisionEnter);
}

TEST_F(PhysicsWorldTest, HandlerTurnsKinematicBlockDynamicWithoutAFreshEnter)
{
    Floor();
    // A resting block on the floor (kinematic: no contact with the static
    // floor yet) and a ball settling onto it from just above.
    PhysicsBody* block = Make(BodyType::Kinematic, {0, 0.5f}, Box({1, 1}));
    // The ball rests at 1 + 0.3 = 1.3, so it starts 0.01 above the block and touches almost at
    // once.
    PhysicsBody* ball = Make(BodyType::Dynamic, {0, 1.31f}, Circle(0.3f));
    int ballBlockEnters = 0, ballBlockExits = 0, blockFloorEnters = 0;
    for (int i = 0; i < 100; ++i)
    {
        world.Step(kDt);
        world.DispatchEvents([&](const ContactEvent& e) {
            // Either body can be on either side of the event, so both sides are compared.
            bool withBlock = e.colliderA->Body() == block || e.colliderB->Body() == block;
            bool withBall = e.colliderA->Body() == ball || e.colliderB->Body() == ball;
            if (withBlock && withBall)
            {
                if (e.type == ContactEventType::CollisionEnter)
                {
                    ++ballBlockEnters;
                    // The change is made from inside the dispatch. From then on the block can also
                    // collide with the static floor, which accounts for the one block-floor enter
                    // expected below.
                    block->SetType(BodyType::Dynamic);
                }
                else
                    ++ballBlockExits;
            }
            else if (withBlock && e.type == ContactEventType::CollisionEnter)
                ++blockFloorEnters;
        });
    }
    EXPECT_EQ(block->Type(), BodyType::Dynamic);
    // The type change re-creates Box2D's contacts; that is not a new touch.
    EXPECT_EQ(ballBlockEnters, 1);
    EXPECT_EQ(ballBlockExits, 0);
    EXPECT_EQ(blockFloorEnters, 1);
    EXPECT_NEAR(block->Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball->Position().y, 1.3f, 0.02f);
}

TEST_F(PhysicsWorldTest, HandlerKnocksABlockLooseAndItFalls)
{
    Floor();
    PhysicsBody* block = Make(BodyType::Kinematic, {0, 3}, Box({0.95f, 0.95f}));
    Make(BodyType::Dynamic, {0, 5}, Circle(0.3f));
    bool knocked = false;
    for (int i = 0; i < 100; ++i)
    {
        world.Step(kDt);
        world.DispatchEvents([&](const ContactEvent& e) {
            // The flag limits the kick to the first hit. Without it, the block's landing on the
            // floor would give it another impulse and downward velocity.
            if (!knocked && e.type == ContactEventType::CollisionEnter)
            {
                knocked = true;
                // The type has to change first: Box2D applies impulses only to dynamic bodies, so
                // a torque given while the block is still kinematic would be lost.
                block->SetType(BodyType::Dynamic);
                block->AddTorque(10, ForceMode2D::Impulse);
                block->SetLinearVelocity({0, -25});
            }
        });
    }
    EXPECT_TRUE(knocked);
    // A kinematic block with no velocity would still be at 3, so ending below 1 shows that the
    // handler's changes took effect.
    EXPECT_LT(block->Position().y, 1.0f);
}

TEST_F(PhysicsWorldTest, DestroyingInsideAHandlerSkipsItsLaterEvents)
{
    Floor();
    PhysicsBody* a = Make(BodyType::Dynamic, {-2, 1}, Box({1, 1}));
    PhysicsBody* b = Make(BodyType::Dynamic, {2, 1}, Box({1, 1}));
    // Reports whether the body still exists without going through its pointer, which must not be
    // used after the destroy.
    Watch wa = a->GetWatch();
    Run(1);
    // Both land in the same step; the first handler destroys both bodies.
    while (world.PendingEventCount() < 2)
        world.Step(kDt);
    int delivered = 0;
    world.DispatchEvents([&](const ContactEvent&) {
        ++delivered;
        world.DestroyBody(a);
        world.DestroyBody(b);
    });
    // The second event involves a body that is already gone. Delivering it would hand the handler
    // a dead collider and destroy both bodies twice.
    EXPECT_EQ(delivered, 1);
    EXPECT_FALSE(wa.Alive());
    Run(10);
    EXPECT_EQ(world.Bodies().size(), 1u);
}

TEST_F(PhysicsWorldTest, TriggerGivesEnterAndExitAndDoesNotStopTheBody)
{
    // The lambda runs on the spot so that the trigger flag is set before the collider is added to
    // the body.
    Make(BodyType::Static, {0, 0}, [] {
        ColliderDef d = Box({2, 0.5f}, kGlassLayer);
        d.isTrigger = true;
        return d;
    }());
    PhysicsBody* ball = Make(BodyType::Dynamic, {0, 2}, Circle(0.25f));
    std::vector<ContactEvent> events;
    Run(100, &events);
    // The ball spends several steps inside the box, yet there is one event for going in and one
    // for coming out, with nothing in between.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, ContactEventType::TriggerEnter);
    EXPECT_EQ(events[1].type, ContactEventType::TriggerExit);
    EXPECT_LT(ball->Position().y, -3.0f);
}

TEST_F(PhysicsWorldTest, ChangingALayerRefiltersContacts)
{
    PhysicsBody* floor = Floor();
    PhysicsBody* ball = Make(BodyType::Dynamic, {0, 1}, Circle(0.25f, kBallLayer));
    Run(60);
    EXPECT_NEAR(ball->Position().y, 0.25f, 0.05f);
    // The ball is at rest with a live contact. The new layer has to be applied to that contact, or
    // the ball would stay where it is.
    floor->Colliders()[0]->SetLayer(kIgnoreBallLayer);
    Run(60);
    EXPECT_LT(ball->Position().y, -1.0f);
    // Turning the pair back on by the matrix brings collisions back.
    PhysicsBody* other = Make(BodyType::Dynamic, {5, 1}, Circle(0.25f, kBallLayer));
    // The last argument says whether to ignore the pair, so false makes these layers collide
    // again. The first ball is already below the floor, hence a fresh one.
    world.IgnoreLayerCollision(kBallLayer, kIgnoreBallLayer, false);
    Run(60);
    EXPECT_NEAR(other->Position().y, 0.25f, 0.05f);
}

TEST_F(PhysicsWorldTest, PolygonBelowMinimumScaleIsSkippedThenBuilt)
{
    PhysicsBody* b = Make(BodyType::Kinematic, {0, 0}, [] {
        ColliderDef d = Polygon(kRhomb, 0.95f);
        d.scale = {0, 0};
        return d;
    }());
    PhysicsCollider* c = b->Colliders()[0];
    EXPECT_EQ(c->PieceCount(), 0);
    c->SetScale({0.005f, 0.005f});
    EXPECT_EQ(c->PieceCount(), 0);
    c->SetScale({0.5f, 0.5f});
    EXPECT_EQ(c->PieceCount(), 1);
    // At half scale the rhomb reaches 0.475 * 0.5 = 0.2375 along x, so 0.2 is inside and 0.3
    // outside. This checks the rebuilt size as well as its presence.
    EXPECT_TRUE(world.OverlapPoint({0.2f, 0}) == c);
    EXPECT_TRUE(world.OverlapPoint({0.3f, 0}) == nullptr);
    // Zero-size boxes are skipped too: a dynamic body must never get one.
    PhysicsBody* d = Make(BodyType::Dynamic, {3, 3}, [] {
        ColliderDef def = Box({0.95f, 0.95f});
        def.scale = {0, 0};
        return def;
    }());
    EXPECT_EQ(d->Colliders()[0]->PieceCount(), 0);
    // Steps the world so that a dynamic body without any shape also goes through the solver.
    Run(2);
}

// A collider shrunk to nothing by its object's scale (a block scaling in)
// is skipped quietly and built once the scale allows; a shape too small at
// its own size, or a scale that is not a number, is reported.
TEST_F(PhysicsWorldTest, ShrunkCollidersWaitQuietlyAndBrokenOnesAreReported)
{
    struct Warnings
    {
        // The log takes a plain function and a user pointer, so the counter travels through that
        // pointer instead of a lambda capture. Other levels are not counted.
        static void Sink(LogLevel level, std::string_view, void* user)
        {
            if (level == LogLevel::Warning)
                ++*static_cast<int*>(user);
        }
    };
    struct Case
    {
        const char* name;
        ColliderDef def;
        Vec2 scale;
        bool warns;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"box scaling in", Box({0.95f, 0.95f}), {0, 0}, false},
        {"box at a tiny scale", Box({0.95f, 0.95f}), {0.001f, 0.001f}, false},
        {"circle scaling in", Circle(0.5f), {0.002f, 0}, false},
        {"polygon scaling in", Polygon(kRhomb, 0.95f), {0, 0}, false},
        {"box without area", Box({0, 0.95f}), {1, 1}, true},
        {"circle too small", Circle(0.001f), {1, 1}, true},
        {"box at no scale", Box({0.95f, 0.95f}), {nan, 1}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int warnings = 0;
        // Set before the body is made, because building the collider is what may warn. It must be
        // cleared before the counter goes out of scope at the end of the pass, and the checks in
        // between are EXPECTs, which don't return early.
        Log::SetSink(&Warnings::Sink, &warnings);
        ColliderDef def = c.def;
        def.scale = c.scale;
        PhysicsBody* b = Make(BodyType::Kinematic, {0, 0}, def);
        PhysicsCollider* col = b->Colliders()[0];
        EXPECT_EQ(col->PieceCount(), 0);
        EXPECT_EQ(warnings > 0, c.warns);
        if (!c.warns)
        {
            // Grown to full size, the shape is there as if built at once.
            col->SetScale({1, 1});
            EXPECT_EQ(col->PieceCount(), 1);
            // The point (0.2, 0) lies inside each of the shapes that grow back, so one query
            // serves them all.
            EXPECT_TRUE(world.OverlapPoint({0.2f, 0}) == col);
            EXPECT_EQ(warnings, 0);
        }
        Log::SetSink(nullptr, nullptr);
        // Each case uses the origin, so a body left behind could answer the next case's point
        // query.
        world.DestroyBody(b);
    }
}

TEST_F(PhysicsWorldTest, DegeneratePolygonIsRefusedAndTheProcessLives)
{
    ColliderDef d;
    d.shape = ColliderShape::Polygon;
    // Paths are judged one by one, so a bad one doesn't spoil the rest. In the last, (0.5, 1) lies
    // on the straight top edge and is dropped, leaving a square that fits in one piece.
    d.paths = {{{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {0.001f, 0}, {0, 0.001f}}, {{0, 0}, {1, 0}, {1, 1}, {0.5f, 1}, {0, 1}}};
    PhysicsBody* b = Make(BodyType::Dynamic, {0, 0}, d);
    // The two bad paths build nothing; the good five-corner square stays.
    EXPECT_EQ(b->Colliders()[0]->PieceCount(), 1);
    Run(5);
    // A shape without area could give the body a mass or inertia that turns its position into NaN
    // within a few steps.
    EXPECT_TRUE(std::isfinite(b->Position().y));
}

TEST_F(PhysicsWorldTest, NearDegenerateOutlinesNeverReachBox2DBroken)
{
    // Box2D aborts the process on a bad piece, so surviving this loop is the
    // check: tiny, thin, nearly straight and self-crossing outlines at
    // scales around the minimum, on dynamic bodies (mass is computed).
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> coord(-0.5f, 0.5f);
    std::uniform_real_distribution<float> jitter(-0.003f, 0.003f);
    std::uniform_int_distribution<int> count(3, 12);
    const float scales[] = {0.0f, 0.004f, 0.01f, 0.011f, 0.05f, 1.0f};
    int built = 0;
    for (int trial = 0; trial < 400; ++trial)
    {
        std::vector<Vec2> path;
        int n = count(rng);
        for (int i = 0; i < n; ++i)
        {
            // Here y stays within 0.005 + 0.003 = 0.008 of zero while x ranges over a full unit,
            // so the outline is a sliver.
            if (trial % 3 == 0) // nearly on one line
                path.push_back({coord(rng), 0.01f * coord(rng) + jitter(rng)});
            else
                path.push_back({coord(rng), coord(rng)});
        }
        ColliderDef d;
        d.shape = ColliderShape::Polygon;
        d.paths = {path};
        float s = scales[trial % 6];
        d.scale = {s, s};
        BodyDef bd;
        // Lays the bodies out in rows of 20 with a spacing of 2, wider than any outline. Trial 45
        // goes to column 5, row 2, at (10, 4).
        bd.position = {float(trial % 20) * 2, float(trial / 20) * 2};
        PhysicsBody* b = world.CreateBody(bd);
        built += b->AddCollider(d)->PieceCount() > 0 ? 1 : 0;
    }
    Run(5);
    // Guards the test itself: if the outlines were all refused, the loop would survive without
    // having tried anything.
    EXPECT_GT(built, 50); // enough of them reached Box2D
}

TEST_F(PhysicsWorldTest, RebuildingAtANewScaleIsNotANewContact)
{
    Floor();
    PhysicsBody* b = Make(BodyType::Dynamic, {0, 1}, Polygon(kTriangle, 1));
    std::vector<ContactEvent> events;
    Run(60, &events);
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(events.back().type, ContactEventType::CollisionEnter); // resting
    events.clear();
    for (int i = 0; i < 10; ++i)
    {
        // Grows from 1.03 to 1.3 times the size while resting on the floor. Each change replaces
        // the shape in Box2D, which on its own would end the old contact and begin a new one.
        b->Colliders()[0]->SetScale(Vec2{1, 1} * (1.0f + 0.03f * float(i + 1)));
        Run(1, &events);
    }
    EXPECT_TRUE(events.empty());
    // Taking the body off the floor does end the contact.
    b->SetPosition({0, 10});
    Run(3, &events);
    // Three steps from y = 10 drop the body by only about 0.02, so it can't land again and add an
    // enter to the exit.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, ContactEventType::CollisionExit);
}

TEST_F(PhysicsWorldTest, MassIsOnePerBodyUnlessAutomatic)
{
    PhysicsBody* small = Make(BodyType::Dynamic, {0, 0}, Box({0.5f, 0.5f}));
    PhysicsBody* large = Make(BodyType::Dynamic, {5, 0}, Box({4, 4}));
    // The areas are 0.25 and 16, yet both masses are 1. Inertia still follows the shape, as the
    // comparison below shows.
    EXPECT_FLOAT_EQ(small->Mass(), 1.0f);
    EXPECT_FLOAT_EQ(large->Mass(), 1.0f);
    EXPECT_GT(large->Inertia(), small->Inertia());
    large->SetUseAutoMass(true);
    // Automatic mass comes from the area, 4 * 4 = 16, at a density of 1.
    EXPECT_NEAR(large->Mass(), 16.0f, 1e-3f);
    // Kinematic bodies carry no mass; making them dynamic restores it.
    PhysicsBody* k = Make(BodyType::Kinematic, {9, 0}, Box({1, 1}));
    k->SetType(BodyType::Dynamic);
    EXPECT_FLOAT_EQ(k->Mass(), 1.0f);
}

TEST_F(PhysicsWorldTest, MovePositionArrivesExactlyAndPushes)
{
    PhysicsBody* pusher = Make(BodyType::Kinematic, {0, 0}, Box({1, 1}));
    PhysicsBody* box = Make(BodyType::Dynamic, {1.2f, 0}, Box({1, 1}));
    box->SetGravityScale(0);
    // Each target is set before a step and must be reached by the end of that same step, here at
    // 0.1 per step or 5 units a second.
    for (int i = 1; i <= 25; ++i)
    {
        pusher->MovePosition({0.1f * float(i), 0});
        Run(1);
        EXPECT_NEAR(pusher->Position().x, 0.1f * float(i), 1e-5f);
    }
    // The velocity used to reach the target must not outlast the move, or the kinematic body would
    // keep drifting.
    EXPECT_EQ(pusher->LinearVelocity(), Vec2{});
    // The pusher ends at 2.5 with its front face at 3, so the box's centre has to be beyond that
    // if it was pushed and not passed through.
    EXPECT_GT(box->Position().x, 3.0f);
}

TEST_F(PhysicsWorldTest, SpringJointHoldsTheBodyAndBreaksWithTheNail)
{
    PhysicsBody* nail = world.CreateBody([] {
        BodyDef d;
        d.type = BodyType::Static;
        d.position = {0, 10};
        return d;
    }());
    PhysicsBody* reward = Make(BodyType::Dynamic, {0, 7}, Polygon(kRhomb, 2));
    DistanceJointDef jd;
    jd.body = reward;
    jd.connectedBody = nail;
    // A frequency makes the joint a spring. No length is given, so it is taken from the starting
    // positions: 10 - 7 = 3.
    jd.frequency = 3;
    jd.dampingRatio = 0.3f;
    PhysicsDistanceJoint* joint = world.CreateDistanceJoint(jd);
    ASSERT_NE(joint, nullptr);
    EXPECT_NEAR(joint->Distance(), 3.0f, 1e-5f);
    Run(250);
    // Hanging under the nail, a little stretched by its weight (g / w^2).
    float w = 2 * kPi * 3;
    // The spring's stiffness is m * w^2, so the weight stretches it by g / w^2 whatever the mass.
    // With w = 18.85 that is 10 / 355 = 0.028.
    float sag = 10.0f / (w * w);
    EXPECT_NEAR(reward->Position().x, 0, 1e-3f);
    EXPECT_NEAR(reward->Position().y, 7 - sag, 0.02f);
    Watch jw = joint->GetWatch();
    world.DestroyBody(nail);
    // A joint can't outlive either of its bodies, so destroying the nail also destroys the joint,
    // and its pointer must not be used afterwards.
    EXPECT_FALSE(jw.Alive());
    Run(100);
    EXPECT_LT(reward->Position().y, -5.0f);
}

TEST_F(PhysicsWorldTest, RigidDistanceJointKeepsItsLength)
{
    PhysicsBody* b = Make(BodyType::Dynamic, {2, 0}, Circle(0.2f));
    DistanceJointDef jd;
    jd.body = b;
    // With no connected body the anchor is in world space. The frequency is left alone, so the
    // joint is rigid, and its length is the starting gap of 2.
    jd.connectedAnchor = {0, 0}; // a fixed world point
    PhysicsDistanceJoint* joint = world.CreateDistanceJoint(jd);
    ASSERT_NE(joint, nullptr);
    float lowest = 0;
    for (int i = 0; i < 100; ++i)
    {
        Run(1);
        EXPECT_NEAR(joint->CurrentLength(), 2.0f, 0.02f);
        lowest = std::min(lowest, b->Position().y);
    }
    EXPECT_NEAR(lowest, -2.0f, 0.05f); // swung through the bottom
    // Lengthening a rigid joint moves both limits.
    joint->SetDistance(3);
    Run(100);
    EXPECT_NEAR(joint->CurrentLength(), 3.0f, 0.03f);
    // Pushed towards the anchor, it still holds the new length.
    b->SetGravityScale(0);
    // Points from the body to the anchor at twice the distance, about 6 units a second. A joint
    // that only limited the maximum length would let the body come closer.
    b->SetLinearVelocity(b->Position() * -2.0f);
    Run(20);
    EXPECT_NEAR(joint->CurrentLength(), 3.0f, 0.03f);
}

TEST_F(PhysicsWorldTest, CircleCastAgainstBoxCircleAndPolygon)
{
    Make(BodyType::Static, {0, 0}, Box({2, 2}));                  // faces at x = +-1
    Make(BodyType::Static, {0, 10}, Circle(1));                   // circle at y = 10
    Make(BodyType::Kinematic, {0, -10}, Polygon(kTriangle, 2));   // right triangle
    const float r = 0.25f;

    PhysicsHit h = world.CircleCast({5, 0}, r, {-1, 0}, 10);
    ASSERT_TRUE(h);
    EXPECT_NEAR(h.distance, 3.75f, 1e-4f);
    // The fraction is the distance over the cast length, 3.75 / 10. The point lies on the box's
    // face, while the centroid is the circle's centre, one radius further out at 1.25.
    EXPECT_NEAR(h.fraction, 0.375f, 1e-5f);
    EXPECT_NEAR(h.point.x, 1.0f, 1e-4f);
    EXPECT_NEAR(h.normal.x, 1.0f, 1e-5f);
    EXPECT_NEAR(h.centroid.x, 1.25f, 1e-4f);

    h = world.CircleCast({5, 10}, r, {-1, 0}, 10);
    ASSERT_TRUE(h);
    EXPECT_NEAR(h.distance, 5 - 1.25f, 1e-4f);

    // Hypotenuse of the triangle (-1,-11), (1,-11), (1,-9), from up-left.
    h = world.CircleCast({-3, -7}, r, {1, -1}, 10);
    ASSERT_TRUE(h);
    EXPECT_NEAR(h.normal.x, -0.70710678f, 1e-4f);
    EXPECT_NEAR(h.normal.y, 0.70710678f, 1e-4f);
    // The cast runs at right angles to the hypotenuse, so the travel is the distance to the line
    // less the radius: 6 / 1.414 - 0.25 = 3.99. The direction (1, -1) is not unit length, so this
    // also shows that the cast normalizes it.
    float toLine = (std::fabs(-3 - (-7) - 10)) / std::sqrt(2.0f) - r; // distance from (-3,-7) to y = x - 10
    EXPECT_NEAR(h.distance, toLine, 1e-3f);

    EXPECT_FALSE(world.CircleCast({5, 3}, r, {-1, 0}, 10));     // misses everything
    EXPECT_FALSE(world.CircleCast({5, 1.25f}, r, {-1, 0}, 10)); // grazes the top face
    EXPECT_FALSE(world.CircleCast({5, 0}, r, {0, 0}, 10));      // no direction
    EXPECT_FALSE(world.CircleCast({5, 0}, r, {-1, 0}, 0));      // no length
    EXPECT_FALSE(world.CircleCast({5, 0}, r, {-1, 0}, 10, LayerMask::GetMask("Ball")));
}

TEST_F(PhysicsWorldTest, CircleCastIgnoresWhatItStartsInside)
{
    Make(BodyType::Static, {0, 0}, Box({2, 2}));
    PhysicsBody* far = Make(BodyType::Static, {-6, 0}, Box({2, 2}));
    // Starting overlapping the first box's right face, going left.
    PhysicsHit h = world.CircleCast({1.1f, 0}, 0.25f, {-1, 0}, 20);
    ASSERT_TRUE(h);
    EXPECT_EQ(h.collider->Body(), far);
    // The near box is only 0.1 from the centre, less than the radius, and is passed over. The far
    // box's right face is at -5, so the centre travels from 1.1 to -4.75, which is 5.85.
    EXPECT_NEAR(h.distance, 1.1f - (-5 + 0.25f), 1e-4f);

    // A concave collider overlapped in one piece is ignored in all pieces.
    ColliderDef u;
    u.shape = ColliderShape::Polygon;
    u.paths = {{{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}};
    Make(BodyType::Static, {0, 20}, u);
    // Starts inside the left prong. The right prong begins at x = 2 and would be hit after 1.25,
    // well within the length, if the pieces were treated as separate obstacles.
    EXPECT_FALSE(world.CircleCast({0.5f, 21.9f}, 0.25f, {1, 0}, 2.0f));
    // From outside, the far prong is met.
    h = world.CircleCast({1.5f, 21.9f}, 0.25f, {1, 0}, 2.0f);
    ASSERT_TRUE(h);
    // Starting in the notch overlaps nothing, so the same collider now counts: 2 - 0.25 - 1.5 =
    // 0.25.
    EXPECT_NEAR(h.distance, 0.25f, 1e-4f);
}

TEST_F(PhysicsWorldTest, CastsSkipTriggersUnlessAskedAndCastAllSorts)
{
    ColliderDef glass = Box({1, 1}, kGlassLayer);
    glass.isTrigger = true;
    Make(BodyType::Kinematic, {3, 0}, glass);
    Make(BodyType::Kinematic, {6, 0}, Box({1, 1}));
    Make(BodyType::Kinematic, {9, 0}, Circle(0.5f));
    PhysicsHit h = world.CircleCast({0, 0}, 0.1f, {1, 0}, 20);
    ASSERT_TRUE(h);
    // The trigger at x = 3 is passed over and the box is met at 6 - 0.5 - 0.1 = 5.4. With triggers
    // asked for, the first hit becomes 3 - 0.5 - 0.1 = 2.4.
    EXPECT_NEAR(h.distance, 5.4f, 1e-4f);
    h = world.CircleCast({0, 0}, 0.1f, {1, 0}, 20, kAllLayers, true);
    EXPECT_NEAR(h.distance, 2.4f, 1e-4f);
    auto all = world.CircleCastAll({0, 0}, 0.1f, {1, 0}, 20, kAllLayers, true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_LT(all[0].distance, all[1].distance);
    EXPECT_LT(all[1].distance, all[2].distance);
    h = world.Raycast({0, 0}, {1, 0}, 20);
    ASSERT_TRUE(h);
    // A ray has no radius, so it goes 0.1 further than the circle did.
    EXPECT_NEAR(h.distance, 5.5f, 1e-4f);
}

TEST_F(PhysicsWorldTest, OverlapCircleFindsTriggersAndEachColliderOnce)
{
    ColliderDef glass = Circle(0.475f, kGlassLayer);
    glass.isTrigger = true;
    Make(BodyType::Kinematic, {2, 0}, glass);
    ColliderDef u;
    u.shape = ColliderShape::Polygon;
    u.paths = {{{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}};
    Make(BodyType::Kinematic, {-1.5f, -1}, u);
    Make(BodyType::Kinematic, {0, 3.6f}, Box({1, 1})); // 3.1 away: outside
    auto found = world.OverlapCircleAll({0, 0}, 3);
    // The trigger and the U, which lies wholly inside the circle. Its pieces all overlap, but the
    // collider is listed once.
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(world.OverlapCircleAll({0, 0}, 3, kAllLayers, false).size(), 1u);
    EXPECT_EQ(world.OverlapBoxAll({0, 3}, {1, 1}, 45).size(), 1u);
}

TEST_F(PhysicsWorldTest, TeardownWithLiveBodiesJointsAndQueuedEvents)
{
    // Uses a world of its own so that the moment of destruction is under the test's control, apart
    // from the fixture's world.
    auto w = std::make_unique<PhysicsWorld>();
    BodyDef fd;
    fd.type = BodyType::Static;
    w->CreateBody(fd)->AddCollider(Box({10, 1}));
    BodyDef bd;
    bd.position = {0, 1};
    PhysicsBody* b = w->CreateBody(bd);
    b->AddCollider(Box({1, 1}));
    DistanceJointDef jd;
    jd.body = b;
    jd.connectedAnchor = {0, 3};
    PhysicsDistanceJoint* j = w->CreateDistanceJoint(jd);
    // Taken while the objects are alive and read after they are gone, so a watch must not depend
    // on the object it follows.
    Watch bw = b->GetWatch(), jw = j->GetWatch(), ww = w->GetWatch();
    // Steps without dispatching, so events queued by the touching boxes are still waiting, with
    // references to live colliders, when the world is destroyed.
    for (int i = 0; i < 10; ++i)
        w->Step(kDt);
    w.reset();
    EXPECT_FALSE(bw.Alive());
    EXPECT_FALSE(jw.Alive());
    EXPECT_FALSE(ww.Alive());
}
