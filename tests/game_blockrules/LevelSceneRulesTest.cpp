// The block rules and the hanging reward installed on the real level screen,
// on the headless display over the packaged levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Display.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIKinds.h"
#include "framework/FrameworkKinds.h"
#include "framework/LoadingScene.h"
#include "framework/UGUIAtlas.h"
#include "game/AimEnvironment.h"
#include "game/Ball.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaBounce.h"
#include "game/BrekkaMap.h"
#include "game/BrekkaNormal.h"
#include "game/BrekkaTNT.h"
#include "game/GameScene.h"
#include "game/GameScenes.h"
#include "game/GameSceneAim.h"
#include "tests/support/LevelSceneFixture.h"

using namespace engine;

namespace
{

// Opens real levels with a recording link between the game state and the screen: progress, ball
// count and score still reach the screen, while a finished level lands in a list the test can
// compare.
class LevelSceneRulesTest : public LevelSceneTest
{
protected:
    LevelSceneRulesTest() : LevelSceneTest("game_blockrules", false) {}

    // The bare screen has no level end: the game state's wins reach this
    // link, which records them and hands the refreshes on to the screen.
    class RecordingLink : public GameSceneLink
    {
    public:
        void RefreshLevelBlockProgress(float ratio) override { scene->RefreshLevelBlockProgress(ratio); }
        void RefreshLevelBallCount(int ballCount) override { scene->RefreshLevelBallCount(ballCount); }
        void RefreshScore(int score) override { scene->RefreshScore(score); }
        // Keeps the flag with each finish, so a test sees both how many finishes came and whether
        // each was for a reward level.
        void PopGameFinish(bool isRewardLevel) override { finishes->push_back(isRewardLevel); }
        void PopDieLayer() override {}
        // Both pointers are borrowed and used without a check, so they must be set before the game
        // state gets the link.
        GameScene* scene = nullptr;
        std::vector<bool>* finishes = nullptr;
    };

    // Returns null and installs no link if the level can't be opened, so callers assert on the
    // result before going on.
    GameScene* Open(int level)
    {
        GameScene* s = LevelSceneTest::Open(level);
        if (s)
        {
            mLink.scene = s;
            mLink.finishes = &finishes;
            gm().SetGameScene(s, &mLink, s->AliveWatch());
        }
        return s;
    }

    // Grows over the whole test; Open doesn't clear it.
    std::vector<bool> finishes;
    RecordingLink mLink;
};

// A block the ball knocks loose right after its board was built, before
// any frame has run, falls, scores and is counted as its kind says.
TEST_F(LevelSceneRulesTest, BoardBlocksObeyTheirRulesFromTheStartAndAReloadedBoardsToo)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    // Level 1 is the board Open built and level 2 replaces it on the same screen, so the second
    // pass shows that the rules also hold for a reloaded board.
    for (int level : {1, 2})
    {
        SCOPED_TRACE(level);
        if (level != 1)
        {
            // ReloadGameScene takes no level, so the stored index has to be written before the
            // call.
            Preferences::Instance().SetInt(GameManager::kLevelIndexKey, level);
            ASSERT_TRUE(s->ReloadGameScene());
        }
        BrekkaBlock* normal = nullptr;
        // The search doesn't stop at the first match: the last normal block found is the one used.
        for (BrekkaBlock* b : s->MapObject()->GetComponentsInChildren<BrekkaBlock>(true))
            if (b->IsNormal())
                normal = b;
        ASSERT_NE(normal, nullptr);
        // The block is expected to be destroyed in the frames below, so its end is checked through
        // a handle and not through the raw pointer.
        Handle<GameObject> h = normal->GetGameObject();
        const int fallen = gm().GetBlockCount();
        gm().OnDeskBallCount = 1; // a ball in flight holds the end check off
        // Does by hand what a hit leads to: the body starts to move, the block is registered as
        // loose, then the drop rule runs on it.
        normal->BlockRigidBody->SetBodyType(RigidbodyType2D::Dynamic);
        gm().AddDynamicBlock(normal->GetGameObject());
        BoardAimEnvironment::Instance().DoNormalBlockDrop(normal->GetGameObject());
        // Checked before a frame has run, so the drop rule has to act within the call itself. A
        // count of 1 on the second pass also shows that nothing loose was carried over from the
        // first board.
        EXPECT_TRUE(normal->IsChangeColor());
        EXPECT_EQ(gm().OnDeskBlockCount, 1);
        Engine::Instance().RunFrames(150); // 2.5 s of headless frames
        // An unresolved handle and an object marked as destroyed both count as gone.
        EXPECT_TRUE(!h.Get() || h.Get()->IsDestroyed());
        // It may have knocked others loose on its way down.
        EXPECT_GT(gm().GetBlockCount(), fallen);
        // Takes back the pretended ball before the next board is loaded.
        gm().OnDeskBallCount = 0;
    }
}

