/*
 * Checks the rules of GameManager without an application: wallet, hearts, scores, level kinds,
 * cannon energy, and when a level is won or lost. A test puts values into the preference store or
 * starts a level, calls the manager, then reads its fields, the stored keys, the events caught by
 * the fake platform, or the calls caught by RecordingScene. The manager reads the store when it is
 * built or when InitData runs, so values must be stored before that. Two tests use a real store
 * file to check what survives reopening and how out-of-range values are read.
 */
#include <cmath>
#include <filesystem>
#include <functional>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "GameStateFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/store/Preferences.h"
#include "game/GameManager.h"
#include "game/ItemManager.h"
#include "game/TarvikHelper.h"

namespace
{

// Keeps each call in order, so tests can check how often the manager reported something as well as
// what it reported.
class RecordingScene : public GameSceneLink
{
public:
    void RefreshLevelBlockProgress(float ratio) override { progress.push_back(ratio); }
    void RefreshLevelBallCount(int ballCount) override { ballLabels.push_back(ballCount); }
    void RefreshScore(int score) override { scores.push_back(score); }
    void PopGameFinish(bool isRewardLevel) override { finishes.push_back(isRewardLevel); }
    void PopDieLayer() override { ++dies; }

    std::vector<float> progress;
    std::vector<int> ballLabels;
    std::vector<int> scores;
    std::vector<bool> finishes;
    int dies = 0;
    // The manager gets a watch on this; expiring it stands for a destroyed scene while the
    // recorder itself stays readable.
    engine::Lifetime lifetime;
};

class GameManagerTest : public GameStateTest
{
protected:
    void StartLevel(int level, int blocks, int balls)
    {
        // The level is stored first because InitData reads it from there. InitData also starts the
        // counters afresh, so a test may call StartLevel twice, and blocks and balls are set after
        // it for that reason.
        engine::Preferences::Instance().SetInt(GameManager::kLevelIndexKey, level);
        gm().InitData();
        gm().SetGameScene(nullptr, &scene, scene.lifetime.GetWatch());
        for (int i = 0; i < blocks; ++i)
            gm().AddBlock();
        gm().BallCount = balls;
    }

    // One block knocked loose and destroyed.
    void KnockDown()
    {
        // Loose, fallen, then removed: the fallen count is already up when the block leaves the
        // desk. Knocking down the last block is enough to finish a level; no separate end check is
        // needed. A null block is accepted and just counted.
        gm().AddDynamicBlock(nullptr);
        gm().AddFallBlock();
        gm().SubOnDeskBlock();
    }

