/*
 * Drives the daily wheel from opening to claim and checks the stored prize pool, the slot chosen,
 * the grant, the events and the count-down. Tests press buttons by node name, move frames with Run
 * and move wall time with the fixture's clock, which are separate times. The press of the spin
 * button already fixes the slot and grants the prize; the turn and the prize popup only show it,
 * and the popup's OK makes the claim that replaces the pool. State passes between panels through
 * the preference store, so a case that needs a fresh wheel first clears its keys.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

#include <unistd.h>

#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/store/Preferences.h"
#include "framework/ConfigManager.h"
#include "framework/CustomButton.h"
#include "framework/SpinTemplate.h"
#include "framework/Tips.h"
#include "framework/VornUtils.h"
#include "game/TarvikHelper.h"
#include "home/DailySpin.h"
#include "home/SpinPop.h"
#include "tests/home_wheel/WheelFixture.h"
#include "tests/support/StoreFailures.h"

namespace
{
using Json = nlohmann::ordered_json;
// Looks the store up at each call and keeps no reference, because the restart test closes the
// store and opens it again from its file.
engine::Preferences& Prefs()
{
    return engine::Preferences::Instance();
}

// Brings an angle into one turn. fmod keeps the sign of its argument, so -337.5 stays negative and
// needs the added turn to become 22.5. A tiny negative angle can round up to 360 itself, which
// GetGiftIdx still counts as slot 8.
float Mod360(float a)
{
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

// RandomAngle is a static hook, so it outlives the panel and even the test. When set, it supplies
// the angle r that a spin adds to its fixed turns; when null, the wheel picks the angle itself.
class DailySpinTest : public HomePopupTest
{
protected:
    void SetUp() override
    {
        HomePopupTest::SetUp();
        DailySpin::RandomAngle = nullptr;
    }
    void TearDown() override
    {
        // Tests store lambdas here that capture their own locals by reference. Those locals are
        // gone once the test body ends, so the hook has to be emptied before anything else can
        // spin.
        DailySpin::RandomAngle = nullptr;
        HomePopupTest::TearDown();
    }

    // Create hands back a panel that is still alive, so a test that wants a second, new one must
    // call ClosePanel before calling this again.
    DailySpin* Open(const std::string& scene = "home")
    {
        DailySpin* panel = DailySpin::Create(canvas->GetTransform(), scene, [this] { ++backs; });
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one. The test below it then keeps a failed creation from being
        // dereferenced.
        EXPECT_NE(panel, nullptr);
        if (panel)
            panel->doPanelClickedAction(true);
        return panel;
    }
    // Fires the button's own event with no touch simulated, so the effect has taken place when the
    // call returns and tests can check the slot and the grant without running a frame.
    static void Click(DailySpin* panel, const char* button)
    {
        panel->Nodes().Get<CustomButton>(button)->onClick.Invoke();
    }
    static bool Shown(DailySpin* panel, const char* node) { return panel->Nodes().Node(node)->ActiveInHierarchy(); }
    static std::string LabelText(DailySpin* panel, const char* node)
    {
        return panel->Nodes().Get<engine::Text>(node)->GetText();
    }
    // The slot whose centre is nearest the fixed pointer above the wheel.
    static int SlotUnderPointer(DailySpin* panel)
    {
        // Works from the positions of the slot nodes alone, not from the wheel angle or
        // GetGiftIdx, so that it can serve as an independent check of both.
        engine::GameObject* circle = panel->Nodes().Node("DailyCircle");
        const engine::Vec3 centre = circle->GetTransform()->Position();
        int best = -1;
        // Lower than any value the loop can produce, as those lie between -1 and 1, so slot 1 is
        // taken first and the others have to beat it.
        float bestY = -1e9f;
        for (int i = 1; i <= 8; ++i)
        {
            engine::GameObject* slot = VornUtils::FindGameObjectByName(circle, "Spin" + std::to_string(i));
            const engine::Vec3 p = slot->GetTransform()->Position() - centre;
            // The cosine of the slot's angle from straight up: 1 at the top, about 0.71 at 45
            // degrees, -1 at the bottom. Dividing by the distance makes slots comparable even when
            // they lie at different radii. It needs a slot centre that differs from the wheel's.
            const float up = p.y / std::sqrt(p.x * p.x + p.y * p.y);
            if (up > bestY)
            {
                bestY = up;
                best = i;
            }
        }
        return best;
    }
    // Destroys the panel at once and not through the back button, so no closing time has to be run
    // before the next Open.
    static void ClosePanel(DailySpin* panel)
    {
        engine::DestroyImmediate(panel->GetGameObject());
    }

    // Calls of the back callback that Open passes to the panel. A panel that was already alive
    // keeps its earlier callback.
    int backs = 0;
};

// The stored pool is the prizes joined by commas in slot order, so position i - 1 of the list
// belongs to node "Spin" + i. The test relies on that order when it compares the pictures and when
// it reopens the panel.
TEST_F(DailySpinTest, FirstOpeningDrawsFiveDiamondAndThreeSkinPrizesAllDifferentAndStoresThem)
{
    DailySpin* panel = Open();
    const std::vector<std::string> pool = panel->SpinInfos();
    ASSERT_EQ(pool.size(), 8u);
    EXPECT_EQ(std::set<std::string>(pool.begin(), pool.end()).size(), 8u);
    int diamonds = 0, skins = 0;
    std::string joined;
    for (const std::string& prize : pool)
    {
        // A prize is written as type_value. Type 1 is an amount of diamonds and type 2 a ball
        // skin, so "1_30" parses to the pair 1 and 30.
        const auto parsed = DailySpin::ParsePrize(prize);
        ASSERT_TRUE(parsed) << prize;
        diamonds += parsed->first == 1;
        skins += parsed->first == 2;
        joined += (joined.empty() ? "" : ",") + prize;
    }
    EXPECT_EQ(diamonds, 5);
    EXPECT_EQ(skins, 3);
    EXPECT_EQ(Prefs().GetString("GiftPool"), joined);

    // Each slot shows its prize.
    engine::GameObject* circle = panel->Nodes().Node("DailyCircle");
    for (int i = 1; i <= 8; ++i)
    {
        engine::GameObject* slot = VornUtils::FindGameObjectByName(circle, "Spin" + std::to_string(i));
        // Dereferenced without a check because the loop above has already asserted that all eight
        // prizes parse.
        const auto [type, value] = *DailySpin::ParsePrize(pool[i - 1]);
        const std::string count = VornUtils::FindComponent<engine::Text>(slot, "CountText")->GetText();
        if (type == 1)
        {
            EXPECT_EQ(SpriteName(slot->GetComponent<engine::Image>()), "UI/game:Diamond_01");
            EXPECT_EQ(count, std::to_string(value));
        }
        else
        {
            // Skin pictures carry at least two digits: value 7 needs ball_07, while 12 needs
            // ball_12. Without the padding the names of the first nine would not match.
            EXPECT_EQ(SpriteName(slot->GetComponent<engine::Image>()),
                      engine::Format("UI/ballSkin:ball_{0}", value < 10 ? "0" + std::to_string(value)
                                                                         : std::to_string(value)));
            EXPECT_EQ(count, "1");
        }
    }
    // No cool-down yet: ready.
    EXPECT_TRUE(panel->IsCoolDown);
    EXPECT_TRUE(Shown(panel, "LayerSpin"));
    EXPECT_FALSE(Shown(panel, "LayerCountDown"));

    // Reopening before a spin shows the same prizes in the same slots.
    ClosePanel(panel);
    // The second panel has to read the pool back from the store. Had it drawn a new one, a player
    // could reopen the wheel until the prizes looked better.
    DailySpin* again = Open();
    ASSERT_NE(again, panel);
    EXPECT_EQ(again->SpinInfos(), pool);
}

// The arguments of the second Create are dropped whole: the scene stays "home" and the second
// callback never runs. The two presses of Back also show that the first press is the one that
// counts.
TEST_F(DailySpinTest, CreateWhileAliveReturnsTheLivePanelAndDropsTheNewArguments)
{
    DailySpin* panel = Open("home");
    int other = 0;
    EXPECT_EQ(DailySpin::Create(canvas->GetTransform(), "end", [&] { ++other; }), panel);
    EXPECT_EQ(panel->EnterScene, "home");
    Click(panel, "BackBtn");
    Click(panel, "BackBtn");
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(other, 0);
    // Back does not destroy the panel at once; the frames run here let it finish closing.
    Run(0.5f);
    EXPECT_EQ(DailySpin::Live(), nullptr);
}

// Slots are 45 degrees wide and include their lower edge, so 44.99 is slot 1 and 45 is slot 2. An
// angle of 200 gives 200 / 45 = 4.4, four whole slots passed, hence slot 5. A full 360 would come
// out as slot 9 and is held at 8.
TEST(DailySpinAngles, SlotOfAnAngle)
{
    const std::pair<float, int> cases[] = {{0.0f, 1},   {44.99f, 1}, {45.0f, 2},   {90.0f, 3}, {200.0f, 5},
                                           {315.0f, 8}, {359.99f, 8}, {360.0f, 8}};
    for (const auto& [angle, slot] : cases)
        EXPECT_EQ(DailySpin::GetGiftIdx(angle), slot) << angle;
}

// Parts are printed without leading zeros and zero parts are kept, so 59 seconds reads "0h 0m
// 59s". Hours are the largest unit: 64800 seconds is 18 hours exactly.
TEST(DailySpinAngles, CountDownTextInBothLanguages)
{
    using Ticks = TarvikHelper::Ticks;
    struct Case
    {
        int64_t seconds;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {{0, "0h 0m 0s", "0小时0分0秒"},
                          {17 * 3600 + 5 * 60 + 9, "17h 5m 9s", "17小时5分9秒"},
                          {64800, "18h 0m 0s", "18小时0分0秒"},
                          {59, "0h 0m 59s", "0小时0分59秒"}};
    for (const char* language : {"english", "chinese"})
    {
        SCOPED_TRACE(language);
        ConfigManager::SetSystemLanguage(language);
        // Follows the change of language so that the next text is looked up under the new one and
        // not under what was loaded before.
        ConfigManager::Reset();
        for (const Case& c : cases)
            EXPECT_EQ(
                DailySpin::getTimeStr1(std::chrono::duration_cast<Ticks>(std::chrono::seconds(c.seconds))),
                std::string(language) == "english" ? c.english : c.chinese);
    }
    // Both calls act on static state, so a language left forced here would reach the tests that
    // run afterwards.
    ConfigManager::SetSystemLanguage("");
    ConfigManager::Reset();
}

// Every slot can be won, and the prize granted, the slot reported and the
// slot the pointer shows when the wheel stops are one and the same.
TEST_F(DailySpinTest, ThePrizeIsTheSlotUnderThePointerWhereTheWheelStops)
{
    struct Case
    {
        float idleSeconds; // the idle turn moves the start angle
        float r;
    };
    std::vector<Case> cases;
    // From angle 0 these eight values of r stop the wheel at the middle of slots 1 to 8. For k =
    // 0, -27.5 - 310 = -337.5, which is 22.5, the middle of slot 1; each further k adds 45. From k
    // = 5 a turn is taken off to keep r within -180 to 180: 197.5 becomes -162.5.
    for (int k = 0; k < 8; ++k)
        cases.push_back({0.0f, -27.5f + 45.0f * k - (k >= 5 ? 360.0f : 0.0f)});
    // The remaining cases try both ends and the middle of the range of r from a wheel that has
    // already turned while idle, so the start angle is no longer 0.
    cases.push_back({7.3f, -180.0f});
    cases.push_back({21.0f, 180.0f});
    cases.push_back({13.0f, 0.0f});

    std::set<int> won;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "idle " << c.idleSeconds << " r " << c.r);
        // Without these two keys the wheel opens ready to spin and draws a new pool, whatever the
        // case before left behind.
        Prefs().DeleteKey("NextSpinTime");
        Prefs().DeleteKey("GiftPool");
        DailySpin* panel = Open();
        Run(c.idleSeconds);
        // Read before the press, since the spin is measured from the angle the wheel has at that
        // moment.
        const float z = Mod360(panel->Wheel()->LocalEulerAngles().z);
        DailySpin::RandomAngle = [&] { return c.r; };
        const std::vector<std::string> pool = panel->SpinInfos();
        const int diamondsBefore = gm().GetDiamondCount();
        Click(panel, "SpinBtn");
        // Already final here, before the wheel has moved. The turn is aimed at this slot, so the
        // checks after it compare the picture with a decision made earlier.
        const int slot = panel->SelectedGiftIndex;
        ASSERT_GE(slot, 1);
        ASSERT_LE(slot, 8);
        won.insert(slot);
        EXPECT_FALSE(panel->Nodes().Get<CustomButton>("SpinBtn")->IsEnabled());

        Run(9.2f);
        const float end = Mod360(panel->Wheel()->LocalEulerAngles().z);
        // The stop lies r - 310 degrees from the start, with eight whole turns taken off that
        // change the length of the turn but not where it ends.
        const float target = Mod360(c.r + ((z - 310.0f) - 8.0f * 360.0f));
        // remainder gives the shortest signed distance round the circle. Angles of 359.99 and 0.01
        // then differ by 0.02 and pass, where a plain difference would be nearly 360.
        EXPECT_NEAR(std::remainder(end - target, 360.0f), 0.0f, 0.05f);
        EXPECT_EQ(DailySpin::GetGiftIdx(end), slot);
        // The sector arithmetic and the node positions have to agree separately; a wheel picture
        // drawn half a slot off would pass the line above and fail here.
        EXPECT_EQ(SlotUnderPointer(panel), slot);

        // The prize of that slot was granted and is the one the popup shows.
        const auto [type, value] = *DailySpin::ParsePrize(pool[slot - 1]);
        // Unlock keys count balls from 0 while prizes count from 1, so prize "2_3" unlocks
        // BallUnlockState_2.
        if (type == 1)
            EXPECT_EQ(gm().GetDiamondCount(), diamondsBefore + value);
        else
            EXPECT_EQ(Prefs().GetInt(engine::Format("BallUnlockState_{0}", value - 1)), 1);
        SpinPop* pop = SpinPop::Live();
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->GetSpinInfo(), pool[slot - 1]);
        engine::GameObject* slotNode =
            VornUtils::FindGameObjectByName(panel->Nodes().Node("DailyCircle"), "Spin" + std::to_string(slot));
        EXPECT_EQ(SpriteName(pop->Nodes().Get<engine::Image>("Icon")),
                  SpriteName(slotNode->GetComponent<engine::Image>()));

        // Destroyed without a press of OK, so the claim never runs. A popup left alive would also
        // be handed back for the next case, still holding the old prize.
        engine::DestroyImmediate(pop->GetGameObject());
        ClosePanel(panel);
    }
    EXPECT_EQ(won.size(), 8u);
}

// Separates what the spin does from what the claim does. The next spin time and the event are
// there straight after the press; the new pool and the count-down layer come with OK.
TEST_F(DailySpinTest, ClaimingStartsTheCountDownWithANewPoolAndTheWheelRests)
{
    DailySpin* panel = Open("end");
    const std::vector<std::string> first = panel->SpinInfos();
    DailySpin::RandomAngle = [] { return 10.0f; };
    Click(panel, "SpinBtn");
    // Moments are counted in ticks of 100 nanoseconds, ten million a second, so the cool-down of
    // 64800 seconds is 18 hours from the fixture's start time.
    EXPECT_EQ(*TarvikHelper::ReadMoment("NextSpinTime"), kStart + 64800LL * 10'000'000);
    const auto surf = Events("UEvent_wheelSurf");
    ASSERT_EQ(surf.size(), 1u);
    EXPECT_EQ(surf[0].params["address"], "end");
    EXPECT_EQ(surf[0].params["pay"], 0);
    Run(9.2f);
    SpinPop* pop = SpinPop::Live();
    ASSERT_NE(pop, nullptr);
    // Taken before the claim, so that any movement the claim sets off shows up in the comparison
    // below.
    const float rest = panel->Wheel()->LocalEulerAngles().z;
    pop->Nodes().Get<CustomButton>("OkBtn")->onClick.Invoke();
    EXPECT_FALSE(panel->IsCoolDown);
    EXPECT_TRUE(Shown(panel, "LayerCountDown"));
    EXPECT_FALSE(Shown(panel, "LayerSpin"));
    EXPECT_TRUE(panel->Nodes().Get<CustomButton>("SpinBtn")->IsEnabled());
    EXPECT_NE(panel->SpinInfos(), first);
    EXPECT_EQ(Prefs().GetString("GiftPool").empty(), false);
    Run(3.0f);
    EXPECT_NEAR(panel->Wheel()->LocalEulerAngles().z, rest, 1e-3f); // no idle turn after a spin
    EXPECT_EQ(backs, 0); // the opener's label is refreshed only on Back
}

// Uses a store kept in a real file, because the cool-down and the pool have to outlast the closing
// of the store and the reset of the engine.
TEST_F(DailySpinTest, CoolDownSurvivesARestartAndEndsWithinOneTick)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's store.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("brekka-wheel-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "prefs.db").string();
    ASSERT_TRUE(engine::Preferences::OpenInstance(file));
    Prefs().DeleteAll();

    DailySpin* panel = Open();
    DailySpin::RandomAngle = [] { return 0.0f; };
    Click(panel, "SpinBtn");
    ClosePanel(panel); // closed mid-spin: prize and cool-down are kept
    const std::string pool = Prefs().GetString("GiftPool");
    EXPECT_EQ(SpinPop::Live(), nullptr);

    // A restart: the store is reopened from its file, the state is new.
    Prefs().Close();
    GameManager::Clear();
    engine::Engine::Instance().ResetForTests();
    // The engine was reset, so the fixture's canvas is built again before a panel can be opened
    // under it.
    canvas = engine::GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();
    ASSERT_TRUE(engine::Preferences::OpenInstance(file));
    gm().RefreshAdsJson();
    // Moves on 64800 - 61509 = 3291 seconds, which leaves exactly 17 hours, 5 minutes and 9
    // seconds of the cool-down.
    clock->Advance(64800 - (17 * 3600 + 5 * 60 + 9));

    panel = Open();
    EXPECT_EQ(Prefs().GetString("GiftPool"), pool); // the pool is cleared only by a claim
    EXPECT_FALSE(panel->IsCoolDown);
    EXPECT_TRUE(Shown(panel, "LayerCountDown"));
    EXPECT_FALSE(Shown(panel, "LayerSpin"));
    EXPECT_EQ(LabelText(panel, "CDIntroLabel"), "Next free spin in 17h 5m 9s");
    clock->Advance(2);
    // The label is refreshed on a tick of the panel and not when the clock moves. A little over
    // one second of frames is enough for one tick, and the text then drops by the two seconds of
    // the clock.
    Run(1.02f);
    EXPECT_EQ(LabelText(panel, "CDIntroLabel"), "Next free spin in 17h 5m 7s");

    // The rest of the cool-down to the second, so this also checks that a remaining time of zero
    // counts as ready.
    clock->Advance(17 * 3600 + 5 * 60 + 7);
    Run(1.02f);
    EXPECT_TRUE(panel->IsCoolDown);
    EXPECT_TRUE(Shown(panel, "LayerSpin"));
    EXPECT_FALSE(Shown(panel, "LayerCountDown"));

    // Closed before the directory is removed, so the store no longer holds a file in it.
    Prefs().Close();
    std::filesystem::remove_all(dir);
}

// Each case fails a different condition while the other two hold, so a gate that dropped one of
// them would show an ad in exactly one case.
TEST_F(DailySpinTest, SkipAdGateClosedShowsTheToastAndReportsNoOffer)
{
    struct Case
    {
        const char* name;
        Json slot;
        bool coolDownRunning;
        bool available;
    };
    const Case cases[] = {
        {"slot off", {{"state", 0}}, false, true},
        {"skip cool-down running", {{"state", 1}}, true, true},
        {"no ad", {{"state", 1}}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        platform.engineEvents.clear();
        platform.shown.clear();
        Prefs().DeleteKey("SpinRewardAdsCD");
        SetSlot("Reward_CoolDownSpin", c.slot);
        if (c.coolDownRunning)
            TarvikHelper::SetOneTime("SpinRewardAdsCD", 100);
        // The platform records availability under the ad's ID, which comes from the settings of
        // the slot, so it is looked up after SetSlot.
        const std::string tag = gm().GetAdsInfo("Reward_CoolDownSpin")["ID"].get<std::string>();
        platform.available[tag] = c.available;
        // Starts the main cool-down. Without it the panel would open ready to spin and not on the
        // layer that offers the skip.
        TarvikHelper::SetNextSpinTime();
        DailySpin* panel = Open();
        Click(panel, "CountDownBtn");
        EXPECT_TRUE(platform.shown.empty());
        const auto ads = Events("UEvent_ad");
        ASSERT_EQ(ads.size(), 1u);
        EXPECT_EQ(ads[0].params["type"], "Wheel");
        // The result in this event is 2 when no ad could be offered, 0 when one was shown but
        // earned nothing and 1 when the reward was earned.
        EXPECT_EQ(ads[0].params["result"], 2);
        EXPECT_NE(Tips::Live(), nullptr);
        EXPECT_TRUE(panel->Nodes().Get<CustomButton>("CountDownBtn")->IsEnabled());
        EXPECT_EQ(panel->SelectedGiftIndex, -1);
        ClosePanel(panel);
    }
}

// Runs the same panel through a refused reward and then an earned one, which shows that the
// refusal leaves nothing behind: no slot chosen, no skip cool-down, and a button that works again.
TEST_F(DailySpinTest, RewardedSkipSpinsOncePaidAndStartsItsCoolDown)
{
    SetSlot("Reward_CoolDownSpin", {{"state", 1}, {"interval", 120}});
    TarvikHelper::SetNextSpinTime();
    DailySpin* panel = Open();
    ASSERT_TRUE(Shown(panel, "LayerCountDown"));
    Click(panel, "CountDownBtn");
    ASSERT_EQ(platform.shown.size(), 1u);
    EXPECT_FALSE(panel->Nodes().Get<CustomButton>("CountDownBtn")->IsEnabled());
    ASSERT_TRUE(platform.pendingReward);

    // Not rewarded: no spin, the button comes back, no cool-down.
    auto notRewarded = std::move(platform.pendingReward);
    notRewarded(false);
    EXPECT_EQ(Events("UEvent_ad").back().params["result"], 0);
    EXPECT_TRUE(panel->Nodes().Get<CustomButton>("CountDownBtn")->IsEnabled());
    EXPECT_EQ(panel->SelectedGiftIndex, -1);
    EXPECT_FALSE(TarvikHelper::ReadMoment("SpinRewardAdsCD").has_value());

    // Rewarded: one paid spin, the skip cool-down set for the slot's interval.
    Click(panel, "CountDownBtn");
    auto rewarded = std::move(platform.pendingReward);
    rewarded(true);
    EXPECT_EQ(Events("UEvent_ad").back().params["result"], 1);
    EXPECT_GE(panel->SelectedGiftIndex, 1);
    // The slot's interval of 120 seconds in ticks. This is the wait before the next skip ad and is
    // separate from the wait for the next free spin.
    EXPECT_EQ(*TarvikHelper::ReadMoment("SpinRewardAdsCD"), kStart + 120LL * 10'000'000);
    EXPECT_EQ(Prefs().GetInt("WatchSpinAdsSucceedState"), 0);
    const auto surf = Events("UEvent_wheelSurf");
    ASSERT_EQ(surf.size(), 1u);
    EXPECT_EQ(surf[0].params["pay"], 1);
}

// The ad's callback can outlive the panel that asked for it. It then still reports the ad and
// starts the skip cool-down, but must not touch the destroyed wheel or grant a prize.
TEST_F(DailySpinTest, RewardArrivingAfterTheWheelClosedSpinsNothing)
{
    SetSlot("Reward_CoolDownSpin", {{"state", 1}, {"interval", 60}});
    TarvikHelper::SetNextSpinTime();
    DailySpin* panel = Open();
    Click(panel, "CountDownBtn");
    Click(panel, "BackBtn");
    Run(0.5f);
    ASSERT_EQ(DailySpin::Live(), nullptr);
    const int diamonds = gm().GetDiamondCount();
    platform.pendingReward(true);
    EXPECT_EQ(Events("UEvent_ad").back().params["result"], 1);
    EXPECT_TRUE(TarvikHelper::ReadMoment("SpinRewardAdsCD").has_value());
    EXPECT_EQ(Prefs().GetInt("WatchSpinAdsSucceedState"), 0);
    EXPECT_EQ(gm().GetDiamondCount(), diamonds);
    EXPECT_TRUE(Events("UEvent_wheelSurf").empty());
}

// One bad entry discards the whole list. Seven good prizes and "2_x" are replaced by a new pool,
// which is stored at once so that the next opening does not meet the bad text again.
TEST_F(DailySpinTest, ACorruptStoredPoolCountsAsAbsentAndIsLogged)
{
    const char* cases[] = {
        "1_5,1_10",                                      // too few
        "1_5,1_10,1_15,1_20,1_30,2_2,2_3,2_4,1_50",      // too many
        "1_5,1_10,1_15,1_20,1_30,2_2,2_3,2_x",           // not a number
        "1_5,1_10,1_15,1_20,1_30,2_2,2_3,",              // trailing comma
        "1_5;1_10;1_15;1_20;1_30;2_2;2_3;2_4",           // other separator
        "1_5,1_10,1_15,1_20,1_30,2_2,2_3,2_4_1",         // three parts
    };
    for (const char* stored : cases)
    {
        SCOPED_TRACE(stored);
        mLog.clear();
        Prefs().SetString("GiftPool", stored);
        DailySpin* panel = Open();
        ASSERT_EQ(panel->SpinInfos().size(), 8u);
        for (const std::string& prize : panel->SpinInfos())
            EXPECT_TRUE(DailySpin::ParsePrize(prize)) << prize;
        EXPECT_NE(Prefs().GetString("GiftPool"), stored);
        EXPECT_TRUE(DailySpin::ParsePool(Prefs().GetString("GiftPool")).has_value());
        EXPECT_TRUE(LogContains("stored prize list"));
        ClosePanel(panel);
    }
}

// Here the text parses but an amount is out of range, so prizes are replaced singly and the pool
// keeps its length. Both limits belong to the range: 1000000 stays and 1000001 does not.
TEST_F(DailySpinTest, AStoredDiamondPrizeOutOfRangeIsDrawnAgainFromTheTable)
{
    // Eight copies: any angle lands on one. A prize of -2147483648 used to
    // take the wallet below zero.
    struct Case
    {
        const char* prize;
        int kept; // entries of the pool that stay as stored
    };
    const Case cases[] = {{"1_-2147483648", 0}, {"1_1000001", 0}, {"1_-1", 0}, {"1_1000000", 8}};
    const std::vector<std::string> table = {"1_5", "1_10", "1_15", "1_20", "1_30", "1_50", "1_80", "1_100"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.prize);
        Prefs().DeleteAll();
        mLog.clear();
        std::string stored;
        for (int i = 0; i < 8; ++i)
            stored += (i ? "," : "") + std::string(c.prize);
        Prefs().SetString("GiftPool", stored);
        // A known starting balance, so that the difference taken after the spin is the prize
        // alone.
        gm().SetDiamondCount(10);
        DailySpin* panel = Open();
        ASSERT_EQ(panel->SpinInfos().size(), 8u);
        const int kept =
            static_cast<int>(std::count(panel->SpinInfos().begin(), panel->SpinInfos().end(), c.prize));
        EXPECT_EQ(kept, c.kept);
        for (const std::string& prize : panel->SpinInfos())
            if (prize != c.prize)
            {
                EXPECT_NE(std::find(table.begin(), table.end(), prize), table.end()) << prize;
            }
        // The repaired pool is what is stored, so the slots and the grant agree.
        EXPECT_EQ(DailySpin::ParsePool(Prefs().GetString("GiftPool")), panel->SpinInfos());
        EXPECT_EQ(LogContains("is outside 0 to 1000000 diamonds"), c.kept == 0);
        Click(panel, "SpinBtn");
        const int won = gm().GetDiamondCount() - 10;
        // The smallest table prize is 5 and the largest 100, so a repaired pool wins within those
        // bounds; an accepted 1000000 is paid in full.
        EXPECT_GE(won, 5);
        EXPECT_LE(won, c.kept ? 1000000 : 100);
        ClosePanel(panel);
    }
}

TEST_F(DailySpinTest, WheelTableAmountsOutOfRangeAreNeverDrawn)
{
    // Kept to put the table back at the end, as SetSerializeCsv replaces it for the tests that
    // follow too.
    const std::optional<std::string> original = engine::Resources::LoadText("Tables/SpinTemplate");
    ASSERT_TRUE(original);
    // Row 1 lists diamond amounts and row 2 skins. Of the five amounts, -10, 2000000 and
    // 2147483647 fall outside 0 to 1000000, so 5 and 15 are all that can be drawn.
    SpinTemplate::SetSerializeCsv("1%^%5,-10,2000000,15,2147483647%-%2%^%2,3,4");
    DailySpin* panel = Open();
    for (const std::string& prize : panel->SpinInfos())
        if (prize.rfind("1_", 0) == 0)
        {
            EXPECT_TRUE(prize == "1_5" || prize == "1_15") << prize;
        }
    EXPECT_TRUE(LogContains("wheel row 1 holds -10 diamonds, outside 0 to 1000000"));
    ClosePanel(panel);
    SpinTemplate::SetSerializeCsv(*original);
}

// The grant of each kind of prize, with a pool of eight copies so any angle wins it.
TEST_F(DailySpinTest, GrantOfEachPrizeKind)
{
    struct Case
    {
        const char* prize;
        int ownedBefore; // -1: the ball key is not stored
        int diamonds;    // diamonds added
        const char* source;
        const char* result; // wheel event result, "" for none
        int num;
        bool spinAgain;
    };
    const Case cases[] = {
        {"1_30", -1, 30, "wheel", "jewel", 30, false},
        {"2_3", -1, 0, "", "skin", 1, false},   // locked by default: unlocked, not selected
        {"2_3", 1, 150, "ball", "skin", 1, false}, // owned already: its cost in diamonds
        {"3_1", -1, 0, "", "", 0, true},
        {"7_4", -1, 0, "", "", 0, false},  // unknown type: nothing
        {"2_99", -1, 0, "", "", 0, false}, // names no skin: nothing (logged)
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.prize);
        // Empties the wallet as well, which is why the balance can be compared with the prize
        // directly after the spin.
        Prefs().DeleteAll();
        platform.engineEvents.clear();
        std::string pool;
        for (int i = 0; i < 8; ++i)
            pool += (i ? "," : "") + std::string(c.prize);
        Prefs().SetString("GiftPool", pool);
        if (c.ownedBefore >= 0)
            Prefs().SetInt("BallUnlockState_2", c.ownedBefore);
        DailySpin* panel = Open();
        Click(panel, "SpinBtn");
        EXPECT_EQ(gm().GetDiamondCount(), c.diamonds);
        EXPECT_EQ(panel->IsSpinAgain, c.spinAgain);
        // Unlocking a skin must not also put it on: the ball in use stays at index 0.
        EXPECT_EQ(Prefs().GetInt("BallUseIdx", 0), 0);
        if (std::string(c.prize) == "2_3")
        {
            EXPECT_EQ(Prefs().GetInt("BallUnlockState_2"), 1);
        }
        const auto surf = Events("UEvent_wheelSurf");
        if (*c.result)
        {
            ASSERT_EQ(surf.size(), 1u);
            // Compared as text, and the JSON type keeps insertion order, so the order of the
            // fields is checked along with their values.
            EXPECT_EQ(surf[0].params.dump(),
                      Json({{"address", "home"}, {"result", c.result}, {"num", c.num}, {"pay", 0}}).dump());
            if (c.diamonds > 0)
            {
                // The wallet's own event comes first.
                const std::vector<std::string> names = EventNames();
                ASSERT_GE(names.size(), 2u);
                // The last event is the wheel's own, so the wallet's has to stand directly before
                // it.
                EXPECT_EQ(names[names.size() - 2], "UEvent_JewelGet");
                EXPECT_EQ(Events("UEvent_JewelGet")[0].params["source"], c.source);
            }
        }
        else
            EXPECT_TRUE(surf.empty());
        ClosePanel(panel);
    }
}

// The first spin wins "3_1", which grants nothing and reports no wheel event; the one event
// counted below is that of the second spin. It reports pay 0 although an ad paid for the first.
TEST_F(DailySpinTest, SpinAgainPrizeSpinsOnceMoreOnTheSamePoolUnpaid)
{
    Prefs().SetString("GiftPool", "3_1,1_5,1_10,1_15,1_20,1_30,2_2,2_3");
    SetSlot("Reward_CoolDownSpin", {{"state", 1}});
    TarvikHelper::SetNextSpinTime();
    DailySpin* panel = Open();
    float r = -27.5f; // slot 1 from angle 0
    DailySpin::RandomAngle = [&] { return r; };
    Click(panel, "CountDownBtn");
    platform.pendingReward(true);
    ASSERT_EQ(panel->SelectedGiftIndex, 1);
    EXPECT_TRUE(panel->IsSpinAgain);
    Run(9.2f);
    ASSERT_NE(SpinPop::Live(), nullptr);
    // The wheel rests at 22.5, so the second spin ends at 22.5 - 310 = -287.5, which is 72.5 and
    // lies in slot 2. Left at -27.5, r would give 45, right on the edge of that slot.
    r = 0.0f;
    SpinPop::Live()->Nodes().Get<CustomButton>("OkBtn")->onClick.Invoke();
    EXPECT_FALSE(panel->IsSpinAgain);
    EXPECT_NE(panel->SelectedGiftIndex, 1);
    const auto surf = Events("UEvent_wheelSurf");
    ASSERT_EQ(surf.size(), 1u);
    EXPECT_EQ(surf[0].params["pay"], 0);
    EXPECT_EQ(Prefs().GetString("GiftPool"), "3_1,1_5,1_10,1_15,1_20,1_30,2_2,2_3");
}

// Leaving during the turn skips the popup and with it the claim, so the pool stays as it was,
// while the next spin time set by the press still stands.
TEST_F(DailySpinTest, BackDuringTheTurnEndsItWithoutAPrizePopup)
{
    DailySpin* panel = Open();
    Click(panel, "SpinBtn");
    const std::string pool = Prefs().GetString("GiftPool");
    Run(2.0f);
    Click(panel, "BackBtn");
    EXPECT_EQ(backs, 1);
    Run(10.0f);
    EXPECT_EQ(DailySpin::Live(), nullptr);
    EXPECT_EQ(SpinPop::Live(), nullptr);
    EXPECT_EQ(Prefs().GetString("GiftPool"), pool);
    EXPECT_TRUE(TarvikHelper::ReadMoment("NextSpinTime").has_value());
}

} // namespace

// AtEveryWrite gets three steps: prepare the store and the panel, do the one action under test,
// and close the panel. Anything written in preparation has to stay out of the action, or it would
// be counted as part of the grant.
TEST_F(DailySpinTest, ASpinsGrantReachesTheStoreWholeOrNotAtAll)
{
    struct Case
    {
        const char* name;
        const char* prize;
        bool paid; // spun after the skip ad
    };
    for (const Case& c : {Case{"diamonds", "1_30", false}, Case{"a ball skin", "2_3", false},
                          Case{"diamonds after the skip ad", "1_30", true}})
    {
        SCOPED_TRACE(c.name);
        DailySpin* panel = nullptr;
        std::function<void(bool)> reward;
        testsupport::AtEveryWrite({[&]
                                   {
                                       // The same seed for each preparation, so that repeated runs
                                       // draw the same numbers and can be compared.
                                       GameRandom::Seed(7);
                                       std::string pool;
                                       for (int i = 0; i < 8; ++i)
                                           pool += (i ? "," : "") + std::string(c.prize);
                                       Prefs().SetString("GiftPool", pool);
                                       Prefs().SetInt("DiamondCount", 100);
                                       if (c.paid)
                                           TarvikHelper::SetNextSpinTime();
                                       panel = Open();
                                       if (c.paid)
                                       {
                                           Click(panel, "CountDownBtn");
                                           // The callback is taken out here and called in the next
                                           // step, so the press that shows the ad belongs to the
                                           // preparation and the action is the reward alone.
                                           reward = std::exchange(platform.pendingReward, nullptr);
                                           ASSERT_TRUE(reward);
                                       }
                                   },
                                   [&]
                                   {
                                       if (c.paid)
                                           reward(true);
                                       else
                                           Click(panel, "SpinBtn");
                                       EXPECT_GT(TarvikHelper::GetSpinTime().count(), 0);
                                   },
                                   [&] { ClosePanel(panel); }});
    }
}