// The board is replaced right after a block was knocked loose, with no frame in between, so its
// fall is still pending when the new board comes in.
TEST_F(LevelSceneRulesTest, PendingFallsOfAReplacedBoardTouchNothingOfTheNext)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    Engine::Instance().RunFrames(2);
    BrekkaBlock* normal = nullptr;
    for (BrekkaBlock* b : s->MapObject()->GetComponentsInChildren<BrekkaBlock>(true))
        if (b->IsNormal())
            normal = b;
    ASSERT_NE(normal, nullptr);
    normal->BlockRigidBody->SetBodyType(RigidbodyType2D::Dynamic);
    gm().AddDynamicBlock(normal->GetGameObject());
    BoardAimEnvironment::Instance().DoNormalBlockDrop(normal->GetGameObject());

    Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 2);
    ASSERT_TRUE(s->ReloadGameScene());
    // Read after the reload, so whatever the reload does to score and count is already in the
    // baseline.
    const int score = gm().CurrentScore;
    const int fallen = gm().GetBlockCount();
    // Longer than the 150 frames in which the test above expects a loose block to be gone, so a
    // leftover fall would have had time to score.
    Engine::Instance().RunFrames(180); // 3 s of headless frames
    EXPECT_EQ(gm().CurrentScore, score);
    EXPECT_EQ(gm().GetBlockCount(), fallen);
}

// Six hits in two batches break the reward, with a screenshot of each stage: whole, cracked and
// burst.
TEST_F(LevelSceneRulesTest, GiftLevelHangsItsRewardAndBreakingItWinsTheLevel)
{
    // A picture left from an earlier run would satisfy the exists check below.
    std::filesystem::remove_all(ShotDir());
    GameScene* s = Open(5);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(gm().IsGiftLevel);
    auto* reward = s->MapObject()->GetComponentInChildren<BrekkaBounce>(true);
    ASSERT_NE(reward, nullptr);
    Engine::Instance().RunFrames(60);
    Display::Instance().RequestScreenshot("gift-level-05");
    // The picture is written while frames run, so the file can't be checked right after the
    // request.
    Engine::Instance().RunFrames(2);
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / "gift-level-05.png"));

    std::vector<Ball*> balls;
    for (int i = 0; i < 2; ++i)
        balls.push_back(GameObject::Create("Ball" + std::to_string(i))->AddComponent<Ball>());
    for (int i = 0; i < 3; ++i)
    {
        // The two balls take turns: 0, 1, 0 here and 1, 0, 1 in the second batch.
        BoardAimEnvironment::Instance().RewardHit(reward->GetGameObject(), {2, 5}, balls[size_t(i % 2)]);
        Engine::Instance().RunFrames(6);
    }
    Display::Instance().RequestScreenshot("gift-level-05-cracked");
    Engine::Instance().RunFrames(2);
    // These three hits come with no frame between them, unlike the first three, and the reward
    // must be finished as soon as the last returns.
    for (int i = 3; i < 6; ++i)
        BoardAimEnvironment::Instance().RewardHit(reward->GetGameObject(), {-2, 5}, balls[size_t(i % 2)]);
    EXPECT_TRUE(reward->mIsFinish);
    EXPECT_EQ(reward->BlockCount, 5);
    Engine::Instance().RunFrames(30);
    Display::Instance().RequestScreenshot("gift-level-05-burst");
    Engine::Instance().RunFrames(90);
    // Comparing the whole list demands exactly one finish, flagged as a reward level; a repeated
    // win would fail too. By now 120 frames, or 2 s, have passed since the last hit.
    EXPECT_EQ(finishes, std::vector<bool>{true});
    EXPECT_EQ(s->MapObject()->GetComponentInChildren<BrekkaBounce>(true), nullptr);
}

