// The cells of the skin store: their looks, the tap decisions, purchases
// through the confirmation, rewarded-ad unlocks and the availability poll.

#include "tests/home_skinstore/SkinStoreFixture.h"

#include <functional>

#include "engine/core/Text.h"
#include "engine/store/Preferences.h"
#include "framework/Tips.h"
#include "game/AdsControl.h"
#include "tests/support/StoreFailures.h"

using engine::Preferences;
using Json = nlohmann::ordered_json;

namespace
{
// One row of the looks table: a state to prepare and the look expected from it. An empty setup
// leaves the fixture's fresh state, in which skin 0 of each kind is selected.
struct LookCase
{
    const char* name;
    bool desk;
    int index;
    std::function<void(GameManager&)> setup;
    const char* layer; // the one layer shown
    bool check;
    int background;    // 1, 2 or 3: the "ItemBg_0N" sprite
    bool bright;       // alpha 1 and clickable; else dimmed and not clickable
    bool reportedUsed; // the store holds this cell as the selected one
};

void Prefs(const std::string& key, int value)
{
    Preferences::Instance().SetInt(key, value);
}
} // namespace

// Opens a new store for each row and compares one cell with it. The rows around a price pin the
// comparison down: ball 1 costs 100, so a balance of 100 is bright and 99 is dim; desk 1 is dim at
// 199. The row "selected but not owned" shows that the stored selection alone makes the store
// report a cell as used, while its look still follows ownership.
TEST_F(SkinStoreTest, CellLooksFollowTheStoredState)
{
    const std::vector<LookCase> cases = {
        {"default skin, selected", false, 0, nullptr, "LayerUsing", true, 3, true, true},
        {"owned, not selected", false, 1, [](GameManager&) { Prefs("BallUnlockState_1", 1); }, "LayerUse",
         false, 2, true, false},
        {"for diamonds, balance equal to price", false, 1, [](GameManager& g) { g.SetDiamondCount(100); },
         "LayerBuy", false, 1, true, false},
        {"for diamonds, balance one short", false, 1, [](GameManager& g) { g.SetDiamondCount(99); },
         "LayerBuy", false, 1, false, false},
        {"ad-locked, first look by its price", false, 2, nullptr, "LayerAds", false, 1, false, false},
        {"free-all makes every skin owned", false, 1, [](GameManager& g) { g.IsFreeAll = true; }, "LayerUse",
         false, 2, true, false},
        {"selected but not owned", false, 1, [](GameManager&) { Prefs("BallUseIdx", 1); }, "LayerBuy", false,
         1, false, true},
        {"desk default, selected", true, 0, nullptr, "LayerUsing", true, 3, true, true},
        {"desk owned, not selected", true, 3, [](GameManager&) { Prefs("DeskUnlockState_3", 1); }, "LayerUse",
         false, 2, true, false},
        {"desk for diamonds, one short", true, 1, [](GameManager& g) { g.SetDiamondCount(199); }, "LayerBuy",
         false, 1, false, false},
        {"desk ad-locked", true, 4, nullptr, "LayerAds", false, 1, false, false},
    };
    for (const LookCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp and TearDown once per test, so each row renews the fixture by
        // hand. The first pass tears down the framework's own SetUp and the last SetUp is left for
        // its TearDown, which keeps the calls paired.
        TearDown();
        SetUp();
        // Must come before OpenStore: a cell judges its price against the balance when the store
        // is made and does not follow later changes of the balance.
        if (c.setup)
            c.setup(gm());
        SkinStore* store = OpenStore();
        ASSERT_NE(store, nullptr);
        // Ball and desk cells are different types, so both branches are cast to their common base
        // to give the conditional one type.
        SkinCell* cell = c.desk ? static_cast<SkinCell*>(DeskCell(store, c.index))
                                : static_cast<SkinCell*>(BallCell(store, c.index));
        ASSERT_NE(cell, nullptr);
        for (const char* layer : {"LayerUse", "LayerUsing", "LayerBuy", "LayerAds"})
        {
            ASSERT_NE(cell->Nodes().Node(layer), nullptr) << layer;
            EXPECT_EQ(cell->Nodes().Node(layer)->ActiveSelf(), std::string(layer) == c.layer) << layer;
        }
        EXPECT_EQ(cell->Nodes().Node("Check")->ActiveSelf(), c.check);
        // A desk row with background 2, for example, gives "DeskItemBg_02".
        const std::string bg =
            std::string(c.desk ? "DeskItemBg_0" : "BallItemBg_0") + std::to_string(c.background);
        EXPECT_EQ(BackgroundSprite(cell), HomeSprite(bg.c_str())) << bg;
        // Two failed lookups would both be null and pass the comparison above, so the sprite is
        // also checked to exist.
        EXPECT_NE(BackgroundSprite(cell), nullptr);
        // This is the dimming of the first look. A desk cell dimmed later by the poll has 0.5
        // instead, as the cool-down test below expects.
        const float dim = c.desk ? 0.3f : 0.5f;
        EXPECT_FLOAT_EQ(BackgroundAlpha(cell), c.bright ? 1.0f : dim);
        EXPECT_EQ(Clickable(cell), c.bright);
        const SkinCell* used = c.desk ? static_cast<SkinCell*>(store->UsedDeskItem())
                                      : static_cast<SkinCell*>(store->UsedBallItem());
        EXPECT_EQ(used == cell, c.reportedUsed);
    }
}

