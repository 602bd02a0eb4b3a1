// The level end on the real level screen: the win with its ball bonus and
// popup, the way to the next level, the loss with its continue and lost-level
// popups, and late or repeated callbacks. Headless display, in-memory
// preferences, a fake clock and a scripted platform.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Preferences.h"
#include "engine/ui/Display.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/FrameworkKinds.h"
#include "framework/LevelInfoTemplate.h"
#include "framework/LevelTemplate.h"
#include "framework/LoadingScene.h"
#include "framework/SampleSound2D.h"
#include "framework/StringTemplate.h"
#include "framework/UGUIAtlas.h"
#include "framework/VornUtils.h"
#include "game/DieReborn.h"
#include "game/DieSkip.h"
#include "game/FinishDiamond.h"
#include "game/FinishNormal.h"
#include "game/GameScene.h"
#include "game/GameScenes.h"
#include "game/LevelEnd.h"
#include "game/SkinGift.h"
#include "game/TarvikHelper.h"
#include "home/HomeScenes.h"
#include "tests/support/LevelSceneFixture.h"

using namespace engine;

namespace
{

class LevelEndTest : public LevelSceneTest
{
protected:
    using Json = nlohmann::ordered_json;

    LevelEndTest() : LevelSceneTest("game_levelend", true) {}

    void SetUp() override
    {
        LevelSceneTest::SetUp();
        RegisterHomeScenes();
        RecordSounds(true);
        gm().RefreshAdsJson();
    }

    GameScene* Open(int level)
    {
        GameScene* s = LevelSceneTest::Open(level);
        // Past the loading fade, so the popups' tweens run from a still screen.
        Run(0.5f);
        return s;
    }

    // Headless frames are 1/60 s of game time.
    void Run(float seconds) { Engine::Instance().RunFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    // The end check after the last normal block fell with `left` balls left
    // and `used` launched.
    void Win(int left, int used)
    {
        gm().BallCount = left;
        gm().UseBallCount = used;
        while (gm().GetBlockRatio() < 1.0f)
            gm().AddFallBlock();
        gm().SubOnDeskBlock();
    }

    // The end check after the last ball left the board.
    void Lose()
    {
        gm().BallCount = 0;
        gm().RefreshLevelBallCount();
        gm().SubOnDeskBlock();
    }

    void Configure(const std::string& slot, const Json& members)
    {
        Json doc = gm().GetAdsJson();
        for (auto it = members.begin(); it != members.end(); ++it)
            doc[slot][it.key()] = it.value();
        ASSERT_TRUE(gm().AdoptAdsJson(doc));
    }

    int Count(const std::vector<std::string>& v, const std::string& x) const
    {
        return static_cast<int>(std::count(v.begin(), v.end(), x));
    }
    int LevelOvers(int result) const
    {
        int n = 0;
        for (const auto& e : platform.engineEvents)
            n += e.name == "UEvent_LevelOver" && e.params["result"] == result;
        return n;
    }
    int PlayTimes() const { return Preferences::Instance().GetInt(GameManager::kOneLevelPlayTimesKey, 0); }

};

TEST_F(LevelEndTest, WinCountsTheBallBonusThenNextReloadsTheNextLevelInPlace)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    gm().SetCrazyEnergy(50);
    GameObject* board = s->MapObject();
    const int times = PlayTimes();

    Win(3, 10);
    EXPECT_TRUE(gm().IsEndGame);
    EXPECT_EQ(gm().CurrentScore, 3 * 10 * 1);
    EXPECT_EQ(gm().GetCrazyEnergy(), 75);
    EXPECT_EQ(LevelOvers(1), 1);
    const Json& over = platform.engineEvents.back().params;
    std::vector<std::string> keys;
    for (auto it = over.begin(); it != over.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"levelid", "timeLength", "continue", "skill", "result", "loop",
                                              "balls", "RefreshTimes"}));
    EXPECT_EQ(over["levelid"], 1);
    EXPECT_EQ(over["balls"], 10);
    EXPECT_EQ(over["skill"], 0);
    EXPECT_EQ(over["RefreshTimes"], times);
    EXPECT_EQ(PlayTimes(), 0);

    // Three labels 0.1 s apart count the balls down; the popup waits 0.9 s.
    Run(0.8f);
    EXPECT_EQ(Count(sounds, "2023"), 3);
    EXPECT_EQ(Label(*s, "BallCountLabel"), "X0");
    EXPECT_EQ(FinishNormal::Live(), nullptr);
    Run(0.2f);
    ASSERT_NE(FinishNormal::Live(), nullptr);
    EXPECT_EQ(Count(sounds, "2041"), 1);
    EXPECT_EQ(gm().GetLevelIndex(), 2); // stored by the popup on opening

    // A late second end check changes nothing.
    gm().SubOnDeskBlock();
    Run(1.5f);
    EXPECT_EQ(Count(sounds, "2041"), 1);
    EXPECT_EQ(LevelOvers(1), 1);

    FinishNormal::Live()->OnNextBtnClicked();
    FinishNormal::Live() ? FinishNormal::Live()->OnNextBtnClicked() : void(); // during the fade-out
    EXPECT_EQ(FindGameObject("GameScene")->GetComponent<GameScene>(), s);
    EXPECT_NE(s->MapObject(), board);
    EXPECT_EQ(Label(*s, "CurLevelLabel"), "2");
    EXPECT_EQ(PlayTimes(), 1);
    EXPECT_FALSE(gm().IsEndGame);
    EXPECT_EQ(gm().CurGameCountForSkinGift, 1);
}

