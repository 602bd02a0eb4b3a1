/*
 * Drives the DieReborn popup by calling its button handlers, or by tapping its nodes, while
 * stepping frames. Open creates the popup and calls doPanelClickedAction(true) before the test
 * goes on. Run moves the count-down, while a rewarded ad stays pending until the test calls
 * platform.pendingReward with the result. The two counters tell which way the popup was left, and
 * GetOneTime on kCoolDownKey gives false while the cool-down runs and true otherwise.
 */
#include "PopupFixture.h"

#include "engine/core/RectTransform.h"
#include "game/DieReborn.h"

namespace
{

class DieRebornTest : public PopupTest
{
protected:
    static constexpr int kInterval = 200;
    DieReborn* Open()
    {
        DieReborn* p = DieReborn::Create(Parent(), kInterval, "reward_reborn", reborn.Fn(), skip.Fn());
        EXPECT_NE(p, nullptr);
        // EXPECT_NE records a failure but lets the function run on, so a null popup has to be kept
        // from being dereferenced.
        if (p)
            p->doPanelClickedAction(true);
        return p;
    }
    Counter reborn, skip;
};

TEST_F(DieRebornTest, FillsTheOffer)
{
    engine::Preferences::Instance().SetInt(GameManager::kCurrentScoreKey, 345);
    AtLevel(6);
    DieReborn* p = Open();
    EXPECT_EQ(TextOf(p, "LevelLabel"), StringTemplate::Format("@1004", 6));
    EXPECT_EQ(TextOf(p, "IntroLabel1"), StringTemplate::Text("@1005"));
    EXPECT_EQ(TextOf(p, "ScoreLabel"), "345");
    EXPECT_EQ(TextOf(p, "CountDownLabel"), "5");
    EXPECT_EQ(TextOf(p, "RebornLabel"), StringTemplate::Format("@1006", 3));
    EXPECT_EQ(TextOf(p, "SkipLabel"), StringTemplate::Text("@1008"));
    EXPECT_FALSE(Active(p, "SkipLabel"));
    // A second Create hands back the live popup without refilling it.
    Run(1.05f);
    // The second call does not restart the count: after 63 frames, 1.05 s, the label has gone from
    // 5 to 4 and stays there.
    EXPECT_EQ(DieReborn::Create(Parent(), 0, "", nullptr, nullptr), p);
    EXPECT_EQ(TextOf(p, "CountDownLabel"), "4");
}

TEST_F(DieRebornTest, CountsDownOnGameTimeShowsTheSkipLinkAtThreeAndSkipsAtZero)
{
    DieReborn* p = Open();
    // 117 frames make 1.95 s, just short of the second step. The 6 frames that follow make 2.05 s
    // and turn the label to 3. Staying 0.05 s off the whole second keeps rounding of the frame
    // time out of the result.
    Run(1.95f);
    EXPECT_EQ(TextOf(p, "CountDownLabel"), "4");
    EXPECT_FALSE(Active(p, "SkipLabel"));
    Run(0.1f);
    EXPECT_EQ(TextOf(p, "CountDownLabel"), "3");
    EXPECT_TRUE(Active(p, "SkipLabel"));
    auto* linkGroup = p->Nodes().Node("SkipLabel")->GetComponent<engine::CanvasGroup>();
    EXPECT_LT(linkGroup->alpha, 0.2f);
    Run(1.0f);
    EXPECT_NEAR(linkGroup->alpha, 1.0f, 1e-4f);

    // At scale 0 the 5 s of frames add nothing to the 3.05 s gathered, so the label stays at 2.
    // The 2 s run afterwards make 5.05 s, past the step to zero.
    engine::Time::SetTimeScale(0);
    Run(5.0f);
    EXPECT_EQ(TextOf(p, "CountDownLabel"), "2"); // paused with the game's time
    EXPECT_EQ(skip.runs, 0);
    engine::Time::SetTimeScale(1);
    Run(2.0f);
    EXPECT_EQ(TextOf(p, "CountDownLabel"), "0");
    EXPECT_EQ(skip.runs, 1);
    EXPECT_TRUE(p->IsHiding());
}

TEST_F(DieRebornTest, CountDownStopsOnceTheSkipIsTaken)
{
    DieReborn* p = Open();
    Run(4.5f); // the label shows 1
    p->OnSkipBtnCliked();
    EXPECT_EQ(skip.runs, 1);
    EXPECT_FALSE(Enabled(p, "SkipLabel"));
    p->OnSkipBtnCliked();
    Run(0.2f); // zero would be reached here during the fade-out
    EXPECT_EQ(skip.runs, 1);
    EXPECT_EQ(TextOf(p, "CountDownLabel"), "1");
}

TEST_F(DieRebornTest, AdPausesTheCountDownAndAFailedAdResumesIt)
{
    DieReborn* p = Open();
    Run(2.5f); // label 3, half a second gathered
    p->OnRebornBtnClicked();
    EXPECT_TRUE(p->IsWatchRebornAds);
    EXPECT_FALSE(Enabled(p, "RebornBtn"));
    EXPECT_FALSE(Enabled(p, "SkipLabel"));
    EXPECT_EQ(platform.shown, std::vector<std::string>{"reward:reward_reborn"});
    p->OnSkipBtnCliked(); // the link is out of use while the ad runs
    // If the count ran on behind the ad, these 10 s would take it past zero and run the skip.
    Run(10.0f);
    EXPECT_EQ(TextOf(p, "CountDownLabel"), "3");
    EXPECT_EQ(skip.runs, 0);

    platform.pendingReward(false);
    EXPECT_EQ(Sent("UEvent_ad|type,Reborn,result,0"), 1);
    EXPECT_TRUE(Enabled(p, "RebornBtn"));
    EXPECT_TRUE(Enabled(p, "SkipLabel"));
    EXPECT_TRUE(TarvikHelper::GetOneTime(DieReborn::kCoolDownKey));
    // The half second gathered before the ad is kept: 2.5 + 0.55 = 3.05 s turns the label to 2,
    // and 2 s more reach 5.05 s and the skip.
    Run(0.55f);
    EXPECT_EQ(TextOf(p, "CountDownLabel"), "2");
    Run(2.0f);
    EXPECT_EQ(skip.runs, 1);
    EXPECT_EQ(reborn.runs, 0);
}

TEST_F(DieRebornTest, RewardedAdContinuesAndStartsTheCoolDown)
{
    DieReborn* p = Open();
    Run(1.0f);
    p->OnRebornBtnClicked();
    p->OnRebornBtnClicked();
    EXPECT_EQ(platform.shown.size(), 1u);
    platform.pendingReward(true);
    EXPECT_EQ(Sent("UEvent_ad|type,Reborn,result,1"), 1);
    EXPECT_FALSE(TarvikHelper::GetOneTime(DieReborn::kCoolDownKey));
    // One second past the interval of 200 passed to Create, so the cool-down is over.
    clock->Advance(kInterval + 1);
    EXPECT_TRUE(TarvikHelper::GetOneTime(DieReborn::kCoolDownKey));
    EXPECT_EQ(reborn.runs, 1);
    EXPECT_TRUE(p->IsHiding());
    Run(6.0f); // gone before any count-down could skip
    EXPECT_EQ(skip.runs, 0);
}

TEST_F(DieRebornTest, LateRewardStoresTheCoolDownOnly)
{
    DieReborn* p = Open();
    p->OnRebornBtnClicked();
    // The popup goes while its ad is pending, so the reward callback must work without it: the
    // cool-down and the analytics line are stored, but reborn does not run.
    DestroyPopup(p);
    platform.pendingReward(true);
    EXPECT_FALSE(TarvikHelper::GetOneTime(DieReborn::kCoolDownKey));
    EXPECT_EQ(Sent("UEvent_ad|type,Reborn,result,1"), 1);
    EXPECT_EQ(reborn.runs, 0);
}

TEST_F(DieRebornTest, NoPlatformCountsAsAnAdWithoutReward)
{
    GamePlatform::Install(nullptr);
    DieReborn* p = Open();
    p->OnRebornBtnClicked();
    EXPECT_FALSE(p->IsWatchRebornAds);
    EXPECT_TRUE(Enabled(p, "RebornBtn"));
    EXPECT_EQ(reborn.runs, 0);
}

// Screen point (y down) of a node's centre on the 768 x 1366 canvas.
engine::Vec2 ScreenOf(DieReborn* p, const char* node)
{
    // Offsets are taken from the canvas centre, (384, 683), with y turned over: a node at (100,
    // 200) gives the screen point (484, 483).
    const engine::Vec2 local = p->Nodes().Node(node)->GetRectTransform()->AnchoredPosition();
    return {384.0f + local.x, 683.0f - local.y};
}

void Tap(engine::Vec2 at)
{
    engine::EventSystem::Instance().PointerDown(at);
    engine::EventSystem::Instance().PointerUp(at);
}

TEST_F(DieRebornTest, TapsDuringTheFadeOutAfterTheSkipRunNothing)
{
    DieReborn* p = Open();
    Run(3.1f); // the link has faded in
    Tap(ScreenOf(p, "SkipLabel"));
    EXPECT_EQ(skip.runs, 1);
    EXPECT_TRUE(p->IsHiding());
    // Six frames keep the popup within its fade-out, where its nodes still exist and could take a
    // tap.
    Run(0.1f);
    Tap(ScreenOf(p, "RebornBtn"));
    Tap(ScreenOf(p, "SkipLabel"));
    EXPECT_TRUE(platform.shown.empty());
    EXPECT_EQ(reborn.runs, 0);
    EXPECT_EQ(skip.runs, 1);
}

} // namespace

