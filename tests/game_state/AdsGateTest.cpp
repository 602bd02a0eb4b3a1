/*
 * Checks when the manager lets an ad run, what a shown ad leaves behind and which configuration
 * documents are accepted. A typical test stores a level, adopts an edited copy of the ads
 * document, and then reads the gate's result or what the fake platform recorded. A shown ad leaves
 * a pending callback on that platform, and the test calls it by hand to play the part of the ad
 * ending. Cool-downs and the wheel's first claim live in the preference store, so they outlast a
 * manager that has been cleared.
 */
#include <gtest/gtest.h>

#include "GameStateFixture.h"
#include "engine/core/Resources.h"
#include "engine/net/WebRequests.h"
#include "engine/store/Preferences.h"
#include "game/AdsControl.h"
#include "game/GameManager.h"
#include "game/TarvikHelper.h"

namespace
{

using Json = nlohmann::ordered_json;

// The expectation does not stop the caller, and gtest's fatal assertions cannot be used in a
// function that returns a value. The empty object therefore stands in for a failed load, so the
// optional is not dereferenced while empty.
Json Packaged()
{
    std::optional<Json> doc = AdsControl::LoadPackaged();
    EXPECT_TRUE(doc.has_value());
    return doc ? *doc : Json::object();
}

class AdsGateTest : public GameStateTest
{
public:
    // The level goes through the store because InitData picks it up from there. Call this again
    // after each level change within a test.
    void AtLevel(int level)
    {
        engine::Preferences::Instance().SetInt(GameManager::kLevelIndexKey, level);
        gm().InitData();
    }

