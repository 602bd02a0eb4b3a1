// The game state over the real application facade and its Android back-end,
// talking to the scripted simulated native layer.

#include <fstream>

#include "engine/core/Clock.h"
#include "game/GameManager.h"
#include "game/GamePlatform.h"
#include "game/ItemManager.h"
#include "game/TarvikHelper.h"
#include "tests/platform/PlatformFixture.h"

namespace
{

using Json = nlohmann::ordered_json;

// The GamePlatform slot is set to nullptr instead of a fake, so what the game state sends is read
// from mLayer, the simulated native layer, after it has passed through the application made by
// CreateApp.
class GameStateFacadeTest : public platformtest::PlatformFixture
{
protected:
    void SetUp() override
    {
        // The base runs first because the steps below use mLayer. The clock is in place before the
        // managers are made anew, and ClearCalls comes last so that calls made while the
        // application starts do not count in a test.
        PlatformFixture::SetUp();
        mClock = std::make_shared<engine::FakeClock>(639090864000000000);
        engine::Clock::Install(mClock);
        GamePlatform::Install(nullptr);
        GameManager::Clear();
        ItemManager::Clear();
        ItemManager::Instance().Initialize();
        mApp = CreateApp();
        mLayer->ClearCalls();
    }

    void TearDown() override
    {
        // The managers go while the fake clock is still installed, and the base comes down last.
        GameManager::Clear();
        ItemManager::Clear();
        engine::Clock::Install(nullptr);
        PlatformFixture::TearDown();
    }

    GameManager& gm() { return GameManager::getInstance(); }

    std::shared_ptr<engine::FakeClock> mClock;
    VornApplication* mApp = nullptr;
};

TEST_F(GameStateFacadeTest, EventsReachTheBridgeAsPairsTextAndTheEngineLog)
{
    // Stored before gm() is called, because the manager takes the level and the wallet from the
    // store when it is built.
    engine::Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 9);
    engine::Preferences::Instance().SetInt(GameManager::kDiamondCountKey, 35);
    GameManager& g = gm();
    mLayer->ClearCalls();

    struct Case
    {
        std::function<void()> send;
        const char* name;
        const char* pairs;
    };
    // The cases share one manager and run in order: the third spends 5 of the 35 diamonds, so the
    // fourth reports jewel,30. Flags travel as 0 or 1, and a spend as a positive num.
    const Case cases[] = {
        {[&] { g.UEventLogin(); }, "UEvent_Login", "levelid,9,jewel,35"},
        {[&] { g.UEventAds("Reborn", 1); }, "UEvent_ad", "type,Reborn,result,1"},
        {[&] { g.AddDiamondCount(-5, "desk"); }, "UEvent_JewelUse", "source,desk,num,5"},
        {[&] { g.UEventShopBuy("desk", "ads", 2, false); }, "UEvent_ShopBuy",
         "type,desk,pay,ads,id,2,result,0,jewel,30"},
        {[&] { g.UEventSkip(true); }, "UEvent_Skip", "levelid,9,loop,0,result,1"},
        {[&] { g.UEventWheelSurf("home", "skin", 1, true); }, "UEvent_wheelSurf",
         "address,home,result,skin,num,1,pay,1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mLayer->ClearCalls();
        c.send();
        const std::vector<NativeCall> calls = mLayer->CallsTo("AnalyticsCustom");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].Text(0), c.name);
        EXPECT_EQ(calls[0].Text(1), c.pairs);
    }

    std::ifstream in(VornApplication::EngineAnalyticsFilePath());
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);)
        events.push_back(Json::parse(line)["event"].get<std::string>());
    // Unlike the calls in mLayer, the log is not cleared between cases, so it must hold one JSON
    // line for each of the six events, in the order sent.
    ASSERT_EQ(events.size(), std::size(cases));
    EXPECT_EQ(events.front(), "UEvent_Login");
    EXPECT_EQ(events.back(), "UEvent_wheelSurf");
}

TEST_F(GameStateFacadeTest, RewardedSlotOverTheNativeLayerStoresItsCoolDown)
{
    engine::Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 3);
    gm().InitData();
    // Stays empty until the callback runs, which tells a callback that never came from one that
    // reported false.
    std::optional<bool> result;
    mLayer->QueueRewarded(SimAdPlan{});
    ASSERT_TRUE(gm().OfferAd("Reward_Reborn", [&](bool rewarded) { result = rewarded; }).IsOpen());
    EXPECT_EQ(mLayer->CallsTo("IsIncentivizedAdAvailableForTag").back().Text(0), "reward_reborn");
    // Gives the simulated ad time to play out; the reward callback must have come within these
    // three seconds.
    Advance(3.0);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(*result);
    EXPECT_TRUE(TarvikHelper::ReadMoment("RebornRewardAdsCD").has_value());

    // The gate is asked about a different slot, because Reborn has just stored a cool-down of its
    // own.
    mLayer->SetAnswer("IsIncentivizedAdAvailableForTag", false);
    EXPECT_EQ(gm().CheckAdGate("Reward_SkipLevel").result, AdGateResult::Unavailable);
}

TEST_F(GameStateFacadeTest, AdFreePurchaseClosesInterstitialsOnly)
{
    engine::Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 20);
    gm().InitData();
    mApp->SetAdsDisable(true);
    EXPECT_EQ(gm().CheckAdGate("Full_NextLevel").result, AdGateResult::AdsFree);
    EXPECT_FALSE(gm().CanShowBanner());
    EXPECT_TRUE(gm().CheckAdGate("Reward_Cannon").IsOpen());
}

TEST_F(GameStateFacadeTest, HapticGoesToTheFacade)
{
    mApp->SetIsTapticImpactOpened(true);
    mLayer->ClearCalls();
    gm().TapticImpact();
    gm().TapticImpact(); // throttled until the level scene clears the flag
    EXPECT_EQ(mLayer->CallsTo("TapticImpactLight").size(), 1u);
}

} // namespace
