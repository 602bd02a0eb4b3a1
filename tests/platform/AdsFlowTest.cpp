/*
 * Drives the ad calls of VornApplication against a simulated native layer and checks when, how
 * often and with what value their completions run. A test first scripts the layer, either with a
 * queued SimAdPlan or by switching automatic answers off and sending the callback messages by
 * hand. It then makes the request, moves game time with Advance or flushes messages with Deliver,
 * and checks the outcome. A plan has to be queued before the request it answers. The fixture
 * fields hold the latest rewarded completion, so a test that makes several requests must reset
 * them or count across them.
 */
#include <optional>

#include "engine/core/DelayedCalls.h"
#include "tests/platform/PlatformFixture.h"

using namespace platformtest;
using Result = SimAdPlan::Result;

namespace
{

class AdsFlowTest : public PlatformFixture
{
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        mApp = CreateApp();
    }

    // Requests a rewarded ad with the default 2.0 s wait and records when
    // (in game time) and with what the completion ran.
    void RequestReward()
    {
        // The callback counts as well as records, so a completion that wrongly runs twice shows up
        // as 2 instead of being hidden by the overwritten values.
        mApp->ShowIncentivizedAdForTag("reward_cannon", [this](bool rewarded) {
            ++mCompletions;
            mRewarded = rewarded;
            mCompletedAt = engine::Time::CurrentTime();
        });
    }

    VornApplication* mApp = nullptr;
    int mCompletions = 0;
    // Stays empty until a completion has run, which keeps "never completed" apart from "completed
    // without a reward".
    std::optional<bool> mRewarded;
    double mCompletedAt = -1;
};

struct RewardCase
{
    const char* name;
    SimAdPlan plan;
    bool expectRewarded;
    double expectAt; // game seconds after the request
};

TEST_F(AdsFlowTest, RewardedAdCompletesOnceWithTheFlagAtTheRightMoment)
{
    // A plan gives the close time, the result and the result time in seconds after the request.
    // The 2.0 s wait starts at the close: with a close at 1.0 and no result, completion comes at
    // 1.0 + 2.0 = 3.0, so a reward at 3.5 is too late and one at 2.0 completes at once. A result
    // that arrives before the close is held until the close at 1.0.
    const RewardCase cases[] = {
        {"reward before the close", {true, 1.0, Result::Reward, 0.5}, true, 1.0},
        {"failed reward before the close", {true, 1.0, Result::Fail, 0.5}, false, 1.0},
        {"reward 1 s after the close, within the wait", {true, 1.0, Result::Reward, 2.0}, true, 2.0},
        {"reward after the wait has run out", {true, 1.0, Result::Reward, 3.5}, false, 3.0},
        {"closed without any result", {true, 1.0, Result::None, 0}, false, 3.0},
    };
    for (const RewardCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        mCompletions = 0;
        mRewarded.reset();
        mLayer->QueueRewarded(c.plan);
        const double start = engine::Time::CurrentTime();
        RequestReward();
        // Runs past the latest scripted message, the reward at 3.5 s, so that a second completion
        // caused by it would be counted.
        Advance(5.0);
        EXPECT_EQ(mCompletions, 1);
        EXPECT_EQ(mRewarded, c.expectRewarded);
        EXPECT_NEAR(mCompletedAt - start, c.expectAt, 0.11);
        EXPECT_EQ(mApp->onDidHideAd.Count(), 0u) << "handlers removed at the finish";
        EXPECT_EQ(mApp->onDidCompleteAdRewards.Count(), 0u);
    }
    // One native show for each row of the table; adding a row changes this number.
    EXPECT_EQ(mLayer->CallsTo("ShowIncentivizedAdForTag").size(), 5u);
    EXPECT_EQ(mLayer->CallsTo("ShowIncentivizedAdForTag")[0].Text(0), "reward_cannon");
}

TEST_F(AdsFlowTest, RequestStartsUnrewardedSoAnAdNeverShownPaysNothing)
{
    // This ad leaves the reward flag set to true, the state that the second request must not
    // inherit.
    mLayer->QueueRewarded({true, 0.5, Result::Reward, 0.2});
    RequestReward();
    Advance(1.0);
    ASSERT_EQ(mRewarded, true);
    // The next ad sends no show message and no result, only a close.
    mLayer->QueueRewarded({false, 0.5, Result::None, 0});
    RequestReward();
    // Covers the close at 0.5 s plus the 2.0 s wait for a result, which ends at 2.5 s.
    Advance(3.0);
    EXPECT_EQ(mCompletions, 2);
    EXPECT_EQ(mRewarded, false);
}

