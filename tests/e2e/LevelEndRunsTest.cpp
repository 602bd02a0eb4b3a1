// The ends of a level played through the real program, headless, with
// scripted taps: win and next, a continue won with the extra balls, a declined
// continue then a skip for a rewarded ad, a replay, a gift level doubled with
// the ad, and the skin-gift offer after the set number of wins. Each run
// checks the stored wallet and progress, the analytics lines and, on its
// screenshots (kept in <build>/screenshots/<run>), that each popup was up.
//
// On the simulated Android layer a headless ad plays for about a second
// before it reports; on the standalone back-end ads complete at once and each
// availability question is a coin flip from the run's seed, so a standalone
// run that needs an ad uses a seed whose flips offer it.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/RunGame.h"

namespace
{
using e2e::GameRun;
namespace colours = e2e::colours;

// Taps on the 768 x 1366 screen, from the popup templates.
constexpr const char* kPlay = "tap 384 938";
constexpr const char* kWinNext = "tap 384 808";
constexpr const char* kWinDaily = "tap 250 950";
constexpr const char* kWheelSpin = "tap 384 613";
constexpr const char* kWheelPrizeOk = "tap 384 886";
constexpr const char* kWheelBack = "tap 84 123";
constexpr const char* kGiftDouble = "tap 384 783";
constexpr const char* kGiftNext = "tap 384 913";
constexpr const char* kSkinSure = "tap 384 833";
constexpr const char* kRebornBtn = "tap 384 883";
constexpr const char* kRebornSkipLink = "tap 384 1023";
constexpr const char* kLostSkip = "tap 384 913";
constexpr const char* kLostReplay = "tap 294 1053";
constexpr const char* kLostHome = "tap 474 1053";
// Without the skip button the lost-level card closes up over its row.
constexpr const char* kLostReplayWithoutSkip = "tap 294 983";

// A standalone seed whose availability flips offer the continue, the skip
// and the doubling in these runs.
constexpr uint64_t kAdsOfferedSeed = 2;
constexpr const char* kOfferHint =
    " (an ad offer is missing; on the standalone back-end the seed's availability flips decide it)";

std::string At(int frame, const std::string& command) { return std::to_string(frame) + " " + command + "\n"; }

// Three pulls at the first level's board (six blocks): the second clears it,
// the third comes after the win and is ignored.
std::string WinLevelOne(int from)
{
    return At(from, "drag 384 1150 360 1320 30") + At(from + 190, "drag 384 1150 410 1320 30") +
           At(from + 380, "drag 384 1150 384 1320 30");
}

// Three weak sideways shots that fly under the board and touch no block.
std::string ShootThreeAway(int from)
{
    return At(from, "drag 384 1150 300 1150 20") + At(from + 70, "drag 384 1150 300 1150 20") +
           At(from + 140, "drag 384 1150 300 1150 20");
}

// Straight shots at a gift level's hanging reward, one every 50 frames.
std::string ShootTheReward(int from, int shots)
{
    std::string s;
    for (int i = 0; i < shots; ++i)
        s += At(from + 50 * i, "drag 384 1150 384 1320 20");
    return s;
}

} // namespace

// --- win and next ---

// A second press on Next while the popup fades out moves on no further.
TEST(LevelEndRuns, WinTheFirstLevelAndGoToTheNextOnTheStandaloneBackEnd)
{
    GameRun run("win-next-standalone");
    run.Prefs({{"CrazyEnergy", 30}, {"DiamondCount", 5}});
    ASSERT_EQ(run.Run(At(100, kPlay) + WinLevelOne(230) + At(1000, "screenshot 1-win-popup") +
                      At(1010, kWinNext) + At(1016, kWinNext) + At(1100, "screenshot 2-level-2") + At(1101, "quit")),
              0);

    EXPECT_TRUE(run.Shows("1-win-popup", 250, 830, colours::kGreenButton));
    EXPECT_TRUE(run.Shows("1-win-popup", 250, 950, colours::kPurpleButton));
    EXPECT_TRUE(run.Shows("2-level-2", 250, 830, colours::kBoardWood));

    EXPECT_EQ(run.PrefInt("LevelIndex"), 2);
    EXPECT_EQ(run.PrefInt("OneLevelPlayTimes"), 1) << "the next level was loaded once";
    EXPECT_GT(run.PrefInt("MaxScore").value_or(0), 0);
    EXPECT_EQ(run.PrefInt("CurrentScore"), 0) << "the attempt's score went into the best score";
    EXPECT_EQ(run.PrefInt("CrazyEnergy"), 30 + 25) << "a win without the cannon charges it";
    EXPECT_EQ(run.PrefInt("DiamondCount"), 5);
    auto over = run.Events("UEvent_LevelOver");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0]["levelid"], 1);
    EXPECT_EQ(over[0]["result"], 1);
    EXPECT_EQ(over[0]["continue"], 0);
    EXPECT_EQ(over[0]["RefreshTimes"], 1);
    // Whole seconds of game time from the level's start (about frame 200)
    // to the win (after the pull at frame 420).
    EXPECT_GE(over[0]["timeLength"].get<int>(), 3);
    EXPECT_LE(over[0]["timeLength"].get<int>(), 12);
    EXPECT_TRUE(run.AdResults("SkinGift").empty()) << "one win is below the skin-gift count";
}