// Runs no frames of its own before looking, so the reward must already hang on its nail when Open
// returns, and there must be just one.
TEST_F(LevelSceneRulesTest, GiftBoardHangsItsRewardOnTheNailAsItIsBuilt)
{
    GameScene* s = Open(5);
    ASSERT_NE(s, nullptr);
    auto* reward = s->MapObject()->GetComponentInChildren<BrekkaBounce>(true);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->FixedObject.Get()->Name(), "FixedBossNail");
    EXPECT_EQ(s->MapObject()->GetComponentsInChildren<BrekkaBounce>(true).size(), 1u);
}

// The level screen with its play parts, on a board of the test's own.
class LevelScreenPlayTest : public LevelSceneTest
{
protected:
    LevelScreenPlayTest() : LevelSceneTest("game_blockrules", true) {}

    void SetUp() override
    {
        LevelSceneTest::SetUp();
        RecordSounds(false);
    }

    // The type is the block's kind number, x its column and y its row, with rows counted upwards.
    struct Cell
    {
        int type, x, y;
    };

    // Level 1 on a 9-cell-wide board holding only these cells.
    GameScene* OpenBoard(std::vector<Cell> cells)
    {
        nlohmann::ordered_json jd = {{"w", 9},          {"h", 12},
                                     {"ballCount", 5},  {"lightGourp", 0},
                                     {"bounceType", 0}, {"groups", nlohmann::ordered_json::array()},
                                     {"blocks", nlohmann::ordered_json::array()}};
        // The local position repeats the cell as text, so {16, 4, 6} gives px 4, py 6, locPx "4"
        // and locPy "6".
        for (const Cell& c : cells)
            jd["blocks"].push_back({{"type", c.type}, {"groupIdx", 0}, {"mesh", ""}, {"px", c.x},
                                    {"py", c.y}, {"locPx", std::to_string(c.x)}, {"locPy", std::to_string(c.y)},
                                    {"rz", "0"}, {"cr", 0.3}, {"cg", 0.6}, {"cb", 1}});
        // Has to be set before Open, which creates the scene. Both lambdas hold their own copy of
        // the board data, so the builder doesn't depend on this function's locals.
        beforeCreation = [jd](GameScene& scene)
        {
            // The level data the screen passes in is ignored in favour of the test's own board. If
            // the map can't be made, an empty board goes back.
            scene.buildBoard = [jd](Transform* parent, const nlohmann::ordered_json&, std::string* error)
            {
                BrekkaMap* map = BrekkaMap::CreateByJson(parent, jd, nullptr, false, "test", error);
                return map ? GameSceneBoard{map->GetGameObject(), map->width(), map->BallCount, map}
                           : GameSceneBoard{};
            };
        };
        return Open(1);
    }

    // Gives null when the screen's map is of another class.
    BrekkaBlock* BlockAt(GameScene& s, int x, int y)
    {
        auto* map = dynamic_cast<BrekkaMap*>(s.Map());
        return map ? map->GetBlock(x, y) : nullptr;
    }

    // Counts either sound since the list was last cleared.
    int LooseSounds() const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), "2031") +
                                std::count(sounds.begin(), sounds.end(), "2032"));
    }
};