TEST_F(LevelEndTest, TipAndBonusDecideWhenTheWinPopupOpens)
{
    struct Case
    {
        int level, left, used;
        int bonusSounds;
        float opensAt; // seconds after the win
    };
    // Level 1: no tip (3 left after 10) then 0.3 + 0.6 s of bonus; 9 left
    // after 3 is perfect: 1.05 s tip, then 1.5 s of bonus. Level 4 (boss):
    // 0 left after 1 is perfect, no bonus, the popup right after the tip.
    for (Case c : {Case{1, 3, 10, 3, 0.9f}, {1, 9, 3, 9, 2.55f}, {4, 0, 1, 0, 1.05f}, {4, 5, 30, 0, 0.0f}})
    {
        sounds.clear();
        GameScene* s = Open(c.level);
        ASSERT_NE(s, nullptr);
        const int score = gm().CurrentScore;
        Win(c.left, c.used);
        if (c.opensAt > 0.1f)
        {
            Run(c.opensAt - 0.1f);
            EXPECT_EQ(FinishNormal::Live(), nullptr) << c.level << "/" << c.left;
            // (The popup hands the score on once it opens.)
            EXPECT_EQ(gm().CurrentScore - score, c.bonusSounds * 10 * c.level) << c.level << "/" << c.left;
        }
        Run(0.15f);
        EXPECT_NE(FinishNormal::Live(), nullptr) << c.level << "/" << c.left;
        EXPECT_EQ(Count(sounds, "2023"), c.bonusSounds) << c.level << "/" << c.left;
        World::Instance().Reset();
        Run(0.1f);
    }
}

TEST_F(LevelEndTest, WinClosesTheCannonAndAsksForTheRankedTip)
{
    struct Case
    {
        int left, used;
        bool usedCannon;
        int tip; // -1 none, 1 perfect, 0 nice
        int energy;
    };
    for (Case c :
         {Case{9, 3, false, 1, 75}, {5, 3, false, 0, 75}, {2, 3, true, -1, 50}, {0, 1, false, 1, 75}})
    {
        GameScene* s = Open(1);
        ASSERT_NE(s, nullptr);
        gm().SetCrazyEnergy(50);
        s->UseCrazy = c.usedCannon;
        s->IsCrazyTouching = false;
        Win(c.left, c.used);
        const std::string what = std::to_string(c.left) + "/" + std::to_string(c.used);
        // The cannon was closed: the rest of the touch going on is ignored.
        EXPECT_TRUE(s->IsCrazyTouching) << what;
        int tip = -1;
        if (GameObject* shown =
                VornUtils::FindGameObjectByNameInAllChildren(s->Node("Canvas"), "NiceBallTip"))
        {
            const std::string text = VornUtils::FindGameObjectByNameInAllChildren(shown, "Text")
                                         ->GetComponent<engine::Text>()
                                         ->GetText();
            tip = text == StringTemplate::Text("@1037") ? 1 : text == StringTemplate::Text("@1038") ? 0 : 2;
        }
        EXPECT_EQ(tip, c.tip) << what;
        EXPECT_EQ(gm().GetCrazyEnergy(), c.energy) << what;
        if (tip != -1)
        {
            // The bonus waits for the tip (1.05 s), and a second end of the
            // tip once the bonus runs counts for nothing.
            Run(0.9f);
            EXPECT_EQ(FinishNormal::Live(), nullptr) << what;
            Run(0.2f);
            s->End()->PopSucceedFinishLayer(false);
        }
        Run(0.1f * c.left + 0.7f);
        EXPECT_NE(FinishNormal::Live(), nullptr) << what;
        EXPECT_EQ(Count(sounds, "2041"), 1) << what;
        sounds.clear();
        World::Instance().Reset();
        Run(0.1f);
    }
}