// The prize wheel opened from the win popup pays into the wallet, and the
// popup's buttons work again once the wheel is closed.
TEST(LevelEndRuns, SpinTheWheelFromTheWinPopupThenGoToTheNextLevel)
{
    GameRun run("win-wheel-standalone");
    ASSERT_EQ(run.Run(At(100, kPlay) + WinLevelOne(230) + At(1000, "screenshot 1-win-popup") + At(1010, kWinDaily) +
                      At(1100, "screenshot 2-wheel") + At(1110, kWheelSpin) + At(1950, "screenshot 3-wheel-prize") +
                      At(1960, kWheelPrizeOk) + At(2040, kWheelBack) + At(2100, "screenshot 4-win-popup-again") +
                      At(2110, kWinNext) + At(2200, "screenshot 5-level-2") + At(2201, "quit")),
              0);

    EXPECT_TRUE(run.Shows("2-wheel", 384, 1100, colours::kWheelPanel));
    EXPECT_TRUE(run.Shows("3-wheel-prize", 300, 900, colours::kGreenButton));
    EXPECT_TRUE(run.Shows("4-win-popup-again", 250, 830, colours::kGreenButton));
    EXPECT_TRUE(run.Shows("5-level-2", 250, 830, colours::kBoardWood));
    auto surf = run.Events("UEvent_wheelSurf");
    ASSERT_EQ(surf.size(), 1u);
    EXPECT_EQ(surf[0]["address"], "end");
    auto jewels = run.Events("UEvent_JewelGet");
    ASSERT_EQ(jewels.size(), 1u);
    EXPECT_EQ(jewels[0]["source"], "wheel");
    EXPECT_EQ(run.PrefInt("DiamondCount"), jewels[0]["num"].get<int>());
    EXPECT_TRUE(run.HasPref("NextSpinTime"));
    EXPECT_EQ(run.PrefInt("LevelIndex"), 2);
    EXPECT_EQ(run.PrefInt("OneLevelPlayTimes"), 1);
}

// Level 41 is the first board again in the second round of levels; from
// level 4 on the next level waits for its interstitial.
TEST(LevelEndRuns, WinAndGoToTheNextBehindTheInterstitialOnTheAndroidLayer)
{
    GameRun run("win-next-android");
    run.Platform("android-sim").Prefs({{"LevelIndex", 41}});
    ASSERT_EQ(run.Run(At(100, kPlay) + WinLevelOne(230) + At(1000, "screenshot 1-win-popup") +
                      At(1010, kWinNext) + At(1040, "screenshot 2-interstitial") +
                      At(1150, "screenshot 3-level-42") + At(1151, "quit")),
              0);

    EXPECT_TRUE(run.Shows("1-win-popup", 250, 830, colours::kGreenButton));
    EXPECT_TRUE(run.Shows("3-level-42", 250, 830, colours::kBoardWood));
    EXPECT_TRUE(run.LogHasInOrder({"interstitial ad \"inter_begin\"", "1-win-popup.png",
                                   "interstitial ad \"inter_next\"", "3-level-42.png"}));
    // The cleared board stays while the interstitial plays; the next board
    // has a block where the first had none.
    EXPECT_TRUE(run.Shows("2-interstitial", 384, 640, colours::kBoardWood));
    EXPECT_FALSE(run.Shows("3-level-42", 384, 640, colours::kBoardWood));
    EXPECT_EQ(run.PrefInt("LevelIndex"), 42);
    EXPECT_EQ(run.PrefInt("OneLevelPlayTimes"), 1);
    EXPECT_TRUE(run.HasPref("NextLevelFullAdsCD")) << "the interstitial's close starts its cool-down";
    auto over = run.Events("UEvent_LevelOver");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0]["levelid"], 41);
    EXPECT_EQ(over[0]["result"], 1);
    EXPECT_EQ(over[0]["loop"], 1);
}