    RecordingScene scene;
};

TEST_F(GameManagerTest, FreshInstallDefaults)
{
    // SetUp has emptied the store, so the manager built by this call shows its defaults. The
    // cannon energy starts full at 100, not at zero.
    GameManager& g = gm();
    EXPECT_EQ(g.CurrentLevel, 1);
    EXPECT_EQ(g.GetDiamondCount(), 0);
    EXPECT_EQ(g.GetHeartCount(), 0);
    EXPECT_EQ(g.MaxScore, 0);
    EXPECT_EQ(g.CurrentScore, 0);
    EXPECT_TRUE(g.IsShake);
    EXPECT_EQ(g.CrazyEnergy, 100);
    EXPECT_FALSE(g.IsBossLevel);
    EXPECT_FALSE(g.IsGiftLevel);
    // Tuning of the packaged document.
    EXPECT_EQ(g.PlayType, 1);
    EXPECT_FLOAT_EQ(g.CrazyShootRate, 0.1f);
    EXPECT_EQ(g.PopSkinGiftGameCount, 3);
}

TEST_F(GameManagerTest, WalletAndProgressSurviveReopeningTheStoreFile)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("game_state_prefs_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "prefs.sqlite3").string();
    // From here the store is backed by the file, and this must come before gm() so that the
    // manager is built over it.
    ASSERT_TRUE(engine::Preferences::OpenInstance(file));

    gm().AddDiamondCount(120, "Ads");
    gm().AddDiamondCount(-20, "ball");
    gm().AddHeartCount(3);
    gm().NextLevel();
    gm().NextLevel();
    gm().CurrentScore = 480;
    // Keeps 480 as the best score and also stores the current score as 0, which is why
    // CurrentScore is 0 after reopening.
    gm().SetMaxScore();
    gm().SetCrazyEnergy(40);
    gm().SetShake(false);

    // Both steps are needed: without closing, nothing would be read back from the file, and
    // without Clear the old manager would answer from memory.
    engine::Preferences::Instance().Close();
    GameManager::Clear();
    ASSERT_TRUE(engine::Preferences::OpenInstance(file));
    GameManager& g = gm();
    // 120 earned less 20 spent leaves 100, and two NextLevel calls lead from level 1 to 3.
    EXPECT_EQ(g.GetDiamondCount(), 100);
    EXPECT_EQ(g.GetHeartCount(), 3);
    EXPECT_EQ(g.CurrentLevel, 3);
    EXPECT_EQ(g.MaxScore, 480);
    EXPECT_EQ(g.CurrentScore, 0);
    EXPECT_EQ(g.CrazyEnergy, 40);
    EXPECT_FALSE(g.IsShake);

    // Closed before its folder goes, so that the DeleteAll in TearDown does not work on a deleted
    // file.
    engine::Preferences::Instance().Close();
    std::filesystem::remove_all(dir);
}

TEST_F(GameManagerTest, LevelKindsFollowTheLevelNumber)
{
    struct Case
    {
        int level;
        bool boss, gift;
    };
    // The rows follow the remainder of level by 5: 4 is a boss level (4, 9, 19), 0 is a gift level
    // (5, 10, 20), and 1 is neither (1, 21).
    const Case cases[] = {{1, false, false}, {4, true, false},  {5, false, true},  {9, true, false},
                          {10, false, true}, {19, true, false}, {20, false, true}, {21, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        engine::Preferences::Instance().SetInt(GameManager::kLevelIndexKey, c.level);
        gm().InitData();
        EXPECT_EQ(gm().IsBossLevel, c.boss);
        EXPECT_EQ(gm().IsGiftLevel, c.gift);
    }
}

TEST_F(GameManagerTest, DiamondChangesAreReportedWithThePositiveAmount)
{
    gm().AddDiamondCount(50, "Level");
    // A change of zero sends no event, so two events are expected below, not three.
    gm().AddDiamondCount(0, "wheel");
    gm().AddDiamondCount(-30, "ball");
    EXPECT_EQ(gm().GetDiamondCount(), 20);
    ASSERT_EQ(platform.bridge.size(), 2u);
    EXPECT_EQ(platform.bridge[0], "UEvent_JewelGet|source,Level,num,50");
    EXPECT_EQ(platform.bridge[1], "UEvent_JewelUse|source,ball,num,30");
    // A spend past zero is the caller's to refuse; the wallet stops at zero.
    gm().AddDiamondCount(-50, "desk");
    // 20 less 50 would be -30; the wallet holds 0 instead.
    EXPECT_EQ(gm().GetDiamondCount(), 0);
}

TEST_F(GameManagerTest, ScoreAndBestScore)
{
    StartLevel(12, 1, 3);
    // The return value is the gain of this call, points times level: 1 x 12 = 12, then 10 x 12 =
    // 120. The scene is given the running total instead, 12 and then 132.
    EXPECT_EQ(gm().AddCurrentScore(1), 12);
    EXPECT_EQ(gm().AddCurrentScore(10), 120);
    EXPECT_EQ(scene.scores, (std::vector<int>{12, 132}));
    EXPECT_TRUE(gm().IsCurrentScoreBigger());
    gm().SetMaxScore();
    EXPECT_EQ(gm().MaxScore, 132);
    // The default of -1 tells a stored zero from a key that was never written.
    EXPECT_EQ(engine::Preferences::Instance().GetInt(GameManager::kCurrentScoreKey, -1), 0);
    EXPECT_EQ(engine::Preferences::Instance().GetInt(GameManager::kMaxScoreKey, -1), 132);
}

TEST_F(GameManagerTest, SubBallCountsUseButNeverGoesNegative)
{
    StartLevel(3, 1, 1);
    // The second call finds no ball: BallCount stays at 0, yet the use is counted and the label
    // refreshed again.
    gm().SubBall();
    gm().SubBall();
    EXPECT_EQ(gm().BallCount, 0);
    EXPECT_EQ(gm().UseBallCount, 2);
    EXPECT_EQ(scene.ballLabels, (std::vector<int>{0, 0}));

    StartLevel(5, 0, 2); // gift level: balls are not spent
    gm().SubBall();
    EXPECT_EQ(gm().BallCount, 2);
    EXPECT_EQ(gm().UseBallCount, 0);
    EXPECT_TRUE(gm().HaveBall());
}

TEST_F(GameManagerTest, EndCheckWaitsForTheBoardToSettleAndDecidesOnce)
{
    StartLevel(3, 2, 3);
    // One of two blocks has fallen and no ball flies, so the level must stay open: balls are left.
    KnockDown();
    gm().OnDeskBallCount = 1;
    gm().AddDynamicBlock(nullptr);
    gm().AddFallBlock();
    gm().SubOnDeskBlock(); // a ball still flies
    EXPECT_TRUE(scene.finishes.empty());
    // With the ball gone, the armed cannon is now the one thing that still holds the decision
    // back.
    gm().OnDeskBallCount = 0;
    gm().IsReadyCrazy = true;
    gm().CheckDeskBallAndBlockCount(); // cannon armed
    EXPECT_TRUE(scene.finishes.empty());
    gm().IsReadyCrazy = false;
    // Nothing holds the end back any more, so the first call decides the win, and the second must
    // not open the finish layer again. The recorded false marks an ordinary level, not a reward
    // level.
    gm().CheckDeskBallAndBlockCount();
    gm().CheckDeskBallAndBlockCount();
    EXPECT_EQ(scene.finishes, (std::vector<bool>{false}));
    EXPECT_EQ(scene.dies, 0);
    EXPECT_EQ(scene.progress.back(), 1.0f);
}

TEST_F(GameManagerTest, MoreFallenThanPlacedStillWinsWithProgressCapped)
{
    StartLevel(3, 1, 3);
    KnockDown();
    KnockDown();
    EXPECT_EQ(scene.finishes.size(), 1u);
    // Two fallen of one placed gives 2.0. The ratio is not capped here, only the value handed to
    // the scene is, and the second fall does not finish the level twice.
    EXPECT_FLOAT_EQ(gm().GetBlockRatio(), 2.0f);
    for (float p : scene.progress)
        EXPECT_LE(p, 1.0f);
}

TEST_F(GameManagerTest, LossWhenBallsRunOutAndNoBlocksMeansNeverWon)
{
    StartLevel(3, 0, 0);
    // 0 fallen of 0 placed is 0/0, which is NaN in floating point. NaN compares false with any
    // number, so a test for a full ratio cannot pass and the level ends as a loss.
    EXPECT_TRUE(std::isnan(gm().GetBlockRatio()));
    gm().CheckDeskBallAndBlockCount();
    EXPECT_TRUE(scene.finishes.empty());
    EXPECT_EQ(scene.dies, 1);
    // The loss, like the win, is decided once.
    gm().CheckDeskBallAndBlockCount();
    EXPECT_EQ(scene.dies, 1);
}

TEST_F(GameManagerTest, GiftLevelNeverEndsInTheEndCheck)
{
    // The only block falls with no balls left, which on an ordinary level would end it. On a gift
    // level the end comes from an explicit PopGameFinish call.
    StartLevel(10, 1, 0);
    KnockDown();
    EXPECT_TRUE(scene.finishes.empty());
    EXPECT_EQ(scene.dies, 0);
    gm().PopGameFinish(true);
    EXPECT_EQ(scene.finishes, (std::vector<bool>{true}));
}

TEST_F(GameManagerTest, DestroyedLevelSceneIsNotCalled)
{
    StartLevel(3, 1, 0);
    // With no balls left the end check would have a loss to show, so the silence below is due to
    // the expired scene.
    scene.lifetime.Expire();
    gm().AddCurrentScore(1);
    gm().CheckDeskBallAndBlockCount();
    EXPECT_TRUE(scene.scores.empty());
    EXPECT_EQ(scene.dies, 0);
    EXPECT_EQ(gm().GetGameScene(), nullptr);
    // The end is not marked as shown, since no scene was there to show it.
    EXPECT_FALSE(gm().IsEndLayerPoped);
}

TEST_F(GameManagerTest, ExtraDestroyOfALooseBlockDoesNotStallTheEnd)
{
    StartLevel(3, 1, 3);
    gm().SubOnDeskBlock(); // destroyed without having been counted
    // The count stops at 0. At -1 the next KnockDown would go to 0 and back to -1, and the desk
    // would never count as settled.
    EXPECT_EQ(gm().OnDeskBlockCount, 0);
    KnockDown();
    EXPECT_EQ(scene.finishes.size(), 1u);
}

TEST_F(GameManagerTest, KnockedBlockMovesToTheIgnoreBallLayer)
{
    engine::GameObject* block = engine::GameObject::Create("Block");
    // A real object is needed here, because a null block is counted but has no layer to change.
    gm().AddDynamicBlock(block);
    EXPECT_EQ(block->Layer(), engine::LayerMask::NameToLayer("IgnoreBall"));
    EXPECT_EQ(gm().OnDeskBlockCount, 1);
    // The base TearDown does not touch the world, so the test removes its own block.
    engine::World::Instance().Reset();
}

TEST_F(GameManagerTest, FinishRank)
{
    struct Case
    {
        int ballsLeft, used, rank;
    };
    // Used balls alone do not set the rank: 3 used gives 0 with none left, 2 with 5 left and 1
    // with 9 left. With 5 left, each further ball used moves the result from 1 to 2 to 0.
    const Case cases[] = {{0, 1, 1}, {0, 2, 2}, {0, 3, 0}, {1, 1, 1},
                          {5, 2, 1}, {5, 3, 2}, {5, 4, 0}, {9, 3, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.ballsLeft << " left, " << c.used << " used");
        gm().BallCount = c.ballsLeft;
        gm().UseBallCount = c.used;
        EXPECT_EQ(gm().GetFinishRank(), c.rank);
    }
}

TEST_F(GameManagerTest, CannonEnergyAndTime)
{
    gm().SetCrazyEnergy(0);
    for (int i = 0; i < 3; ++i)
        gm().AddCrazyEnergy();
    // Each call adds 25: three make 75, the fourth fills it to 100 and the fifth changes nothing.
    EXPECT_EQ(gm().CrazyEnergy, 75);
    gm().AddCrazyEnergy();
    gm().AddCrazyEnergy();
    EXPECT_EQ(gm().CrazyEnergy, 100);
    EXPECT_EQ(gm().GetCrazyEnergy(), 100);

    // Each SubCrazyTime takes one shoot rate from the cannon time. From 5 that leaves 3, then 1,
    // then -1, so the third call is the first to report that the time is up.
    gm().CrazyShootRate = 2.0f;
    EXPECT_FALSE(gm().SubCrazyTime());
    EXPECT_FALSE(gm().SubCrazyTime());
    EXPECT_TRUE(gm().SubCrazyTime());
    gm().ReinitCrazyTime();
    EXPECT_FLOAT_EQ(gm().CrazyTime, 5.0f);
}

TEST_F(GameManagerTest, HapticOnlyWhenOnAndThrottled)
{
    gm().TapticImpact();
    gm().TapticImpact();
    EXPECT_EQ(platform.haptics, 1);
    // Clears the throttle, so that the next impact is held back by the player's switch alone.
    gm().IsShakeOnAndroid = false;
    gm().SetShake(false);
    gm().TapticImpact();
    EXPECT_EQ(platform.haptics, 1);
    EXPECT_EQ(engine::Preferences::Instance().GetInt(GameManager::kShakeStateKey, -1), 0);
}

TEST_F(GameManagerTest, LevelLoopCountsPassesThroughTheLevelList)
{
    // The loops expected below hold for 40 levels, so the test stops here if the packaged list has
    // another length.
    ASSERT_EQ(ItemManager::Instance().LevelCount, 40);
    struct Case
    {
        int level, loop;
    };
    // The loop is (level + 1) / 40 in whole numbers: 38 gives 39 / 40 = 0, 39 gives 40 / 40 = 1
    // and 79 gives 80 / 40 = 2. It therefore steps up one level before the list length is reached.
    for (const Case& c : {Case{1, 0}, Case{38, 0}, Case{39, 1}, Case{79, 2}})
    {
        gm().CurrentLevel = c.level;
        EXPECT_EQ(gm().GetLevelLoop(), c.loop) << c.level;
    }
}

TEST_F(GameManagerTest, WalletHeartsEnergyAndScoresSaturateAtTheirLimits)
{
    // The largest 32-bit int. The limits are tested at this edge because plain int arithmetic
    // would overflow there, which is undefined behaviour.
    static constexpr int kMax = 2147483647;
    struct Case
    {
        const char* name;
        std::function<void(GameManager&)> change;
        std::function<int(GameManager&)> read;
        int expected;
    };
    // Each row changes a fresh manager and then reads one value back. In the last row the level
    // plus one no longer fits an int, so the expected loop is worked out in 64 bits: 2147483648 /
    // 40 = 53687091.
    const Case cases[] = {
        {"a prize on a full wallet",
         [](GameManager& g)
         {
             g.SetDiamondCount(kMax);
             g.AddDiamondCount(10, "wheel");
         },
         [](GameManager& g) { return g.GetDiamondCount(); }, kMax},
        {"a spend larger than the wallet",
         [](GameManager& g)
         {
             g.SetDiamondCount(5);
             g.AddDiamondCount(-10, "ball");
         },
         [](GameManager& g) { return g.GetDiamondCount(); }, 0},
        {"the most negative spend",
         [](GameManager& g)
         {
             g.SetDiamondCount(kMax);
             // Spells the smallest int, whose positive counterpart does not fit an int, so the
             // amount cannot simply be negated.
             g.AddDiamondCount(-kMax - 1, "ball");
         },
         [](GameManager& g) { return g.GetDiamondCount(); }, 0},
        {"a negative wallet set", [](GameManager& g) { g.SetDiamondCount(-3); },
         [](GameManager& g) { return g.GetDiamondCount(); }, 0},
        {"hearts on a full count",
         [](GameManager& g)
         {
             g.SetHeartCount(kMax - 2);
             g.AddHeartCount(5);
         },
         [](GameManager& g) { return g.GetHeartCount(); }, kMax},
        {"hearts below zero", [](GameManager& g) { g.AddHeartCount(-kMax - 1); },
         [](GameManager& g) { return g.GetHeartCount(); }, 0},
        {"energy over full",
         [](GameManager& g)
         {
             // Set through the field, past the range that SetCrazyEnergy keeps, so that adding to
             // it would overflow.
             g.CrazyEnergy = kMax;
             g.AddCrazyEnergy();
         },
         [](GameManager& g) { return g.GetCrazyEnergy(); }, 100},
        {"energy set beyond its range", [](GameManager& g) { g.SetCrazyEnergy(-40); },
         [](GameManager& g) { return g.CrazyEnergy; }, 0},
        {"the score of a block on the last level",
         [](GameManager& g)
         {
             g.CurrentLevel = kMax;
             // The product of 10 and the level is already past the limit, so the returned gain
             // stops there as well; the next call then adds to a full score.
             EXPECT_EQ(g.AddCurrentScore(10), kMax);
             g.AddCurrentScore(1);
         },
         [](GameManager& g) { return g.CurrentScore; }, kMax},
        {"the level after the last",
         [](GameManager& g)
         {
             g.CurrentLevel = kMax;
             g.NextLevel();
         },
         [](GameManager& g) { return g.GetLevelIndex(); }, kMax},
        {"the loop of the last level", [](GameManager& g) { g.CurrentLevel = kMax; },
         [](GameManager& g) { return g.GetLevelLoop(); }, static_cast<int>((int64_t{kMax} + 1) / 40)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The store and the manager are both reset, or a full wallet from one case would be loaded
        // into the next.
        engine::Preferences::Instance().DeleteAll();
        GameManager::Clear();
        c.change(gm());
        EXPECT_EQ(c.read(gm()), c.expected);
    }
    // The spend is reported whole, not as an overflowed opposite.
    gm().AddDiamondCount(-kMax - 1, "ball");
    ASSERT_FALSE(platform.engineEvents.empty());
    EXPECT_EQ(platform.engineEvents.back().name, "UEvent_JewelUse");
    // The wallet is empty at this point, so the event carries the amount asked for, not the amount
    // taken. It is compared as 64 bits because 2147483648 is one more than an int can hold.
    EXPECT_EQ(platform.engineEvents.back().params["num"], int64_t{2147483648});
}

TEST_F(GameManagerTest, StoredValuesAreBroughtIntoRangeWhenRead)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("game_state_edited_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "prefs.sqlite3").string();
    struct Case
    {
        const char* key;
        const char* stored; // an SQL value, as another program may write it
        std::function<int(GameManager&)> read;
        int expected;
    };
    // Several values would look harmless if cut to 32 bits: 4294967796 is 2^32 + 500 and would
    // read as 500, and 4294967297 would read as level 1. They must stop at the int limit instead.
    // The lower bound is 1 for the level and 0 for the rest, and energy ends at 100.
    const Case cases[] = {
        {"DiamondCount", "4294967796", [](GameManager& g) { return g.GetDiamondCount(); }, 2147483647},
        {"DiamondCount", "-500", [](GameManager& g) { return g.GetDiamondCount(); }, 0},
        {"DiamondCount", "-4294967296", [](GameManager& g) { return g.GetDiamondCount(); }, 0},
        {"HeartCount", "-7", [](GameManager& g) { return g.GetHeartCount(); }, 0},
        {"HeartCount", "9223372036854775807", [](GameManager& g) { return g.GetHeartCount(); }, 2147483647},
        {"LevelIndex", "0", [](GameManager& g) { return g.CurrentLevel; }, 1},
        {"LevelIndex", "-5", [](GameManager& g) { return g.CurrentLevel; }, 1},
        {"LevelIndex", "4294967297", [](GameManager& g) { return g.CurrentLevel; }, 2147483647},
        {"MaxScore", "-3", [](GameManager& g) { return g.MaxScore; }, 0},
        {"CurrentScore", "-3", [](GameManager& g) { return g.CurrentScore; }, 0},
        {"CrazyEnergy", "1000", [](GameManager& g) { return g.CrazyEnergy; }, 100},
        {"CrazyEnergy", "-1", [](GameManager& g) { return g.CrazyEnergy; }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        // The store lets go of the file before it is deleted, so each case begins with a new one.
        engine::Preferences::Instance().Close();
        std::filesystem::remove(file);
        {
            // Opening the file once creates the prefs table that the INSERT needs. The scope ends
            // this store before a second connection writes to the file.
            engine::Preferences seed;
            ASSERT_TRUE(seed.Open(file));
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // The value is placed without quotes so that SQLite stores it as a 64-bit integer, which
        // the int setter of the store could not write.
        const std::string sql =
            std::string("INSERT INTO prefs VALUES ('") + c.key + "', 0, " + c.stored + ")";
        // A failure here does not stop the test, so the connection is still closed on the next
        // line.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ASSERT_TRUE(engine::Preferences::OpenInstance(file));
        // Drops the manager of the previous case; the next gm() builds one that reads the edited
        // row.
        GameManager::Clear();
        EXPECT_EQ(c.read(gm()), c.expected);
    }
    engine::Preferences::Instance().Close();
    std::filesystem::remove_all(dir);
}

} // namespace
