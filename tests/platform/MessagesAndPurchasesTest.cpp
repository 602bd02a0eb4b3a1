/*
 * Feeds callback messages from a simulated native layer into the Android back-end and checks the
 * events, log lines, stored product marks and outgoing native calls that follow. Send only queues
 * a message; its handler runs at Deliver or while Advance moves game time, so checks come after
 * one of these. A purchase or restore marks a product by storing 1 in the preferences under the
 * product id itself, which makes the preferences shared state between products and other game
 * values. The remaining tests cover calls in the other direction: haptics, analytics, channel,
 * publisher ad configuration and local notifications.
 */
#include <fstream>

#include "tests/platform/PlatformFixture.h"

using namespace platformtest;

namespace
{

// The test application's catalogue holds these three ids in this order, and the creation test
// expects them to be synced that way.
constexpr const char* kGift = "com.vorngame.brekka.giftpack";
constexpr const char* kNoAds = "com.vorngame.brekka.noads";
constexpr const char* kHearts = "com.vorngame.brekka.hearts5";

class MessagesTest : public PlatformFixture
{
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        mApp = dynamic_cast<VornApplicationAndroidImp*>(CreateApp());
        // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
        // with a null mApp.
        ASSERT_NE(mApp, nullptr) << "the Android back-end over the simulated layer";
    }
    // A missing key also reads as 0. Tests that must tell "never stored" from "stored as 0" use
    // HasKey.
    int Pref(const std::string& key) const { return engine::Preferences::Instance().GetInt(key, 0); }

    VornApplicationAndroidImp* mApp = nullptr;
};

TEST_F(MessagesTest, EveryCallbackMessageLogsItsHandlerAndRaisesItsEvent)
{
    struct Case
    {
        const char* method;
        const char* argument;
        const char* logLine;
        // With a null pointer only the log line is checked for that row.
        engine::Event<>* event; // none for the events with arguments
    };
    VornApplication& a = *mApp;
    // The transaction row expects empty brackets because the log names the product being bought,
    // and no purchase is running here. The restore row expects the id without the receipt that
    // follows the separator.
    const Case cases[] = {
        {"callback_bannerWasShowed", "tag", "NAV-callback_bannerWasShowed", &a.onBannerWasShowed},
        {"callback_bannerWasClicked", "tag", "NAV-callback_bannerWasClicked", &a.onBannerWasClicked},
        {"callback_didClickAdWithTag", "tag", "NAV-callback_didClickAdWithTag", &a.onADWasClicked},
        {"callback_didShowAdWithTag", "tag", "NAV-callback_didShowAdWithTag", &a.onDidShowAd},
        {"callback_didHideAdWithTag", "tag", "NAV-callback_didHideAdWithTag", &a.onDidHideAd},
        {"callback_didCompleteAdWithTag", "tag", "NAV-callback_didCompleteAdWithTag", &a.onDidCompleteAdRewards},
        {"callback_didFailToCompleteAdWithTag", "tag", "NAV-callback_didFailToCompleteAdWithTag",
         &a.onDidCompleteAdRewardsFailed},
        {"callback_restoreFailed", "", "NAV-callback_restoreFailed", &a.onIapRestoreFailed},
        {"callback_restoreFinished", "", "NAV-callback_restoreFinished", &a.onIapRestoreFinished},
        {"callback_restoreTransaction", "com.vorngame.brekka.noads#%#RCPT-SECRET-1",
         "NAV-callback_restoreTransaction:com.vorngame.brekka.noads", nullptr},
        {"callback_completeTransaction", "RCPT-SECRET-2", "NAV-callback_completeTransaction: []", nullptr},
        {"callback_failedTransaction", "", "NAV-callback_failedTransaction", nullptr},
        {"callback_updateProductIdentifiers", "{}", "NAV-callback_updateProductIdentifiers =>{}",
         &a.onIapProductUpdated},
        {"callback_completeFacebookLogin", "user-7", "NAV-callback_completeFacebookLogin", nullptr},
        {"callback_failedFacebookLogin", "", "NAV-callback_failedFacebookLogin", nullptr},
    };
    // Ties the table to the dispatcher: a new message there fails this check until it gets a row
    // here.
    EXPECT_EQ(NativeMessageDispatcher::Methods().size(), std::size(cases) + 1) << "plus the game's own message";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        int raised = 0;
        // The address of the counter serves as the subscription key. The subscription has to be
        // removed before the loop body ends, because the callback refers to a local variable of
        // this pass.
        if (c.event)
            c.event->Subscribe(&raised, [&] { ++raised; });
        mLayer->Send(c.method, c.argument);
        Deliver();
        EXPECT_TRUE(Logged(c.logLine));
        if (c.event)
        {
            EXPECT_EQ(raised, 1);
            c.event->Unsubscribe(&raised);
        }
    }
    // Both receipts sent above share this prefix, so one search over the whole log covers them.
    EXPECT_FALSE(LogContains("RCPT-SECRET"));
}

