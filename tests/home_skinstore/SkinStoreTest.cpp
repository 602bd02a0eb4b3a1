// The store popup (tabs, selection bookkeeping, Back), the purchase
// confirmation, and the stored state surviving a reopened preference file.

#include "tests/home_skinstore/SkinStoreFixture.h"

#include <filesystem>

#include "engine/store/Preferences.h"

using engine::Preferences;

namespace
{
// The node must exist and carry an Image; there is no null check.
float ImageAlpha(NodeCache& nodes, const char* node)
{
    return nodes.Get<engine::Image>(node)->GetColor().a;
}
} // namespace

TEST_F(SkinStoreTest, OpensOnTheBallTabAndSwitchesTabs)
{
    SkinStore* store = OpenStore();
    ASSERT_NE(store, nullptr);
    NodeCache& n = store->Nodes();
    EXPECT_EQ(Label(n, "TitleLabel"), "Shop");
    EXPECT_EQ(Label(n, "BallNameLabel"), "Balls");
    EXPECT_EQ(Label(n, "DeskNameLabel"), "Tables");
    EXPECT_EQ(Label(n, "DiamondLabel"), "0");
    // Both lists made their first cells at once, whichever tab is shown.
    EXPECT_EQ(Cells<BallItem>(store).size(), ItemManager::Instance().balls().size());
    EXPECT_EQ(Cells<DeskItem>(store).size(), ItemManager::Instance().desks().size());

    // Steps run in order on one store, so each starts from the state the previous one left. The
    // "again" steps check that tapping the selected tab neither toggles nor clears it.
    struct Step
    {
        const char* name;
        std::function<void()> tap;
        int selected;
    };
    // The lambdas hold n by reference, which works because the store stays open for the whole
    // loop.
    const std::vector<Step> steps = {
        {"opened", [] {}, 0},
        {"ball tab again", [&] { n.Get<CustomButton>("BallBtn")->onClick.Invoke(); }, 0},
        {"desk tab", [&] { n.Get<CustomButton>("DeskBtn")->onClick.Invoke(); }, 1},
        {"desk tab again", [&] { n.Get<CustomButton>("DeskBtn")->onClick.Invoke(); }, 1},
        {"back to balls", [&] { n.Get<CustomButton>("BallBtn")->onClick.Invoke(); }, 0},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        s.tap();
        EXPECT_EQ(store->SelectedIndex, s.selected);
        // Selection shows in two places that must agree: one scroll view is active, and only the
        // selected tab's button image is opaque.
        EXPECT_EQ(n.Node("BallScrollView")->ActiveSelf(), s.selected == 0);
        EXPECT_EQ(n.Node("DeskScrollView")->ActiveSelf(), s.selected == 1);
        EXPECT_FLOAT_EQ(ImageAlpha(n, "BallBtn"), s.selected == 0 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(ImageAlpha(n, "DeskBtn"), s.selected == 1 ? 1.0f : 0.0f);
    }
}

TEST_F(SkinStoreTest, EmptyCatalogueGivesEmptyLists)
{
    // Undoes the Initialize from SetUp, so the store is built from an empty catalogue.
    ItemManager::Clear(); // not initialised: no skins
    SkinStore* store = OpenStore();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(Cells<BallItem>(store).empty());
    EXPECT_TRUE(Cells<DeskItem>(store).empty());
    // Ticks the open store as well, since updating empty lists must work just like building them.
    Frames(3);
}

TEST_F(SkinStoreTest, BackRunsTheCallbackOnceAndTheStoreGoes)
{
    SkinStore* store = OpenStore();
    // Create on a live store returns the existing panel; the FAIL callback would fire on Back if
    // it had replaced the first one.
    EXPECT_EQ(SkinStore::Create(Root(), [] { FAIL() << "the second callback was kept"; }), store);
    auto* back = store->Nodes().Get<CustomButton>("BackBtn");
    back->onClick.Invoke();
    back->onClick.Invoke(); // a double tap while it fades
    EXPECT_EQ(gobacks, 1);
    // The sound hook saw the key once too, so the second tap was dropped before the sound and not
    // just before the callback.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "2045"), 1);
    // Ten ticks let the fade finish; only then is the live pointer cleared and the object gone
    // from the root.
    Seconds(0.5f);
    EXPECT_EQ(SkinStore::Live(), nullptr);
    EXPECT_EQ(uiroot->GetTransform()->ChildCount(), 0);

    SkinStore* again = OpenStore();
    ASSERT_NE(again, nullptr);
    // Nothing was bought or chosen, yet the reopened store still has a ball marked as used.
    EXPECT_NE(again->UsedBallItem(), nullptr);
}

TEST_F(SkinStoreTest, ConfirmationBuysOnceAndKeepsItsFirstValues)
{
    int buys = 0;
    // Type 0 at a price of 120; a null icon is accepted.
    SkinPop* pop = SkinPop::Create(Root(), 0, nullptr, 120, [&] { ++buys; });
    ASSERT_NE(pop, nullptr);
    pop->doPanelClickedAction(true);
    EXPECT_EQ(Label(pop->Nodes(), "TitleLabel"), "Buy this skin?");
    EXPECT_EQ(Label(pop->Nodes(), "CancelBtn"), "Cancel");
    EXPECT_EQ(Label(pop->Nodes(), "CostLabel"), "120");

    // A second Create with type 1 and price 5 returns the open popup unchanged: the type stays 0
    // and the label stays 120.
    EXPECT_EQ(SkinPop::Create(Root(), 1, nullptr, 5, [] { FAIL(); }), pop);
    EXPECT_EQ(pop->GetSkinType(), 0);
    EXPECT_EQ(Label(pop->Nodes(), "CostLabel"), "120");

    auto* buy = pop->Nodes().Get<CustomButton>("BuyBtn");
    // Two Buy clicks and a Cancel while the popup closes must still add up to one purchase. The
    // first click disables the Buy button, while Cancel stays enabled.
    buy->onClick.Invoke();
    buy->onClick.Invoke();
    pop->Nodes().Get<CustomButton>("CancelBtn")->onClick.Invoke();
    EXPECT_EQ(buys, 1);
    EXPECT_FALSE(buy->IsEnabled());
    EXPECT_TRUE(pop->Nodes().Get<CustomButton>("CancelBtn")->IsEnabled());
    Seconds(0.5f);
    EXPECT_EQ(SkinPop::Live(), nullptr);
}

TEST_F(SkinStoreTest, ConfirmationShowsTheIconOfItsSkinType)
{
    const engine::Sprite* ball = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::ballSkin, "ball_07");
    const engine::Sprite* desk = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::deskSkin, "desk_05");
    struct IconCase
    {
        int type;
        const engine::Sprite* given;
        bool ballShown, deskShown;
    };
    // Type 0 shows the ball icon, type 1 the desk icon, and type 2 neither, even though it is
    // given a sprite.
    for (const IconCase& c :
         {IconCase{0, ball, true, false}, IconCase{1, desk, false, true}, IconCase{2, ball, false, false}})
    {
        SCOPED_TRACE(c.type);
        SkinPop* pop = SkinPop::Create(Root(), c.type, c.given, 10, [] {});
        ASSERT_NE(pop, nullptr);
        NodeCache& n = pop->Nodes();
        // Read after Create, so for type 0 this is already the given sprite; for type 2 it is
        // still the one set in the template, ball_01.
        const engine::Sprite* ballTemplate = n.Get<engine::Image>("BallIcon")->GetSprite();
        EXPECT_EQ(n.Node("BallIcon")->ActiveSelf(), c.ballShown);
        EXPECT_EQ(n.Node("DeskIcon")->ActiveSelf(), c.deskShown);
        if (c.ballShown)
        {
            EXPECT_EQ(ballTemplate, c.given);
        }
        if (c.deskShown)
        {
            EXPECT_EQ(n.Get<engine::Image>("DeskIcon")->GetSprite(), c.given);
        }
        if (!c.ballShown && !c.deskShown)
        {
            EXPECT_EQ(ballTemplate, UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::ballSkin, "ball_01"));
        }
        // The popup has to be gone before the next case, because Create would otherwise return
        // this one with its old type and icon.
        pop->OnCancelBtnClicked();
        Seconds(0.5f);
    }
}

