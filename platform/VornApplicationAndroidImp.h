#pragma once

// VornApplicationAndroidImp: the facade over the native platform layer's two
// classes "com.vorngame.UBridge" and "com.vorngame.AppActivity". Answers
// about ads and purchases come back later as callback messages; this class
// adds the ad preconditions, the completion of interstitial and rewarded ads
// and the purchase wait.

#include <memory>

#include "platform/INativeBridge.h"
#include "platform/VornApplication.h"

// Virtual base: the game's application object joins the facade of its own
// part and of this back-end into one (see VornApplicationImp).
class VornApplicationAndroidImp : public virtual VornApplication
{
public:
    static constexpr const char* kBridgeClass = "com.vorngame.UBridge";
    static constexpr const char* kActivityClass = "com.vorngame.AppActivity";

    // The native layer the back-end talks to; without one set, a simulated
    // native layer is made (there is no other on this machine).
    static void SetDefaultBridge(std::shared_ptr<INativeBridge> bridge);
    static std::shared_ptr<INativeBridge> DefaultBridge();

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
    void ReportScoreToLeaderboard(int64_t score, const std::string& boardId) override;
    bool ShowLeaderboard() override;
    Channel channel() override;
    std::string udid() override;
    void Login() override;
    bool FacebookHasAuthorized() override;
    std::string FacebookUserId() override;
    void FacebookLogin(FacebookCallback callback) override;
    void FacebookLogout() override;

    // A purchase waits for its transaction message.
    bool IsPurchaseWaiting() const { return mPurchaseWaiting; }

protected:
    NativeClass& Bridge() { return mUBridge; }
    NativeClass& Activity() { return mAppActivity; }

private:
    void onInterstitialAdDidHideAd();
    void onIncentivizedAdDidHideAd();
    void onIncentivizedAdDidCompleted();
    void onShowIncentivizedAdCompleted();
    void onIapPurchasedCallback(bool ok, const std::string& productId, const std::string& receipt);
    void RemoveIncentivizedHandlers();

    NativeClass mUBridge;
    NativeClass mAppActivity;
    AdCompleted _lastCompleteInterstitialAdCallback;
    float _DelayCompleted = 0;
    RewardCompleted _lastCompleteIncentivizedADCallback;
    IapCallback _purchasedCallback;
    std::function<void()> _onOmbrelAdConfigDelayCallback;
    Channel mChannel = Channel::none;
    bool mPurchaseWaiting = false;
    std::string mRequestedProductId;
    // Subscription keys: "remove, then add again" leaves one of each.
    char mInterstitialHideKey = 0;
    char mIncentivizedHideKey = 0;
    char mIncentivizedResultKey = 0;
    char mPurchaseKey = 0;
};