TEST_F(LevelEndTest, GiftRewardOpensTheDiamondPopupAfterTheCarriedBallsBonus)
{
    GameScene* s = Open(5);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(gm().IsGiftLevel);
    gm().BallCount = 2;
    gm().PopGameFinish(true);
    EXPECT_TRUE(s->Node("BallCountBg")->ActiveSelf());
    Run(0.75f);
    EXPECT_EQ(FinishDiamond::Live(), nullptr);
    Run(0.1f);
    ASSERT_NE(FinishDiamond::Live(), nullptr);
    EXPECT_EQ(FinishNormal::Live(), nullptr);
    EXPECT_EQ(Count(sounds, "2023"), 2);
    FinishDiamond::Live()->OnNextBtnClicked();
    // Level 6 is past the next-level interstitial's opening level.
    ASSERT_EQ(platform.shown.back(), "inter:inter_next");
    platform.pendingInterstitial();
    EXPECT_EQ(Label(*s, "CurLevelLabel"), "6");
}

TEST_F(LevelEndTest, LossOpensTheContinueOfferOnlyWhenItsSlotAndAnAdAllow)
{
    struct Case
    {
        int level;
        int state;
        bool available;
        bool offer;
        bool offEvent;
    };
    for (Case c : {Case{2, 1, true, true, false},
                   {2, 0, true, false, true},
                   {1, 1, true, false, true},
                   {2, 1, false, false, false}})
    {
        platform.bridge.clear();
        sounds.clear();
        Configure("Reward_Reborn", {{"state", c.state}});
        platform.available["reward_reborn"] = c.available;
        GameScene* s = Open(c.level);
        ASSERT_NE(s, nullptr);
        Lose();
        const std::string what = std::to_string(c.level) + "/" + std::to_string(c.state);
        EXPECT_EQ(DieReborn::Live() != nullptr, c.offer) << what;
        EXPECT_EQ(DieSkip::Live() != nullptr, !c.offer) << what;
        EXPECT_EQ(Count(platform.bridge, "UEvent_ad|type,Reborn,result,2"), c.offEvent ? 1 : 0) << what;
        EXPECT_EQ(Count(sounds, "2042"), 1) << what;
        EXPECT_EQ(LevelOvers(0), 1) << what;
        EXPECT_FALSE(gm().IsEndGame) << what;
        World::Instance().Reset();
        Run(0.1f);
        platform.engineEvents.clear();
    }
}

TEST_F(LevelEndTest, RewardedContinueGivesThreeBallsOnTheSameBoardOncePerLevel)
{
    GameScene* s = Open(2);
    ASSERT_NE(s, nullptr);
    GameObject* board = s->MapObject();
    Lose();
    ASSERT_NE(DieReborn::Live(), nullptr);
    DieReborn::Live()->OnRebornBtnClicked();
    ASSERT_EQ(platform.shown.back(), "reward:reward_reborn");
    platform.pendingReward(true);
    EXPECT_TRUE(gm().IsReborned);
    EXPECT_EQ(gm().BallCount, 3);
    EXPECT_FALSE(gm().IsEndLayerPoped);
    EXPECT_EQ(Label(*s, "BallCountLabel"), "X3");
    EXPECT_EQ(s->MapObject(), board);
    Run(1.0f);

    // The second loss of the level goes straight to the lost-level popup.
    Lose();
    EXPECT_NE(DieSkip::Live(), nullptr);
    EXPECT_EQ(LevelOvers(0), 2);
    EXPECT_EQ(platform.engineEvents.back().params["continue"], 1);
}

TEST_F(LevelEndTest, DeclinedContinueThenSkipWithTheAdAdvancesTheLevel)
{
    GameScene* s = Open(3);
    ASSERT_NE(s, nullptr);
    Lose();
    ASSERT_NE(DieReborn::Live(), nullptr);
    DieReborn::Live()->OnSkipBtnCliked();
    ASSERT_NE(DieSkip::Live(), nullptr);
    DieSkip::Live()->OnSkipBtnClicked();
    ASSERT_EQ(platform.shown.back(), "reward:reward_skip");
    platform.pendingReward(true);
    EXPECT_EQ(gm().GetLevelIndex(), 4);
    EXPECT_EQ(Label(*s, "CurLevelLabel"), "4");
    EXPECT_FALSE(gm().IsEndLayerPoped);
}