// Goes through the ten ball cells. The price label is filled in for ad-locked cells too, although
// their LayerBuy is hidden.
TEST_F(SkinStoreTest, CellShowsItsOwnSkinIconAndPrice)
{
    SkinStore* store = OpenStore();
    std::vector<const engine::Sprite*> icons;
    for (int i = 0; i < 10; ++i)
    {
        BallItem* cell = BallCell(store, i);
        ASSERT_NE(cell, nullptr) << i;
        icons.push_back(cell->Nodes().Get<engine::Image>("Icon")->GetSprite());
        EXPECT_NE(icons.back(), nullptr) << i;
        EXPECT_EQ(Label(cell->Nodes(), "BuyLabel"), std::to_string(cell->mBall->GetCost()));
    }
    // std::unique drops equal neighbours only, so the pointers are sorted first. It returns the
    // end iterator exactly when no two cells hold the same sprite.
    std::sort(icons.begin(), icons.end());
    EXPECT_EQ(std::unique(icons.begin(), icons.end()), icons.end()) << "two cells share an icon";
    // The ad label counts the ads still to watch; none has been watched yet, so it shows the full
    // three.
    EXPECT_EQ(Label(BallCell(store, 2)->Nodes(), "AdsLabel"), "X3");
    EXPECT_EQ(Label(BallCell(store, 1)->Nodes(), "BuyLabel"), "100");
}

// Skin 0 of each kind is the selected one here, so a tap must leave no event, no confirmation and
// no changed selection.
TEST_F(SkinStoreTest, TappingTheSelectedSkinDoesNothing)
{
    SkinStore* store = OpenStore();
    Tap(BallCell(store, 0));
    Tap(DeskCell(store, 0));
    EXPECT_TRUE(platform.engineEvents.empty());
    EXPECT_EQ(SkinPop::Live(), nullptr);
    EXPECT_EQ(Preferences::Instance().GetInt("BallUseIdx", 0), 0);
}

// Selecting has to update two cells of the open store, the tapped one and the one that was
// selected before. Ownership is written before the store opens, so the tapped cell starts with the
// "use" look, and no purchase event may follow.
TEST_F(SkinStoreTest, TappingAnOwnedSkinSelectsItAndTurnsTheOldCellToOwned)
{
    for (bool desk : {false, true})
    {
        SCOPED_TRACE(desk ? "desk" : "ball");
        TearDown();
        SetUp();
        const std::string kind = desk ? "Desk" : "Ball";
        Prefs(kind + "UnlockState_3", 1);
        SkinStore* store = OpenStore();
        SkinCell* old = desk ? static_cast<SkinCell*>(DeskCell(store, 0)) : BallCell(store, 0);
        SkinCell* cell = desk ? static_cast<SkinCell*>(DeskCell(store, 3)) : BallCell(store, 3);
        Tap(cell);
        EXPECT_EQ(Preferences::Instance().GetInt(kind + "UseIdx", 0), 3);
        EXPECT_TRUE(cell->Nodes().Node("LayerUsing")->ActiveSelf());
        EXPECT_TRUE(cell->Nodes().Node("Check")->ActiveSelf());
        EXPECT_TRUE(old->Nodes().Node("LayerUse")->ActiveSelf());
        EXPECT_FALSE(old->Nodes().Node("Check")->ActiveSelf());
        EXPECT_EQ(BackgroundSprite(old), HomeSprite((kind + "ItemBg_02").c_str()));
        const SkinCell* used = desk ? static_cast<SkinCell*>(store->UsedDeskItem()) : store->UsedBallItem();
        EXPECT_EQ(used, cell);
        EXPECT_TRUE(platform.engineEvents.empty());
    }
}

