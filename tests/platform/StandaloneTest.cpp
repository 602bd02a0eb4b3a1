#include "tests/platform/PlatformFixture.h"

using namespace platformtest;

namespace
{

class StandaloneTest : public PlatformFixture
{
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        mApp = CreateApp(PlatformBackend::Standalone);
    }
    VornApplication* mApp = nullptr;
};

TEST_F(StandaloneTest, AdsAndPurchasesCompleteInsideTheCall)
{
    int interstitials = 0;
    std::vector<bool> rewards;
    mApp->SetAdsDisable(true); // the interstitial completion does not test availability
    mApp->ShowInterstitialAdForTag("inter_next", [&] { ++interstitials; });
    mApp->ShowIncentivizedAdForTag("reward_cannon", [&](bool r) { rewards.push_back(r); });
    mApp->ShowIncentivizedAd([&](bool r) { rewards.push_back(r); });
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(rewards, (std::vector<bool>{true, true}));

    int bought = 0;
    mApp->IapBuy("com.vorngame.brekka.noads", [&](bool ok, const std::string& id, const std::string& receipt) {
        ++bought;
        EXPECT_TRUE(ok);
        EXPECT_EQ(id, "com.vorngame.brekka.noads");
        EXPECT_EQ(receipt, "");
        EXPECT_TRUE(mApp->IapHasPurchased(id)) << "marked before the callback";
    });
    EXPECT_EQ(bought, 1);
    EXPECT_TRUE(LogContains("simulated"));
    EXPECT_TRUE(mLayer->Calls().empty()) << "no native layer is touched";
    EXPECT_EQ(mDialogShown, 0);
}

// Without a haptic motor each pulse is one log line, while the switch is on.
TEST_F(StandaloneTest, HapticRequestsAreLoggedOncePerRequest)
{
    auto hapticLines = [&]
    {
        int n = 0;
        for (const LogLine& l : LogLines())
            n += l.text.rfind("Haptic: ", 0) == 0;
        return n;
    };
    mApp->TapticImpact(TapticImpactType::Light);
    mApp->TapticImpact(TapticImpactType::Heavy);
    EXPECT_EQ(hapticLines(), 2);
    EXPECT_TRUE(Logged("Haptic: light"));
    EXPECT_TRUE(Logged("Haptic: heavy"));
    mApp->SetIsTapticImpactOpened(false);
    mApp->TapticImpact(TapticImpactType::Light);
    EXPECT_EQ(hapticLines(), 2);
    EXPECT_TRUE(mLayer->Calls().empty());
}

TEST_F(StandaloneTest, AvailabilityIsACoinFlipAndTheAdFreeSwitchStopsInterstitials)
{
    int next = 0;
    VornApplicationStandaloneImp::SetCoinSource([&] { return next; });
    EXPECT_TRUE(mApp->IsInterstitialAdAvailableForTag("x"));
    EXPECT_TRUE(mApp->IsIncentivizedAdAvailableForTag("x"));
    next = 1;
    EXPECT_FALSE(mApp->IsInterstitialAdAvailableForTag("x"));
    EXPECT_FALSE(mApp->IsIncentivizedAdAvailable());
    next = 0;
    mApp->SetAdsDisable(true);
    EXPECT_FALSE(mApp->IsInterstitialAdAvailableForTag("x"));
    EXPECT_TRUE(mApp->IsIncentivizedAdAvailableForTag("x"));
    EXPECT_FALSE(mApp->IsBannerVisible());
    ClearLog();
    mApp->ShowBanner(false);
    EXPECT_FALSE(Logged("ShowBanner"));
}

TEST_F(StandaloneTest, UsesTheAppStoreChannelAndItsPackagedCatalogue)
{
    EXPECT_EQ(mApp->channel(), Channel::ios_appstore);
    EXPECT_EQ(mApp->udid(), "udid");
    const auto& products = mApp->IapProdcuts();
    ASSERT_GE(products.size(), 3u);
    EXPECT_EQ(products[0].productId(), "com.vorngame.brekka.giftpack");
    EXPECT_EQ(products[1].productId(), "com.vorngame.brekka.noads");
    EXPECT_EQ(products[2].productId(), "com.vorngame.brekka.hearts5");
    EXPECT_EQ(products[1].price(), "$2.99");
}

TEST_F(StandaloneTest, SharingAnImageWritesItAsAPngAndSharesThatPath)
{
    VornApplication::ShareImage image{std::vector<uint8_t>(2 * 2 * 4, 200), 2, 2};
    const std::string text = "look";
    mApp->Share(&text, image);
    const auto path = engine::Paths::PersistentDataPath() / "temp_share_image.png";
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(Logged("look -  " + path.string()));
}

TEST_F(StandaloneTest, ThePackagedCataloguesListGiftAdFreeAndHeartsInThatOrder)
{
    for (const char* channel : {"ios_appstore", "android_googleplay"})
    {
        SCOPED_TRACE(channel);
        auto text = engine::Resources::ReadStreamingAsset(std::string("ChannelProfile/") + channel + "/productInfo.json");
        ASSERT_TRUE(text);
        auto doc = nlohmann::ordered_json::parse(*text);
        std::vector<std::string> ids;
        for (const auto& [k, v] : doc.items())
        {
            ids.push_back(k);
            EXPECT_TRUE(v.contains("price") && v.contains("title") && v.contains("description"));
        }
        EXPECT_EQ(ids, (std::vector<std::string>{"com.vorngame.brekka.giftpack", "com.vorngame.brekka.noads",
                                                 "com.vorngame.brekka.hearts5"}));
    }
}

} // namespace
