#pragma once

// VornApplicationImp: the back-end the game's application object derives
// from. Over the simulated native layer it is the Android back-end; as the
// desktop default it answers everything itself (the standalone back-end):
// ads complete at once and rewarded, purchases succeed at once.

#include <functional>

#include "platform/VornApplicationAndroidImp.h"

enum class PlatformBackend
{
    Standalone,
    AndroidSim,
};

class VornApplicationImp : public VornApplicationAndroidImp
{
public:
    // The back-end of objects created from now on (default Standalone).
    static void SetBackend(PlatformBackend backend);
    static PlatformBackend Backend();
    // The standalone back-end's coin flip: a draw from {0, 1}; 0 means available.
    static void SetCoinSource(std::function<int()> source);

    VornApplicationImp();
    bool IsStandalone() const { return mBackend == PlatformBackend::Standalone; }

    void Awake() override;

    void ManuallyInitializeAds(AdsType adsType) override;
    void ShowBanner(bool isTop, const std::string& tag) override;
    void ShowBanner(bool isTop) override;
    void HideBanner() override;
    bool IsBannerVisible() override;
    int GetBannerHeight() override;
    void ShowInterstitialAd(AdCompleted completed) override;
    void ShowInterstitialAd() override;
    void ShowInterstitialAdForTag(const std::string& tag, AdCompleted completed) override;
    void ShowInterstitialAdForTag(const std::string& tag) override;
    bool IsInterstitialAdAvailable() override;
    bool IsInterstitialAdAvailableForTag(const std::string& tag) override;
    void ShowIncentivizedAd(RewardCompleted completed, float maxWaitingtimeForRewards) override;
    void ShowIncentivizedAd(RewardCompleted completed) override;
    void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed,
                                  float maxWaitingtimeForRewards) override;
    void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed) override;
    bool IsIncentivizedAdAvailable() override;
    bool IsIncentivizedAdAvailableForTag(const std::string& tag) override;
    void SendEmail(const std::string& subject, const std::string& recipients, const std::string& emailBody) override;
    void QuitApp() override;
    void RateByUrl() override;
    void RateInGame() override;
    bool CanRateInGame() override;
    void TapticImpact(TapticImpactType type) override;
    void Share(const std::string* text, const std::string& imagePath) override;
    using VornApplication::Share;
    void SyncNetIapProducts() override;
    void IapBuy(const std::string& productIdentifier, IapCallback callback) override;
    void IapRestore(RestoreCallback callback) override;
    bool IapCanBuy() override;
    void AnalyticsCustomSingleParam(const std::string& eventName, const Json& parameter) override;
    void AnalyticsCustom(const std::string& eventName, const AnalyticsParams* parameters) override;
    void AnalyticsCustom(const std::string& eventName, const std::string& key, const Json& value) override;
    void AnalyticsCustom(const std::string& eventName) override;
    void InitOmbrelAdConfigWithGameAccountId(const std::string& gameAccountId, bool completeTask, int isPaid,
                                             std::function<void()> callback) override;
    std::map<std::string, std::string> GetOmbrelAdConfigWithPlacementID(const std::string& placementID) override;
    void RegisterLocalNotification() override;
    void AddLocalNotification(const std::string& notifiText, float waitSecond) override;
    void ClearAllLocalNotifications() override;
    bool leaderboardSupported() override;
    void LoginLeaderboard() override;
    void ReportScoreToLeaderboard(int64_t score, const std::string& boardId) override;
    bool ShowLeaderboard() override;
    Channel channel() override;
    std::string udid() override;
    void Login() override;
    bool FacebookHasAuthorized() override;
    std::string FacebookUserId() override;
    void FacebookLogin(FacebookCallback callback) override;
    void FacebookLogout() override;

private:
    bool CoinFlip() const;

    PlatformBackend mBackend;
};
