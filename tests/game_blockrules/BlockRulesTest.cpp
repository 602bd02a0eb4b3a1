// The block rules on small boards of real block components in the physics
// world: knocked-loose blocks, falls onto other blocks and the floor, TNT,
// glass, group layers, and the hanging reward of gift levels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "framework/FrameworkKinds.h"
#include "framework/SampleSound2D.h"
#include "framework/VornUtils.h"
#include "game/AimEnvironment.h"
#include "game/Ball.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaBounce.h"
#include "game/BrekkaGlass.h"
#include "game/BrekkaMap.h"
#include "game/BrekkaNormal.h"
#include "game/BrekkaTNT.h"
#include "game/BrekkaUnbreak.h"
#include "game/EditorParams.h"
#include "game/GameRandom.h"
#include "tests/game_state/GameStateFixture.h"

using engine::GameObject;
using engine::RigidbodyType2D;
using engine::Vec2;
using engine::Vec3;

namespace
{

// Places blocks in an otherwise empty physics world, knocks them loose or hands them a contact,
// and checks counters, score, layers, sounds and destruction. The usual path is Put to make a
// block, BallKnocks to turn it dynamic and report the drop, Run to tick the engine in fixed steps,
// and Gone to ask a handle taken beforehand whether the block is still there. The tests share the
// game manager, whose calls to the level screen land in a link that records finishes and deaths.
// The hanging reward tests extend the same setup with a map, a nail and three balls.
class RecordingLink : public GameSceneLink
{
public:
    void RefreshLevelBlockProgress(float) override {}
    void RefreshLevelBallCount(int) override {}
    void RefreshScore(int) override {}
    void PopGameFinish(bool isRewardLevel) override { finishes.push_back(isRewardLevel); }
    void PopDieLayer() override { ++deaths; }
    std::vector<bool> finishes;
    int deaths = 0;
};

class BlockRulesTest : public GameStateTest
{
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override
    {
        engine::Engine::Instance().ResetForTests();
        engine::RegisterRenderKinds();
        RegisterFrameworkKinds();
        engine::Physics2D::Install();
        engine::Physics2D::ResetWorld();
        // Strong gravity keeps the falls short. At a gravity scale of 1, a block starting from
        // rest drops 0.5 * 60 * 0.5 * 0.5 = 7.5 units in half a second, so a gap of 3 units closes
        // well inside Run(0.5f).
        engine::Physics2D::SetGravity({0, -60});
        engine::Time::SetFixedDeltaTime(kDt);
        GameStateTest::SetUp();
        AimEnvironment::Install(nullptr);
        gm().PlayType = 1;
        // A scoring block is worth the level number. With 7, one block gives 7 points and two give
        // 14, so the score cannot be mistaken for a number of blocks, as it could at level 1.
        gm().CurrentLevel = 7;
        gm().IsShake = true;
        gm().SetGameScene(nullptr, &link, alive.GetWatch());
        SampleSound2D::SetIsSoundEffectMute(false);
        SampleSound2D::ResetForTests();
        GameRandom::Seed(5);
    }

    void TearDown() override
    {
        engine::Engine::Instance().ResetForTests();
        engine::Physics2D::ResetWorld();
        engine::Physics2D::SetGravity(engine::PhysicsWorld::kDefaultGravity);
        GameStateTest::TearDown();
    }

    void Run(float seconds)
    {
        // Rounds to the nearest step, since the float division can come out just under a whole
        // number: 1.9 s is 95 ticks and must not be cut to 94.
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i)
            engine::Engine::Instance().Tick(kDt);
    }

    // Tells whether a key was recorded since the last ResetForTests, not how often or when. A test
    // that cares about a later sound has to clear the keys first.
    static bool Played(const char* key) { return SampleSound2D::SoundKeys().count(key) != 0; }

    // A block of a kind at a world point under parent; its kind brings its rules.
    template <typename T> T* Put(Vec2 at, engine::Transform* parent = nullptr)
    {
        T* b = BrekkaBlock::Create<T>(parent);
        // The position is set in world space after the parent, so the point means the same under a
        // shifted group: with a layer at x 3, a block put at x 3 sits at local x 0.
        b->GetTransform()->SetPosition({at.x, at.y, 0});
        b->SetBlockColor({0.2f, 0.4f, 0.9f, 1});
        return b;
    }

