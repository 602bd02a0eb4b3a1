/*
 * Checks the popup that shows a won prize and hands control back to its opener. The prize text
 * decides whether an amount is shown, and OK runs the opener's callback once, may show an
 * interstitial and closes the popup. The ad gate reads the slot's settings and the stored mark of
 * a first claim, so its cases start from an emptied store.
 */
#include "engine/store/Preferences.h"
#include "framework/CustomButton.h"
#include "game/TarvikHelper.h"
#include "home/SpinPop.h"
#include "tests/home_wheel/WheelFixture.h"

namespace
{
using Json = nlohmann::ordered_json;

class SpinPopTest : public HomePopupTest
{
protected:
    // Each call passes the diamond picture whatever the prize is, so a test can tell that the icon
    // comes from the caller and is not worked out from the prize.
    SpinPop* Open(const std::string& prize)
    {
        return SpinPop::Create(canvas->GetTransform(), prize,
                               engine::UIKinds::ResolveSprite("UI/game", "Diamond_01"), [this] { ++claims; });
    }
    static void Ok(SpinPop* pop) { pop->Nodes().Get<CustomButton>("OkBtn")->onClick.Invoke(); }
    int claims = 0;
};

// The amount is the stored text after the underscore with an X before it, not a number printed
// again: "1_050" shows X050.
TEST_F(SpinPopTest, ShowsThePictureAndOnlyADiamondPrizeCountsItsAmountAsStored)
{
    const struct
    {
        const char* prize;
        bool countShown;
        const char* count;
    } cases[] = {{"1_50", true, "X50"}, {"1_050", true, "X050"}, {"2_3", false, ""}, {"3_1", false, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.prize);
        SpinPop* pop = Open(c.prize);
        ASSERT_NE(pop, nullptr);
        EXPECT_TRUE(pop->GetGameObject()->ActiveInHierarchy()); // visible without a fade-in
        EXPECT_EQ(SpriteName(pop->Nodes().Get<engine::Image>("Icon")), "UI/game:Diamond_01");
        engine::GameObject* count = pop->Nodes().Node("CountLabel");
        EXPECT_EQ(count->ActiveSelf(), c.countShown);
        if (c.countShown)
        {
            EXPECT_EQ(count->GetComponent<engine::Text>()->GetText(), c.count);
        }
        EXPECT_EQ(pop->Nodes().Get<engine::Text>("TitleLabel")->GetText(), "Congratulations!");
        EXPECT_EQ(pop->Nodes().Get<engine::Text>("OkLabel")->GetText(), "OK");
        // Needed between cases, as a popup still alive would be returned by the next Open with the
        // earlier prize.
        engine::DestroyImmediate(pop->GetGameObject());
    }
}

TEST_F(SpinPopTest, OkRunsTheContinuationOnceAndCloses)
{
    SpinPop* pop = Open("1_20");
    EXPECT_EQ(Open("2_2"), pop); // a live popup is handed back unchanged
    // The second press comes while the popup is still closing, the time in which a repeated claim
    // would be possible.
    Ok(pop);
    Ok(pop);
    EXPECT_EQ(claims, 1);
    EXPECT_FALSE(pop->Nodes().Get<CustomButton>("OkBtn")->IsEnabled());
    Run(0.5f);
    EXPECT_EQ(SpinPop::Live(), nullptr);
}

// The after-claim interstitial: slot state, the first free claim, then the
// cool-down and the platform; the claim goes on whatever the gate says.
TEST_F(SpinPopTest, AfterClaimInterstitialGate)
{
    struct Case
    {
        // With the slot on and showFirstTime 0, the first claim shows no ad and stores the mark,
        // so the next claim can show one. With showFirstTime 1 the first claim may show an ad and
        // the mark stays 0.
        int state, showFirstTime, claimedBefore;
        bool available;
        bool adShown;
        int claimedAfter;
        bool adFree = false;
    };
    const Case cases[] = {
        {0, 0, 0, true, false, 0}, {0, 1, 0, true, false, 0}, {0, 0, 1, true, false, 1},
        {1, 0, 0, true, false, 1}, {1, 0, 1, true, true, 1},  {1, 1, 0, true, true, 0},
        {1, 1, 1, true, true, 1},  {1, 1, 0, false, false, 0},
        // After the ad-free purchase no ad shows, but the first claim is still
        // the one the rule exempts.
        {1, 0, 0, true, false, 1, true}, {1, 0, 1, true, false, 1, true}, {1, 1, 0, true, false, 0, true},
        {0, 0, 0, true, false, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " first " << c.showFirstTime << " claimed "
                                        << c.claimedBefore << " available " << c.available << " ad-free "
                                        << c.adFree);
        // Removes the mark and the ad cool-down of the case before; a cool-down still running
        // would block the ad.
        engine::Preferences::Instance().DeleteAll();
        platform.adsDisabled = c.adFree;
        platform.shown.clear();
        claims = 0;
        SetSlot("Full_ClaimSpin", {{"state", c.state}, {"show_first_time", c.showFirstTime}, {"interval", 90}});
        if (c.claimedBefore)
            engine::Preferences::Instance().SetInt("ClaimFirstFullAds", 1);
        platform.available[gm().GetAdsInfo("Full_ClaimSpin")["ID"].get<std::string>()] = c.available;
        SpinPop* pop = Open("1_10");
        Ok(pop);
        EXPECT_EQ(claims, 1);
        EXPECT_EQ(platform.shown.size(), c.adShown ? 1u : 0u);
        EXPECT_EQ(engine::Preferences::Instance().GetInt("ClaimFirstFullAds", 0), c.claimedAfter);
        // The cool-down starts only when an ad was shown: 90 seconds is 900,000,000 ticks after
        // the start time. A claim that was exempt or found no ad leaves the key absent.
        if (c.adShown)
            EXPECT_EQ(*TarvikHelper::ReadMoment("ClaimFullAdsCD"), kStart + 90LL * 10'000'000);
        else
            EXPECT_FALSE(TarvikHelper::ReadMoment("ClaimFullAdsCD").has_value());
        engine::DestroyImmediate(pop->GetGameObject());
        // The completion comes after the popup is gone and clears the skip flag.
        if (platform.pendingInterstitial)
        {
            // Set by hand so that the completion has something to clear. It runs with the popup
            // already destroyed, so it must not depend on it.
            gm().FullscreenVideoAdDidClickSkip = true;
            auto done = std::move(platform.pendingInterstitial);
            done();
            EXPECT_FALSE(gm().FullscreenVideoAdDidClickSkip);
        }
    }
}

} // namespace