TEST_F(LevelEndTest, ReplayReloadsTheSameLevelAndHomeLeavesThroughTheLoadingScreen)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    GameObject* board = s->MapObject();
    Lose();
    ASSERT_NE(DieSkip::Live(), nullptr);
    DieSkip::Live()->OnRelayBtnClicked();
    EXPECT_EQ(gm().GetLevelIndex(), 1);
    EXPECT_NE(s->MapObject(), board);
    EXPECT_EQ(PlayTimes(), 2);
    Run(1.0f);

    Lose();
    ASSERT_NE(DieSkip::Live(), nullptr);
    DieSkip::Live()->OnHomeBtnClicked();
    for (int i = 0; i < 300 && (LoadingScene::Loading || SceneManager::ActiveSceneName() != "HomeScene"); ++i)
        Engine::Instance().RunFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "HomeScene");
    EXPECT_EQ(gm().GetLevelIndex(), 1);
}

TEST_F(LevelEndTest, SkinGiftIsOfferedAfterTheSetNumberOfWins)
{
    Configure("Reward_SkinGift", {{"gameCount", 2}, {"open_level", 1}});
    platform.available["inter_next"] = false;
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    auto winAndNext = [&]
    {
        Win(1, 10);
        Run(1.0f);
        ASSERT_NE(FinishNormal::Live(), nullptr);
        FinishNormal::Live()->OnNextBtnClicked();
        Run(1.0f);
    };
    winAndNext();
    EXPECT_EQ(SkinGift::Live(), nullptr);
    EXPECT_EQ(Label(*s, "CurLevelLabel"), "2");
    winAndNext();
    ASSERT_NE(SkinGift::Live(), nullptr);
    EXPECT_EQ(gm().CurGameCountForSkinGift, 0);
    EXPECT_EQ(Label(*s, "CurLevelLabel"), "2"); // waits for the offer
    Run(SkinGift::kCancelDelay + SkinGift::kCancelFade);
    SkinGift::Live()->OnCancelBtnClicked();
    EXPECT_EQ(Label(*s, "CurLevelLabel"), "3");

    // While no ad is there the offer is closed: reported once the count is
    // reached, and the count keeps growing.
    platform.available["reward_skingift"] = false;
    winAndNext(); // level 3
    winAndNext(); // level 4, boss
    EXPECT_EQ(SkinGift::Live(), nullptr);
    EXPECT_EQ(gm().CurGameCountForSkinGift, 2);
    EXPECT_EQ(Count(platform.bridge, "UEvent_ad|type,SkinGift,result,2"), 1); // the second of them
    EXPECT_EQ(Label(*s, "CurLevelLabel"), "5");
}

TEST_F(LevelEndTest, NextLevelInterstitialReloadsOnceWhenItCloses)
{
    GameScene* s = Open(4);
    ASSERT_NE(s, nullptr);
    Win(2, 1);
    Run(2.0f);
    ASSERT_NE(FinishNormal::Live(), nullptr);
    FinishNormal::Live()->OnNextBtnClicked();
    FinishNormal::Live() ? FinishNormal::Live()->OnNextBtnClicked() : void();
    ASSERT_EQ(Count(platform.shown, "inter:inter_next"), 1);
    EXPECT_EQ(Label(*s, "CurLevelLabel"), "4"); // until the ad closes
    const int times = PlayTimes();
    auto closed = platform.pendingInterstitial;
    closed();
    EXPECT_EQ(Label(*s, "CurLevelLabel"), "5");
    EXPECT_EQ(PlayTimes(), times + 1);
    EXPECT_FALSE(TarvikHelper::GetOneTime("NextLevelFullAdsCD")); // cooling down
    closed();                                                     // reported twice
    EXPECT_EQ(PlayTimes(), times + 1);
}