    GameObject* Floor(float y)
    {
        // The box is 2 high and centred on y, so the surface that blocks land on is at y + 1:
        // Floor(-1.5f) has its top at -0.5.
        GameObject* g = GameObject::Create("Wall4");
        g->SetTag("GroundWall");
        g->GetTransform()->SetPosition({0, y, 0});
        g->AddComponent<engine::BoxCollider2D>()->SetSize({60, 2});
        return g;
    }

    // What the ball does to a resting normal block it strikes.
    static void BallKnocks(BrekkaBlock* b)
    {
        b->BlockRigidBody->SetBodyType(RigidbodyType2D::Dynamic);
        GameManager::getInstance().AddDynamicBlock(b->GetGameObject());
        BoardAimEnvironment::Instance().DoNormalBlockDrop(b->GetGameObject());
    }

    static bool Gone(const engine::Handle<GameObject>& h) { return !h.Get() || h.Get()->IsDestroyed(); }

    RecordingLink link;
    // Declared after link and so destroyed before it: the watch given to the game manager ends
    // while the link it guards still exists.
    engine::Lifetime alive;
};

TEST_F(BlockRulesTest, BallKnockedBlockIsCountedOnceScoresAndGoesTwoSecondsAfterItTurnedLoose)
{
    BrekkaCubeNormal* b = Put<BrekkaCubeNormal>({0, 50});
    engine::Handle<GameObject> h = b->GetGameObject();
    gm().OnDeskBallCount = 1; // a ball still flying holds the end check off
    BallKnocks(b);
    EXPECT_EQ(gm().OnDeskBlockCount, 1);
    EXPECT_EQ(h.Get()->Layer(), engine::kIgnoreBallLayer);
    EXPECT_TRUE(b->IsChangeColor());
    // A later ball contact and a second knock do not count it again.
    engine::Collision2D ballContact;
    GameObject* ball = GameObject::Create("Ball");
    ball->SetTag("Ball");
    ballContact.gameObject = ball;
    b->OnCollisionEnter2D(ballContact);
    BoardAimEnvironment::Instance().DoNormalBlockDrop(h.Get());
    EXPECT_EQ(gm().OnDeskBlockCount, 1);

    // 95 ticks end just short of the 2 s lifetime, and the 10 after the checks go past it to 2.1
    // s, which pins the block's removal and its sound to that gap.
    Run(1.9f);
    ASSERT_FALSE(Gone(h));
    EXPECT_FALSE(Played("2033"));
    Run(0.2f);
    EXPECT_TRUE(Gone(h));
    EXPECT_TRUE(Played("2033"));
    EXPECT_EQ(gm().OnDeskBlockCount, 0);
    EXPECT_EQ(gm().GetBlockCount(), 1);
    EXPECT_EQ(gm().CurrentScore, 7); // the level number
    EXPECT_EQ(platform.haptics, 1);
    Run(0.5f);
    EXPECT_EQ(gm().GetBlockCount(), 1);
    EXPECT_EQ(gm().CurrentScore, 7);
}

TEST_F(BlockRulesTest, LooseBlockOnTheFloorGoesAtOnceAndShakes)
{
    Floor(-1.5f);
    BrekkaCubeNormal* b = Put<BrekkaCubeNormal>({0, 1});
    engine::Handle<GameObject> h = b->GetGameObject();
    BallKnocks(b);
    int frames = 0;
    // The cap of 100 ticks, or 2 s, stops the loop if the floor goes unnoticed. The limit of 30
    // checked below is 0.6 s, too early for the fall lifetime to be what removed the block.
    while (!Gone(h) && frames < 100)
    {
        engine::Engine::Instance().Tick(kDt);
        ++frames;
    }
    EXPECT_LT(frames, 30); // well before the 2 s fall lifetime
    EXPECT_EQ(gm().ShakePoolBlockCount, 1);
    EXPECT_EQ(gm().OnDeskBlockCount, 0);
    EXPECT_EQ(gm().GetBlockCount(), 1);
}

