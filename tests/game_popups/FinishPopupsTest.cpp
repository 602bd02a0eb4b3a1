/*
 * Covers the two popups shown after a finished level, FinishNormal and FinishDiamond. Opening
 * either one already stores its results and advances the level, so the start values have to be set
 * before Open and the stored ones can be read right after it. The buttons then decide how the
 * popup is left, and at most one way out may run. Ads and the wheel stay open until the test calls
 * the callback it holds, and the last tests send real pointer events through the event system.
 */
#include "PopupFixture.h"

#include "game/FinishDiamond.h"
#include "game/FinishNormal.h"

#include "engine/core/RectTransform.h"
#include "tests/support/StoreFailures.h"

namespace
{

// Tests of the popup that records the scores. Its fixture stands in for the code that opens the
// wheel, so no wheel is built.
class FinishNormalTest : public PopupTest
{
protected:
    // The popup with its wheel opener, which records where the wheel would
    // open and keeps its close callback.
    FinishNormal* Open()
    {
        FinishNormal* p = FinishNormal::Create(
            Parent(), next.Fn(), home.Fn(),
            [this](engine::Transform* parent, FinishNormal::Callback onClosed)
            {
                // Counts the opening and keeps the callback without running it: the wheel counts
                // as open until a test calls closed().
                ++wheels;
                wheelParent = parent;
                closed = std::move(onClosed);
            },
            [this] { ++refreshes; });
        EXPECT_NE(p, nullptr);
        if (p)
            p->doPanelClickedAction(true);
        return p;
    }
    Counter next, home;
    int wheels = 0;
    int refreshes = 0;
    engine::Transform* wheelParent = nullptr;
    // Empty until the daily button has been pressed, so a test has to check it before the call.
    FinishNormal::Callback closed;
};

TEST_F(FinishNormalTest, FillsTextsAndRecordsProgressBeforeAnyPress)
{
    struct Case
    {
        // The score fields are the stored values before opening; shownBest is the larger of the
        // two, expected both in the label and in the store afterwards.
        int level;
        int score;
        int best;
        const char* titleKey;
        int shownBest;
    };
    const Case cases[] = {
        {9, 120, 80, "@1035", 120}, // boss level, best beaten
        {7, 50, 80, "@1048", 80},   // ordinary level, best kept
        {7, 80, 80, "@1048", 80},   // a tie keeps the best
    };
    for (const Case& c : cases)
    {
        // Gives each row its own number in a failure message: 9120, 7050 and 7080.
        SCOPED_TRACE(c.level * 1000 + c.score);
        engine::Preferences::Instance().SetInt(GameManager::kMaxScoreKey, c.best);
        engine::Preferences::Instance().SetInt(GameManager::kCurrentScoreKey, c.score);
        AtLevel(c.level);
        FinishNormal* p = Open();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(TextOf(p, "TitleLabel"), StringTemplate::Text(c.titleKey));
        EXPECT_EQ(TextOf(p, "LevelLabel"), StringTemplate::Format("@1004", c.level));
        EXPECT_EQ(TextOf(p, "ScoreCountLabel"), std::to_string(c.score));
        EXPECT_EQ(TextOf(p, "HighScoreCountLabel"), std::to_string(c.shownBest));
        EXPECT_EQ(TextOf(p, "DailyLabel"), StringTemplate::Text("@1031"));
        EXPECT_EQ(TextOf(p, "NextLabel"), StringTemplate::Text("@1020"));
        // Stored at once: best score, attempt score reset, the next level.
        EXPECT_EQ(engine::Preferences::Instance().GetInt(GameManager::kMaxScoreKey, -1), c.shownBest);
        EXPECT_EQ(engine::Preferences::Instance().GetInt(GameManager::kCurrentScoreKey, -1), 0);
        EXPECT_EQ(gm().GetLevelIndex(), c.level + 1);
        // Without this the next row's Create would return the live popup, with the old texts and
        // no further progress stored.
        DestroyPopup(p);
    }
}

TEST_F(FinishNormalTest, CreateReturnsTheLivePopupUntilItHasLeft)
{
    AtLevel(3);
    FinishNormal* p = Open();
    Counter otherNext;
    // The live popup keeps its first callbacks, so the press below runs next and not otherNext.
    EXPECT_EQ(FinishNormal::Create(Parent(), otherNext.Fn(), nullptr), p);
    EXPECT_EQ(gm().GetLevelIndex(), 4); // not advanced a second time

    p->OnNextBtnClicked();
    EXPECT_EQ(next.runs, 1);
    EXPECT_EQ(otherNext.runs, 0);
    // A hiding popup counts as absent.
    FinishNormal* again = FinishNormal::Create(Parent(), nullptr, nullptr);
    // No frame has run since the press, so p still exists in its fade-out. The new popup is a
    // separate one and advances the level again, from 4 to 5.
    EXPECT_NE(again, p);
    EXPECT_EQ(gm().GetLevelIndex(), 5);
}

TEST_F(FinishNormalTest, LeavingButtonsRunOnceAndNextHides)
{
    AtLevel(3);
    FinishNormal* p = Open();
    Run(2.0f);
    p->OnNextBtnClicked();
    p->OnNextBtnClicked(); // during the fade-out
    p->OnHomeBtnClicked();
    EXPECT_EQ(next.runs, 1);
    EXPECT_EQ(home.runs, 0);
    EXPECT_TRUE(p->IsHiding());
    // The handle turns false once the popup is destroyed, so it can be tested after the fade-out,
    // when the plain pointer may not be used.
    engine::Handle<FinishNormal> h = p;
    Run(0.5f);
    EXPECT_FALSE(h);
}

TEST_F(FinishNormalTest, HomeRunsItsCallbackOnlyAndBlocksTheOtherButtons)
{
    AtLevel(3);
    FinishNormal* p = Open();
    p->OnHomeBtnClicked();
    p->OnHomeBtnClicked();
    p->OnNextBtnClicked();
    // The daily button is locked by the home press as well, so the wheel must not open over a
    // scene that is being left.
    p->OnDailyBtnClicked();
    EXPECT_EQ(home.runs, 1);
    EXPECT_EQ(next.runs, 0);
    EXPECT_EQ(wheels, 0);
    EXPECT_FALSE(p->IsHiding()); // the home step takes the scene and the popup with it
}

TEST_F(FinishNormalTest, DailyButtonOpensTheWheelUnderTheParentAndRefreshesDiamondsOnClose)
{
    AtLevel(3);
    FinishNormal* p = Open();
    p->OnDailyBtnClicked();
    // One press plays one sound, seen through the hook that the fixture puts into SampleSound2D.
    EXPECT_EQ(sounds, std::vector<std::string>{"2046"});
    EXPECT_EQ(wheelParent, Parent());
    ASSERT_TRUE(closed);
    // Closing the wheel is what refreshes the diamonds; the opener alone must not do it.
    closed();
    EXPECT_EQ(refreshes, 1);
    // The popup stays usable after the wheel.
    p->OnNextBtnClicked();
    EXPECT_EQ(next.runs, 1);
}

TEST_F(FinishNormalTest, PartsBounceInOnGameTimeAndTheLightTurns)
{
    AtLevel(3);
    FinishNormal* p = Open();
    for (const char* n :
         {"Title", "Light", "LevelLabel", "CurScoreNode", "MaxScoreNode", "NextBtn", "DailyBtn", "HomeBtn"})
        EXPECT_EQ(ScaleOf(p, n), 0.0f) << n;
    // With game time stopped, 3 s of frames would be enough for the whole entrance if it ran on
    // real time.
    engine::Time::SetTimeScale(0);
    Run(3.0f);
    EXPECT_EQ(ScaleOf(p, "Title"), 0.0f); // game time stands still
    engine::Time::SetTimeScale(1);
    Run(1.1f); // Title and Light have arrived, HomeBtn (1.6 s) has not
    EXPECT_NEAR(ScaleOf(p, "Title"), 1.0f, 1e-4f);
    EXPECT_LT(ScaleOf(p, "HomeBtn"), 0.5f);
    // 2.2 s of game time have now passed, more than the 1.6 s of the last part. NextBtn and
    // DailyBtn are left out of the list because they come to rest at 0.7 instead of 1.
    Run(1.1f);
    for (const char* n : {"Title", "Light", "LevelLabel", "CurScoreNode", "MaxScoreNode", "HomeBtn"})
        EXPECT_NEAR(ScaleOf(p, n), 1.0f, 1e-4f) << n;
    EXPECT_NEAR(ScaleOf(p, "NextBtn"), 0.7f, 1e-4f);
    EXPECT_NEAR(ScaleOf(p, "DailyBtn"), 0.7f, 1e-4f);
    engine::Transform* light = p->Nodes().Node("Light")->GetTransform();
    // The angle is read after the light has finished scaling in, so the change over the next half
    // second comes from its turning.
    const float a = light->LocalEulerAngles().z;
    Run(0.5f);
    EXPECT_NE(light->LocalEulerAngles().z, a);
}

// Tests of the popup that pays diamonds and may offer to double them for a rewarded ad.
class FinishDiamondTest : public PopupTest
{
protected:
    FinishDiamond* Open()
    {
        FinishDiamond* p = FinishDiamond::Create(Parent(), next.Fn(), home.Fn());
        EXPECT_NE(p, nullptr);
        if (p)
            p->doPanelClickedAction(true);
        return p;
    }
    // Sent on opening when the double button is not shown, and not sent when it is.
    const std::string kOffered = "UEvent_ad|type,doubleDiamond,result,2";
    Counter next, home;
};

TEST_F(FinishDiamondTest, GrantsFiftyAndAdvancesBeforeAnyPress)
{
    AtLevel(10);
    // Read before Open, because opening already pays the first 50.
    const int before = gm().GetDiamondCount();
    FinishDiamond* p = Open();
    EXPECT_EQ(gm().GetDiamondCount(), before + FinishDiamond::kDiamonds);
    EXPECT_EQ(Sent("UEvent_JewelGet|source,Level,num,50"), 1);
    EXPECT_EQ(gm().GetLevelIndex(), 11);
    EXPECT_EQ(TextOf(p, "TitleLabel"), StringTemplate::Text("@1036"));
    EXPECT_EQ(TextOf(p, "IntroLabel1"), StringTemplate::Text("@1028"));
    EXPECT_EQ(TextOf(p, "NextLabel"), StringTemplate::Text("@1020"));
}

TEST_F(FinishDiamondTest, DoubleButtonShowsOnlyWhenTheSlotAllows)
{
    struct Case
    {
        const char* name;
        Json members;
        bool cooling;
        bool available;
        bool offered;
    };
    const Case cases[] = {
        {"open", {{"state", 1}, {"open_level", 11}}, false, true, true}, // tested after the advance to 11
        {"off", {{"state", 0}}, false, true, false},
        {"below level", {{"state", 1}, {"open_level", 12}}, false, true, false},
        {"cooling down", {{"state", 1}, {"open_level", 0}}, true, true, false},
        {"no ad", {{"state", 1}, {"open_level", 0}}, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sent counts over all lines gathered so far, so those of the earlier rows have to go
        // first.
        platform.bridge.clear();
        engine::Preferences::Instance().DeleteKey(FinishDiamond::kCoolDownKey);
        Configure(FinishDiamond::kAdSlot, c.members);
        if (c.cooling)
            TarvikHelper::SetOneTime(FinishDiamond::kCoolDownKey, 60);
        // The tag is read after Configure, from the document the popup will use.
        platform.available[SlotTag(FinishDiamond::kAdSlot)] = c.available;
        AtLevel(10);
        FinishDiamond* p = Open();
        EXPECT_EQ(Active(p, "DoubleBtn"), c.offered);
        EXPECT_EQ(Sent(kOffered), c.offered ? 0 : 1);
        DestroyPopup(p);
    }
}

TEST_F(FinishDiamondTest, RewardedDoublingGrantsFiftyMoreStartsTheCoolDownAndMovesOn)
{
    Configure(FinishDiamond::kAdSlot, {{"state", 1}, {"open_level", 0}, {"interval", 300}});
    AtLevel(10);
    const int before = gm().GetDiamondCount();
    FinishDiamond* p = Open();
    p->OnDoubelBtnClicked();
    EXPECT_FALSE(Enabled(p, "DoubleBtn"));
    ASSERT_EQ(platform.shown, std::vector<std::string>{"reward:" + SlotTag(FinishDiamond::kAdSlot)});
    p->OnDoubelBtnClicked(); // ignored while the ad runs
    EXPECT_EQ(platform.shown.size(), 1u);

    platform.pendingReward(true);
    // Opening paid 50 and the reward pays 50 more: a player with 40 had 90 while the ad ran and
    // has 140 now.
    EXPECT_EQ(gm().GetDiamondCount(), before + 100);
    EXPECT_EQ(Sent("UEvent_ad|type,doubleDiamond,result,1"), 1);
    EXPECT_FALSE(TarvikHelper::GetOneTime(FinishDiamond::kCoolDownKey));
    // One second past the interval of 300 set for the slot.
    clock->Advance(301);
    EXPECT_TRUE(TarvikHelper::GetOneTime(FinishDiamond::kCoolDownKey));
    EXPECT_EQ(next.runs, 1);
    EXPECT_TRUE(p->IsHiding());
    // The reward has already run next and started the fade-out, so this press must not move on a
    // second time.
    p->OnNextBtnClicked();
    EXPECT_EQ(next.runs, 1);
}

TEST_F(FinishDiamondTest, AdWithoutRewardLeavesTheOfferOpen)
{
    Configure(FinishDiamond::kAdSlot, {{"state", 1}, {"open_level", 0}});
    AtLevel(10);
    const int before = gm().GetDiamondCount();
    FinishDiamond* p = Open();
    p->OnDoubelBtnClicked();
    platform.pendingReward(false);
    // Just the 50 from opening remain; the failed ad adds nothing and takes nothing back.
    EXPECT_EQ(gm().GetDiamondCount(), before + 50);
    EXPECT_EQ(Sent("UEvent_ad|type,doubleDiamond,result,0"), 1);
    EXPECT_TRUE(TarvikHelper::GetOneTime(FinishDiamond::kCoolDownKey));
    EXPECT_TRUE(Enabled(p, "DoubleBtn"));
    EXPECT_FALSE(p->IsHiding());
    EXPECT_EQ(next.runs, 0);
    p->OnDoubelBtnClicked(); // the offer can be retried
    EXPECT_EQ(platform.shown.size(), 2u);
}

TEST_F(FinishDiamondTest, RewardArrivingAfterThePopupWentStillPays)
{
    Configure(FinishDiamond::kAdSlot, {{"state", 1}, {"open_level", 0}, {"interval", 300}});
    AtLevel(10);
    const int before = gm().GetDiamondCount();
    FinishDiamond* p = Open();
    p->OnDoubelBtnClicked();
    // The player has earned the reward even if the popup is gone, so the diamonds and the
    // cool-down must not depend on it.
    DestroyPopup(p);
    platform.pendingReward(true);
    EXPECT_EQ(gm().GetDiamondCount(), before + 100);
    EXPECT_FALSE(TarvikHelper::GetOneTime(FinishDiamond::kCoolDownKey));
    EXPECT_EQ(next.runs, 0); // the level flow it belonged to is gone
}

TEST_F(FinishDiamondTest, NextAndHomeRunOnce)
{
    AtLevel(10);
    FinishDiamond* p = Open();
    p->OnNextBtnClicked();
    p->OnNextBtnClicked();
    p->OnHomeBtnClicked();
    EXPECT_EQ(next.runs, 1);
    EXPECT_EQ(home.runs, 0);
    EXPECT_TRUE(p->IsHiding());

    // Lets the first popup finish its fade-out before the second is opened.
    Run(0.5f);
    FinishDiamond* q = Open();
    ASSERT_NE(q, nullptr);
    q->OnHomeBtnClicked();
    q->OnNextBtnClicked();
    EXPECT_EQ(home.runs, 1);
    // Still the single run from the first popup; the home press on the second one has locked its
    // next button.
    EXPECT_EQ(next.runs, 1);
    EXPECT_FALSE(q->IsHiding());
}

TEST_F(FinishDiamondTest, TheGiftAndTheLevelReachTheStoreWholeOrNotAtAll)
{
    // Declared outside the steps, since the second one opens the popup and the third destroys it.
    FinishDiamond* p = nullptr;
    // The first step sets the start values, the second is the action under test and the third
    // clears up. A complete run takes 40 diamonds at level 10 to 90 at level 11.
    testsupport::AtEveryWrite({[&]
                               {
                                   engine::Preferences::Instance().SetInt(GameManager::kDiamondCountKey, 40);
                                   AtLevel(10);
                               },
                               [&]
                               {
                                   p = Open();
                                   EXPECT_EQ(gm().GetLevelIndex(), 11);
                               },
                               [&] { DestroyPopup(p); }});
}

TEST_F(FinishNormalTest, TheScoresAndTheLevelReachTheStoreWholeOrNotAtAll)
{
    FinishNormal* p = nullptr;
    // A complete run takes a best score of 80 and an attempt score of 120 at level 9 to 120, 0 and
    // level 10.
    testsupport::AtEveryWrite({[&]
                               {
                                   engine::Preferences::Instance().SetInt(GameManager::kMaxScoreKey, 80);
                                   engine::Preferences::Instance().SetInt(GameManager::kCurrentScoreKey, 120);
                                   AtLevel(9);
                               },
                               [&] { p = Open(); }, [&] { DestroyPopup(p); }});
}

} // namespace

namespace
{

// Screen point (y down) of a node's centre on the 768 x 1366 canvas.
engine::Vec2 ScreenOf(EndPopup* p, const char* node)
{
    // Works for a node whose anchored position is measured from the canvas centre, which lies at
    // (384, 683) on the screen.
    const engine::Vec2 local = p->Nodes().Node(node)->GetRectTransform()->AnchoredPosition();
    return {384.0f + local.x, 683.0f - local.y};
}

TEST_F(FinishNormalTest, TapsReachTheButtonsAndATapDuringTheFadeOutRunsNothing)
{
    AtLevel(3);
    FinishNormal* p = Open();
    // Two seconds let the buttons grow to their full size; they start at scale 0, where there is
    // nothing to hit.
    Run(2.0f);
    engine::EventSystem& es = engine::EventSystem::Instance();
    const engine::Vec2 nextAt = ScreenOf(p, "NextBtn");
    es.PointerDown(nextAt);
    es.PointerUp(nextAt);
    EXPECT_EQ(next.runs, 1);
    // Six frames into the fade-out the buttons are still there, so it is the popup that has to
    // refuse the taps.
    Run(0.1f);
    es.PointerDown(nextAt);
    es.PointerUp(nextAt);
    const engine::Vec2 homeAt = ScreenOf(p, "HomeBtn");
    es.PointerDown(homeAt);
    es.PointerUp(homeAt);
    EXPECT_EQ(next.runs, 1);
    EXPECT_EQ(home.runs, 0);
}

} // namespace