TEST_F(MessagesTest, RewardFlagFollowsShowCompleteAndFail)
{
    struct Step
    {
        const char* method;
        bool flagAfter;
    };
    // The steps build on each other. The first sets the flag so that the show message has
    // something to clear, and the hide step follows a completion to prove that closing an ad
    // leaves the reward in place.
    const Step steps[] = {{"callback_didCompleteAdWithTag", true},
                          {"callback_didShowAdWithTag", false},
                          {"callback_didCompleteAdWithTag", true},
                          {"callback_didHideAdWithTag", true},
                          {"callback_didFailToCompleteAdWithTag", false}};
    for (const Step& s : steps)
    {
        mLayer->Send(s.method, "tag");
        // Delivers after each message, so that the flag is read between two messages and not just
        // at the end.
        Deliver();
        EXPECT_EQ(mApp->HasGettedADRewards(), s.flagAfter) << s.method;
    }
}

TEST_F(MessagesTest, MessagesReachOnlyTheFixedTableOnTheNamedObject)
{
    mLayer->Send("AdsDisable", "1");
    mLayer->Send("SetAdsDisable", "1");
    // Zero messages handled: a name outside the table is ignored, even if the application has a
    // method called that.
    EXPECT_EQ(NativeMessageDispatcher::Instance().DeliverPending(), 0);
    EXPECT_EQ(Pref("[AdsDisable]"), 0);
    EXPECT_EQ(mApp->GetGameObject()->Name(), "__vornapplication__");
}

