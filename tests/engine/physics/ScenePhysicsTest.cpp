// Physics components on scene objects through the main loop: pose sync both
// ways, contact and trigger callbacks on both objects, changes made inside
// callbacks, scale and layer changes, joints and templates.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace
{

// Records what the physics step hands to its object.
struct Recorder : Component
{
    std::vector<std::string> log;
    std::function<void(const Collision2D&)> onEnter;
    void OnCollisionEnter2D(const Collision2D& c) override
    {
        // The entry is written before onEnter runs, so the log keeps the contact even when the
        // handler goes on to destroy objects. A null gameObject is logged as "?" instead of being
        // dereferenced.
        log.push_back("enter:" + (c.gameObject ? c.gameObject->Name() : std::string("?")));
        // Overwritten by each later enter, so after several contacts these two fields describe the
        // latest one, not the first.
        lastVelocity = c.relativeVelocity;
        lastContacts = c.contacts.size();
        if (onEnter)
            onEnter(c);
    }
    void OnCollisionExit2D(const Collision2D& c) override
    {
        log.push_back("exit:" + (c.gameObject ? c.gameObject->Name() : std::string("?")));
    }
    void OnTriggerEnter2D(const Collider2DHit& h) override
    {
        log.push_back("trigger:" + (h.gameObject ? h.gameObject->Name() : std::string("?")));
    }
    void OnTriggerExit2D(const Collider2DHit& h) override
    {
        log.push_back("untrigger:" + (h.gameObject ? h.gameObject->Name() : std::string("?")));
    }
    Vec2 lastVelocity;
    size_t lastContacts = 0;
};

class ScenePhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Gravity is set last, after the world has been reset, and its value of 10 keeps the fall
        // estimates in the tests simple.
        Engine::Instance().ResetForTests();
        Physics2D::Install();
        Physics2D::ResetWorld();
        Physics2D::SetGravity({0, -10});
    }
    void TearDown() override
    {
        // Objects go first, while the world their bodies live in is still intact. Gravity is then
        // put back so that a later test in the same process does not inherit the value from SetUp.
        Engine::Instance().ResetForTests();
        Physics2D::ResetWorld();
        Physics2D::SetGravity(PhysicsWorld::kDefaultGravity);
    }

    GameObject* Floor()
    {
        GameObject* f = GameObject::Create("Floor");
        // The box is 1 high and centred half a unit down, so its top face lies at y = 0 and
        // resting heights can be read straight off the shapes. It has no Rigidbody2D of its own.
        f->GetTransform()->SetPosition({0, -0.5f, 0});
        f->AddComponent<BoxCollider2D>()->SetSize({40, 1});
        return f;
    }

    GameObject* Block(const std::string& name, Vec3 pos, RigidbodyType2D type)
    {
        GameObject* b = GameObject::Create(name);
        b->GetTransform()->SetPosition(pos);
        b->AddComponent<Rigidbody2D>()->SetBodyType(type);
        // A right triangle, the lower right half of a unit square. Its flat base is 0.5 below the
        // object's position and its long side is the slope y = x through that position, which the
        // cast, overlap and knock tests rely on.
        b->AddComponent<PolygonCollider2D>()->SetPoints({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}});
        return b;
    }

    GameObject* Ball(const std::string& name, Vec3 pos, int layer = kDefaultLayer)
    {
        GameObject* b = GameObject::Create(name);
        // The layer is set before the collider is added, so the shape starts out on the right
        // layer. The body type is left at its default, which falls under gravity.
        b->SetLayer(layer);
        b->GetTransform()->SetPosition(pos);
        b->AddComponent<Rigidbody2D>();
        b->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        return b;
    }

    void Frames(int n) { Engine::Instance().RunFrames(n); }
};

} // namespace