// --- continue ---

// The same taps on both back-ends; on the simulated layer the offer is still
// up while the ad plays.
static void ContinueAndWin(GameRun& run, bool adTakesTime)
{
    run.Prefs({{"LevelIndex", 41}});
    ASSERT_EQ(run.Run(At(100, kPlay) + ShootThreeAway(230) + At(640, "screenshot 1-continue-offer") +
                      At(700, kRebornBtn) + At(740, "screenshot 2-ad-running") +
                      At(820, "screenshot 3-three-balls") + WinLevelOne(830) + At(1600, "screenshot 4-win-popup") +
                      At(1601, "quit")),
              0);

    EXPECT_TRUE(run.Shows("1-continue-offer", 250, 910, colours::kPurpleButton)) << kOfferHint;
    EXPECT_EQ(run.Shows("2-ad-running", 250, 910, colours::kPurpleButton), adTakesTime);
    EXPECT_TRUE(run.Shows("3-three-balls", 250, 830, colours::kBoardWood));
    EXPECT_TRUE(run.Shows("4-win-popup", 250, 830, colours::kGreenButton));

    EXPECT_EQ(run.AdResults("Reborn"), std::vector<int>{1});
    auto over = run.Events("UEvent_LevelOver");
    ASSERT_EQ(over.size(), 2u) << "a loss, then the win after the continue";
    EXPECT_EQ(over[0]["result"], 0);
    EXPECT_EQ(over[0]["continue"], 0);
    EXPECT_EQ(over[0]["balls"], 3);
    EXPECT_EQ(over[1]["result"], 1);
    EXPECT_EQ(over[1]["continue"], 1);
    EXPECT_GT(over[1]["balls"].get<int>(), 3) << "the win used balls of the continue";
    EXPECT_EQ(run.PrefInt("LevelIndex"), 42);
    EXPECT_TRUE(run.HasPref("RebornRewardAdsCD"));
}

TEST(LevelEndRuns, LoseWatchTheContinueAdAndWinWithTheThreeExtraBallsOnTheAndroidLayer)
{
    GameRun run("continue-android");
    run.Platform("android-sim");
    ContinueAndWin(run, true);
}

TEST(LevelEndRuns, LoseWatchTheContinueAdAndWinWithTheThreeExtraBallsOnTheStandaloneBackEnd)
{
    GameRun run("continue-standalone");
    run.Seed(kAdsOfferedSeed);
    ContinueAndWin(run, false);
}

// The continue is offered once a level: the second loss goes straight to the
// lost-level popup, whose home button leaves with the level kept.
TEST(LevelEndRuns, ASecondLossAfterTheContinueOpensTheLostPopupAndHomeKeepsTheLevel)
{
    GameRun run("continue-twice-android");
    run.Platform("android-sim").Prefs({{"LevelIndex", 41}});
    ASSERT_EQ(run.Run(At(100, kPlay) + ShootThreeAway(230) + At(640, "screenshot 1-continue-offer") +
                      At(700, kRebornBtn) + ShootThreeAway(800) + At(1300, "screenshot 2-lost-popup") +
                      At(1310, kLostHome) + At(1450, "screenshot 3-home") + At(1451, "quit")),
              0);

    EXPECT_TRUE(run.Shows("1-continue-offer", 250, 910, colours::kPurpleButton));
    EXPECT_TRUE(run.Shows("2-lost-popup", 294, 1090, colours::kOrangeButton));
    EXPECT_EQ(run.AdResults("Reborn"), std::vector<int>{1});
    auto over = run.Events("UEvent_LevelOver");
    ASSERT_EQ(over.size(), 2u);
    EXPECT_EQ(over[0]["result"], 0);
    EXPECT_EQ(over[1]["result"], 0);
    EXPECT_EQ(over[1]["continue"], 1);
    EXPECT_EQ(over[1]["balls"], 6);
    EXPECT_TRUE(run.LogHasInOrder({"LoadingScene: scene \"GameScene\" loaded", "2-lost-popup.png",
                                   "LoadingScene: scene \"HomeScene\" loaded"}));
    EXPECT_EQ(run.PrefInt("LevelIndex"), 41);
}