TEST_F(MessagesTest, PurchaseSucceedsThroughTheWaitingDialogAndMarksTheProduct)
{
    mLayer->QueuePurchase({true, 1.0});
    int calls = 0;
    bool ok = false;
    std::string id, receipt;
    mApp->IapBuy(kHearts, [&](bool o, const std::string& p, const std::string& r) {
        ++calls;
        ok = o;
        id = p;
        receipt = r;
    });
    ASSERT_EQ(mLayer->CallsTo("RequestBuy").size(), 1u);
    EXPECT_EQ(mLayer->CallsTo("RequestBuy")[0].Text(0), kHearts);
    // Checked before time moves, so the dialog has to open within IapBuy itself and stay open
    // until the answer arrives after 1.0 s.
    EXPECT_EQ(mDialogShown, 1);
    EXPECT_EQ(mDialogHidden, 0);
    EXPECT_TRUE(mApp->IsPurchaseWaiting());
    Advance(1.5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(id, kHearts);
    EXPECT_FALSE(receipt.empty());
    EXPECT_EQ(mDialogHidden, 1);
    EXPECT_EQ(Pref(kHearts), 1);
    EXPECT_TRUE(mApp->IapHasPurchased(kHearts));
    // The log names the product here because a purchase is in progress, while the receipt must not
    // appear.
    EXPECT_TRUE(Logged(std::string("NAV-callback_completeTransaction: [") + kHearts + "]"));
    EXPECT_FALSE(LogContains(receipt));
    // A stray transaction message afterwards completes nothing and marks nothing.
    mLayer->Send("callback_completeTransaction", "late");
    Deliver();
    EXPECT_EQ(calls, 1);
}

TEST_F(MessagesTest, FailedPurchaseCallsBackFalseAndStoresNothing)
{
    mLayer->QueuePurchase({false, 0.5});
    int calls = 0;
    // Both start with the opposite of what is expected, so the false and the empty receipt can
    // only come from the callback.
    bool ok = true;
    std::string receipt = "x";
    mApp->IapBuy(kNoAds, [&](bool o, const std::string&, const std::string& r) {
        ++calls;
        ok = o;
        receipt = r;
    });
    Advance(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(receipt, "");
    EXPECT_EQ(mDialogHidden, 1);
    EXPECT_EQ(Pref(kNoAds), 0);
    EXPECT_FALSE(mApp->IsPurchaseWaiting());
}

TEST_F(MessagesTest, SecondPurchaseIsRefusedWhileOneWaits)
{
    mLayer->QueuePurchase({true, 1.0});
    int first = 0, second = 0;
    bool secondOk = true;
    mApp->IapBuy(kNoAds, [&](bool, const std::string&, const std::string&) { ++first; });
    mApp->IapBuy(kHearts, [&](bool o, const std::string&, const std::string&) {
        ++second;
        secondOk = o;
    });
    // The refusal is reported inside the second IapBuy call, before any time passes, and the
    // native layer never hears of that request.
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(secondOk);
    EXPECT_EQ(mLayer->CallsTo("RequestBuy").size(), 1u);
    Advance(1.5);
    EXPECT_EQ(first, 1);
    // The answer belongs to the first product; a refused request must not take over the product id
    // that gets marked.
    EXPECT_EQ(Pref(kNoAds), 1);
    EXPECT_EQ(Pref(kHearts), 0);
}

TEST_F(MessagesTest, TransactionMessagesWithNoPurchaseInProgressMarkNothing)
{
    int raised = 0;
    // Listens on the event itself, since no IapBuy call is made that could pass a callback.
    mApp->onIapPurchased.Subscribe([&](bool, const std::string&, const std::string&) { ++raised; });
    mLayer->Send("callback_completeTransaction", "r");
    mLayer->Send("callback_failedTransaction");
    Deliver();
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(engine::Preferences::Instance().HasKey(""));
}

TEST_F(MessagesTest, PurchasesSwitchedOffRemotelyDoNothingAtAll)
{
    mApp->SetCanIapByRemote(false);
    int calls = 0;
    mApp->IapBuy(kHearts, [&](bool, const std::string&, const std::string&) { ++calls; });
    // With purchases switched off the callbacks are not called at all, unlike the refusal of a
    // second purchase, which calls back with false.
    mApp->IapRestore([&](const std::vector<std::string>*, const std::vector<std::string>*) { ++calls; });
    EXPECT_FALSE(mApp->IapCanBuy());
    Advance(1.5); // short of the offline retry, which allows purchases again
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(mDialogShown, 0);
    EXPECT_TRUE(mLayer->CallsTo("RequestBuy").empty());
}

TEST_F(MessagesTest, RestoreMarksOnlyCatalogueProducts)
{
    std::vector<std::string> restored;
    mApp->onIapRestored.Subscribe([&](const std::string& id, const std::string&) { restored.push_back(id); });
    // Marks are stored under the product id, so an id from outside the catalogue would write to a
    // preference of that name. The last two names stand for such keys and must be filtered out.
    mLayer->Restore({kNoAds, "DiamondCount", "LevelIndex"});
    mLayer->Send("callback_restoreTransaction", kGift); // no separator: still marked
    Deliver();
    // The event is raised only for the accepted products, in the order in which their messages
    // were sent.
    EXPECT_EQ(restored, (std::vector<std::string>{kNoAds, kGift}));
    EXPECT_EQ(Pref(kNoAds), 1);
    EXPECT_EQ(Pref(kGift), 1);
    EXPECT_FALSE(engine::Preferences::Instance().HasKey("DiamondCount"));
    EXPECT_FALSE(engine::Preferences::Instance().HasKey("LevelIndex"));
    EXPECT_TRUE(Logged("NAV-callback_restoreFinished"));
    EXPECT_FALSE(LogContains("SIMULATED-RESTORE"));
}

TEST_F(MessagesTest, CreationStepNamesTheObjectKeepsItAndSyncsTheCatalogue)
{
    EXPECT_EQ(VornApplication::Current(), mApp);
    EXPECT_TRUE(mApp->GetGameObject()->IsDontDestroyOnLoad());
    // The simulated layer records each opening of a native class under this name, so both the
    // number and the order of the openings are checked.
    auto opens = mLayer->CallsTo("<open>");
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].className, "com.vorngame.UBridge");
    EXPECT_EQ(opens[1].className, "com.vorngame.AppActivity");
    auto sync = mLayer->CallsTo("SyncNetIapProducts");
    ASSERT_EQ(sync.size(), 1u);
    EXPECT_EQ(sync[0].Text(0), std::string(kGift) + "#%#" + kNoAds + "#%#" + kHearts + "#%#");
    EXPECT_EQ(mApp->channel(), Channel::android_googleplay);
}

