#pragma once

// VornApplicationStandaloneImp: the facade for builds without the native
// platform layer (the desktop default). Every operation is answered here,
// mostly by a log line: ads complete at once and rewarded, purchases succeed
// at once (nothing is charged). The remote ad and purchase switches are not
// consulted. Channel ios_appstore, device id "udid".

#include <functional>

#include "platform/VornApplication.h"

// Virtual base: the game's application object joins the facade of its own
// part and of this back-end into one (see VornApplicationImp).
class VornApplicationStandaloneImp : public virtual VornApplication
{
public:
    // The coin flip of ad availability: a draw from {0, 1}; 0 means
    // available. Without a source, a generator seeded by the settings' seed.
    static void SetCoinSource(std::function<int()> source);

    void Awake() override;

    void ManuallyInitializeAds(AdsType adsType) override;
    void ShowBanner(bool isTop, const std::string& tag) override;
    void ShowBanner(bool isTop) override;
    void HideBanner() override;
    bool IsBannerVisible() override { return !AdsDisable(); }
    int GetBannerHeight() override { return 100; }
    void ShowInterstitialAd(AdCompleted completed) override;
    void ShowInterstitialAd() override;
    void ShowInterstitialAdForTag(const std::string& tag, AdCompleted completed) override;
    void ShowInterstitialAdForTag(const std::string& tag) override;
    // Available on a coin flip; interstitials never while ads are bought off.
    bool IsInterstitialAdAvailable() override { return !AdsDisable() && CoinFlip(); }
    bool IsInterstitialAdAvailableForTag(const std::string&) override { return !AdsDisable() && CoinFlip(); }
    void ShowIncentivizedAd(RewardCompleted completed, float maxWaitingtimeForRewards) override;
    void ShowIncentivizedAd(RewardCompleted completed) override;
    void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed,
                                  float maxWaitingtimeForRewards) override;
    void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed) override;
    bool IsIncentivizedAdAvailable() override { return CoinFlip(); }
    bool IsIncentivizedAdAvailableForTag(const std::string&) override { return CoinFlip(); }
    void SendEmail(const std::string& subject, const std::string& recipients,
                   const std::string& emailBody) override;
    void QuitApp() override;
    void RateByUrl() override;
    void RateInGame() override;
    bool CanRateInGame() override { return false; }
    void TapticImpact(TapticImpactType type) override;
    void Share(const std::string* text, const std::string& imagePath) override;
    using VornApplication::Share;
    void SyncNetIapProducts() override {}
    void IapBuy(const std::string& productIdentifier, IapCallback callback) override;
    void IapRestore(RestoreCallback callback) override;
    bool IapCanBuy() override { return true; }
    void AnalyticsCustomSingleParam(const std::string& eventName, const Json& parameter) override;
    void AnalyticsCustom(const std::string& eventName, const AnalyticsParams* parameters) override;
    void AnalyticsCustom(const std::string& eventName, const std::string& key, const Json& value) override;
    void AnalyticsCustom(const std::string& eventName) override;
    void InitOmbrelAdConfigWithGameAccountId(const std::string& gameAccountId, bool completeTask, int isPaid,
                                             std::function<void()> callback) override;
    std::map<std::string, std::string> GetOmbrelAdConfigWithPlacementID(const std::string&) override
    {
        return {};
    }
    // Notifications are not kept on the desktop.
    void RegisterLocalNotification() override {}
    void AddLocalNotification(const std::string&, float) override {}
    void ClearAllLocalNotifications() override {}
    // The leaderboard and login operations are the facade's own.
    Channel channel() override { return Channel::ios_appstore; }
    std::string udid() override { return "udid"; }
    bool FacebookHasAuthorized() override { return false; }
    std::string FacebookUserId() override { return "none"; }
    void FacebookLogin(FacebookCallback callback) override;
    void FacebookLogout() override {}

private:
    static bool CoinFlip();
};
