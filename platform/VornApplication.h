#pragma once

// VornApplication: the platform facade on the single application object.
// Ads, purchases, analytics, haptics and the other platform services go
// through its virtual operations; it also holds the remote parameters and the
// product catalogue, and receives every native callback message (through
// NativeMessageDispatcher's fixed table, addressed to "__vornapplication__").

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/net/WebRequest.h"

enum class AdsType
{
    VORN_HEYZAP_ADS = 0,
    VORN_QORVEX_ADS = 1,
    VORN_IRONSOURCE_ADS = 2,
    VORN_BYTEDANCEUNION_ADS = 3,
    VORN_DROVANE_ADS = 4,
};

enum class TapticImpactType
{
    Light = 0,
    Medium = 1,
    Heavy = 2,
};

enum class Channel
{
    none = 0,
    ios_appstore = 1,
    ios_ombrel = 2,
    android_googleplay = 3,
    android_tasnik = 4,
    android_ombrel = 5,
    android_pure = 6,
};

const char* AdsTypeName(AdsType type);
const char* ChannelName(Channel channel);
// The channel named (case ignored); none for a text that names no channel.
Channel ParseChannel(const std::string& name);

class VornApplication : public engine::Component
{
public:
    using Json = nlohmann::ordered_json;
    // Analytics parameters in insertion order (a JSON object).
    using AnalyticsParams = nlohmann::ordered_json;
    using AdCompleted = std::function<void()>;
    using RewardCompleted = std::function<void(bool)>;
    using IapCallback = std::function<void(bool ok, const std::string& productId, const std::string& receipt)>;
    // (product ids, receipts); both null when nothing is restored.
    using RestoreCallback =
        std::function<void(const std::vector<std::string>* productIds, const std::vector<std::string>* receipts)>;
    using FacebookCallback = std::function<void(bool ok, const std::string& userId)>;

    class IapProduct
    {
    public:
        IapProduct(const std::string& productId, const Json& entry);

        const std::string& productId() const { return mProductId; }
        const std::string& price() const { return mPrice; }
        const std::string& title() const { return mTitle; }
        const std::string& description() const { return mDescription; }
        const std::string& originalJson() const { return mOriginalJson; }
        // Summary of a subscription ("" without one), computed on the first read.
        const std::string& subscriptionDetail();
        Json generateOriginalJsonData() const;

        int FreeTrialUnit() const { return mFreeTrialPeriod_unit; }
        int FreeTrialCount() const { return mFreeTrialPeriod_numberOfUnits; }
        int SubscriptionUnit() const { return mSubscriptionPeriod_unit; }
        int SubscriptionCount() const { return mSubscriptionPeriod_numberOfUnits; }

        // "d" 0, "w" 1, "m" 2, anything else 3.
        static int unitToIndex(char unit);

    private:
        std::string mDescription = "Not configured";
        std::string mPrice = "Not configured";
        std::string mTitle = "Not configured";
        std::string mProductId;
        std::string mOriginalJson;
        int mFreeTrialPeriod_unit = 0;
        int mFreeTrialPeriod_numberOfUnits = 0;
        int mSubscriptionPeriod_unit = 0;
        int mSubscriptionPeriod_numberOfUnits = 0;
        std::string mSubscriptionDetail;
        bool mSubscriptionDetailDone = false;
    };

    static constexpr const char* kObjectName = "__vornapplication__";
    static constexpr const char* kAdsDisableKey = "[AdsDisable]";
    static constexpr const char* kTapticKey = "IsTapticImpactOpened";

    ~VornApplication() override;

    // --- the single instance and the game's factory ---

    // The live facade; when none exists and a factory is registered, the
    // factory creates it (the game's application object).
    static VornApplication* Current();
    static void SetFactory(std::function<VornApplication*()> factory);

    // --- hooks the upper layers fill (the framework and game sit above) ---

    struct Hooks
    {
        // Adds the cross-promotion client / the sound player to the object.
        std::function<void(engine::GameObject*)> attachMoreGameManager;
        std::function<void(engine::GameObject*)> attachSound2D;
        // The modal wait of a purchase; default WaittingDialog.
        std::function<void()> showWaitingDialog;
        std::function<void()> hideWaitingDialog;
        // The remote "game_run" switch; default: the engine's quit request.
        std::function<void()> quitApplication;
    };
    static Hooks& GetHooks();

    // --- settings ---

    // Base address of the remote-configuration server ("" = none: the fetch
    // fails and retries, the game plays offline).
    static void SetRemoteConfigBaseUrl(std::string url);
    static const std::string& RemoteConfigBaseUrl();
    // The package name used in the remote-configuration path.
    static void SetApplicationIdentifier(std::string id);
    static const std::string& ApplicationIdentifier();

    // --- engine callbacks ---

    // The creation step (see Algorithms of the facade).
    void Awake() override;
    void Start() override {}
    void Update() override {}
    void OnDestroy() override;

    // --- virtual operations, in slot order ---