// Follows a diamond purchase from the tap to its events. The tap just opens the confirmation; its
// buy button pays, unlocks, selects and refreshes the balance label and both cells concerned.
TEST_F(SkinStoreTest, BuyingABallSkinPaysUnlocksAndSelects)
{
    gm().SetDiamondCount(120);
    SkinStore* store = OpenStore();
    BallItem* cell = BallCell(store, 1);
    Tap(cell);
    SkinPop* pop = SkinPop::Live();
    ASSERT_NE(pop, nullptr);
    // The confirmation hangs under the popup root and not under the store, which lets it outlive a
    // closed store.
    EXPECT_EQ(pop->GetGameObject()->GetTransform()->Parent(), Root());
    // Type 0 stands for a ball skin and 1 for a desk skin.
    EXPECT_EQ(pop->GetSkinType(), 0);
    EXPECT_EQ(pop->GetBuyCost(), 100);
    EXPECT_EQ(pop->GetIconSprite(), cell->Nodes().Get<engine::Image>("Icon")->GetSprite());
    EXPECT_EQ(gm().GetDiamondCount(), 120) << "nothing is paid before the confirmation";

    pop->OnBuyBtnClicked();
    EXPECT_EQ(gm().GetDiamondCount(), 20);
    EXPECT_EQ(Preferences::Instance().GetInt("BallUnlockState_1", 0), 1);
    EXPECT_EQ(Preferences::Instance().GetInt("BallUseIdx", 0), 1);
    EXPECT_EQ(Label(store->Nodes(), "DiamondLabel"), "20");
    EXPECT_TRUE(cell->Nodes().Node("LayerUsing")->ActiveSelf());
    EXPECT_TRUE(BallCell(store, 0)->Nodes().Node("LayerUse")->ActiveSelf());
    EXPECT_EQ(store->UsedBallItem(), cell);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "2025"), sounds.end());
    // The spend event comes before the shop event. The shop event's "jewel" is the balance after
    // paying: 120 - 100 = 20.
    ASSERT_EQ(EventNames(), (std::vector<std::string>{"UEvent_JewelUse", "UEvent_ShopBuy"}));
    EXPECT_EQ(platform.engineEvents[0].params, (Json{{"source", "ball"}, {"num", 100}}));
    EXPECT_EQ(platform.engineEvents[1].params,
              (Json{{"type", "ball"}, {"pay", "jewel"}, {"id", 1}, {"result", 1}, {"jewel", 20}}));
}

TEST_F(SkinStoreTest, ARemotePriceBelowZeroOrTooHighIsPaidAtTheTablePrice)
{
    // A remote price of -1000000 used to pay the player for buying the skin.
    for (const int remotePrice : {-1000000, 1000001})
    {
        SCOPED_TRACE(remotePrice);
        // Both passes share one fixture. Without this the skin bought in the first pass would be
        // owned in the second, and the tap would select it instead of opening the confirmation.
        Preferences::Instance().DeleteAll();
        Json doc = gm().GetAdsJson();
        doc["BallsLockCost"][1] = remotePrice;
        // The document is adopted in spite of the bad entry; the fallback concerns this one price,
        // which comes out as 100 both times.
        ASSERT_TRUE(gm().AdoptAdsJson(doc));
        gm().SetDiamondCount(120);
        SkinStore* store = OpenStore();
        Tap(BallCell(store, 1));
        SkinPop* pop = SkinPop::Live();
        ASSERT_NE(pop, nullptr);
        EXPECT_EQ(pop->GetBuyCost(), 100);
        pop->OnBuyBtnClicked();
        EXPECT_EQ(gm().GetDiamondCount(), 20);
        EXPECT_EQ(Preferences::Instance().GetInt("BallUnlockState_1", 0), 1);
        Frames(60); // the confirmation fades out
        // The next pass has to build its cells from its own document and balance, so the old store
        // is removed at once.
        engine::DestroyImmediate(store->GetGameObject());
    }
}