// Runs the same set-up with preferences backed by a real SQLite file, so a test can close and
// reopen it mid-way.
class SkinStoreFileTest : public SkinStoreTest
{
protected:
    void SetUp() override
    {
        // Must come first: the base SetUp closes the preferences, which would detach a file opened
        // earlier.
        SkinStoreTest::SetUp();
        // One file per test: ctest runs the tests of a suite in parallel processes.
        path = std::filesystem::path(BREKKA_BINARY_ROOT) /
               (std::string("skinstore-prefs-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                ".sqlite3");
        // SQLite keeps recent writes in the -wal file and its index in -shm. Leftovers from an
        // aborted run could mix with the new database, so all three go; removing a missing file is
        // not an error.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path.string() + suffix);
        ASSERT_TRUE(Preferences::Instance().Open(path.string()));
    }
    void TearDown() override
    {
        // The base closes the preferences first, so the file is no longer in use when it is
        // removed.
        SkinStoreTest::TearDown();
        std::filesystem::remove(path);
    }
    // Values read from the preferences after this come from the file. A failed ASSERT here returns
    // only from Reopen, not from the test.
    void Reopen()
    {
        Preferences::Instance().Close();
        ASSERT_TRUE(Preferences::Instance().Open(path.string()));
    }
    std::filesystem::path path;
};

TEST_F(SkinStoreFileTest, APurchaseSurvivesAReopenedPreferenceFile)
{
    // 300 diamonds less the 150 that ball 3 costs leaves the 150 checked below.
    gm().SetDiamondCount(300);
    SkinStore* store = OpenStore();
    Tap(BallCell(store, 3));
    // Tapping the locked ball opened the confirmation, which is reached here through its live
    // pointer.
    SkinPop::Live()->OnBuyBtnClicked();
    store->OnBackBtnClicked();
    Seconds(0.5f);

    Reopen();
    EXPECT_EQ(gm().GetDiamondCount(), 150);
    // The defaults are 0, so 1 and 3 can only come from stored values.
    EXPECT_EQ(Preferences::Instance().GetInt("BallUnlockState_3", 0), 1);
    EXPECT_EQ(Preferences::Instance().GetInt("BallUseIdx", 0), 3);
    SkinStore* again = OpenStore();
    EXPECT_EQ(again->UsedBallItem(), BallCell(again, 3));
    // Buying also puts the ball to use. Ball 0, in use before, is still owned and so offers "use"
    // again.
    EXPECT_TRUE(BallCell(again, 3)->Nodes().Node("LayerUsing")->ActiveSelf());
    EXPECT_TRUE(BallCell(again, 0)->Nodes().Node("LayerUse")->ActiveSelf());
    EXPECT_EQ(Label(again->Nodes(), "DiamondLabel"), "150");
}

TEST_F(SkinStoreFileTest, AdsWatchedForADeskSurviveAReopenedPreferenceFile)
{
    SkinStore* store = OpenStore();
    store->OnDeskBtnClicked();
    Seconds(2.1f);
    Tap(DeskCell(store, 2));
    // The stored callback is emptied before it runs, so it cannot fire twice, and a new request
    // made inside it would not be overwritten. true reports the ad as watched.
    std::exchange(platform.pendingReward, nullptr)(true);
    store->OnBackBtnClicked();
    Seconds(0.5f);

    Reopen();
    // One ad is counted but does not unlock the desk: the count is 1, the label reads X2 and the
    // unlock state stays 0. Note that this key has no underscore before the index, unlike
    // DeskUnlockState_2.
    EXPECT_EQ(Preferences::Instance().GetInt("DeskAdsTimes2", 0), 1);
    EXPECT_TRUE(Preferences::Instance().HasKey("DeskRewardAdsCD"));
    SkinStore* again = OpenStore();
    EXPECT_EQ(Label(DeskCell(again, 2)->Nodes(), "AdsLabel"), "X2");
    EXPECT_EQ(Preferences::Instance().GetInt("DeskUnlockState_2", 0), 0);
}
