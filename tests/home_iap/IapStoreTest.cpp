// The in-app store over the real application facade: the standalone
// back-end (purchases granted at once) and the Android back-end over the
// scripted simulated native layer.

#include <fstream>

#include "engine/core/Clock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/CustomButton.h"
#include "framework/FrameworkKinds.h"
#include "framework/Tips.h"
#include "game/GameManager.h"
#include "game/GamePlatform.h"
#include "game/ItemManager.h"
#include "home/IapStore.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/support/StoreFailures.h"

namespace
{
using Json = nlohmann::ordered_json;
// These ids are what RequestBuy receives. The hearts id is also read as a preference key, under
// which the number of completed purchases is kept.
constexpr const char* kNoAds = "com.vorngame.brekka.noads";
constexpr const char* kHearts = "com.vorngame.brekka.hearts5";

// Tests build the application and the store with Open, script the native layer's answers through
// mLayer, click buttons by node name, and call Advance so that delayed answers arrive. Results are
// then read from the labels, the preferences and the recorded native calls.
class IapStoreTest : public platformtest::PlatformFixture
{
protected:
    // The kinds are registered once for the suite, before a test builds a screen from them.
    static void SetUpTestSuite()
    {
        engine::UIKinds::RegisterAll();
        RegisterFrameworkKinds();
    }
    void SetUp() override
    {
        PlatformFixture::SetUp();
        engine::EventSystem::Instance().Reset();
        // A fixed start moment makes time-dependent state the same on each run.
        mClock = std::make_shared<engine::FakeClock>(639090864000000000);
        engine::Clock::Install(mClock);
        GamePlatform::Install(nullptr);
        // The managers are process-wide and may still hold counts read by an earlier test.
        // Clearing them here makes the next getInstance start from this test's preferences.
        GameManager::Clear();
        ItemManager::Clear();
        engine::Canvas::SetScreenSize({768, 1366});
        canvas = engine::GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }
    // The managers are cleared and the fake clock is taken out before the base fixture tears down
    // the ground they stand on.
    void TearDown() override
    {
        GameManager::Clear();
        ItemManager::Clear();
        engine::Clock::Install(nullptr);
        PlatformFixture::TearDown();
    }

    // Builds the application first, since the store asks it for prices and purchases, and leaves
    // the store open for clicks. Preferences a test wants to see on the screen must be set before
    // this call.
    IapStore* Open(PlatformBackend backend = PlatformBackend::AndroidSim)
    {
        mApp = CreateApp(backend);
        // Created here on purpose, so that native calls made during start-up are wiped by
        // ClearCalls and the tests count only what their own clicks cause.
        GameManager::getInstance();
        mLayer->ClearCalls();
        IapStore* store = IapStore::Create(canvas->GetTransform(), [this] { ++backs; });
        // ASSERT_NE cannot be used in a function that returns a value, so a failed creation is
        // reported here and null is handed to the caller.
        EXPECT_NE(store, nullptr);
        if (store)
            store->doPanelClickedAction(true);
        return store;
    }
    // Invokes the handler directly instead of sending a pointer event. A click therefore reaches
    // buttons that are hidden or on a store that is fading out, which several tests rely on.
    static void Click(IapStore* store, const char* button)
    {
        store->Nodes().Get<CustomButton>(button)->onClick.Invoke();
    }
    // The lookup is not checked for null, so the name must belong to a node that carries a Text.
    static std::string Label(IapStore* store, const char* node)
    {
        return store->Nodes().Get<engine::Text>(node)->GetText();
    }
    // Looks at the whole parent chain: an active node under an inactive parent counts as hidden.
    static bool Shown(IapStore* store, const char* node) { return store->Nodes().Node(node)->ActiveInHierarchy(); }
    // An unset key reads as 0, so an expected 0 also covers a value that was never written.
    int Pref(const char* key) const { return engine::Preferences::Instance().GetInt(key, 0); }
    // Picks the analytics calls whose event name starts with UEvent_Jewel and joins name and
    // arguments with a bar, for example "UEvent_JewelGet|source,Ads,num,20". Searching backwards
    // from position 0 can match only at the start, which makes rfind a prefix test.
    std::vector<std::string> JewelEvents() const
    {
        std::vector<std::string> out;
        for (const NativeCall& call : mLayer->CallsTo("AnalyticsCustom"))
            if (call.Text(0).rfind("UEvent_Jewel", 0) == 0)
                out.push_back(call.Text(0) + "|" + call.Text(1));
        return out;
    }