TEST_F(MessagesTest, HapticsFollowTheSwitchCachedAtCreation)
{
    mApp->TapticImpact(TapticImpactType::Light);
    mApp->TapticImpact(TapticImpactType::Heavy);
    EXPECT_EQ(mLayer->CallsTo("TapticImpactLight").size(), 1u);
    EXPECT_EQ(mLayer->CallsTo("TapticImpactHeavy").size(), 1u);
    EXPECT_TRUE(Logged("Simulated native layer: haptic TapticImpactHeavy"));
    // Changes the stored value behind the application's back; the copy it read at creation still
    // counts.
    engine::Preferences::Instance().SetInt("IsTapticImpactOpened", 0);
    EXPECT_TRUE(mApp->IsTapticImpactOpened()) << "read once, at creation";
    // The setter does change the copy in use, so the next impact is dropped and the count of light
    // impacts stays at 1.
    mApp->SetIsTapticImpactOpened(false);
    mApp->TapticImpact(TapticImpactType::Light);
    EXPECT_EQ(mLayer->CallsTo("TapticImpactLight").size(), 1u);
}

TEST_F(MessagesTest, AnalyticsPairsFollowInsertionOrder)
{
    VornApplication::AnalyticsParams p = VornApplication::AnalyticsParams::object();
    // The keys are added in reverse alphabetical order, so a container that sorts them would give
    // a different string.
    p["levelid"] = 3;
    p["jewel"] = 120;
    p["address"] = "end";
    mApp->AnalyticsCustom("UEvent_Login", &p);
    mApp->AnalyticsCustom("UEvent_Empty");
    mApp->AnalyticsCustom("UEvent_One", "k", VornApplication::Json(-2));
    auto calls = mLayer->CallsTo("AnalyticsCustom");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args, (std::vector<NativeValue>{std::string("UEvent_Login"), std::string("levelid,3,jewel,120,address,end")}));
    // A call without parameters hands over the null value, not an empty string.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(calls[1].args.at(1)));
    EXPECT_EQ(calls[2].Text(1), "k,-2");
}

TEST_F(MessagesTest, ChannelIsCachedOnceKnownAndAskedAgainWhileNone)
{
    auto fresh = std::make_shared<SimulatedNativeLayer>();
    fresh->SetAnswer("GetChannel", std::string("NONE"));
    // Set before CreateApp so that the new application talks to this layer. Once the old object is
    // destroyed, mApp must not be used, and the rest of the test works with the local pointer.
    VornApplicationAndroidImp::SetDefaultBridge(fresh);
    engine::DestroyImmediate(mApp->GetGameObject());
    auto* app = CreateApp();
    // Creation may ask for the channel as well, so later counts are taken relative to this one.
    const size_t asked = fresh->CallsTo("GetChannel").size();
    EXPECT_EQ(app->channel(), Channel::none);
    EXPECT_EQ(fresh->CallsTo("GetChannel").size(), asked + 1);
    // The name is matched without regard to letter case.
    fresh->SetAnswer("GetChannel", std::string("Android_Ombrel"));
    EXPECT_EQ(app->channel(), Channel::android_ombrel);
    EXPECT_EQ(app->channel(), Channel::android_ombrel);
    // Three reads led to two questions: the first got "none" and was not cached, the second got a
    // known channel, and the third was served from the cache.
    EXPECT_EQ(fresh->CallsTo("GetChannel").size(), asked + 2);
}

TEST_F(MessagesTest, EngineAnalyticsAppendsOneJsonLinePerEventInOrder)
{
    VornApplication::AnalyticsParams p = VornApplication::AnalyticsParams::object();
    p["levelid"] = 3;
    p["jewel"] = 120;
    mApp->EngineAnalyticsCustom("UEvent_Login", p);
    mApp->EngineAnalyticsCustom("UEvent_Skip");
    // The file is read while the application is still alive, so each event has to be on disk when
    // its call returns.
    std::ifstream in(VornApplication::EngineAnalyticsFilePath());
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, R"({"event":"UEvent_Login","params":{"levelid":3,"jewel":120}})");
    // An event without parameters still gets an empty object, which gives every line the same two
    // fields.
    EXPECT_EQ(second, R"({"event":"UEvent_Skip","params":{}})");
}