// Desk 1 costs 200, so 500 diamonds are enough and the cancel button is the one reason why nothing
// is bought.
TEST_F(SkinStoreTest, CancellingThePurchaseChangesNothing)
{
    gm().SetDiamondCount(500);
    SkinStore* store = OpenStore();
    Tap(DeskCell(store, 1));
    ASSERT_NE(SkinPop::Live(), nullptr);
    EXPECT_EQ(SkinPop::Live()->GetSkinType(), 1);
    SkinPop::Live()->OnCancelBtnClicked();
    // The confirmation fades out before it is gone, so Live() is checked after the fade.
    Seconds(0.5f);
    EXPECT_EQ(SkinPop::Live(), nullptr);
    EXPECT_EQ(gm().GetDiamondCount(), 500);
    EXPECT_EQ(Preferences::Instance().GetInt("DeskUnlockState_1", 0), 0);
    EXPECT_EQ(Preferences::Instance().GetInt("DeskUseIdx", 0), 0);
    EXPECT_TRUE(platform.engineEvents.empty());
}

// A cell's brightness is settled when the store opens, whereas a tap compares the price with the
// current balance. Buying ball 5 takes 250 down to 50; ball 3 at 150 still looks affordable, but
// its tap is refused.
TEST_F(SkinStoreTest, CellsKeepTheirAffordabilityAfterAPurchaseAndRefuseWhatCanNoLongerBePaid)
{
    gm().SetDiamondCount(250);
    SkinStore* store = OpenStore();
    BallItem* cheaper = BallCell(store, 3); // 150
    Tap(BallCell(store, 5));                // 200
    SkinPop::Live()->OnBuyBtnClicked();
    Seconds(0.5f);
    ASSERT_EQ(gm().GetDiamondCount(), 50);
    EXPECT_FLOAT_EQ(BackgroundAlpha(cheaper), 1.0f);
    EXPECT_TRUE(Clickable(cheaper));
    // Drops the events of the first purchase, so that the list below holds those of the refused
    // tap alone.
    platform.engineEvents.clear();

    Tap(cheaper);
    EXPECT_EQ(SkinPop::Live(), nullptr);
    // A refusal is still reported, with result 0 and the untouched balance of 50, and no
    // confirmation opens.
    ASSERT_EQ(EventNames(), (std::vector<std::string>{"UEvent_ShopBuy"}));
    EXPECT_EQ(platform.engineEvents[0].params,
              (Json{{"type", "ball"}, {"pay", "jewel"}, {"id", 3}, {"result", 0}, {"jewel", 50}}));
    EXPECT_EQ(gm().GetDiamondCount(), 50);
}

// Zero is a valid price, unlike the negative one above, and a balance of 0 covers it. The skin
// still goes through the confirmation and is selected, but as nothing is spent, UEvent_JewelUse
// stays out.
TEST_F(SkinStoreTest, AFreeSkinForDiamondsSendsNoSpendEvent)
{
    Json doc = gm().GetAdsJson();
    doc["DesksLockCost"][1] = 0;
    ASSERT_TRUE(gm().AdoptAdsJson(doc));
    SkinStore* store = OpenStore();
    DeskItem* cell = DeskCell(store, 1);
    EXPECT_TRUE(Clickable(cell));
    Tap(cell);
    ASSERT_NE(SkinPop::Live(), nullptr);
    EXPECT_EQ(Label(SkinPop::Live()->Nodes(), "CostLabel"), "0");
    SkinPop::Live()->OnBuyBtnClicked();
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"UEvent_ShopBuy"}));
    EXPECT_EQ(Preferences::Instance().GetInt("DeskUseIdx", 0), 1);
    EXPECT_EQ(gm().GetDiamondCount(), 0);
}