// --- declined continue, skip ---

// The offer opens at about frame 441 and would give way by itself at about
// frame 741; the lost-level popup is up before that, from the link.
TEST(LevelEndRuns, LoseDeclineTheContinueAndSkipTheLevelWithTheRewardedAdOnTheAndroidLayer)
{
    GameRun run("skip-android");
    run.Platform("android-sim").Prefs({{"LevelIndex", 41}});
    ASSERT_EQ(run.Run(At(100, kPlay) + ShootThreeAway(230) + At(640, "screenshot 1-continue-skip-link") +
                      At(650, kRebornSkipLink) + At(735, "screenshot 2-lost-popup") + At(745, kLostSkip) +
                      At(775, "screenshot 3-ad-running") + At(900, "screenshot 4-level-42") + At(901, "quit")),
              0);

    EXPECT_TRUE(run.Shows("2-lost-popup", 250, 940, colours::kPurpleButton));
    EXPECT_TRUE(run.Shows("3-ad-running", 250, 940, colours::kPurpleButton)) << "the skip waits for the ad";
    EXPECT_TRUE(run.Shows("4-level-42", 250, 830, colours::kBoardWood));
    EXPECT_TRUE(run.AdResults("Reborn").empty()) << "the continue was offered and declined";
    EXPECT_EQ(run.AdResults("SkipLevel"), std::vector<int>{1});
    auto skip = run.Events("UEvent_Skip");
    ASSERT_EQ(skip.size(), 1u);
    EXPECT_EQ(skip[0]["levelid"], 41);
    EXPECT_EQ(skip[0]["result"], 1);
    auto over = run.Events("UEvent_LevelOver");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0]["result"], 0);
    EXPECT_EQ(run.PrefInt("LevelIndex"), 42);
    // Only a win resets the count of starts: the lost start and the next
    // level's.
    EXPECT_EQ(run.PrefInt("OneLevelPlayTimes"), 2);
}

// The continue offer runs out on its own, then the skip ad.
TEST(LevelEndRuns, LetTheContinueRunOutAndSkipTheLevelOnTheStandaloneBackEnd)
{
    GameRun run("skip-standalone");
    run.Seed(kAdsOfferedSeed).Prefs({{"LevelIndex", 41}});
    ASSERT_EQ(run.Run(At(100, kPlay) + ShootThreeAway(230) + At(640, "screenshot 1-continue-offer") +
                      At(1000, "screenshot 2-lost-popup") + At(1010, kLostSkip) + At(1100, "screenshot 3-level-42") +
                      At(1101, "quit")),
              0);

    EXPECT_TRUE(run.Shows("1-continue-offer", 250, 910, colours::kPurpleButton)) << kOfferHint;
    EXPECT_TRUE(run.Shows("2-lost-popup", 250, 940, colours::kPurpleButton)) << kOfferHint;
    EXPECT_TRUE(run.Shows("3-level-42", 250, 830, colours::kBoardWood));
    EXPECT_TRUE(run.AdResults("Reborn").empty());
    EXPECT_EQ(run.AdResults("SkipLevel"), std::vector<int>{1});
    auto skip = run.Events("UEvent_Skip");
    ASSERT_EQ(skip.size(), 1u);
    EXPECT_EQ(skip[0]["result"], 1);
    EXPECT_EQ(run.PrefInt("LevelIndex"), 42);
    EXPECT_FALSE(run.HasPref("RebornRewardAdsCD"));
}

// --- replay ---