TEST_F(LevelEndTest, LateResultsAfterTheEndWasLeftDoNothing)
{
    // A continue reward that arrives after the level was reloaded.
    GameScene* s = Open(2);
    ASSERT_NE(s, nullptr);
    Lose();
    ASSERT_NE(DieReborn::Live(), nullptr);
    DieReborn::Live()->OnRebornBtnClicked();
    auto reward = platform.pendingReward;
    ASSERT_TRUE(s->ReloadGameScene());
    const int balls = gm().BallCount;
    reward(true);
    EXPECT_FALSE(gm().IsReborned);
    EXPECT_EQ(gm().BallCount, balls);

    // The win popup's callbacks after the scene is gone.
    Win(1, 10);
    Run(1.0f);
    ASSERT_NE(FinishNormal::Live(), nullptr);
    FinishNormal* popup = FinishNormal::Live();
    popup->OnHomeBtnClicked();
    for (int i = 0; i < 300 && (LoadingScene::Loading || SceneManager::ActiveSceneName() != "HomeScene"); ++i)
        Engine::Instance().RunFrames(1);
    ASSERT_EQ(SceneManager::ActiveSceneName(), "HomeScene");
    EXPECT_EQ(gm().GetLevelIndex(), 3);
    EXPECT_FALSE(gm().IsGameSceneAlive());
}

TEST_F(LevelEndTest, ScreenshotsOfTheWinAndLosePopupsOverALevel)
{
    std::filesystem::remove_all(ShotDir());
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    Win(4, 10);
    Run(3.0f);
    ASSERT_NE(FinishNormal::Live(), nullptr);
    Display::Instance().RequestScreenshot("win-popup");
    Run(0.05f);
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / "win-popup.png"));
    FinishNormal::Live()->OnNextBtnClicked();
    Run(1.0f);
    Configure("Reward_Reborn", {{"state", 0}});
    Lose();
    ASSERT_NE(DieSkip::Live(), nullptr);
    Run(3.0f);
    Display::Instance().RequestScreenshot("lose-popup");
    Run(0.05f);
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / "lose-popup.png"));
}

// The gift's ad is still playing when the offer is declined: the late reward
// gives the skin but moves the level on no second time.
TEST_F(LevelEndTest, SkinGiftRewardAfterTheOfferWasDeclinedGivesTheSkinAndReloadsOnce)
{
    Configure("Reward_SkinGift", {{"gameCount", 1}, {"open_level", 1}});
    platform.available["inter_next"] = false;
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    Win(1, 10);
    Run(1.0f);
    ASSERT_NE(FinishNormal::Live(), nullptr);
    FinishNormal::Live()->OnNextBtnClicked();
    Run(SkinGift::kCancelDelay + SkinGift::kCancelFade);
    SkinGift* gift = SkinGift::Live();
    ASSERT_NE(gift, nullptr);
    gift->OnSureBtnClicked();
    ASSERT_TRUE(platform.pendingReward);
    auto reward = platform.pendingReward;
    gift->OnCancelBtnClicked();
    EXPECT_EQ(Label(*s, "CurLevelLabel"), "2");
    const int times = PlayTimes();

    reward(true);
    Run(0.5f);
    EXPECT_EQ(PlayTimes(), times);
    EXPECT_EQ(Label(*s, "CurLevelLabel"), "2");
    EXPECT_EQ(gm().GetLevelIndex(), 2);
    EXPECT_EQ(Count(platform.bridge, "UEvent_ad|type,SkinGift,result,1"), 1);
    EXPECT_FALSE(TarvikHelper::GetOneTime("SkinGiftRewardAdsCD"));
    EXPECT_TRUE(Preferences::Instance().HasKey("BallUseIdx") || Preferences::Instance().HasKey("DeskUseIdx"));
}

// Diamonds won on the wheel opened from the win popup show on the level
// screen once the wheel closes.
TEST_F(LevelEndTest, WheelFromTheWinPopupRefreshesTheDiamondLabelWhenItCloses)
{
    FinishNormal::Callback closed;
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    // The wheel the layer above would have given the scene.
    s->End()->openDailyWheel = [&](Transform*, FinishNormal::Callback onClosed)
    { closed = std::move(onClosed); };
    Win(1, 10);
    Run(1.0f);
    ASSERT_NE(FinishNormal::Live(), nullptr);
    FinishNormal::Live()->OnDailyBtnClicked();
    ASSERT_TRUE(closed);
    const std::string before = Label(*s, "DiamondCountLabel");
    gm().AddDiamondCount(30, "wheel");
    EXPECT_EQ(Label(*s, "DiamondCountLabel"), before); // the wheel's own label, not the screen's
    closed();
    EXPECT_EQ(Label(*s, "DiamondCountLabel"), std::to_string(gm().GetDiamondCount()));
}

} // namespace