TEST_F(BlockRulesTest, FallingBlockKnocksRestingBlocksLooseAndEachIsCountedOnce)
{
    // A normal block and a diamond below a falling block; no floor.
    struct Case
    {
        bool diamond;
        int fallen; // only normal kinds make up the level's total
    } cases[] = {{false, 2}, {true, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.diamond ? "diamond" : "cube");
        // Each case starts from a fresh manager, so the link, the level number and the flying ball
        // have to be set again before any block is knocked.
        GameManager::Clear();
        gm().SetGameScene(nullptr, &link, alive.GetWatch());
        gm().CurrentLevel = 7;
        gm().OnDeskBallCount = 1;
        BrekkaBlock* below = c.diamond ? static_cast<BrekkaBlock*>(Put<BrekkaDiamond>({0, 0}))
                                       : static_cast<BrekkaBlock*>(Put<BrekkaCubeNormal>({0, 0}));
        BrekkaCubeNormal* top = Put<BrekkaCubeNormal>({0, 3});
        engine::Handle<GameObject> hb = below->GetGameObject(), ht = top->GetGameObject();
        // Noted before the knock, because the diamond is expected to keep it. The assert rules out
        // a layer that ignores balls from the start, which would leave the later comparison
        // proving nothing.
        const int restingLayer = hb.Get()->Layer();
        ASSERT_NE(restingLayer, engine::kIgnoreBallLayer);
        BallKnocks(top);
        SampleSound2D::ResetForTests(); // the top block's own loose sound
        Run(0.5f);
        EXPECT_EQ(below->BlockRigidBody->BodyType(), RigidbodyType2D::Dynamic);
        EXPECT_EQ(gm().OnDeskBlockCount, 2);
        // A normal block leaves the balls' way with the loose sound; a
        // diamond stays in it, silently.
        EXPECT_EQ(hb.Get()->Layer(), c.diamond ? restingLayer : engine::kIgnoreBallLayer);
        EXPECT_EQ(Played("2031") || Played("2032"), !c.diamond);
        // The lower block's two seconds start when it is struck, somewhere in the first half
        // second, so 3 s in all are enough for both blocks to go.
        Run(2.5f);
        EXPECT_TRUE(Gone(hb));
        EXPECT_TRUE(Gone(ht));
        EXPECT_EQ(gm().OnDeskBlockCount, 0);
        EXPECT_EQ(gm().GetBlockCount(), c.fallen);
        // Both blocks score 7 in either case. The diamond scores too, although it is left out of
        // the block total checked above.
        EXPECT_EQ(gm().CurrentScore, 14);
    }
}

TEST_F(BlockRulesTest, ContactSpinByPlayType)
{
    struct Case
    {
        int playType;
        float otherRatio; // BlockForceRatio handed on
        bool loosened, dropped;
    } cases[] = {{1, 0, true, true}, {2, 120, true, true}, {3, 0, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.playType);
        gm().PlayType = c.playType;
        // Each case has its own column, at x 20, 40 and 60, which keeps the blocks of one case
        // away from the next. The two blocks need not touch, since the contact is passed to the
        // handler directly.
        BrekkaCubeNormal* self = Put<BrekkaCubeNormal>({20.0f * c.playType, 0});
        self->BlockForceRatio = 200;
        BrekkaTriangleNormal* other = Put<BrekkaTriangleNormal>({20.0f * c.playType, 5});
        other->SetGroupIndex(0);
        engine::Collision2D hit;
        hit.gameObject = other->GetGameObject();
        hit.relativeVelocity = {1000, 0}; // a fast contact: the spin stays capped
        self->OnCollisionEnter2D(hit);
        EXPECT_EQ(other->BlockRigidBody->BodyType(), RigidbodyType2D::Dynamic);
        EXPECT_FLOAT_EQ(other->BlockForceRatio, c.otherRatio);
        EXPECT_EQ(other->IsChangeColor(), c.dropped);
        EXPECT_TRUE(other->IsCountedLoose());
        if (c.playType == 1)
        {
            // The spin is capped at 0.8 divided by the body's inertia, in radians per second, and
            // 57.2958 turns that into degrees. An inertia of 0.4 would allow 2 radians, about
            // 114.6 degrees, per second.
            EXPECT_LE(std::abs(other->BlockRigidBody->AngularVelocity()),
                      0.8f / other->BlockRigidBody->Body()->Inertia() * 57.2958f + 1e-3f);
        }
    }
    // Play type 3: the per-frame check still schedules its destruction.
    const int before = gm().GetBlockCount();
    Run(2.2f);
    EXPECT_EQ(gm().GetBlockCount(), before + 3);
}