// Each case closes one gate and leaves the other two open: the slot's state, the cool-down or the
// platform's availability. The outcome must be the same in all three.
TEST_F(SkinStoreTest, AClosedAdGateShowsTheToastAndAsksThePlatformAnyway)
{
    struct GateCase
    {
        const char* name;
        int state;
        bool coolingDown;
        bool available;
    };
    for (const GateCase& c : {GateCase{"slot off", 0, false, true}, GateCase{"cooling down", 1, true, true},
                              GateCase{"no ad available", 1, false, false}})
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Json doc = gm().GetAdsJson();
        // Ball skins take their ad settings from "Reward_Sticker"; the desk test further down sets
        // "Reward_Skin".
        doc["Reward_Sticker"]["state"] = c.state;
        ASSERT_TRUE(gm().AdoptAdsJson(doc));
        if (c.coolingDown)
            TarvikHelper::SetOneTime("BallRewardAdsCD", 60);
        platform.available["reward_ball"] = c.available;
        gm().SetDiamondCount(150); // bright by its price until the first poll
        SkinStore* store = OpenStore();
        Tap(BallCell(store, 2));
        EXPECT_TRUE(platform.shown.empty());
        // Counted exactly once, also where the slot or the cool-down would have been enough to
        // refuse.
        EXPECT_EQ(std::count(platform.queries.begin(), platform.queries.end(), "reward:reward_ball"), 1);
        ASSERT_EQ(EventNames(), (std::vector<std::string>{"UEvent_ad", "UEvent_ShopBuy"}));
        // In UEvent_ad, result 2 means that no ad could be shown, 1 that the reward was earned and
        // 0 that the ad was closed early.
        EXPECT_EQ(platform.engineEvents[0].params, (Json{{"type", "ShopBall"}, {"result", 2}}));
        EXPECT_EQ(platform.engineEvents[1].params,
                  (Json{{"type", "ball"}, {"pay", "ads"}, {"id", 2}, {"result", 0}, {"jewel", 150}}));
        ASSERT_NE(Tips::Live(), nullptr);
        // A refused tap does not count as a watched ad, so the label stays at three.
        EXPECT_EQ(Label(BallCell(store, 2)->Nodes(), "AdsLabel"), "X3");
    }
}

// Each pass waits for the poll, taps, and completes the ad by calling the callback that the
// platform holds. The counter goes from 0 to 3, and the third reward unlocks the skin. Unlike a
// diamond purchase, this leaves the selection at skin 0.
TEST_F(SkinStoreTest, ThreeRewardedAdsUnlockABallSkinWithoutSelectingIt)
{
    SkinStore* store = OpenStore();
    BallItem* cell = BallCell(store, 2);
    // With no diamonds the first look is dimmed, so the cell takes no tap until a poll finds an
    // ad.
    EXPECT_FALSE(Clickable(cell));
    for (const char* left : {"X2", "X1", ""})
    {
        SCOPED_TRACE(left);
        Seconds(2.1f); // the poll finds an ad
        ASSERT_TRUE(Clickable(cell));
        EXPECT_FLOAT_EQ(BackgroundAlpha(cell), 1.0f);
        platform.shown.clear();
        Tap(cell);
        ASSERT_EQ(platform.shown, (std::vector<std::string>{"reward:reward_ball"}));
        EXPECT_TRUE(Preferences::Instance().HasKey("WatchAdsTimeBegin"));
        // Taken out of the platform before the call, so that the test decides when the ad ends and
        // completes it once.
        auto reward = std::move(platform.pendingReward);
        reward(true);
        if (*left)
        {
            EXPECT_EQ(Label(cell->Nodes(), "AdsLabel"), left);
        }
    }
    EXPECT_EQ(Preferences::Instance().GetInt("BallAdsTimes2", 0), 3);
    EXPECT_EQ(Preferences::Instance().GetInt("BallUnlockState_2", 0), 1);
    EXPECT_EQ(Preferences::Instance().GetInt("BallUseIdx", 0), 0);
    EXPECT_TRUE(cell->Nodes().Node("LayerUse")->ActiveSelf());
    EXPECT_FALSE(cell->Nodes().Node("LayerAds")->ActiveSelf());
    EXPECT_EQ(BackgroundSprite(cell), HomeSprite("BallItemBg_02"));
    // An unlocked cell has no more use for ads, so it leaves the poll.
    EXPECT_FALSE(cell->NeedCheckAds);
    EXPECT_EQ(store->UsedBallItem(), BallCell(store, 0));
    EXPECT_EQ(CountEvents("UEvent_ad", Json{{"type", "ShopBall"}, {"result", 1}}), 3);
    // Each rewarded ad reports a shop event with result 1, including the first two, which do not
    // unlock anything yet.
    EXPECT_EQ(CountEvents("UEvent_ShopBuy",
                          Json{{"type", "ball"}, {"pay", "ads"}, {"id", 2}, {"result", 1}, {"jewel", 0}}),
              3);

    // Owned now: the poll has stopped for good.
    platform.queries.clear();
    // Five seconds span two poll intervals. Ball 4 is still ad-locked but stays quiet as well,
    // because a cell that has found an ad stops asking.
    Seconds(5.0f);
    EXPECT_TRUE(platform.queries.empty());
}