TEST_F(MessagesTest, PublisherAdConfigIsOnlyAskedOnItsChannel)
{
    int called = 0;
    mApp->InitOmbrelAdConfigWithGameAccountId("acc", true, 1, [&] { ++called; });
    EXPECT_TRUE(mApp->GetOmbrelAdConfigWithPlacementID("p").empty());
    EXPECT_TRUE(mLayer->CallsTo("InitOmbrelAdConfigWithGameAccountId").empty());
    // Waits longer than the roughly one second after which the callback comes on the right
    // channel, as the second half of the test shows.
    Advance(1.5);
    EXPECT_EQ(called, 0);

    auto ombrel = std::make_shared<SimulatedNativeLayer>();
    ombrel->SetAnswer("GetChannel", std::string("android_ombrel"));
    ombrel->SetAnswer("GetOmbrelAdConfigWithPlacementID", std::string(R"({"a": "x", "b": 2})"));
    VornApplicationAndroidImp::SetDefaultBridge(ombrel);
    engine::DestroyImmediate(mApp->GetGameObject());
    auto* app = CreateApp();
    app->InitOmbrelAdConfigWithGameAccountId("acc", true, 1, [&] { ++called; });
    const auto init = ombrel->CallsTo("InitOmbrelAdConfigWithGameAccountId");
    ASSERT_EQ(init.size(), 1u);
    // The last three values were not passed by the caller; they are the defaults, two empty
    // strings and -1.
    EXPECT_EQ(init[0].args, (std::vector<NativeValue>{std::string("acc"), true, int32_t(1), std::string(),
                                                       std::string(), int32_t(-1)}));
    // The callback is due between 0.9 and 1.1 s after the request, and these two steps enclose
    // that moment.
    Advance(0.9);
    EXPECT_EQ(called, 0);
    Advance(0.2);
    EXPECT_EQ(called, 1);
    // Values that are not strings are turned into text, so the number 2 arrives as "2".
    EXPECT_EQ(app->GetOmbrelAdConfigWithPlacementID("p"),
              (std::map<std::string, std::string>{{"a", "x"}, {"b", "2"}}));
    // An answer that parses but is not an object gives an empty map.
    ombrel->SetAnswer("GetOmbrelAdConfigWithPlacementID", std::string("[1]"));
    EXPECT_TRUE(app->GetOmbrelAdConfigWithPlacementID("p").empty());
}

TEST_F(MessagesTest, FacebookOperationsAreNotBridged)
{
    EXPECT_THROW(mApp->FacebookHasAuthorized(), std::logic_error);
    EXPECT_THROW(mApp->FacebookLogin(nullptr), std::logic_error);
}

TEST_F(MessagesTest, NotificationsAtThreeInTheMorningComeADayEarlier)
{
    // The time is passed in, so the result does not depend on the clock. Years count from 1900 and
    // months from 0, so this is 10 June 2026 at 03:00.
    std::tm now{};
    now.tm_year = 2026 - 1900;
    now.tm_mon = 5;
    now.tm_mday = 10;
    now.tm_hour = 3;
    // Drops the lines logged during creation, so that only notifications added by the next call
    // are counted.
    ClearLog();
    mApp->AddCommonLocalNotificationsAt(now, "m", "a", "b");
    std::vector<std::string> lines;
    for (const LogLine& l : LogLines())
        if (l.text.rfind("AddLocalNotification:", 0) == 0)
            lines.push_back(l.text);
    ASSERT_EQ(lines.size(), 7u);
    // The waits are seconds from 03:00: 19 h to 22:00 is 19 * 3600 = 68400, 33 h to noon tomorrow
    // is 118800, and 63 h to 18:00 in two days is 226800.
    EXPECT_EQ(lines[0], "AddLocalNotification:m  wait:68400s");          // 22:00 today
    EXPECT_EQ(lines[1], "AddLocalNotification:a  wait:118800s");         // 12:00 tomorrow
    EXPECT_EQ(lines[4], "AddLocalNotification:b  wait:226800s");         // 18:00 in two days
}

} // namespace