// A second press on Replay while the popup fades out reloads no further.
TEST(LevelEndRuns, LoseTheFirstLevelReplayItAndWinOnTheStandaloneBackEnd)
{
    GameRun run("replay-standalone");
    ASSERT_EQ(run.Run(At(100, kPlay) + ShootThreeAway(230) + At(640, "screenshot 1-lost-popup") +
                      At(680, kLostReplayWithoutSkip) + At(686, kLostReplayWithoutSkip) +
                      At(760, "screenshot 2-replayed") + WinLevelOne(770) +
                      At(1540, "screenshot 3-win-popup") + At(1541, "quit")),
              0);

    EXPECT_TRUE(run.Shows("1-lost-popup", 294, 1020, colours::kOrangeButton));
    EXPECT_TRUE(run.Shows("2-replayed", 250, 830, colours::kBoardWood));
    EXPECT_TRUE(run.Shows("3-win-popup", 250, 830, colours::kGreenButton));
    // Below their opening levels neither the continue nor the restart
    // interstitial is offered.
    EXPECT_EQ(run.AdResults("Reborn"), std::vector<int>{2});
    EXPECT_EQ(run.AdResults("SkipLevel"), std::vector<int>{2});
    auto over = run.Events("UEvent_LevelOver");
    ASSERT_EQ(over.size(), 2u);
    EXPECT_EQ(over[0]["result"], 0);
    EXPECT_EQ(over[0]["RefreshTimes"], 1);
    EXPECT_EQ(over[1]["result"], 1);
    EXPECT_EQ(over[1]["RefreshTimes"], 2) << "the win counts both starts of the level";
    EXPECT_EQ(run.PrefInt("LevelIndex"), 2);
}

// The continue offer runs out on its own; the replay waits for the restart
// interstitial.
TEST(LevelEndRuns, LetTheContinueRunOutThenReplayBehindTheInterstitialOnTheAndroidLayer)
{
    GameRun run("replay-android");
    run.Platform("android-sim").Prefs({{"LevelIndex", 41}});
    ASSERT_EQ(run.Run(At(100, kPlay) + ShootThreeAway(230) + At(640, "screenshot 1-continue-offer") +
                      At(900, "screenshot 2-lost-popup") + At(930, kLostReplay) + At(960, "screenshot 3-ad-running") +
                      At(1080, "screenshot 4-replayed") + At(1081, "quit")),
              0);

    EXPECT_TRUE(run.Shows("1-continue-offer", 250, 910, colours::kPurpleButton));
    EXPECT_TRUE(run.Shows("2-lost-popup", 294, 1090, colours::kOrangeButton));
    EXPECT_TRUE(run.Shows("3-ad-running", 294, 1090, colours::kOrangeButton)) << "the replay waits for the ad";
    EXPECT_TRUE(run.Shows("4-replayed", 250, 830, colours::kBoardWood));
    EXPECT_TRUE(run.LogHasInOrder({"2-lost-popup.png", "interstitial ad \"inter_restart\"", "4-replayed.png"}));
    EXPECT_TRUE(run.AdResults("Reborn").empty());
    EXPECT_TRUE(run.AdResults("SkipLevel").empty()) << "the replay went behind the interstitial";
    EXPECT_TRUE(run.HasPref("RestartFullAdsCD"));
    EXPECT_EQ(run.PrefInt("LevelIndex"), 41);
    EXPECT_EQ(run.PrefInt("OneLevelPlayTimes"), 2);
}

// --- gift level ---

static void WinTheGiftLevelAndDouble(GameRun& run, bool adTakesTime)
{
    run.Prefs({{"LevelIndex", 5}, {"DiamondCount", 7}});
    ASSERT_EQ(run.Run(At(100, kPlay) + ShootTheReward(230, 8) + At(760, "screenshot 1-gift-popup") +
                      At(770, kGiftDouble) + At(800, "screenshot 2-ad-running") +
                      At(1000, "screenshot 3-level-6") + At(1001, "quit")),
              0);

    EXPECT_TRUE(run.Shows("1-gift-popup", 520, 810, colours::kPurpleButton)) << kOfferHint;
    EXPECT_TRUE(run.Shows("1-gift-popup", 250, 935, colours::kGreenButton));
    EXPECT_EQ(run.Shows("2-ad-running", 520, 810, colours::kPurpleButton), adTakesTime);
    EXPECT_TRUE(run.Shows("3-level-6", 250, 830, colours::kBoardWood));
    EXPECT_EQ(run.PrefInt("DiamondCount"), 7 + 50 + 50);
    auto jewels = run.Events("UEvent_JewelGet");
    ASSERT_EQ(jewels.size(), 2u);
    EXPECT_EQ(jewels[0]["source"], "Level");
    EXPECT_EQ(jewels[0]["num"], 50);
    EXPECT_EQ(jewels[1]["source"], "AdsDouble");
    EXPECT_EQ(jewels[1]["num"], 50);
    EXPECT_EQ(run.AdResults("doubleDiamond"), std::vector<int>{1});
    auto over = run.Events("UEvent_LevelOver");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0]["levelid"], 5);
    EXPECT_EQ(over[0]["result"], 1);
    EXPECT_EQ(run.PrefInt("LevelIndex"), 6);
    EXPECT_TRUE(run.HasPref("DoubleDiamondRewardAdsCD"));
}