    // A data root like the packaged one but with its own catalogue.
    void UseCatalogue(const std::string& json)
    {
        // Read before the root is replaced below. A second call in the same test must reset the
        // root first, or the links would point into the previous copy.
        const std::filesystem::path real = engine::Resources::DataRoot();
        const std::filesystem::path root = mDir / "data";
        std::filesystem::create_directories(root);
        // Everything except StreamingAssets is linked to the real data, so the screen, strings and
        // sprites stay the packaged ones.
        for (const auto& entry : std::filesystem::directory_iterator(real))
            if (entry.path().filename() != "StreamingAssets")
                std::filesystem::create_directory_symlink(entry.path(), root / entry.path().filename());
        const std::filesystem::path dir = root / "StreamingAssets" / "ChannelProfile" / "android_googleplay";
        // Real directories rather than links, because writing through a link would change the
        // packaged catalogue itself.
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the new root comes into use.
        std::ofstream(dir / "productInfo.json", std::ios::binary) << json;
        engine::Resources::SetDataRoot(root);
    }

    std::shared_ptr<engine::FakeClock> mClock;
    // Null until Open has run, and replaced by each further Open.
    VornApplication* mApp = nullptr;
    // Parent of the store. A test that resets the engine must build a new canvas before it calls
    // Open again.
    engine::GameObject* canvas = nullptr;
    // Number of times the back callback given to the store by Open has run.
    int backs = 0;
};

TEST_F(IapStoreTest, FillsPricesByCatalogueOrderAndTheGiftRow)
{
    // Written before Open, which creates the game manager that supplies the balance label.
    engine::Preferences::Instance().SetInt(GameManager::kDiamondCountKey, 345);
    IapStore* store = Open();
    EXPECT_EQ(Label(store, "DiamondLabel"), "345");
    EXPECT_EQ(Label(store, "NewPriceLabel"), "$4.99");
    EXPECT_EQ(Label(store, "NoAdsPriceLabel"), "$2.99");
    EXPECT_EQ(Label(store, "HeartPriceLabel"), "$0.99");
    EXPECT_EQ(Label(store, "GiftTitleLabel"), "Gift Pack");
    EXPECT_EQ(Label(store, "GoodsTitleLabel"), "More Goodies");
    EXPECT_EQ(Label(store, "GiftIntroLabel"), "Includes 3 exclusive balls");
    EXPECT_EQ(Label(store, "GiftBuyBtnLabel"), "Buy");
    EXPECT_EQ(Label(store, "GiftNoadsLabel"), "No more ads");
    EXPECT_EQ(Label(store, "GiftDiamondLabel"), "X500");
    EXPECT_EQ(Label(store, "GiftHeartLabel"), "X10");
    EXPECT_EQ(store->WatchDiamondCount, 20);
    EXPECT_EQ(store->IapHeartCount, 5);
    // Texts the store leaves as the screen has them.
    EXPECT_EQ(Label(store, "OldPriceLabel"), "$9.99");
    EXPECT_EQ(Label(store, "Text"), "");
    // Filled from the string table by their node names.
    EXPECT_EQ(Label(store, "@1026"), "No more ads");
    EXPECT_EQ(Label(store, "@1050"), "Free");
    for (const char* offer : {"bg", "NoAdsItem", "HeartItem", "DiamondItem"})
        EXPECT_TRUE(Shown(store, offer)) << offer;

    // The gift button buys nothing.
    Click(store, "GiftBuyBtn");
    EXPECT_TRUE(mLayer->CallsTo("RequestBuy").empty());
}

// Runs both products through success and failure. The request goes out on the click, the waiting
// dialog appears, and the grant may only follow once the layer has answered.
TEST_F(IapStoreTest, PurchasesOverTheNativeLayerGrantOnlyOnSuccess)
{
    struct Case
    {
        const char* button;
        const char* product;
        bool succeed;
        int adsDisable;
        int hearts;
    };
    const Case cases[] = {
        {"NoAdsBtn", kNoAds, true, 1, 0},
        {"NoAdsBtn", kNoAds, false, 0, 0},
        {"HeartBtn", kHearts, true, 0, 5},
        {"HeartBtn", kHearts, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.button << (c.succeed ? " ok" : " failed"));
        // Rows share one test body, so the engine, preferences, canvas and dialog counters are
        // renewed by hand; otherwise a grant from a successful row would show up in the failing
        // one after it.
        engine::Engine::Instance().ResetForTests();
        engine::Preferences::Instance().DeleteAll();
        canvas = engine::GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
        mDialogShown = mDialogHidden = 0;
        IapStore* store = Open();
        // The answer is scripted to come after 1.0 second, so the checks directly after the click
        // see the pending state and Advance(1.5) passes the answer.
        mLayer->QueuePurchase({c.succeed, 1.0});
        Click(store, c.button);
        ASSERT_EQ(mLayer->CallsTo("RequestBuy").size(), 1u);
        EXPECT_EQ(mLayer->CallsTo("RequestBuy")[0].Text(0), c.product);
        EXPECT_EQ(mDialogShown, 1);
        EXPECT_EQ(Pref("[AdsDisable]"), 0); // nothing before the platform answers
        Advance(1.5);
        EXPECT_EQ(mDialogHidden, 1);
        EXPECT_EQ(Pref("[AdsDisable]"), c.adsDisable);
        EXPECT_EQ(Pref(GameManager::kHeartCountKey), c.hearts);
        // Neither product gives diamonds, so no diamond event may be reported.
        EXPECT_TRUE(JewelEvents().empty());
    }
}

TEST_F(IapStoreTest, AdFreePackClosesInterstitialsButNotRewardedAdsAndIsStored)
{
    IapStore* store = Open();
    // The layer offers both kinds of ad, so a refused interstitial below can only come from the
    // ad-free switch and not from a lack of ads.
    mLayer->SetAnswer("IsInterstitialAdAvailableForTag", true);
    mLayer->SetAnswer("IsIncentivizedAdAvailableForTag", true);
    mLayer->QueuePurchase({true, 0.5});
    Click(store, "NoAdsBtn");
    Advance(1.0);
    EXPECT_TRUE(mApp->AdsDisable());
    EXPECT_FALSE(mApp->IsInterstitialAdAvailableForTag("full_claimspin"));
    EXPECT_TRUE(mApp->IsIncentivizedAdAvailableForTag("Incentivized"));
    EXPECT_TRUE(Shown(store, "NoAdsItem")); // the store looks the same

    // A new application object reads the switch back from the store.
    engine::Engine::Instance().ResetForTests();
    // The engine reset leaves the preferences alone, and the new object has to learn of the
    // purchase from there.
    VornApplication* again = CreateApp();
    EXPECT_EQ(Pref("[AdsDisable]"), 1);
    EXPECT_TRUE(again->AdsDisable());
}

// There is no Advance here: the grants must be complete when the click returns. Two heart
// purchases add up to 5 + 5 = 10, and no waiting dialog is shown.
TEST_F(IapStoreTest, StandalonePurchasesAreGrantedAtOnce)
{
    IapStore* store = Open(PlatformBackend::Standalone);
    Click(store, "NoAdsBtn");
    Click(store, "HeartBtn");
    Click(store, "HeartBtn");
    EXPECT_EQ(Pref("[AdsDisable]"), 1);
    EXPECT_EQ(Pref(GameManager::kHeartCountKey), 10);
    EXPECT_EQ(mDialogShown, 0);
}

TEST_F(IapStoreTest, PurchaseGrantsAfterTheStoreClosed)
{
    IapStore* store = Open();
    mLayer->QueuePurchase({true, 1.0});
    Click(store, "HeartBtn");
    // Closes the store while the purchase is still pending. The 1.5 seconds cover both the
    // fade-out and the answer, so the grant must not depend on the store object.
    Click(store, "BackBtn");
    Advance(1.5);
    EXPECT_EQ(IapStore::Live(), nullptr);
    EXPECT_EQ(Pref(GameManager::kHeartCountKey), 5);
    EXPECT_EQ(backs, 1);
}

// Prices are matched by position, not by key: the first entry serves the gift, the second the
// ad-free pack and the third the hearts. With two entries the hearts offer is hidden, with one the
// ad-free pack goes too, and with none the gift as well.
TEST_F(IapStoreTest, ShortCatalogueHidesTheOffersItCannotPrice)
{
    struct Case
    {
        const char* catalogue;
        bool gift, noAds, hearts;
    };
    const Case cases[] = {
        {R"({"g": {"price": "US$4.99"}, "n": {"price": "US$2.99"}})", true, true, false},
        {R"({"g": {"price": "US$4.99"}})", true, false, false},
        {R"({})", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.catalogue);
        engine::Engine::Instance().ResetForTests();
        // The links of the previous row must go, since creating them again over existing ones
        // would fail. remove_all deletes a link itself and does not follow it into the packaged
        // data.
        std::filesystem::remove_all(mDir / "data");
        std::filesystem::remove_all(mDir / "user" / "ChannelProfile");
        // Has to come before UseCatalogue, which takes the current root as the source of its
        // links; the previous row's root has just been deleted.
        engine::Resources::SetDataRoot({});
        UseCatalogue(c.catalogue);
        canvas = engine::GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
        IapStore* store = Open();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(Shown(store, "bg"), c.gift);
        EXPECT_EQ(Shown(store, "NoAdsItem"), c.noAds);
        EXPECT_EQ(Shown(store, "HeartItem"), c.hearts);
        // Paid for by watching an ad, so it needs no catalogue price.
        EXPECT_TRUE(Shown(store, "DiamondItem"));
        // A hidden offer's handler has nothing to buy.
        Click(store, "HeartBtn");
        // Where the ad-free offer is shown its button would really send a request, so it is
        // clicked only while hidden. The hearts offer is hidden in all three rows.
        if (!c.noAds)
            Click(store, "NoAdsBtn");
        EXPECT_TRUE(mLayer->CallsTo("RequestBuy").empty());
    }
}

// One rewarded ad turns 7 diamonds into 27 and reports one event. The button is disabled while the
// ad runs, which keeps a second click from starting another, and it comes back whether or not the
// reward was earned.
TEST_F(IapStoreTest, RewardedAdGivesTwentyDiamondsOnceAndRefreshesTheBalance)
{
    engine::Preferences::Instance().SetInt(GameManager::kDiamondCountKey, 7);
    IapStore* store = Open();
    mLayer->SetAnswer("IsIncentivizedAdAvailableForTag", true);
    mLayer->QueueRewarded(SimAdPlan{});
    Click(store, "DiamondBtn");
    ASSERT_EQ(mLayer->CallsTo("ShowIncentivizedAdForTag").size(), 1u);
    EXPECT_EQ(mLayer->CallsTo("ShowIncentivizedAdForTag")[0].Text(0), "Incentivized");
    EXPECT_FALSE(store->Nodes().Get<CustomButton>("DiamondBtn")->IsEnabled());
    Advance(3.0);
    EXPECT_TRUE(store->Nodes().Get<CustomButton>("DiamondBtn")->IsEnabled());
    EXPECT_EQ(GameManager::getInstance().GetDiamondCount(), 27);
    EXPECT_EQ(Label(store, "DiamondLabel"), "27");
    EXPECT_EQ(JewelEvents(), std::vector<std::string>{"UEvent_JewelGet|source,Ads,num,20"});

    // Not rewarded: the button comes back, nothing else.
    mLayer->QueueRewarded(SimAdPlan{true, 1.0, SimAdPlan::Result::Fail, 0.5});
    Click(store, "DiamondBtn");
    Advance(3.0);
    EXPECT_TRUE(store->Nodes().Get<CustomButton>("DiamondBtn")->IsEnabled());
    EXPECT_EQ(GameManager::getInstance().GetDiamondCount(), 27);
    // Still the single event of the first ad.
    EXPECT_EQ(JewelEvents().size(), 1u);
}

TEST_F(IapStoreTest, NoRewardedAdShowsTheToastAndKeepsTheButton)
{
    IapStore* store = Open();
    mLayer->SetAnswer("IsIncentivizedAdAvailableForTag", false);
    Click(store, "DiamondBtn");
    EXPECT_TRUE(mLayer->CallsTo("ShowIncentivizedAdForTag").empty());
    EXPECT_NE(Tips::Live(), nullptr);
    // The button stays enabled so that the player can try again later.
    EXPECT_TRUE(store->Nodes().Get<CustomButton>("DiamondBtn")->IsEnabled());
}

TEST_F(IapStoreTest, RewardEarnedAfterTheStoreClosedIsStillGranted)
{
    IapStore* store = Open();
    mLayer->SetAnswer("IsIncentivizedAdAvailableForTag", true);
    mLayer->QueueRewarded(SimAdPlan{});
    Click(store, "DiamondBtn");
    // The ad outlives the screen that started it. Starting from no diamonds, the balance must
    // still reach 20 although there is no label left to refresh.
    Click(store, "BackBtn");
    Advance(3.0);
    EXPECT_EQ(IapStore::Live(), nullptr);
    EXPECT_EQ(GameManager::getInstance().GetDiamondCount(), 20);
}

TEST_F(IapStoreTest, BackRunsTheCallbackOnceAndASecondCreateReturnsTheLiveStore)
{
    IapStore* store = Open();
    int other = 0;
    // While a store is live the new callback is dropped along with the request, which is why the
    // later back click leaves this counter at 0.
    EXPECT_EQ(IapStore::Create(canvas->GetTransform(), [&] { ++other; }), store);
    Click(store, "BackBtn");
    // The store is already fading out, and the second press must not run the callback again.
    Click(store, "BackBtn");
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(other, 0);
    // A store fading out counts as gone: opening again builds a new one.
    IapStore* next = IapStore::Create(canvas->GetTransform(), [&] { ++other; });
    EXPECT_NE(next, store);
    Advance(0.5);
    // By now the old store has finished fading. Its removal must not clear the live pointer, which
    // already belongs to the new one.
    EXPECT_EQ(IapStore::Live(), next);
}

} // namespace

