/*
 * Checks the DieSkip popup: the summary it fills in, the layout with and without the skip button,
 * and the three ways out through replay, home and skip. Ad settings, cool-downs and the level have
 * to be in place before Open, because the popup decides on the skip button while it is filled. Ads
 * stay pending until the test calls platform.pendingReward or platform.pendingInterstitial, which
 * lets it look at the popup, or destroy it, in between. The three counters show which callback
 * ran, and how often.
 */
#include <utility>

#include "PopupFixture.h"

#include "engine/core/RectTransform.h"
#include "game/DieSkip.h"

namespace
{

class DieSkipTest : public PopupTest
{
protected:
    DieSkip* Open()
    {
        DieSkip* p = DieSkip::Create(Parent(), replay.Fn(), home.Fn(), skip.Fn());
        EXPECT_NE(p, nullptr);
        if (p)
            p->doPanelClickedAction(true);
        return p;
    }
    // A level with `total` normal blocks of which `fallen` fell.
    void Blocks(int total, int fallen)
    {
        for (int i = 0; i < total; ++i)
            gm().AddBlock();
        for (int i = 0; i < fallen; ++i)
            gm().AddFallBlock();
    }
    // The nested braces make a JSON object, since nlohmann reads a list of string and value pairs
    // that way. The interval of 400 is what the cool-down test steps past with Advance(401).
    void OfferSkip() { Configure(DieSkip::kSkipSlot, {{"state", 1}, {"open_level", 0}, {"interval", 400}}); }
    void OfferRestart()
    {
        Configure(DieSkip::kRestartSlot, {{"state", 1}, {"open_level", 0}, {"interval", 90}});
    }
    Counter replay, home, skip;
};

TEST_F(DieSkipTest, CompletionPercentIsWholeAndTruncated)
{
    // The fallen count comes first and the total second, in the order CompletedPercent takes them.
    // A total of 0 has to give 0 even with 3 fallen.
    struct Case
    {
        int fallen, total, percent;
    };
    const Case cases[] = {
        {459, 1000, 45},                        // 45.9 % shows 45
        {29, 100, 29},                          // exact in integers (29 / 100 * 100 is 28.99... in floats)
        {7, 7, 100},     {0, 12, 0}, {3, 0, 0}, // no normal block: 0, not a NaN
        {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DieSkip::CompletedPercent(c.fallen, c.total), c.percent) << c.fallen << "/" << c.total;
}

TEST_F(DieSkipTest, FillsTheSummary)
{
    engine::Preferences::Instance().SetInt(GameManager::kCurrentScoreKey, 77);
    engine::Preferences::Instance().SetInt(GameManager::kMaxScoreKey, 900);
    AtLevel(8);
    // 57 of 200 is 28.5 %, which the label shows as 28%.
    Blocks(200, 57);
    DieSkip* p = Open();
    EXPECT_EQ(TextOf(p, "LevelLabel"), StringTemplate::Format("@1004", 8));
    EXPECT_EQ(TextOf(p, "CompletedLabel"), "28%\n" + StringTemplate::Text("@1018"));
    EXPECT_EQ(TextOf(p, "IntroLabel1"), StringTemplate::Text("@1005"));
    EXPECT_EQ(TextOf(p, "ScoreLabel"), "77");
    EXPECT_EQ(TextOf(p, "HighScoreCountLabel"), "900");
    EXPECT_EQ(TextOf(p, "SkipLabel"), StringTemplate::Text("@1019"));
    // A second Create returns the live popup, even with null callbacks.
    EXPECT_EQ(DieSkip::Create(Parent(), nullptr, nullptr, nullptr), p);
}

TEST_F(DieSkipTest, SkipButtonOnlyWhenTheSlotAllowsAndAvailabilityIsAlwaysAsked)
{
    // Each row gives the slot members to set, whether a cool-down runs, whether the platform has
    // an ad, and whether the button should then show. The level is 5 throughout, so an open_level
    // of 5 is just reached and 6 is not.
    struct Case
    {
        const char* name;
        Json members;
        bool cooling;
        bool available;
        bool offered;
    };
    const Case cases[] = {
        {"open", {{"state", 1}, {"open_level", 5}}, false, true, true},
        {"off", {{"state", 0}}, false, true, false},
        {"below level", {{"state", 1}, {"open_level", 6}}, false, true, false},
        {"cooling down", {{"state", 1}, {"open_level", 0}}, true, true, false},
        {"no ad", {{"state", 1}, {"open_level", 0}}, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so a cool-down left by an earlier row has to be removed by
        // hand. Slot members carry over too, as Configure overwrites just those it is given; that
        // is why the rows after "off" set state back to 1.
        engine::Preferences::Instance().DeleteKey(DieSkip::kSkipCoolDownKey);
        Configure(DieSkip::kSkipSlot, c.members);
        if (c.cooling)
            TarvikHelper::SetOneTime(DieSkip::kSkipCoolDownKey, 60);
        const std::string tag = SlotTag(DieSkip::kSkipSlot);
        platform.available[tag] = c.available;
        AtLevel(5);
        // Cleared before Open, because the popup asks for the ad while it is being filled. The
        // list must then hold exactly one question, also for the rows where the slot is off or
        // cooling down.
        platform.queries.clear();
        DieSkip* p = Open();
        EXPECT_EQ(Active(p, "SkipBtn"), c.offered);
        EXPECT_EQ(platform.queries, std::vector<std::string>{"reward:" + tag});
        // The other buttons scale in on their own.
        Run(1.6f);
        EXPECT_NEAR(ScaleOf(p, "ReplayBtn"), 1.0f, 1e-4f);
        EXPECT_NEAR(ScaleOf(p, "HomeBtn"), 1.0f, 1e-4f);
        DestroyPopup(p);
    }
}

// Without the skip button the card closes up over its row: the round
// buttons take the row, the card is that much shorter and the rest keeps
// its place on the card; with it the template's layout stands.
TEST_F(DieSkipTest, TheCardClosesUpWhenTheSkipButtonIsAbsent)
{
    struct Placed
    {
        float replayY, homeY, levelY, cardY, cardHeight;
    };
    // Reads the heights that matter for the layout into plain numbers, so that they can still be
    // compared after the popup has been destroyed.
    auto placed = [](DieSkip* p)
    {
        auto rt = [&](const char* n) { return p->Nodes().Node(n)->GetRectTransform(); };
        return Placed{rt("ReplayBtn")->AnchoredPosition().y, rt("HomeBtn")->AnchoredPosition().y,
                      rt("LevelLabel")->AnchoredPosition().y, rt("Image")->AnchoredPosition().y,
                      rt("Image")->SizeDelta().y};
    };
    AtLevel(5);
    OfferSkip();
    DieSkip* with = Open();
    ASSERT_TRUE(Active(with, "SkipBtn"));
    const Placed full = placed(with);
    const float skipY = with->Nodes().Node("SkipBtn")->GetRectTransform()->AnchoredPosition().y;
    // The distance from the round buttons up to the skip button is the height of the row that
    // closes. Anchored y grows upwards, so it has to be positive.
    const float row = skipY - full.replayY;
    ASSERT_GT(row, 0.0f);
    // The first popup must be gone before the second Open, or Create would hand it back with its
    // skip button.
    DestroyPopup(with);

    platform.available[SlotTag(DieSkip::kSkipSlot)] = false;
    DieSkip* without = Open();
    ASSERT_FALSE(Active(without, "SkipBtn"));
    const Placed closed = placed(without);
    // The card keeps its centre and loses one row, so each edge moves in by half of it. With a row
    // of 100 the top comes down 50 and takes the level line along, while the bottom and the round
    // buttons go up 50.
    EXPECT_FLOAT_EQ(closed.cardHeight, full.cardHeight - row);
    EXPECT_FLOAT_EQ(closed.cardY, full.cardY);
    // From the card's top edge, the level line keeps its distance; from its
    // bottom edge, the round buttons keep theirs.
    EXPECT_FLOAT_EQ((closed.cardY + closed.cardHeight / 2) - closed.levelY,
                    (full.cardY + full.cardHeight / 2) - full.levelY);
    EXPECT_FLOAT_EQ(closed.replayY - (closed.cardY - closed.cardHeight / 2),
                    full.replayY - (full.cardY - full.cardHeight / 2));
    EXPECT_FLOAT_EQ(closed.homeY, closed.replayY);
    // Filling it again changes nothing more.
    without->UpdatePanel();
    EXPECT_FLOAT_EQ(placed(without).cardHeight, closed.cardHeight);
    DestroyPopup(without);
}

TEST_F(DieSkipTest, ReplayWithoutTheInterstitialRebuildsAtOnce)
{
    Configure(DieSkip::kRestartSlot, {{"state", 0}});
    AtLevel(8);
    DieSkip* p = Open();
    p->OnRelayBtnClicked();
    // The first press settles how the popup is left, so the second replay and the home press must
    // do nothing.
    p->OnRelayBtnClicked();
    p->OnHomeBtnClicked();
    EXPECT_EQ(Sent("UEvent_ad|type,SkipLevel,result,2"), 1);
    EXPECT_EQ(replay.runs, 1);
    EXPECT_EQ(home.runs, 0);
    EXPECT_TRUE(platform.shown.empty());
    EXPECT_TRUE(p->IsHiding());
}

TEST_F(DieSkipTest, ReplayAsksForTheInterstitialWhateverTheOtherTestsSay)
{
    // At level 8 an open_level of 9 is not yet reached. Each of the five rows after "open" has one
    // thing against the ad: slot, level, cool-down, ad-free state or availability.
    struct Case
    {
        const char* name;
        Json members;
        bool cooling;
        bool adFree;
        bool available;
        bool shown;
    };
    const Case cases[] = {
        {"open", {{"state", 1}, {"open_level", 0}}, false, false, true, true},
        {"off", {{"state", 0}}, false, false, true, false},
        {"below level", {{"state", 1}, {"open_level", 9}}, false, false, true, false},
        {"cooling down", {{"state", 1}, {"open_level", 0}}, true, false, true, false},
        {"ad-free", {{"state", 1}, {"open_level", 0}}, false, true, true, false},
        {"no ad", {{"state", 1}, {"open_level", 0}}, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine::Preferences::Instance().DeleteKey(DieSkip::kRestartCoolDownKey);
        Configure(DieSkip::kRestartSlot, c.members);
        if (c.cooling)
            TarvikHelper::SetOneTime(DieSkip::kRestartCoolDownKey, 60);
        const std::string tag = SlotTag(DieSkip::kRestartSlot);
        platform.available[tag] = c.available;
        platform.adsDisabled = c.adFree;
        platform.shown.clear();
        AtLevel(8);
        DieSkip* p = Open();
        // Cleared after Open this time, since opening asks about the skip slot's ad and just the
        // question put by the replay press counts here.
        platform.queries.clear();
        p->OnRelayBtnClicked();
        EXPECT_EQ(platform.queries, std::vector<std::string>{"inter:" + tag});
        EXPECT_EQ(platform.shown.size(), c.shown ? 1u : 0u);
        // Takes the callback out and empties the member before running it, so the next row cannot
        // find a leftover. Running it also ends the ad for this popup.
        if (platform.pendingInterstitial)
            std::exchange(platform.pendingInterstitial, nullptr)();
        DestroyPopup(p);
    }
}

TEST_F(DieSkipTest, ReplayBehindTheInterstitialWaitsForItToClose)
{
    OfferRestart();
    AtLevel(8);
    // Set beforehand so that the check below proves the press resets it before the ad closes.
    gm().FullscreenVideoAdDidClickSkip = true;
    DieSkip* p = Open();
    p->OnRelayBtnClicked();
    EXPECT_EQ(platform.shown, std::vector<std::string>{"inter:" + SlotTag(DieSkip::kRestartSlot)});
    EXPECT_FALSE(gm().FullscreenVideoAdDidClickSkip);
    EXPECT_EQ(replay.runs, 0);
    for (const char* b : {"ReplayBtn", "HomeBtn"})
        EXPECT_FALSE(Enabled(p, b)) << b;
    p->OnHomeBtnClicked();
    p->OnRelayBtnClicked();
    EXPECT_EQ(home.runs, 0);
    EXPECT_EQ(platform.shown.size(), 1u);

    // Closing the interstitial is what runs the replay. The line with result 2 belongs to a replay
    // without an ad, so it must be absent here.
    platform.pendingInterstitial();
    EXPECT_EQ(replay.runs, 1);
    EXPECT_EQ(Sent("UEvent_ad|type,SkipLevel,result,2"), 0);
    EXPECT_FALSE(TarvikHelper::GetOneTime(DieSkip::kRestartCoolDownKey));
    EXPECT_TRUE(p->IsHiding());
}

TEST_F(DieSkipTest, InterstitialClosingAfterThePopupWentStoresItsCoolDownOnly)
{
    OfferRestart();
    AtLevel(8);
    DieSkip* p = Open();
    p->OnRelayBtnClicked();
    // With the popup gone the closing callback may still store the cool-down, but must not start a
    // replay for a screen that no longer exists.
    DestroyPopup(p);
    platform.pendingInterstitial();
    EXPECT_FALSE(TarvikHelper::GetOneTime(DieSkip::kRestartCoolDownKey));
    EXPECT_EQ(replay.runs, 0);
}

TEST_F(DieSkipTest, FailedSkipAdLeavesThePopupUsable)
{
    OfferSkip();
    AtLevel(8);
    DieSkip* p = Open();
    ASSERT_TRUE(Active(p, "SkipBtn"));
    p->OnSkipBtnClicked();
    // While the ad is pending the three buttons are locked together, and calling the handlers
    // directly must have no effect either.
    for (const char* b : {"SkipBtn", "ReplayBtn", "HomeBtn"})
        EXPECT_FALSE(Enabled(p, b)) << b;
    p->OnSkipBtnClicked();
    p->OnHomeBtnClicked();
    EXPECT_EQ(platform.shown.size(), 1u);
    EXPECT_EQ(home.runs, 0);

    // An ad without reward sends both analytics lines with result 0, unlocks the buttons and
    // starts no cool-down, so the player can choose again.
    platform.pendingReward(false);
    EXPECT_EQ(Sent(engine::Format("UEvent_Skip|levelid,8,loop,{0},result,0", gm().GetLevelLoop())), 1);
    EXPECT_EQ(Sent("UEvent_ad|type,SkipLevel,result,0"), 1);
    for (const char* b : {"SkipBtn", "ReplayBtn", "HomeBtn"})
        EXPECT_TRUE(Enabled(p, b)) << b;
    EXPECT_FALSE(p->IsHiding());
    EXPECT_TRUE(TarvikHelper::GetOneTime(DieSkip::kSkipCoolDownKey));
    EXPECT_EQ(skip.runs, 0);
}

TEST_F(DieSkipTest, RewardedSkipMovesOnAndStartsTheCoolDown)
{
    OfferSkip();
    AtLevel(8);
    DieSkip* p = Open();
    p->OnSkipBtnClicked();
    platform.pendingReward(true);
    EXPECT_EQ(Sent(engine::Format("UEvent_Skip|levelid,8,loop,{0},result,1", gm().GetLevelLoop())), 1);
    EXPECT_EQ(Sent("UEvent_ad|type,SkipLevel,result,1"), 1);
    EXPECT_FALSE(TarvikHelper::GetOneTime(DieSkip::kSkipCoolDownKey));
    // One second past the slot's interval of 400.
    clock->Advance(401);
    EXPECT_TRUE(TarvikHelper::GetOneTime(DieSkip::kSkipCoolDownKey));
    EXPECT_EQ(skip.runs, 1);
    EXPECT_TRUE(p->IsHiding());
    // The popup is already hiding after the reward, so a late replay press must not run a second
    // way out.
    p->OnRelayBtnClicked();
    EXPECT_EQ(replay.runs, 0);
}

TEST_F(DieSkipTest, LateSkipRewardStoresItsEffectsOnly)
{
    OfferSkip();
    AtLevel(8);
    DieSkip* p = Open();
    p->OnSkipBtnClicked();
    DestroyPopup(p);
    // The analytics line and the cool-down do not depend on the popup, while the skip callback
    // does and stays unrun.
    platform.pendingReward(true);
    EXPECT_EQ(Sent("UEvent_ad|type,SkipLevel,result,1"), 1);
    EXPECT_FALSE(TarvikHelper::GetOneTime(DieSkip::kSkipCoolDownKey));
    EXPECT_EQ(skip.runs, 0);
}

TEST_F(DieSkipTest, HomeRunsOnceAndHides)
{
    AtLevel(8);
    DieSkip* p = Open();
    p->OnHomeBtnClicked();
    p->OnHomeBtnClicked();
    p->OnRelayBtnClicked();
    EXPECT_EQ(home.runs, 1);
    EXPECT_EQ(replay.runs, 0);
    EXPECT_FALSE(Enabled(p, "HomeBtn"));
    EXPECT_TRUE(p->IsHiding());
}

} // namespace