    virtual void DisableAds();
    virtual void ManuallyInitializeAds(AdsType adsType) = 0;
    virtual void ShowBanner(bool isTop, const std::string& tag) = 0;
    virtual void ShowBanner(bool isTop) = 0;
    virtual void HideBanner() = 0;
    virtual bool IsBannerVisible() = 0;
    virtual int GetBannerHeight() = 0;
    virtual void ShowInterstitialAd(AdCompleted completed) = 0;
    virtual void ShowInterstitialAd() = 0;
    virtual void ShowInterstitialAdForTag(const std::string& tag, AdCompleted completed) = 0;
    virtual void ShowInterstitialAdForTag(const std::string& tag) = 0;
    virtual bool IsInterstitialAdAvailable() = 0;
    virtual bool IsInterstitialAdAvailableForTag(const std::string& tag) = 0;
    virtual void ShowIncentivizedAd(RewardCompleted completed, float maxWaitingtimeForRewards) = 0;
    virtual void ShowIncentivizedAd(RewardCompleted completed) = 0;
    virtual void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed,
                                          float maxWaitingtimeForRewards) = 0;
    virtual void ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed) = 0;
    virtual bool IsIncentivizedAdAvailable() = 0;
    virtual bool IsIncentivizedAdAvailableForTag(const std::string& tag) = 0;
    virtual void SendEmail(const std::string& subject, const std::string& recipients, const std::string& emailBody) = 0;
    virtual void QuitApp() = 0;
    virtual void RateByUrl() = 0;
    virtual void RateInGame() = 0;
    virtual bool CanRateInGame() = 0;
    virtual void TapticImpact(TapticImpactType type) = 0;
    virtual void Share(const std::string* text, const std::string& imagePath) = 0;
    virtual void SyncNetIapProducts() = 0;
    virtual void IapBuy(const std::string& productIdentifier, IapCallback callback) = 0;
    virtual void IapRestore(RestoreCallback callback) = 0;
    virtual bool IapCanBuy() = 0;
    virtual void AnalyticsCustomSingleParam(const std::string& eventName, const Json& parameter) = 0;
    // A null `parameters` is "no map".
    virtual void AnalyticsCustom(const std::string& eventName, const AnalyticsParams* parameters) = 0;
    virtual void AnalyticsCustom(const std::string& eventName, const std::string& key, const Json& value) = 0;
    virtual void AnalyticsCustom(const std::string& eventName) = 0;
    virtual void InitOmbrelAdConfigWithGameAccountId(const std::string& gameAccountId, bool completeTask, int isPaid,
                                                     std::function<void()> callback) = 0;
    virtual std::map<std::string, std::string> GetOmbrelAdConfigWithPlacementID(const std::string& placementID) = 0;
    virtual void RegisterLocalNotification() = 0;
    virtual void AddLocalNotification(const std::string& notifiText, float waitSecond) = 0;
    virtual void ClearAllLocalNotifications() = 0;
    virtual bool leaderboardSupported();
    virtual void LoginLeaderboard();
    virtual void ReportScoreToLeaderboard(int64_t score, const std::string& boardId);
    virtual bool ShowLeaderboard();
    virtual Channel channel() = 0;
    virtual std::string udid() = 0;
    virtual void Login();
    virtual bool FacebookHasAuthorized() = 0;
    virtual std::string FacebookUserId() = 0;
    virtual void FacebookLogin(FacebookCallback callback) = 0;
    virtual void FacebookLogout() = 0;

    // --- events ---

    engine::Event<> onBannerWasShowed;
    engine::Event<> onBannerWasClicked;
    engine::Event<> onADWasClicked;
    engine::Event<> onDidShowAd;
    engine::Event<> onDidHideAd;
    engine::Event<> onDidCompleteAdRewards;
    engine::Event<> onDidCompleteAdRewardsFailed;
    engine::Event<bool, const std::string&, const std::string&> onIapPurchased;
    engine::Event<const std::string&, const std::string&> onIapRestored;
    engine::Event<> onIapRestoreFailed;
    engine::Event<> onIapRestoreFinished;
    engine::Event<> onIapProductUpdated;
    engine::Event<bool, const std::string&> onFacebookLogin;
    engine::Event<> onGetRemoteParamsFailed;
    engine::Event<> onGetRemoteParamsCompleted;
    engine::Event<> onGetRemoteParamsError;

    // --- non-virtual members ---

    bool HasGettedADRewards() const { return mHasGettedADRewards; }
    void SetHasGettedADRewards(bool v) { mHasGettedADRewards = v; }
    bool AdsDisable() const;
    void SetAdsDisable(bool disable);
    bool CanIapByRemote() const { return mCanIapByRemote; }
    void SetCanIapByRemote(bool v) { mCanIapByRemote = v; }
    bool CanAdsByRemote() const { return mCanAdsByRemote; }
    void SetCanAdsByRemote(bool v) { mCanAdsByRemote = v; }
    const std::string& LastIapProductIdentifier() const { return mLastIapProductIdentifier; }
    void SetLastIapProductIdentifier(std::string id) { mLastIapProductIdentifier = std::move(id); }
    bool IsTapticImpactOpened() const { return mIsTapticImpactOpened; }
    void SetIsTapticImpactOpened(bool open);

    // Engine analytics: one JSON line per event in the user data folder.
    void EngineAnalyticsCustom(const std::string& eventName, const AnalyticsParams& parameters);
    void EngineAnalyticsCustom(const std::string& eventName, const std::string& key, const Json& value);
    void EngineAnalyticsCustom(const std::string& eventName);
    static std::filesystem::path EngineAnalyticsFilePath();

    // An image to share: RGBA8 pixels, top row first.
    struct ShareImage
    {
        std::vector<uint8_t> rgba;
        int width = 0;
        int height = 0;
    };
    void Share(const std::string& imagePath) { Share(nullptr, imagePath); }
    void Share(const ShareImage& image) { Share(nullptr, image); }
    // Writes the image as "temp_share_image.png" in the persistent data
    // folder (replacing an earlier one) and shares that file.
    void Share(const std::string* text, const ShareImage& image);
    bool IapHasPurchased(const std::string& productIdentifier) const;

    // Seven notifications from now (local time).
    void AddCommonLocalNotifications(const std::string& morrowMsg, const std::string& day357Msg,
                                     const std::string& day468Msg);
    // The same from a given local moment (tests).
    void AddCommonLocalNotificationsAt(std::tm now, const std::string& morrowMsg, const std::string& day357Msg,
                                       const std::string& day468Msg);
    static std::string getRandomString(const std::string& str);

    // --- remote parameters ---

    void RequestRemoteParams();
    void DoRequestRemoteParams();
    float GetRemoteFloat(const std::string& key, float defaultValue) const;
    bool GetRemoteBool(const std::string& key, bool defaultValue) const;
    int GetRemoteInt(const std::string& key, int defaultValue) const;
    std::string GetRemoteString(const std::string& key, const std::string& defaultValue) const;
    // The parsed remote document when it can stand in for the packaged
    // ad-control document (every slot the game reads, with the right types);
    // null otherwise.
    const Json* GetRemoteOriginalJsonData() const;
    // Seconds until the next retry after a failure.
    int64_t NextRequestRemoteParamsTime() const { return mNextRequestRemoteParamsTime; }

    // --- product catalogue ---

    std::filesystem::path ChannelProfilePath() const;
    std::filesystem::path netIapProductInfoFilePath() const;
    std::optional<std::string> localIapProductInfoJson();
    void verifyNetIapProductInfo();
    const std::vector<IapProduct>& IapProdcuts();
    // Keyed by product id; ids in catalogue order through IapProductIds().
    const std::map<std::string, IapProduct*>& IapProdcutsMap();
    std::vector<std::string> IapProductIds();

    // --- native callback messages (dispatched by NativeMessageDispatcher) ---

    void callback_bannerWasShowed(const std::string& arg);
    void callback_bannerWasClicked(const std::string& arg);
    void callback_didClickAdWithTag(const std::string& arg);
    void callback_didShowAdWithTag(const std::string& arg);
    void callback_didHideAdWithTag(const std::string& arg);
    void callback_didCompleteAdWithTag(const std::string& arg);
    void callback_didFailToCompleteAdWithTag(const std::string& arg);
    void callback_restoreFailed(const std::string& arg);
    void callback_restoreFinished(const std::string& arg);
    void callback_restoreTransaction(const std::string& arg);
    void callback_completeTransaction(const std::string& receipt);
    void callback_failedTransaction(const std::string& arg);
    void callback_updateProductIdentifiers(const std::string& json);
    void callback_completeFacebookLogin(const std::string& userId);
    void callback_failedFacebookLogin(const std::string& arg);
    // Handled by the game's application object; nothing here.
    virtual void callback_fullscreenVideoAdDidClickSkip(const std::string& arg);

protected:
    // Analytics pairs text: "k,v,k,v" in map order.
    static std::string AnalyticsPairsText(const AnalyticsParams& parameters);
    static std::string ValueText(const Json& value);

    void ShowWaitingDialog();
    void HideWaitingDialog();

private:
    void OnRemoteReply(engine::WebRequest& request);
    void OnRemoteFailure(const std::string& error);
    void ScheduleRemoteRetry();
    std::optional<std::string> ReadCachedCatalogue() const;
    bool WriteCachedCatalogue(const std::string& text) const;

    bool mHasGettedADRewards = false;
    bool mCanIapByRemote = true;
    bool mCanAdsByRemote = true;
    std::string mLastIapProductIdentifier;
    int64_t mNextRequestRemoteParamsTime = 2;
    std::optional<Json> mRemoteJsonData;
    bool mRemoteAdoptable = false;
    engine::WebRequestPtr mRemoteRequest;
    bool mIsTapticImpactOpened = true;
    bool mIapProdcutDirty = true;
    bool mIapProdcutMapDirty = true;
    std::vector<IapProduct> mIapProdcuts;
    std::map<std::string, IapProduct*> mIapProdcutsMap;
    std::vector<std::string> mIapProductIds;
};