TEST(LevelEndRuns, WinTheGiftLevelAndDoubleTheDiamondsWithTheAdOnTheAndroidLayer)
{
    GameRun run("gift-double-android");
    run.Platform("android-sim");
    WinTheGiftLevelAndDouble(run, true);
}

TEST(LevelEndRuns, WinTheGiftLevelAndDoubleTheDiamondsWithTheAdOnTheStandaloneBackEnd)
{
    GameRun run("gift-double-standalone");
    run.Seed(kAdsOfferedSeed);
    WinTheGiftLevelAndDouble(run, false);
}

// --- skin gift ---

// The count of wins toward the offer lives in memory only, so the run sets
// the offer to every second win in its own copy of the ad-control document:
// gift level 40's win counts one (and the next level waits for its
// interstitial), level 41's win (the first board again) opens the offer, and
// the rewarded ad gives the skin.
TEST(LevelEndRuns, SkinGiftIsOfferedAtTheSetNumberOfWinsAndTheAdGivesTheSkin)
{
    GameRun run("skin-gift-android");
    run.Platform("android-sim")
        .Prefs({{"LevelIndex", 40}})
        .AdsControl([](nlohmann::json& ads) { ads["Reward_SkinGift"]["gameCount"] = 2; });
    ASSERT_EQ(run.Run(At(100, kPlay) + ShootTheReward(230, 8) + At(760, "screenshot 1-gift-popup") +
                      At(770, kGiftNext) + At(900, "screenshot 2-level-41") + WinLevelOne(910) +
                      At(1680, "screenshot 3-win-popup") + At(1690, kWinNext) + At(1850, "screenshot 4-skin-gift") +
                      At(1860, kSkinSure) + At(1890, "screenshot 5-ad-running") +
                      At(2010, "screenshot 6-level-42") + At(2011, "quit")),
              0);

    EXPECT_TRUE(run.Shows("1-gift-popup", 250, 935, colours::kGreenButton));
    EXPECT_TRUE(run.Shows("2-level-41", 250, 830, colours::kBoardWood)) << "one win is below the count";
    EXPECT_TRUE(run.Shows("3-win-popup", 250, 830, colours::kGreenButton));
    EXPECT_TRUE(run.Shows("4-skin-gift", 560, 870, colours::kPurpleButton));
    EXPECT_TRUE(run.Shows("5-ad-running", 560, 870, colours::kPurpleButton)) << "the offer waits for the ad";
    EXPECT_TRUE(run.Shows("6-level-42", 250, 830, colours::kBoardWood));
    EXPECT_EQ(run.AdResults("SkinGift"), std::vector<int>{1});
    // The offered skin is one that ads unlock: a ball or a desk, now owned
    // and in use.
    const std::optional<int> ball = run.PrefInt("BallUseIdx");
    const std::optional<int> desk = run.PrefInt("DeskUseIdx");
    ASSERT_NE(ball.has_value(), desk.has_value()) << "exactly one skin was given";
    if (ball)
        EXPECT_EQ(run.PrefInt(("BallUnlockState_" + std::to_string(*ball)).c_str()), 1);
    else
        EXPECT_EQ(run.PrefInt(("DeskUnlockState_" + std::to_string(*desk)).c_str()), 1);
    EXPECT_GT(ball.value_or(desk.value_or(0)), 0) << "not the skin every player starts with";
    auto over = run.Events("UEvent_LevelOver");
    ASSERT_EQ(over.size(), 2u);
    EXPECT_EQ(over[0]["levelid"], 40);
    EXPECT_EQ(over[1]["levelid"], 41);
    EXPECT_EQ(run.PrefInt("LevelIndex"), 42);
    EXPECT_TRUE(run.HasPref("SkinGiftRewardAdsCD"));
}