TEST_F(BlockRulesTest, TntThrowsNeighboursOutwardAndChainsOnce)
{
    // The second charge sits 2.5 right of the first, and chained another 2.5 beyond it. The blocks
    // left, diamond and wall are all 2 away from the first charge, so it is the wall's kind and
    // not its distance that spares it. The block far is 8 away and out of reach.
    BrekkaTNT* tnt = Put<BrekkaTNT>({0, 0});
    BrekkaTNT* second = Put<BrekkaTNT>({2.5f, 0});
    BrekkaCubeNormal* left = Put<BrekkaCubeNormal>({-2, 0});
    BrekkaCubeNormal* chained = Put<BrekkaCubeNormal>({5, 0});
    BrekkaCubeUnbreak* wall = Put<BrekkaCubeUnbreak>({0, 2});
    BrekkaCubeNormal* far = Put<BrekkaCubeNormal>({-8, 0});
    BrekkaDiamond* diamond = Put<BrekkaDiamond>({0, -2});
    const int restingLayer = diamond->GetGameObject()->Layer();
    // The explosion is called directly, with no physics step after the blocks were placed. Their
    // new positions have to be handed to the physics world first, or its search for neighbours
    // would work with stale ones.
    engine::Physics2D::SyncTransforms();
    engine::Handle<GameObject> ht = tnt->GetGameObject(), hs = second->GetGameObject();

    BoardAimEnvironment::Instance().TNTExplosion(tnt->GetGameObject());
    EXPECT_TRUE(Gone(ht));
    EXPECT_TRUE(Gone(hs));
    EXPECT_TRUE(Played("2024"));
    EXPECT_EQ(left->BlockRigidBody->BodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(chained->BlockRigidBody->BodyType(), RigidbodyType2D::Dynamic);
    EXPECT_LT(left->BlockRigidBody->Velocity().x, -1.0f);
    EXPECT_GT(chained->BlockRigidBody->Velocity().x, 1.0f);
    EXPECT_EQ(wall->BlockRigidBody->BodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(far->BlockRigidBody->BodyType(), RigidbodyType2D::Kinematic);
    // The diamond is thrown and counted too, but stays in the balls' way.
    EXPECT_EQ(diamond->BlockRigidBody->BodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(diamond->GetGameObject()->Layer(), restingLayer);
    EXPECT_EQ(left->GetGameObject()->Layer(), engine::kIgnoreBallLayer);
    // The three are left, chained and diamond. The two charges stay out of the count.
    EXPECT_EQ(gm().OnDeskBlockCount, 3);
    EXPECT_EQ(gm().CurrentScore, 0); // TNT scores nothing
    // A second call on the exploded TNT does nothing.
    SampleSound2D::ResetForTests();
    BoardAimEnvironment::Instance().TNTExplosion(tnt->GetGameObject());
    // The keys were cleared just before the call, so 2024 would have to come from a second
    // explosion. The counter staying at 3 shows that no neighbour was counted again.
    EXPECT_FALSE(Played("2024"));
    EXPECT_EQ(gm().OnDeskBlockCount, 3);
}

TEST_F(BlockRulesTest, LooseBlockFallingOnTntSetsItOff)
{
    BrekkaTNT* tnt = Put<BrekkaTNT>({0, 0});
    BrekkaCubeNormal* top = Put<BrekkaCubeNormal>({0, 3});
    engine::Handle<GameObject> ht = tnt->GetGameObject();
    BallKnocks(top);
    Run(0.5f);
    EXPECT_TRUE(Gone(ht));
    EXPECT_TRUE(Played("2024"));
}

TEST_F(BlockRulesTest, GlassShattersOnlyForBallsLooseBlocksAndBodilessColliders)
{
    struct Case
    {
        const char* what;
        bool shatters;
    } cases[] = {{"ball", true},       {"loose block", true},      {"bare collider", true},
                 {"resting block", false}, {"unbreakable", false}, {"kinematic body", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SampleSound2D::ResetForTests();
        BrekkaCubeGlass* glass = Put<BrekkaCubeGlass>({0, 0});
        engine::Handle<GameObject> hg = glass->GetGameObject();
        GameObject* other = nullptr;
        const std::string w = c.what;
        if (w == "ball")
        {
            other = GameObject::Create("Ball");
            other->SetTag("Ball");
            other->AddComponent<engine::Rigidbody2D>()->SetBodyType(RigidbodyType2D::Dynamic);
            other->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
        }
        else if (w == "loose block" || w == "resting block")
        {
            BrekkaCubeNormal* b = Put<BrekkaCubeNormal>({30, 30});
            // Loose and resting are the same kind of block in the same place; the dynamic body
            // alone decides whether the glass breaks.
            if (w == "loose block")
                b->BlockRigidBody->SetBodyType(RigidbodyType2D::Dynamic);
            other = b->GetGameObject();
        }
        else if (w == "unbreakable")
        {
            BrekkaCubeUnbreak* b = Put<BrekkaCubeUnbreak>({30, 30});
            // Dynamic like the loose block that breaks the glass, so here it is the kind of block
            // that has to hold the glass together.
            b->BlockRigidBody->SetBodyType(RigidbodyType2D::Dynamic);
            other = b->GetGameObject();
        }
        else if (w == "kinematic body")
        {
            other = GameObject::Create("Mover");
            other->AddComponent<engine::Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
            other->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
        }
        else
        {
            other = GameObject::Create("Bare");
            other->AddComponent<engine::BoxCollider2D>()->SetSize({1, 1});
        }
        // The trigger event is built by hand and passed straight to the handler, so it does not
        // matter where the other object stands, and no physics step is needed.
        engine::Collider2DHit hit;
        hit.gameObject = other;
        hit.collider = other->GetComponent<engine::Collider2D>();
        glass->OnTriggerEnter2D(hit);
        EXPECT_EQ(Gone(hg), c.shatters);
        EXPECT_EQ(Played("2027") || Played("2028"), c.shatters);
        if (!c.shatters)
            engine::Destroy(glass->GetGameObject());
        engine::Destroy(other);
        engine::Engine::Instance().Tick(kDt);
    }
    EXPECT_EQ(gm().CurrentScore, 0);
    EXPECT_EQ(gm().OnDeskBlockCount, 0);
}

TEST_F(BlockRulesTest, GlassShattersUnderAFallingBlockInThePhysicsStep)
{
    BrekkaCubeGlass* glass = Put<BrekkaCubeGlass>({0, 0});
    BrekkaCubeNormal* top = Put<BrekkaCubeNormal>({0, 3});
    engine::Handle<GameObject> hg = glass->GetGameObject();
    BallKnocks(top);
    Run(0.5f);
    EXPECT_TRUE(Gone(hg));
    EXPECT_TRUE(Played("2027") || Played("2028"));
}

TEST_F(BlockRulesTest, GroupLayerGoesWhenItsLastCountedBlockLeaves)
{
    GameObject* map = GameObject::Create("BrekkaMap");
    GameObject* layer = GameObject::Create("Group", map->GetTransform());
    layer->GetTransform()->SetPosition({3, 0, 0});
    auto* params = layer->AddComponent<EditorParams>();
    // userTag counts the blocks still in the group and has to match the two placed below. Each
    // drop takes one off, from 2 to 1 to 0, and at 0 the layer is destroyed.
    params->userTag = 2;
    BrekkaCubeNormal* a = Put<BrekkaCubeNormal>({3, 0}, layer->GetTransform());
    BrekkaCubeNormal* b = Put<BrekkaCubeNormal>({6, 0}, layer->GetTransform());
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    engine::Handle<GameObject> hl = layer;

    BallKnocks(a);
    EXPECT_EQ(a->GetTransform()->Parent(), map->GetTransform());
    EXPECT_FLOAT_EQ(a->GetTransform()->Position().x, 3.0f); // the world pose is kept
    EXPECT_EQ(a->GroupIndex(), 0);
    EXPECT_EQ(params->userTag, 1);
    EXPECT_FALSE(Gone(hl));
    BallKnocks(b);
    EXPECT_TRUE(Gone(hl));
    // The last block has to be under the map before its layer goes, or it would be destroyed
    // together with its parent.
    EXPECT_EQ(b->GetTransform()->Parent(), map->GetTransform());
}

// --- the hanging reward ---

class BrekkaBounceTest : public BlockRulesTest
{
protected:
    void SetUp() override
    {
        BlockRulesTest::SetUp();
        gm().IsGiftLevel = true;
        map = GameObject::Create("BrekkaMap");
        map->GetTransform()->SetPosition({-8.5f, -2, 0});
        // The kinds must be registered before the nail is made from its template, and the nail
        // must exist before the reward that hangs from it.
        RegisterBounceKinds();
        nail = VornUtils::Instantiate(BrekkaMap::kNailTemplate, map->GetTransform());
        ASSERT_NE(nail, nullptr);
        reward = BrekkaBounce::Create(1, map->GetTransform(), nail);
        ASSERT_NE(reward, nullptr);
        // A hit counts when it comes from a different ball than the one before, so several balls
        // are needed. The Ball component alone is enough, because the hits are passed in and do
        // not come from collisions.
        for (int i = 0; i < 3; ++i)
        {
            GameObject* g = GameObject::Create("Ball" + std::to_string(i));
            balls.push_back(g->AddComponent<Ball>());
        }
    }

    // Lists the blocks under the map that are not yet destroyed. The reward hangs under the same
    // map but is not among them, so the list can be empty while the reward is still there.
    std::vector<BrekkaBlock*> Debris() const
    {
        std::vector<BrekkaBlock*> out;
        for (BrekkaBlock* b : map->GetComponentsInChildren<BrekkaBlock>(true))
            if (!b->GetGameObject()->IsDestroyed())
                out.push_back(b);
        return out;
    }

    void Hit(int ball) { BoardAimEnvironment::Instance().RewardHit(reward->GetGameObject(), {3, 4}, balls[ball]); }

    GameObject* map = nullptr;
    GameObject* nail = nullptr;
    BrekkaBounce* reward = nullptr;
    std::vector<Ball*> balls;
};

TEST_F(BrekkaBounceTest, HangsFromItsNailWithARope)
{
    EXPECT_EQ(reward->MeshName, "Reward_01");
    EXPECT_TRUE(reward->GetGameObject()->CompareTag("BlockBounce"));
    auto* joint = reward->GetComponent<engine::SpringJoint2D>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->ConnectedBody(), nail->GetComponent<engine::Rigidbody2D>());
    auto* rope = nail->GetComponent<Line>();
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->gameObject2.Get(), reward->GetGameObject());
    ASSERT_NE(rope->gameObject1.Get(), nullptr);
    ASSERT_NE(rope->ConnectObject.Get(), nullptr);
    EXPECT_EQ(rope->ConnectObject.Get()->Name(), "ConnectPos");
    Run(1.0f);
    auto* line = nail->GetComponent<engine::LineRenderer>();
    ASSERT_EQ(line->PositionCount(), 2);
    EXPECT_EQ(line->positions[1], rope->ConnectObject.Get()->GetTransform()->Position());
    // The rope keeps the look its template gives it.
    EXPECT_FLOAT_EQ(line->startWidth, 0.3f);
    EXPECT_EQ(line->textureMode, engine::LineTextureMode::Tile);
    // Still hanging below the nail after a second of swinging.
    EXPECT_LT(reward->GetTransform()->Position().y, nail->GetTransform()->Position().y);
}

TEST_F(BrekkaBounceTest, CountsHitsByAlternatingBallsThrowsDebrisAndBreaksOnTheSixth)
{
    Hit(0);
    EXPECT_EQ(reward->BlockCount, 1);
    Hit(0); // the same ball again does not count
    EXPECT_EQ(reward->BlockCount, 1);
    EXPECT_TRUE(Played("2036") || Played("2037") || Played("2038"));
    // Two hits were passed in but one counted, and ten cubes are the debris of a single hit: the
    // repeated ball throws none.
    const std::vector<BrekkaBlock*> cubes = Debris();
    ASSERT_EQ(cubes.size(), 10u);
    for (BrekkaBlock* b : cubes)
    {
        EXPECT_TRUE(b->IsJustShow);
        EXPECT_EQ(b->type(), BrekkaBlock::Type::cubeNormal);
        EXPECT_EQ(b->GetGameObject()->Layer(), engine::kIgnoreBounceLayer);
        const Vec2 v = b->BlockRigidBody->Velocity();
        EXPECT_EQ(v.x > 0, b->GetTransform()->Position().x > 0) << v.x;
        EXPECT_GE(v.y, 10.0f);
        EXPECT_LE(v.y, 30.0f);
    }
    EXPECT_NEAR(reward->GetComponent<engine::Rigidbody2D>()->Velocity().Length(), 10.0f, 1e-3f);
    auto* mat = reward->meshRenderer->GetMaterial(0);
    EXPECT_EQ(mat->texturePaths["_MainTex"], "Entities/Textures/RewardBroken_01");

    // Balls 1, 0, 1, 0 follow, each different from the one before, which takes the count from 1 to
    // 5.
    for (int i = 1; i < 5; ++i)
        Hit(i % 2);
    EXPECT_EQ(reward->BlockCount, 5);
    EXPECT_FALSE(reward->mIsFinish);
    Run(2.5f); // the cube debris falls and goes, with no score or counters
    EXPECT_TRUE(Debris().empty());
    EXPECT_EQ(gm().CurrentScore, 0);
    EXPECT_EQ(gm().OnDeskBlockCount, 0);
    EXPECT_EQ(gm().GetBlockCount(), 0);

    SampleSound2D::ResetForTests();
    Hit(2); // the sixth counted hit
    EXPECT_TRUE(reward->mIsFinish);
    EXPECT_EQ(reward->BlockCount, 5);
    EXPECT_TRUE(Played("2039"));
    EXPECT_TRUE(Played("2034"));
    EXPECT_EQ(reward->meshRenderer->GetMaterial(0)->texturePaths["_SpecGlossMap"],
              "Entities/Textures/RewardBroken_05");
    const std::vector<BrekkaBlock*> diamonds = Debris();
    ASSERT_EQ(diamonds.size(), 30u);
    for (BrekkaBlock* b : diamonds)
    {
        EXPECT_EQ(b->type(), BrekkaBlock::Type::diamond);
        EXPECT_GE(std::abs(b->BlockRigidBody->Velocity().x), 5.0f);
    }
    // Ball 0 differs from ball 2, so the rule about alternating balls would let this hit count. It
    // is the finish flag that has to stop it.
    Hit(0); // ignored while swelling
    EXPECT_EQ(Debris().size(), 30u);
    engine::Handle<GameObject> hr = reward->GetGameObject(), hn = nail;
    // The reward is still there after 0.7 s and gone by 1.7 s, together with its nail. The finish
    // is reported within that span, not at the breaking hit.
    Run(0.7f);
    EXPECT_FALSE(Gone(hr));
    EXPECT_TRUE(link.finishes.empty());
    Run(1.0f);
    EXPECT_TRUE(Gone(hr));
    EXPECT_TRUE(Gone(hn));
    EXPECT_TRUE(Played("2035"));
    EXPECT_EQ(link.finishes, std::vector<bool>{true});
    Run(2.5f);
    EXPECT_TRUE(Debris().empty());
    EXPECT_EQ(gm().CurrentScore, 0);
    EXPECT_EQ(link.finishes.size(), 1u);
}

TEST_F(BrekkaBounceTest, SwellIsAnAbsoluteScale)
{
    reward->GetTransform()->SetLocalScale({2, 2, 2});
    for (int i = 0; i < 6; ++i)
        Hit(i % 2);
    ASSERT_TRUE(reward->mIsFinish);
    // A swell multiplied onto the starting scale of 2 would give about 2.6 here. The band from
    // 1.29 to 1.35 fits a scale that is set outright, whatever it was before.
    Run(1.4f);
    const float s = reward->GetTransform()->LocalScale().x;
    EXPECT_LT(s, 1.35f);
    EXPECT_GT(s, 1.29f);
}

} // namespace