TEST_F(AdsFlowTest, SecondRequestDuringTheWaitReplacesTheFirst)
{
    mLayer->SetAutoAnswer(false);
    int first = 0;
    mApp->ShowIncentivizedAdForTag("a", [&](bool) { ++first; });
    mLayer->Send("callback_didShowAdWithTag");
    mLayer->Send("callback_didHideAdWithTag");
    // Still inside the 2.0 s wait opened by the close, so the first request is pending when the
    // second one arrives.
    Advance(1.0);
    RequestReward();
    mLayer->Send("callback_didShowAdWithTag");
    mLayer->Send("callback_didCompleteAdWithTag");
    mLayer->Send("callback_didHideAdWithTag");
    // Long enough for the rest of the first wait to run out, so a leftover first callback would be
    // counted here.
    Advance(3.0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(mCompletions, 1);
    EXPECT_EQ(mRewarded, true);
}

TEST_F(AdsFlowTest, ListenerVolumeIsSilencedDuringAnAdAndReturnsToOne)
{
    // Starts from a value other than 1 to show that the volume after the ad is set to 1.0 and not
    // put back to 0.4.
    mAudio->SetListenerVolume(0.4f);
    mLayer->QueueRewarded({true, 1.0, Result::Reward, 0.5});
    RequestReward();
    Advance(0.5);
    EXPECT_FLOAT_EQ(mAudio->ListenerVolume(), 0.0f);
    Advance(1.0);
    EXPECT_FLOAT_EQ(mAudio->ListenerVolume(), 1.0f);
}

TEST_F(AdsFlowTest, InterstitialCompletesAfterItsClose)
{
    int done = 0;
    mLayer->QueueInterstitial({true, 1.0, Result::None, 0});
    mApp->ShowInterstitialAdForTag("inter_next", [&] { ++done; });
    ASSERT_EQ(mLayer->CallsTo("ShowInterstitialAdForTag").size(), 1u);
    EXPECT_EQ(mLayer->CallsTo("ShowInterstitialAdForTag")[0].Text(0), "inter_next");
    // An interstitial has no reward to wait for: nothing has run at 0.9 s, and at 1.2 s the close
    // at 1.0 s has already completed it.
    Advance(0.9);
    EXPECT_EQ(done, 0);
    Advance(0.3);
    EXPECT_EQ(done, 1);
    Advance(2.0);
    EXPECT_EQ(done, 1);
}

TEST_F(AdsFlowTest, TwoInterstitialsBeforeAClose_OnlyTheSecondCompletes)
{
    mLayer->SetAutoAnswer(false);
    int first = 0, second = 0;
    mApp->ShowInterstitialAdForTag("x", [&] { ++first; });
    mApp->ShowInterstitialAdForTag("x", [&] { ++second; });
    // One close message answers both requests, and only the callback registered last may run.
    mLayer->Send("callback_didHideAdWithTag");
    Deliver();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AdsFlowTest, InterstitialUnavailableOrAdFreeCompletesAtOnceWithoutANativeShow)
{
    struct Case
    {
        const char* name;
        bool nativeAvailable;
        bool adsDisable;
        bool remoteAds;
    };
    const Case cases[] = {
        {"native says none", false, false, true},
        {"ad-free bought", true, true, true},
        {"ads off remotely", true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mLayer->ClearCalls();
        mLayer->SetAnswer("IsInterstitialAdAvailableForTag", c.nativeAvailable);
        mApp->SetAdsDisable(c.adsDisable);
        mApp->SetCanAdsByRemote(c.remoteAds);
        int done = 0;
        mApp->ShowInterstitialAdForTag("inter_begin", [&] { ++done; });
        // Checked without Advance or Deliver in between, so the completion has to run inside the
        // call itself.
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(mLayer->CallsTo("ShowInterstitialAdForTag").empty());
        // Only a native "no" costs a native question.
        EXPECT_EQ(mLayer->CallsTo("IsInterstitialAdAvailableForTag").size(), c.adsDisable || !c.remoteAds ? 0u : 1u);
    }
}

TEST_F(AdsFlowTest, RewardedAvailabilityIgnoresTheAdFreeSwitchButNotTheRemoteOne)
{
    mApp->SetAdsDisable(true);
    EXPECT_TRUE(mApp->IsIncentivizedAdAvailableForTag("r"));
    mApp->SetCanAdsByRemote(false);
    EXPECT_FALSE(mApp->IsIncentivizedAdAvailableForTag("r"));
    // Two questions were asked but only the first reached the native layer; the remote switch
    // answered the second one by itself.
    EXPECT_EQ(mLayer->CallsTo("IsIncentivizedAdAvailableForTag").size(), 1u);
}

TEST_F(AdsFlowTest, BannerShowIsSkippedWhenAdsAreOffAndHideAlwaysCalls)
{
    mLayer->ClearCalls();
    mApp->ShowBanner(false, "banner_game");
    mApp->ShowBanner(true);
    auto shows = mLayer->CallsTo("ShowBanner");
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0].args, (std::vector<NativeValue>{false, std::string("banner_game")}));
    EXPECT_EQ(shows[1].args, (std::vector<NativeValue>{true, std::string("Banner")}));

    mApp->SetCanAdsByRemote(false);
    mApp->ShowBanner(false, "banner_game");
    // Ads are allowed remotely again, so the next skipped show can only be due to the ad-free
    // switch.
    mApp->SetCanAdsByRemote(true);
    mApp->DisableAds(); // the ad-free purchase: also hides the banner
    mApp->ShowBanner(false, "banner_game");
    mApp->HideBanner();
    EXPECT_EQ(mLayer->CallsTo("ShowBanner").size(), 2u);
    // One hide comes from DisableAds and one from the direct HideBanner, which goes through
    // although ads are off.
    EXPECT_EQ(mLayer->CallsTo("HideBanner").size(), 2u);
    EXPECT_EQ(engine::Preferences::Instance().GetInt("[AdsDisable]"), 1);
}

} // namespace