// Walks one desk cell through the poll's states: waiting, ready, rewarded and cooling down, then
// ready again. The counted platform queries show when the poll asks, and the alpha shows what it
// concluded.
TEST_F(SkinStoreTest, PollDimsTheCellWhileTheCoolDownRunsAndAsksAtMostEveryTwoSeconds)
{
    Json doc = gm().GetAdsJson();
    doc["Reward_Skin"]["interval"] = 30;
    ASSERT_TRUE(gm().AdoptAdsJson(doc));
    SkinStore* store = OpenStore();
    // The poll rests on a hidden tab, so the desk tab has to be shown first.
    store->OnDeskBtnClicked();
    DeskItem* cell = DeskCell(store, 2);

    Seconds(1.9f);
    EXPECT_TRUE(platform.queries.empty()) << "no poll before 2 s";
    // 1.9 s and 0.2 s make 2.1 s, just past the first poll.
    Seconds(0.2f);
    EXPECT_EQ(platform.queries.size(), 2u) << "one question per ad-locked desk cell";
    EXPECT_TRUE(cell->AdsIsReady);
    Seconds(6.0f);
    EXPECT_EQ(platform.queries.size(), 2u) << "the poll pauses while an ad is ready";

    Tap(cell);
    // The exchange leaves null behind, so the check further down can tell that the second tap
    // started no ad.
    std::exchange(platform.pendingReward, nullptr)(true);
    EXPECT_EQ(Label(cell->Nodes(), "AdsLabel"), "X2");
    EXPECT_FLOAT_EQ(BackgroundAlpha(cell), 1.0f) << "bright until the next poll";
    platform.engineEvents.clear();
    // The cell is still bright, so the tap gets through; the tap checks the cool-down itself and
    // does not rely on the look.
    Tap(cell); // the cool-down now runs: the toast instead of an ad
    EXPECT_NE(Tips::Live(), nullptr);
    EXPECT_EQ(CountEvents("UEvent_ad", Json{{"type", "ShopDesk"}, {"result", 2}}), 1);
    EXPECT_EQ(platform.pendingReward, nullptr);
    // The reward set the poll going again, and its next round finds the cool-down and dims the
    // cell.
    Seconds(2.1f);
    EXPECT_FLOAT_EQ(BackgroundAlpha(cell), 0.5f);
    EXPECT_FALSE(Clickable(cell));

    // The cool-down reads the test's clock, so 31 s pass its 30 s interval at once. The look
    // changes with the next poll, hence the wait that follows.
    clock->Advance(31);
    Seconds(2.1f);
    EXPECT_FLOAT_EQ(BackgroundAlpha(cell), 1.0f);
    EXPECT_TRUE(Clickable(cell));
}

TEST_F(SkinStoreTest, PollOfTheHiddenTabPauses)
{
    SkinStore* store = OpenStore(); // the ball tab is shown
    Seconds(2.1f);
    EXPECT_EQ(std::count(platform.queries.begin(), platform.queries.end(), "reward:reward_desk"), 0);
    // Proves that the poll was running during this time; otherwise the zero count for desks would
    // say nothing.
    EXPECT_GT(std::count(platform.queries.begin(), platform.queries.end(), "reward:reward_ball"), 0);
    EXPECT_FALSE(DeskCell(store, 2)->AdsIsReady);
}