TEST_F(ScenePhysicsTest, DynamicBlockFallsRestsAndBothObjectsHearTheContact)
{
    GameObject* floor = Floor();
    auto* floorRec = floor->AddComponent<Recorder>();
    GameObject* block = Block("Block", {0, 3, 0.4f}, RigidbodyType2D::Dynamic);
    auto* rec = block->AddComponent<Recorder>();
    Frames(120);
    Vec3 p = block->GetTransform()->Position();
    // The triangle rests on its base, 0.5 below its origin, with the floor's top at 0.
    EXPECT_NEAR(p.y, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(p.z, 0.4f); // depth is kept
    ASSERT_FALSE(rec->log.empty());
    EXPECT_EQ(rec->log.front(), "enter:Floor");
    EXPECT_EQ(floorRec->log.front(), "enter:Block");
    // Falling from y = 3 to 0.5 gives sqrt(2 * 10 * 2.5), about 7.1, so the bound of 5 leaves room
    // for stepping and for the moment at which contact is found.
    EXPECT_GT(rec->lastVelocity.Length(), 5.0f); // fell ~2.5 m under g = 10
    EXPECT_GE(rec->lastContacts, 1u);
}

namespace
{
// Moves its object in Update, as a tween would between fixed steps.
struct Mover : Component
{
    Vec3 target;
    bool armed = false;
    void Update() override
    {
        // One move per arming: the flag is cleared in the same Update, so later frames leave the
        // position to the test and to physics.
        if (armed)
            GetTransform()->SetPosition(target);
        armed = false;
    }
};
} // namespace

TEST_F(ScenePhysicsTest, MovedKinematicBlockIsSeenByTheNextQuery)
{
    GameObject* block = Block("Block", {0, 0, 0}, RigidbodyType2D::Kinematic);
    auto* mover = block->AddComponent<Mover>();
    Frames(3);
    // The cast runs along y = 5 while the block is still at the origin, so it has to miss. This
    // proves that the hit below comes from the move.
    EXPECT_FALSE(Physics2D::CircleCast({-5, 5}, 0.25f, {1, 0}, 10));
    mover->target = {0, 5, 0};
    mover->armed = true;
    Frames(1); // the move happens after this frame's fixed steps
    RaycastHit2D h = Physics2D::CircleCast({-5, 5}, 0.25f, {1, 0}, 10);
    ASSERT_TRUE(h);
    EXPECT_EQ(h.collider->GetGameObject(), block);
    EXPECT_EQ(h.rigidbody, block->GetComponent<Rigidbody2D>());
    // The circle's centre travels along the block's own y = 0 and touches the slope y = x when it
    // is 0.25 away from that line, at x = -0.25 * sqrt(2), about -0.354. The distance is therefore
    // about 4.646, not the 4.25 or so that a vertical side would give.
    EXPECT_NEAR(h.distance, 5 - 0.25f * std::sqrt(2.0f), 1e-4f); // meets the slope
    // Moved and queried in one callback: an explicit sync is needed.
    block->GetTransform()->SetPosition({0, -5, 0});
    Physics2D::SyncTransforms();
    EXPECT_TRUE(Physics2D::CircleCast({-5, -5}, 0.25f, {1, 0}, 10));
    // Kinematic bodies stay where their object puts them.
    Frames(30);
    EXPECT_NEAR(block->GetTransform()->Position().y, -5.0f, 1e-6f);
}

TEST_F(ScenePhysicsTest, CallbackKnocksBlockLooseAndDestroysTheBall)
{
    Floor();
    GameObject* block = Block("Block", {0, 3, 0}, RigidbodyType2D::Kinematic);
    GameObject* ball = Ball("Ball", {0, 5, 0});
    auto* rec = block->AddComponent<Recorder>();
    auto* ballRec = ball->AddComponent<Recorder>();
    // The name check matters because the block, once loose, also lands on the floor and comes
    // through this handler again. The body type is changed before the impulse, since a kinematic
    // body does not respond to torque.
    rec->onEnter = [&](const Collision2D& c) {
        if (c.gameObject && c.gameObject->Name() == "Ball")
        {
            auto* rb = block->GetComponent<Rigidbody2D>();
            rb->SetBodyType(RigidbodyType2D::Dynamic);
            rb->AddTorque(10, ForceMode2D::Impulse);
            Destroy(c.gameObject.Get());
        }
    };
    Frames(150);
    EXPECT_EQ(block->GetComponent<Rigidbody2D>()->BodyType(), RigidbodyType2D::Dynamic);
    // The block started at y = 3 and kinematic bodies do not fall, so a height near the floor
    // shows that the switch made inside the callback took effect.
    EXPECT_LT(block->GetTransform()->Position().y, 1.0f);
    ASSERT_FALSE(rec->log.empty());
    EXPECT_EQ(rec->log.front(), "enter:Ball");
    // The ball is destroyed during its first contact, so it must not be reported as entering again
    // while the block tumbles.
    EXPECT_EQ(std::count(rec->log.begin(), rec->log.end(), "enter:Ball"), 1);
    (void)ballRec; // destroyed with its object; must not be called afterwards
}

TEST_F(ScenePhysicsTest, ObjectLayerDecidesWhatTheBallMeets)
{
    GameObject* floor = Floor();
    floor->SetLayer(kIgnoreBallLayer);
    GameObject* ball = Ball("Ball", {0, 2, 0}, kBallLayer);
    Frames(60);
    // Had the floor stopped it, the ball would rest at y = 0.25. Being below -1 means it passed
    // right through the 1 thick box.
    EXPECT_LT(ball->GetTransform()->Position().y, -1.0f);
    // Back on Default: the next ball lands.
    floor->SetLayer(kDefaultLayer);
    // The floor's collider already existed when its layer changed, so this ball landing shows that
    // the change reaches live shapes. It is dropped at x = 3, away from the first ball's path.
    GameObject* ball2 = Ball("Ball2", {3, 2, 0}, kBallLayer);
    Frames(60);
    EXPECT_NEAR(ball2->GetTransform()->Position().y, 0.25f, 0.05f);
}

TEST_F(ScenePhysicsTest, GlassTriggerHearsTheBallPassing)
{
    GameObject* glass = GameObject::Create("Glass");
    glass->SetLayer(kGlassLayer);
    glass->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    auto* box = glass->AddComponent<BoxCollider2D>();
    box->SetSize({0.95f, 0.95f});
    box->SetIsTrigger(true);
    auto* rec = glass->AddComponent<Recorder>();
    GameObject* ball = Ball("Ball", {0, 2, 0}, kBallLayer);
    Frames(90);
    // The box reaches from -0.475 to 0.475, so at y = -1 the 0.25 radius ball has left it
    // completely and the exit must have been reported.
    EXPECT_LT(ball->GetTransform()->Position().y, -1.0f);
    // Comparing the whole log also rules out repeated trigger calls and any "enter:" entry, which
    // a solid contact would have added.
    EXPECT_EQ(rec->log, (std::vector<std::string>{"trigger:Ball", "untrigger:Ball"}));
}

TEST_F(ScenePhysicsTest, ScalingInBuildsThePolygonOnlyAboveTheMinimum)
{
    GameObject* block = Block("Block", {0, 0, 0}, RigidbodyType2D::Kinematic);
    block->GetTransform()->SetLocalScale({0, 0, 1});
    Frames(2);
    auto* col = block->GetComponent<PolygonCollider2D>();
    ASSERT_NE(col->Native(), nullptr);
    // At zero scale the triangle has no area. The native collider still exists but holds no
    // pieces, so queries find nothing.
    EXPECT_EQ(col->Native()->PieceCount(), 0);
    EXPECT_FALSE(Physics2D::OverlapPoint({0.3f, -0.3f}));
    block->GetTransform()->SetLocalScale({1, 1, 1});
    // No frame runs between the scale change and the query, so the sync is what rebuilds the
    // shape. The point (0.3, -0.3) is below the slope y = x and so inside the triangle.
    Physics2D::SyncTransforms();
    EXPECT_EQ(Physics2D::OverlapPoint({0.3f, -0.3f}), col);
    EXPECT_EQ(col->Native()->PieceCount(), 1);
}

TEST_F(ScenePhysicsTest, SpringHoldsTheRewardUntilTheNailGoes)
{
    GameObject* nail = GameObject::Create("Nail");
    nail->GetTransform()->SetPosition({0, 10, 0});
    nail->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    GameObject* reward = GameObject::Create("Reward");
    reward->GetTransform()->SetPosition({0, 7, 0});
    reward->AddComponent<Rigidbody2D>();
    reward->AddComponent<PolygonCollider2D>()->SetPoints({{-1, 0}, {0, -1}, {1, 0}, {0, 1}});
    auto* spring = reward->AddComponent<SpringJoint2D>();
    spring->SetConnectedBody(nail->GetComponent<Rigidbody2D>());
    Frames(200);
    // The test sets no length. The spring takes it from where the two objects start, 10 - 7 = 3,
    // and it must not drift while the reward hangs.
    EXPECT_NEAR(spring->Distance(), 3.0f, 1e-4f);
    EXPECT_NEAR(reward->GetTransform()->Position().y, 7.0f, 0.1f);
    Destroy(nail);
    Frames(60);
    // The spring belongs to the reward, so it outlives the nail and can still be asked for its
    // state. A free fall from 7 to below 3 takes about 0.9 s at g = 10.
    EXPECT_TRUE(spring->IsBroken());
    EXPECT_LT(reward->GetTransform()->Position().y, 3.0f);
}

TEST_F(ScenePhysicsTest, TemplatePropertiesReachTheBodies)
{
    const char* text = R"({
        "name": "Hanging", "layer": 11,
        "components": [],
        "children": [
          {"name": "Nail", "transform": {"position": [0, 10]},
           "components": [{"kind": "Rigidbody2D", "bodyType": "Static"}]},
          {"name": "Reward", "transform": {"position": [0, 8]},
           "components": [
             {"kind": "Rigidbody2D", "mass": 2, "gravityScale": 0.5},
             {"kind": "CircleCollider2D", "radius": 0.75, "offset": [0, 0.25], "bounciness": 0.5},
             {"kind": "SpringJoint2D", "connectedBody": "Nail", "frequency": 4, "dampingRatio": 0.5}]}
        ]})";
    GameObject* root = Templates::InstantiateJson(nlohmann::json::parse(text), nullptr, "test");
    ASSERT_NE(root, nullptr);
    GameObject* reward = root->GetTransform()->Find("Reward")->GetGameObject();
    auto* rb = reward->GetComponent<Rigidbody2D>();
    auto* circle = reward->GetComponent<CircleCollider2D>();
    auto* spring = reward->GetComponent<SpringJoint2D>();
    EXPECT_FLOAT_EQ(circle->Radius(), 0.75f);
    EXPECT_EQ(circle->Offset(), Vec2(0, 0.25f));
    EXPECT_FLOAT_EQ(circle->Bounciness(), 0.5f);
    EXPECT_FLOAT_EQ(spring->Frequency(), 4);
    // The template gives the connected body as the name of a sibling object, which has to be
    // resolved to that object's Rigidbody2D during instantiation.
    ASSERT_NE(spring->ConnectedBody(), nullptr);
    EXPECT_EQ(spring->ConnectedBody()->GetGameObject()->Name(), "Nail");
    Frames(2);
    EXPECT_FLOAT_EQ(rb->Mass(), 2);
    EXPECT_FLOAT_EQ(rb->GravityScale(), 0.5f);
    ASSERT_NE(spring->Native(), nullptr);
    // Measured between the object positions, 10 - 8 = 2. The circle's offset of 0.25 does not
    // count, or the result would be 1.75.
    EXPECT_NEAR(spring->Distance(), 2.0f, 1e-3f);
}

TEST_F(ScenePhysicsTest, HandlerDestroyingItsOwnObjectStopsFurtherCallbacksThere)
{
    GameObject* floor = Floor();
    auto* floorRec = floor->AddComponent<Recorder>();
    GameObject* block = Block("Block", {0, 2, 0}, RigidbodyType2D::Dynamic);
    auto* first = block->AddComponent<Recorder>();
    auto* second = block->AddComponent<Recorder>();
    Handle<GameObject> watch(block);
    // Counted in a local because both recorders are destroyed with the block, so their logs cannot
    // be read after the frames have run.
    int secondCalls = 0;
    first->onEnter = [&](const Collision2D&) { Destroy(block); };
    second->onEnter = [&](const Collision2D&) { ++secondCalls; };
    Frames(120);
    EXPECT_FALSE(watch);
    EXPECT_EQ(secondCalls, 0);
    // The other side still hears the contact, and with the block's name rather than "?", so the
    // object is still reachable while the callbacks go out. No exit entry follows its destruction.
    EXPECT_EQ(floorRec->log, (std::vector<std::string>{"enter:Block"}));
    // The world no longer holds the block.
    EXPECT_EQ(Physics2D::World().Bodies().size(), 1u);
}