namespace
{
// The store's screen holds every node the code looks up, with its components.
TEST_F(IapStoreTest, StoreScreenHoldsEveryNodeTheCodeUses)
{
    IapStore* store = Open();
    engine::GameObject* root = store->GetGameObject();
    EXPECT_TRUE(root->GetComponent<engine::Image>() && root->GetComponent<engine::CanvasGroup>());
    // The names are grouped by the component the code fetches from them, so a failure tells both
    // the node and the missing component.
    const char* images[] = {"background", "DiamondBg", "bg", "Image", "NoAdsItem", "HeartItem", "DiamondItem"};
    const char* texts[] = {"DiamondLabel",    "GiftTitleLabel",  "GiftIntroLabel",   "GiftBuyBtnLabel",
                           "NewPriceLabel",   "OldPriceLabel",   "OldLineLabel",     "GiftDiamondLabel",
                           "GiftHeartLabel",  "GiftNoadsLabel",  "GoodsTitleLabel",  "NoAdsPriceLabel",
                           "HeartPriceLabel", "Text"};
    const char* buttons[] = {"BackBtn", "GiftBuyBtn", "NoAdsBtn", "HeartBtn", "DiamondBtn"};
    EXPECT_NE(store->Nodes().Node("LayerRoot"), nullptr);
    for (const char* name : images)
        EXPECT_NE(store->Nodes().Get<engine::Image>(name), nullptr) << name;
    for (const char* name : texts)
        EXPECT_NE(store->Nodes().Get<engine::Text>(name), nullptr) << name;
    // A button needs three components on the same node: the click handler, the group and the
    // image.
    for (const char* name : buttons)
    {
        EXPECT_NE(store->Nodes().Get<CustomButton>(name), nullptr) << name;
        EXPECT_NE(store->Nodes().Get<engine::CanvasGroup>(name), nullptr) << name;
        EXPECT_NE(store->Nodes().Get<engine::Image>(name), nullptr) << name;
    }
}
TEST_F(IapStoreTest, APurchaseAndItsGrantReachTheStoreWholeOrNotAtAll)
{
    for (PlatformBackend backend : {PlatformBackend::AndroidSim, PlatformBackend::Standalone})
    {
        const bool native = backend == PlatformBackend::AndroidSim;
        SCOPED_TRACE(native ? "over the native layer" : "standalone");
        IapStore* store = nullptr;
        // The first function brings the purchase up to the point just before its grant, the second
        // lets the grant happen and checks it, and the third rebuilds the whole fixture for
        // another round.
        testsupport::AtEveryWrite({[&]
                                   {
                                       store = Open(backend);
                                       // Over the native layer the click only sends the request,
                                       // so it belongs to the preparation. Standalone grants
                                       // inside the click, which therefore has to wait for the
                                       // second function.
                                       if (native)
                                       {
                                           mLayer->QueuePurchase({true, 1.0});
                                           Click(store, "HeartBtn");
                                       }
                                   },
                                   [&]
                                   {
                                       if (native)
                                           Advance(1.5);
                                       else
                                           Click(store, "HeartBtn");
                                       EXPECT_EQ(Pref(GameManager::kHeartCountKey), 5);
                                       // The purchase count and the hearts are checked together,
                                       // since one without the other would be a half-stored
                                       // purchase.
                                       EXPECT_EQ(Pref(kHearts), 1);
                                   },
                                   [&]
                                   {
                                       TearDown();
                                       SetUp();
                                   }});
    }
}

} // namespace