// Closing an ad early sends the ad event with result 0 but no shop event. The count stays at 0 and
// no cool-down starts, so the cell remains clickable for another try.
TEST_F(SkinStoreTest, AnAdClosedWithoutRewardCountsNothing)
{
    SkinStore* store = OpenStore();
    BallItem* cell = BallCell(store, 4);
    Seconds(2.1f);
    Tap(cell);
    std::exchange(platform.pendingReward, nullptr)(false);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"UEvent_ad"}));
    EXPECT_EQ(platform.engineEvents[0].params, (Json{{"type", "ShopBall"}, {"result", 0}}));
    EXPECT_EQ(Preferences::Instance().GetInt("BallAdsTimes4", 0), 0);
    EXPECT_FALSE(Preferences::Instance().HasKey("BallRewardAdsCD"));
    EXPECT_EQ(Label(cell->Nodes(), "AdsLabel"), "X5");
    EXPECT_TRUE(Clickable(cell));
}

// Leaves two actions open, a playing ad and a confirmation, and closes the store before either
// completes. Both must then work without the cells that started them: the ad still counts and
// starts its cool-down, and the purchase still pays, unlocks and selects.
TEST_F(SkinStoreTest, CompletionsAfterTheStoreIsGoneKeepTheirStoredEffects)
{
    gm().SetDiamondCount(300);
    SkinStore* store = OpenStore();
    Seconds(2.1f);
    Tap(BallCell(store, 2)); // a rewarded ad is playing
    auto reward = std::move(platform.pendingReward);
    Tap(BallCell(store, 1)); // the confirmation sits beside the store
    SkinPop* pop = SkinPop::Live();
    ASSERT_NE(pop, nullptr);
    store->OnBackBtnClicked();
    Seconds(0.5f);
    ASSERT_EQ(SkinStore::Live(), nullptr);
    // The precondition for the rest: the confirmation has survived the store, so its buy button
    // can still be pressed.
    ASSERT_TRUE(PopupPanel::IsLive(pop));

    reward(true);
    EXPECT_EQ(Preferences::Instance().GetInt("BallAdsTimes2", 0), 1);
    EXPECT_TRUE(Preferences::Instance().HasKey("BallRewardAdsCD"));
    pop->OnBuyBtnClicked();
    // Ball 1 is paid at 100, and the earlier ad cost nothing: 300 - 100 = 200.
    EXPECT_EQ(gm().GetDiamondCount(), 200);
    EXPECT_EQ(Preferences::Instance().GetInt("BallUnlockState_1", 0), 1);
    EXPECT_EQ(Preferences::Instance().GetInt("BallUseIdx", 0), 1);
    EXPECT_EQ(gobacks, 1);
}

TEST_F(SkinStoreTest, APurchaseAndAnAdUnlockReachTheStoreWholeOrNotAtAll)
{
    // Both are declared out here because one step fills them and a later step uses them.
    SkinPop* pop = nullptr;
    std::function<void(bool)> reward;
    // Renews the whole fixture, so that a repeated run starts from an empty store with nothing
    // bought or watched.
    const auto again = [this]
    {
        TearDown();
        SetUp();
    };
    {
        SCOPED_TRACE("a ball skin bought with diamonds");
        // The three steps are prepare, act and reset. The tap belongs to the preparation, so the
        // action consists of the confirmed purchase alone, with its payment, unlock and selection.
        testsupport::AtEveryWrite({[&]
                                   {
                                       gm().SetDiamondCount(120);
                                       Tap(BallCell(OpenStore(), 1));
                                       pop = SkinPop::Live();
                                       ASSERT_NE(pop, nullptr);
                                   },
                                   [&] { pop->OnBuyBtnClicked(); }, again});
    }
    {
        SCOPED_TRACE("the last rewarded ad of an ad-locked ball");
        testsupport::AtEveryWrite({[&]
                                   {
                                       // Two of the three ads count as watched already, so the
                                       // single reward in the action is the one that unlocks: it
                                       // has to store both the new count and the ownership.
                                       Preferences::Instance().SetInt("BallAdsTimes2", 2);
                                       BallItem* cell = BallCell(OpenStore(), 2);
                                       // Gives the poll time to find an ad; before that the cell
                                       // is dimmed and takes no tap.
                                       Seconds(2.1f);
                                       Tap(cell);
                                       reward = std::exchange(platform.pendingReward, nullptr);
                                       ASSERT_TRUE(reward);
                                   },
                                   [&]
                                   {
                                       reward(true);
                                       // Placed inside the action, so the unlock is read back
                                       // right after the reward on each run of this step.
                                       EXPECT_EQ(Preferences::Instance().GetInt("BallUnlockState_2", 0), 1);
                                   },
                                   again});
    }
}