// A diamond knocked loose by a blast or by a falling block is counted, but
// stays on its layer and makes no loose sound: the next ball, shot straight
// at it through the screen, bounces off it instead of flying through.
TEST_F(LevelScreenPlayTest, ADiamondKnockedLooseByABlockOrABlastStillBouncesTheBall)
{
    constexpr int kColumn = 4; // straight above the launcher
    constexpr int kRow = 6;
    struct Case
    {
        const char* what;
        Cell other;
        // Must lead to the diamond's body turning dynamic within 30 frames.
        std::function<void(BrekkaBlock&)> loosen; // what the other block does
        int looseSounds; // the other block's own
        // Includes the diamond: 1 for the blast, where it alone is loose, and 2 when the falling
        // block is counted as well.
        int counted;     // loose blocks on the board
        const char* shot;
    };
    const Case cases[] = {
        {"blast beside it", {12, kColumn - 1, kRow},
         [](BrekkaBlock& tnt) { dynamic_cast<BrekkaTNT&>(tnt).TNTExplosion(); }, 0, 1, "loose-diamond-blast"},
        {"block falling on it", {0, kColumn, kRow + 1},
         [](BrekkaBlock& top)
         {
             top.BlockRigidBody->SetBodyType(RigidbodyType2D::Dynamic);
             dynamic_cast<BrekkaNormal&>(top).CountLoose();
         },
         1, 2, "loose-diamond-falling-block"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The list lives as long as the test, so sounds of the first case would be counted in the
        // second.
        sounds.clear();
        // A normal block far off keeps the level from being won meanwhile.
        GameScene* s = OpenBoard({{16, kColumn, kRow}, c.other, {0, 0, 11}});
        ASSERT_NE(s, nullptr);
        Engine::Instance().RunFrames(60); // the blocks have grown in
        BrekkaBlock* diamond = BlockAt(*s, kColumn, kRow);
        BrekkaBlock* other = BlockAt(*s, c.other.x, c.other.y);
        ASSERT_NE(diamond, nullptr);
        ASSERT_NE(other, nullptr);
        Handle<GameObject> hd = diamond->GetGameObject();
        const int restingLayer = hd.Get()->Layer();
        // A ball shot straight up meets the diamond only if both share the same x.
        ASSERT_NEAR(hd.Get()->GetTransform()->Position().x, s->BallBeginPos.x, 0.1f);

        c.loosen(*other);
        // Stops at the first frame in which the diamond is loose, so layer, sounds and count are
        // read before it has fallen far.
        for (int f = 0; f < 30 && diamond->BlockRigidBody->BodyType() != RigidbodyType2D::Dynamic; ++f)
            Engine::Instance().RunFrames(1);
        ASSERT_EQ(diamond->BlockRigidBody->BodyType(), RigidbodyType2D::Dynamic);
        EXPECT_EQ(hd.Get()->Layer(), restingLayer);
        EXPECT_EQ(LooseSounds(), c.looseSounds);
        EXPECT_EQ(gm().OnDeskBlockCount, c.counted);

        // Pulled straight down: the ball leaves straight up.
        EventSystem& es = EventSystem::Instance();
        es.PointerDown({384, 1000});
        es.PointerMove({384, 1300});
        Engine::Instance().RunFrames(1);
        // Taken while the ball is still held, so the loop below follows this very ball after the
        // release.
        Handle<GameObject> ball = s->CurrentBallObj.Get();
        ASSERT_TRUE(ball.Get());
        es.PointerUp({384, 1300});
        // Lower than any height on the board, so the first frame sets the peak.
        float peak = -1e9f;
        float diamondY = 0;
        bool shot = false;
        for (int f = 0; f < 60 && ball.Get() && !ball.Get()->IsDestroyed(); ++f)
        {
            Engine::Instance().RunFrames(1);
            // The frame just run may have destroyed either object, so both are looked up again
            // before use.
            if (!ball.Get() || ball.Get()->IsDestroyed() || !hd.Get())
                break;
            const float y = ball.Get()->GetTransform()->Position().y;
            if (y > peak)
            {
                peak = y;
                // The diamond is falling too, so its height is kept from the frame of the ball's
                // peak; its starting height would be the wrong measure.
                diamondY = hd.Get()->GetTransform()->Position().y;
            }
            else if (!shot && y < peak - 1.0f)
            {
                // Taken once, when the ball has dropped more than 1 below its peak: with a peak of
                // 5, at the first y under 4. The flag also proves that the ball turned back.
                Display::Instance().RequestScreenshot(c.shot);
                shot = true;
            }
        }
        ASSERT_TRUE(hd.Get());
        EXPECT_FALSE(hd.Get()->IsDestroyed()); // nothing but the bounce
        EXPECT_LT(peak, diamondY);
        EXPECT_TRUE(shot);
        // Lets the requested picture be written before the next case opens its board.
        Engine::Instance().RunFrames(2);
    }
}

} // namespace
