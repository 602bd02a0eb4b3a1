/*
 * Drives the skin offer popup through its ad button, its cancel button and a scripted ad result,
 * then checks what each path leaves in the skin, the stored preferences and the callback counters.
 * A test opens the popup with either a ball or a desk and null for the other, presses a button
 * and, where an ad is involved, calls platform.pendingReward by hand to deliver the result. The
 * two counters handed to Create tell which of the popup's exits ran.
 */
#include "PopupFixture.h"

#include "game/BallSkin.h"
#include "game/Desk.h"
#include "game/ItemManager.h"
#include "game/SkinGift.h"

namespace
{

class SkinGiftTest : public PopupTest
{
protected:
    std::shared_ptr<BallSkin> Ball() { return ItemManager::Instance().balls().at(2); }
    std::shared_ptr<Desk> DeskSkin() { return ItemManager::Instance().desks().at(3); }
    SkinGift* Open(std::shared_ptr<BallSkin> bs, std::shared_ptr<Desk> ds)
    {
        SkinGift* p = SkinGift::Create(Parent(), std::move(bs), std::move(ds), sure.Fn(), cancel.Fn());
        EXPECT_NE(p, nullptr);
        // EXPECT_NE records a failure and goes on, and an ASSERT cannot be used in a function that
        // returns a value, so null has to be kept away from the call here.
        if (p)
            p->doPanelClickedAction(true);
        return p;
    }
    engine::CanvasGroup* CancelGroup(SkinGift* p)
    {
        return p->Nodes().Node("CancelBtn")->GetComponent<engine::CanvasGroup>();
    }
    Counter sure, cancel;
};

TEST_F(SkinGiftTest, ShowsTheOfferedSkinOnly)
{
    struct Case
    {
        bool ball;
        const char* titleKey;
    };
    for (const Case c : {Case{true, "@1040"}, Case{false, "@1041"}})
    {
        SCOPED_TRACE(c.titleKey);
        SkinGift* p = c.ball ? Open(Ball(), nullptr) : Open(nullptr, DeskSkin());
        EXPECT_EQ(Active(p, "BallIcon"), c.ball);
        EXPECT_EQ(Active(p, "DeskIcon"), !c.ball);
        EXPECT_EQ(TextOf(p, "TitleLabel"), StringTemplate::Text(c.titleKey));
        EXPECT_EQ(TextOf(p, "SureLabel"), StringTemplate::Text("@1042"));
        const engine::GameObject* cancelNode = p->Nodes().Node("CancelBtn");
        auto* cancelText = cancelNode->GetComponentInChildren<engine::Text>(true);
        ASSERT_NE(cancelText, nullptr);
        EXPECT_EQ(cancelText->GetText(), StringTemplate::Text("@1043"));
        // Create hands back a popup that is still alive without refilling it, so the ball popup
        // must be gone before the desk case opens.
        DestroyPopup(p);
    }
}

TEST_F(SkinGiftTest, CancelAppearsAfterTwoSecondsAndFadesIn)
{
    SkinGift* p = Open(Ball(), nullptr);
    // 1.9 s stops just short of the two second delay. The next step reaches 2.25 s, inside the
    // fade, and the last one 2.65 s, after its end.
    Run(1.9f);
    EXPECT_FALSE(Active(p, "CancelBtn"));
    EXPECT_EQ(CancelGroup(p)->alpha, 0.0f);
    Run(0.35f);
    EXPECT_TRUE(Active(p, "CancelBtn"));
    EXPECT_GT(CancelGroup(p)->alpha, 0.0f);
    EXPECT_LT(CancelGroup(p)->alpha, 1.0f);
    Run(0.4f);
    EXPECT_NEAR(CancelGroup(p)->alpha, 1.0f, 1e-4f);
}

TEST_F(SkinGiftTest, RewardedAdUnlocksAndSelectsTheSkinThenCloses)
{
    struct Case
    {
        bool ball;
        const char* useKey;
    };
    for (const Case c : {Case{true, "BallUseIdx"}, Case{false, "DeskUseIdx"}})
    {
        SCOPED_TRACE(c.useKey);
        engine::Preferences::Instance().DeleteAll();
        // The counter belongs to the fixture and lives through both cases, so without this the
        // desk case would count two runs.
        sure.runs = 0;
        std::shared_ptr<SkinItem> skin;
        SkinGift* p = nullptr;
        if (c.ball)
        {
            skin = Ball();
            p = Open(Ball(), nullptr);
        }
        else
        {
            skin = DeskSkin();
            p = Open(nullptr, DeskSkin());
        }
        ASSERT_FALSE(skin->GetIsUnlock());
        p->OnSureBtnClicked();
        EXPECT_FALSE(Enabled(p, "SureBtn"));
        ASSERT_TRUE(platform.pendingReward);
        EXPECT_EQ(platform.shown.back(), "reward:" + SlotTag(SkinGift::kAdSlot));
        platform.pendingReward(true);
        EXPECT_TRUE(skin->GetIsUnlock());
        EXPECT_EQ(engine::Preferences::Instance().GetInt(c.useKey, -1), skin->GetIndex());
        EXPECT_FALSE(TarvikHelper::GetOneTime(SkinGift::kCoolDownKey));
        // The record of sent events is not cleared between the cases, so the ball case finds one
        // and the desk case two.
        EXPECT_EQ(Sent("UEvent_ad|type,SkinGift,result,1"), c.ball ? 1 : 2);
        EXPECT_EQ(sure.runs, 1);
        EXPECT_TRUE(p->IsHiding());
        Run(0.5f);
    }
}

TEST_F(SkinGiftTest, AdWithoutRewardKeepsTheOffer)
{
    SkinGift* p = Open(Ball(), nullptr);
    p->OnSureBtnClicked();
    platform.pendingReward(false);
    EXPECT_FALSE(Ball()->GetIsUnlock());
    EXPECT_TRUE(TarvikHelper::GetOneTime(SkinGift::kCoolDownKey));
    EXPECT_EQ(Sent("UEvent_ad|type,SkinGift,result,0"), 1);
    EXPECT_TRUE(Enabled(p, "SureBtn"));
    EXPECT_FALSE(p->IsHiding());
    EXPECT_EQ(sure.runs, 0);
}

TEST_F(SkinGiftTest, LateRewardStillUnlocksTheSkin)
{
    SkinGift* p = Open(nullptr, DeskSkin());
    p->OnSureBtnClicked();
    // The popup dies while the ad is still pending. The reward must then reach the skin without
    // touching the popup, and the sure callback stays unrun.
    DestroyPopup(p);
    platform.pendingReward(true);
    EXPECT_TRUE(DeskSkin()->GetIsUnlock());
    EXPECT_TRUE(DeskSkin()->GetIsUse());
    EXPECT_FALSE(TarvikHelper::GetOneTime(SkinGift::kCoolDownKey));
    EXPECT_EQ(sure.runs, 0);
}

TEST_F(SkinGiftTest, CancelRunsOnceAndCreateReusesTheLivePopup)
{
    SkinGift* p = Open(Ball(), nullptr);
    EXPECT_EQ(SkinGift::Create(Parent(), nullptr, DeskSkin(), nullptr, nullptr), p);
    EXPECT_TRUE(Active(p, "BallIcon")); // not refilled
    Run(2.6f);
    p->OnCancelBtnClicked();
    // The popup is already hiding after the first press, so this second cancel and the sure press
    // below must neither call back again nor start an ad.
    p->OnCancelBtnClicked();
    p->OnSureBtnClicked();
    EXPECT_EQ(cancel.runs, 1);
    EXPECT_TRUE(platform.shown.empty());
    EXPECT_TRUE(p->IsHiding());
    // A popup that is hiding no longer counts as live, so Create builds a new one.
    EXPECT_NE(SkinGift::Create(Parent(), Ball(), nullptr, nullptr, nullptr), p);
}

// The cancel button stays usable while the ad plays.
TEST_F(SkinGiftTest, CancelWhileTheAdPlaysThenTheRewardGivesTheSkinWithoutTheSureStep)
{
    SkinGift* p = Open(Ball(), nullptr);
    Run(2.6f);
    p->OnSureBtnClicked();
    p->OnCancelBtnClicked();
    EXPECT_EQ(cancel.runs, 1);
    EXPECT_TRUE(p->IsHiding());
    platform.pendingReward(true);
    EXPECT_TRUE(Ball()->GetIsUnlock());
    EXPECT_TRUE(Ball()->GetIsUse());
    EXPECT_EQ(Sent("UEvent_ad|type,SkinGift,result,1"), 1);
    EXPECT_EQ(sure.runs, 0);
    EXPECT_EQ(cancel.runs, 1);
}

} // namespace