    // Sets slot members in a copy of the packaged document and adopts it.
    void Configure(const std::string& slot, const Json& members)
    {
        // Only the given members are overwritten, so the slot's other members keep the values they
        // had. The edit is made on a copy and takes effect only when the manager adopts it.
        Json doc = gm().GetAdsJson();
        for (auto it = members.begin(); it != members.end(); ++it)
            doc[slot][it.key()] = it.value();
        // A fatal assertion here leaves only this helper; the calling test goes on and fails at
        // its own checks.
        ASSERT_TRUE(gm().AdoptAdsJson(doc));
    }
};

TEST_F(AdsGateTest, PackagedDocumentIsCompleteAndCoversEverySkin)
{
    std::string reason;
    EXPECT_TRUE(AdsControl::IsComplete(Packaged(), reason)) << reason;
    const Json doc = Packaged();
    // Each array is indexed by skin, so it needs at least one entry per skin. Longer arrays pass,
    // which lets a document carry entries beyond the current catalogue.
    for (const char* a : {"BallsLockType", "BallsAdsCount", "BallsLockState", "BallsLockCost"})
        EXPECT_GE(doc[a].size(), ItemManager::Instance().balls().size()) << a;
    for (const char* a : {"DesksLockType", "DesksAdsCount", "DesksLockState", "DesksLockCost"})
        EXPECT_GE(doc[a].size(), ItemManager::Instance().desks().size()) << a;
}

TEST_F(AdsGateTest, EachReasonClosesTheGate)
{
    // One row of the table: arrange prepares the document, the cool-downs or the platform, and
    // then the gate of slot is read at the given level.
    struct Case
    {
        const char* name;
        const char* slot;
        int level;
        std::function<void(AdsGateTest&, FakePlatform&)> arrange;
        AdGateResult expected;
    };
    // The level bound is inclusive: with open_level 10, level 9 is refused and level 10 is open.
    // Reward_Sticker opens at level 1 even with open_level 50. The ad-free flag closes
    // interstitials but leaves rewarded ads open, and the last rows fix its place in the order by
    // combining it with an earlier reason that must win.
    const Case cases[] = {
        {"open rewarded", "Reward_Reborn", 2, [](AdsGateTest&, FakePlatform&) {}, AdGateResult::Open},
        {"open interstitial", "Full_NextLevel", 4, [](AdsGateTest&, FakePlatform&) {}, AdGateResult::Open},
        {"state 0", "Reward_Reborn", 2,
         [](AdsGateTest& t, FakePlatform&) {
             t.Configure("Reward_Reborn", {{"state", 0}});
         },
         AdGateResult::Off},
        {"below first level", "Reward_Cannon", 9,
         [](AdsGateTest& t, FakePlatform&) {
             t.Configure("Reward_Cannon", {{"open_level", 10}});
         },
         AdGateResult::BelowOpenLevel},
        {"first level reached", "Reward_Cannon", 10,
         [](AdsGateTest& t, FakePlatform&) {
             t.Configure("Reward_Cannon", {{"open_level", 10}});
         },
         AdGateResult::Open},
        {"no level test for store skins", "Reward_Sticker", 1,
         [](AdsGateTest& t, FakePlatform&) {
             t.Configure("Reward_Sticker", {{"open_level", 50}});
         },
         AdGateResult::Open},
        {"cooling down", "Reward_SkipLevel", 3,
         [](AdsGateTest&, FakePlatform&) { TarvikHelper::SetOneTime("SkipLevelRewardAdsCD", 60); },
         AdGateResult::CoolingDown},
        {"another slot's cool-down", "Reward_Reborn", 3,
         [](AdsGateTest&, FakePlatform&) { TarvikHelper::SetOneTime("SkipLevelRewardAdsCD", 60); },
         AdGateResult::Open},
        {"no ad available", "Reward_DoubleDiamond", 5,
         [](AdsGateTest&, FakePlatform& p) { p.available["reward_double"] = false; },
         AdGateResult::Unavailable},
        {"ad-free closes interstitials", "Full_NextLevel", 4,
         [](AdsGateTest&, FakePlatform& p) { p.adsDisabled = true; }, AdGateResult::AdsFree},
        {"ad-free keeps rewarded ads", "Reward_Reborn", 4,
         [](AdsGateTest&, FakePlatform& p) { p.adsDisabled = true; }, AdGateResult::Open},
        // Ad-free is the platform's answer, so the tests before it come first.
        {"ad-free, slot off", "Full_NextLevel", 4,
         [](AdsGateTest& t, FakePlatform& p) {
             p.adsDisabled = true;
             t.Configure("Full_NextLevel", {{"state", 0}});
         },
         AdGateResult::Off},
        {"ad-free, cooling down", "Full_Restart", 4,
         [](AdsGateTest& t, FakePlatform& p) {
             p.adsDisabled = true;
             t.Configure("Full_Restart", {{"open_level", 0}});
             TarvikHelper::SetOneTime("RestartFullAdsCD", 60);
         },
         AdGateResult::CoolingDown},
        {"ad-free, first wheel claim", "Full_ClaimSpin", 4,
         [](AdsGateTest& t, FakePlatform& p) {
             p.adsDisabled = true;
             t.Configure("Full_ClaimSpin", {{"show_first_time", 0}});
         },
         AdGateResult::FirstClaimFree},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row needs a clean store, platform and manager. Without the reset, a cool-down or an
        // adopted document from one row would decide the next, such as the state 0 set on
        // Reward_Reborn, which later rows expect to be open.
        engine::Preferences::Instance().DeleteAll();
        platform = FakePlatform();
        GameManager::Clear();
        // Runs before the level is set, so InitData must leave an adopted document in place;
        // otherwise the rows that call Configure would be judged on the packaged values.
        c.arrange(*this, platform);
        AtLevel(c.level);
        // The streamed name is evaluated only when the comparison fails, so a passing row asks the
        // gate once. That matters for Full_ClaimSpin, where asking uses up the free first claim.
        EXPECT_EQ(gm().CheckAdGate(c.slot).result, c.expected)
            << AdGateResultName(gm().CheckAdGate(c.slot).result);
    }
}

// An ad closed without a reward must leave the slot open for another try, while a rewarded one
// starts the 300 second wait. The callback hears of both outcomes, in order.
TEST_F(AdsGateTest, RewardedCompletionStoresTheCoolDownOnlyOnReward)
{
    Configure("Reward_Reborn", {{"interval", 300}});
    AtLevel(3);
    std::vector<bool> results;
    auto done = [&](bool rewarded) { results.push_back(rewarded); };

    ASSERT_TRUE(gm().OfferAd("Reward_Reborn", done).IsOpen());
    EXPECT_EQ(platform.shown.back(), "reward:reward_reborn");
    // The starting moment is recorded as soon as the ad is shown, before its outcome is known.
    EXPECT_TRUE(TarvikHelper::ReadMoment(TarvikHelper::watchAdsBeginKey).has_value());
    platform.pendingReward(false);
    EXPECT_TRUE(gm().CheckAdGate("Reward_Reborn").IsOpen());

    ASSERT_TRUE(gm().OfferAd("Reward_Reborn", done).IsOpen());
    platform.pendingReward(true);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(gm().CheckAdGate("Reward_Reborn").result, AdGateResult::CoolingDown);

    // Also after a restart over the same store.
    GameManager::Clear();
    // The wait has to come from the store, since the manager that showed the ad is gone. The two
    // steps pin the boundary: 299 seconds after the reward the slot is still cooling down, and at
    // exactly 300 it is open.
    clock->Advance(299);
    EXPECT_EQ(gm().CheckAdGate("Reward_Reborn").result, AdGateResult::CoolingDown);
    clock->Advance(1);
    EXPECT_TRUE(gm().CheckAdGate("Reward_Reborn").IsOpen());
}

// The two slots start their cool-down at different moments: Full_BeginGame when the ad appears,
// Full_NextLevel when it closes. Both are offered with a null callback, which must be accepted.
TEST_F(AdsGateTest, InterstitialCoolDownIsStoredWhenShownOrWhenClosed)
{
    AtLevel(10);
    ASSERT_TRUE(gm().OfferAd("Full_BeginGame", nullptr).IsOpen());
    EXPECT_EQ(gm().CheckAdGate("Full_BeginGame").result, AdGateResult::CoolingDown); // before it closes

    ASSERT_TRUE(gm().OfferAd("Full_NextLevel", nullptr).IsOpen());
    // Still open while the ad is on screen, which shows that showing it stored nothing for this
    // slot.
    EXPECT_TRUE(gm().CheckAdGate("Full_NextLevel").IsOpen());
    // Set by hand so that the last check can tell that closing the ad resets the flag.
    gm().FullscreenVideoAdDidClickSkip = true;
    platform.pendingInterstitial();
    EXPECT_EQ(gm().CheckAdGate("Full_NextLevel").result, AdGateResult::CoolingDown);
    EXPECT_FALSE(gm().FullscreenVideoAdDidClickSkip);
}

// When the gate refuses, the callback is not run, not even with false. A caller has to act on the
// returned result, or it would wait for an answer that does not come.
TEST_F(AdsGateTest, ClosedGateShowsNothing)
{
    Configure("Reward_Cannon", {{"state", 0}});
    bool ran = false;
    EXPECT_EQ(gm().OfferAd("Reward_Cannon", [&](bool) { ran = true; }).result, AdGateResult::Off);
    EXPECT_TRUE(platform.shown.empty());
    EXPECT_FALSE(ran);
}

// Checking this gate has a side effect: the first check answers FirstClaimFree and stores 1 under
// the claim key, so the second finds the claim spent and opens the ad.
TEST_F(AdsGateTest, FirstWheelClaimIsFreeOnce)
{
    AtLevel(1);
    EXPECT_EQ(gm().CheckAdGate("Full_ClaimSpin").result, AdGateResult::FirstClaimFree);
    EXPECT_EQ(engine::Preferences::Instance().GetInt(AdsControl::kClaimFirstFullAdsKey), 1);
    EXPECT_TRUE(gm().CheckAdGate("Full_ClaimSpin").IsOpen());

    // Removes the mark of the spent claim. Otherwise the Open result below could come from that
    // mark and not from show_first_time being 1, which puts an ad on the very first claim.
    engine::Preferences::Instance().DeleteAll();
    Configure("Full_ClaimSpin", {{"show_first_time", 1}});
    EXPECT_TRUE(gm().CheckAdGate("Full_ClaimSpin").IsOpen());
}

// The banner first appears at level 3. The ad-free flag is read from the platform on each query,
// so switching it takes effect without another InitData.
TEST_F(AdsGateTest, BannerNeedsStateLevelAndNoAdFree)
{
    AtLevel(2);
    EXPECT_FALSE(gm().CanShowBanner());
    AtLevel(3);
    EXPECT_TRUE(gm().CanShowBanner());
    platform.adsDisabled = true;
    EXPECT_FALSE(gm().CanShowBanner());
    platform.adsDisabled = false;
    EXPECT_TRUE(gm().ShowBanner());
    EXPECT_EQ(platform.banners, (std::vector<std::string>{"bottom:banner_game"}));
    Configure("Banner", {{"state", 0}});
    EXPECT_FALSE(gm().CanShowBanner());
    EXPECT_FALSE(gm().ShowBanner());
    // The count is still the one from the earlier successful call, so the refused ShowBanner did
    // not reach the platform.
    EXPECT_EQ(platform.banners.size(), 1u);
}

// Each kind of damage must be caught twice: by the gate, as BadSlot, and by the completeness check
// that inspects a whole document. The gate is called directly on the damaged copy, so the manager
// does not have to adopt it first.
TEST_F(AdsGateTest, DamagedSlotsFailClosed)
{
    struct Case
    {
        const char* name;
        std::function<void(Json&)> damage;
    };
    // Types are checked strictly: 1.0 is refused although it equals 1, and "30" although it reads
    // as a number. 4294967296 is 2 to the power 32, whose low 32 bits are all zero; cut down to 32
    // bits it would pass for state 0 and give Off in place of BadSlot.
    const Case cases[] = {
        {"slot missing", [](Json& d) { d.erase("Reward_Reborn"); }},
        {"state a float", [](Json& d) { d["Reward_Reborn"]["state"] = 1.0; }},
        {"interval a string", [](Json& d) { d["Reward_Reborn"]["interval"] = "30"; }},
        {"open_level a boolean", [](Json& d) { d["Reward_Reborn"]["open_level"] = true; }},
        {"ID missing", [](Json& d) { d["Reward_Reborn"].erase("ID"); }},
        {"ID an object", [](Json& d) { d["Reward_Reborn"]["ID"] = Json::object(); }},
        {"state beyond 32 bits", [](Json& d) { d["Reward_Reborn"]["state"] = 4294967296LL; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Json doc = Packaged();
        c.damage(doc);
        EXPECT_EQ(AdsControl::CheckGate(doc, "Reward_Reborn", 50, &platform).result, AdGateResult::BadSlot);
        std::string reason;
        EXPECT_FALSE(AdsControl::IsComplete(doc, reason));
    }
}

// An integer ID is accepted and turned into its decimal digits, unlike an object ID, which makes
// the slot bad.
TEST_F(AdsGateTest, NumericIdIsPassedInItsTextForm)
{
    Json doc = Packaged();
    doc["Reward_Reborn"]["ID"] = 1234;
    ASSERT_TRUE(gm().AdoptAdsJson(doc));
    AtLevel(5);
    ASSERT_TRUE(gm().OfferAd("Reward_Reborn", nullptr).IsOpen());
    EXPECT_EQ(platform.shown.back(), "reward:1234");
}

TEST_F(AdsGateTest, RemoteDocumentReplacesThePackagedOne)
{
    Json remote = Packaged();
    // Tuning values may be numbers or numeric strings, and both forms are used here.
    remote["Ball_Config"] = {{"Radius", 1.25}, {"Drag", "0.8"}, {"CannonRate", "0.05"}, {"PlayType", 2}};
    remote["Reward_SkinGift"]["gameCount"] = 5;
    // A member that is not a slot object must not get the document refused.
    remote["ads"] = true;
    // A non-zero count, so that the reset to 0 on adoption can be seen.
    gm().CurGameCountForSkinGift = 2;
    gm().RefreshGameControlJsonData();
    EXPECT_FALSE(gm().IsGetWWWAdsInfo); // nothing fetched yet

    platform.remote = remote;
    // Drops the queries recorded so far, so that the list compared below holds only those made by
    // the second refresh.
    platform.queries.clear();
    gm().RefreshGameControlJsonData();
    EXPECT_TRUE(gm().IsGetWWWAdsInfo);
    EXPECT_EQ(gm().PlayType, 2);
    EXPECT_FLOAT_EQ(gm().BallRadiusRatio, 1.25f);
    EXPECT_FLOAT_EQ(gm().BallDragRatio, 0.8f);
    EXPECT_FLOAT_EQ(gm().CrazyShootRate, 0.05f);
    EXPECT_EQ(gm().PopSkinGiftGameCount, 5);
    EXPECT_EQ(gm().CurGameCountForSkinGift, 0);
    // The placements are primed in their fixed order.
    const std::vector<std::string> primed = {
        "inter:inter_claim",  "reward:reward_spin",   "reward:reward_ball",   "reward:reward_desk",
        "inter:inter_begin",  "inter:inter_next",     "reward:reward_reborn", "inter:inter_restart",
        "reward:reward_skip", "reward:reward_double", "reward:reward_cannon", "reward:reward_skingift"};
    EXPECT_EQ(platform.queries, primed);
}

// One absent slot rejects the whole document. PlayType 2 is the marker: had any part been applied,
// it would no longer be 1, and Reward_Cannon must still come from the document held before.
TEST_F(AdsGateTest, RemoteDocumentLackingASlotIsRefused)
{
    Json remote = Packaged();
    remote.erase("Reward_Cannon");
    remote["Ball_Config"]["PlayType"] = 2;
    platform.remote = remote;
    gm().RefreshGameControlJsonData();
    EXPECT_FALSE(gm().IsGetWWWAdsInfo);
    EXPECT_EQ(gm().PlayType, 1);
    EXPECT_TRUE(gm().GetAdsInfo("Reward_Cannon").is_object());
}

TEST_F(AdsGateTest, BadTuningKeepsTheCurrentValues)
{
    struct Case
    {
        const char* name;
        Json config;
    };
    // The first row holds readable numbers that are out of range. The second holds text that is no
    // number, an exponent too large for a double, and "nan", which can slip through a plain range
    // comparison. PlayType is tried on both sides of the accepted values, with 3 and 0.
    const Case cases[] = {
        {"zero and negative", {{"Radius", 0}, {"Drag", "-1"}, {"CannonRate", "0"}, {"PlayType", 3}}},
        {"not numbers", {{"Radius", "big"}, {"Drag", "1e999"}, {"CannonRate", "nan"}, {"PlayType", 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameManager::Clear();
        Json doc = Packaged();
        doc["Ball_Config"] = c.config;
        // Adopted only when the members read as numbers at all.
        gm().AdoptAdsJson(doc);
        // Called directly so that the tuning is read whether or not the document was adopted;
        // either way the defaults must stand.
        gm().RefreshCloudParams();
        EXPECT_FLOAT_EQ(gm().BallRadiusRatio, 1.0f);
        EXPECT_FLOAT_EQ(gm().BallDragRatio, 1.0f);
        EXPECT_FLOAT_EQ(gm().CrazyShootRate, 0.1f);
        EXPECT_EQ(gm().PlayType, 1);
    }
}

// The callback must run once even when the request brings no document, since callers wait on it to
// continue.
TEST_F(AdsGateTest, AdsInfoDownloadRunsItsCallbackAndKeepsTheDocument)
{
    const Json before = gm().GetAdsJson();
    int ended = 0;
    gm().SendAdsInfoGet("ftp://127.0.0.1/ads.json", [&] { ++ended; });
    // Requests progress only while polled. The limit of ten rounds turns a lost callback into a
    // failed expectation below, not an endless loop.
    for (int i = 0; i < 10 && ended == 0; ++i)
        engine::WebRequests::Instance().Poll(10);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(gm().IsGetWWWAdsInfo);
    EXPECT_EQ(gm().GetAdsJson(), before);
}

} // namespace
