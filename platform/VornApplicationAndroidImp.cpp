/*
 * Carries out the facade's operations on Android by static calls through two native classes, one
 * for the platform bridge and one for the activity, both opened in Awake before anything else
 * runs. Calls go out by method name, while ad and purchase results come back later through the
 * inherited events. The interstitial, rewarded and purchase flows therefore share one pattern:
 * store the caller's callback, subscribe under a key member, make the native call, then
 * unsubscribe and call back when the event arrives. A rewarded ad also uses a delayed call,
 * because its result and its closing can arrive in either order.
 */
#include "platform/VornApplicationAndroidImp.h"

#include <stdexcept>

#include "engine/core/DelayedCalls.h"
#include "engine/core/JsonUtil.h"
#include "engine/core/Log.h"
#include "platform/SimulatedNativeLayer.h"

using engine::DelayedCalls;
using engine::Log;

namespace
{

// Shared by all instances, but read only when an object awakes. It stays null until a bridge is
// set or first asked for.
std::shared_ptr<INativeBridge> gDefaultBridge;

// These names, paired with the object pointer, identify a pending delayed call. Invoke, IsInvoking
// and CancelInvoke must receive the same text, or a pending call is neither found nor cancelled.
constexpr const char* kRewardFinishCall = "onShowIncentivizedAdCompleted";
constexpr const char* kOmbrelDelayCall = "OnOmbrelAdConfigDelayCallback";
constexpr float kDefaultRewardWait = 2.0f;

} // namespace

// Must be called before the object's Awake, since that is where the native classes take their
// bridge; a later change does not reach an object already awake. Setting null makes the next
// DefaultBridge call create a new simulated layer.
void VornApplicationAndroidImp::SetDefaultBridge(std::shared_ptr<INativeBridge> bridge)
{
    gDefaultBridge = std::move(bridge);
}

std::shared_ptr<INativeBridge> VornApplicationAndroidImp::DefaultBridge()
{
    // Without a bridge set beforehand the simulated layer stands in, so callers never receive
    // null. It is kept, so later calls share the same one.
    if (!gDefaultBridge)
        gDefaultBridge = std::make_shared<SimulatedNativeLayer>();
    return gDefaultBridge;
}

void VornApplicationAndroidImp::Awake()
{
    std::shared_ptr<INativeBridge> bridge = DefaultBridge();
    mUBridge = NativeClass(bridge, kBridgeClass);
    mAppActivity = NativeClass(bridge, kActivityClass);
    if (!mUBridge.IsOpen() || !mAppActivity.IsOpen())
        Log::Error("The native platform layer lacks {0} or {1}", kBridgeClass, kActivityClass);
    // The base step runs last, so that an operation it reaches finds both native classes assigned.
    // A class that failed to open is only logged, and start-up goes on.
    VornApplication::Awake();
}

void VornApplicationAndroidImp::ManuallyInitializeAds(AdsType) {}

void VornApplicationAndroidImp::ShowBanner(bool isTop, const std::string& tag)
{
    if (AdsDisable() || !CanAdsByRemote())
        return;
    mUBridge.CallStatic("ShowBanner", isTop, tag);
}

void VornApplicationAndroidImp::ShowBanner(bool isTop) { ShowBanner(isTop, std::string("Banner")); }
void VornApplicationAndroidImp::HideBanner() { mUBridge.CallStatic("HideBanner"); }
bool VornApplicationAndroidImp::IsBannerVisible() { return false; }
int VornApplicationAndroidImp::GetBannerHeight() { return 0; }

void VornApplicationAndroidImp::ShowInterstitialAd(AdCompleted completed)
{
    ShowInterstitialAdForTag("Interstitial", std::move(completed));
}

void VornApplicationAndroidImp::ShowInterstitialAd() { ShowInterstitialAdForTag("Interstitial"); }

void VornApplicationAndroidImp::ShowInterstitialAdForTag(const std::string& tag, AdCompleted completed)
{
    // An unavailable ad, which includes ads disabled or switched off remotely, completes at once,
    // so a caller that continues its flow in the callback is not left waiting.
    if (!IsInterstitialAdAvailableForTag(tag))
    {
        if (completed)
            completed();
        return;
    }
    // Dropping the key first keeps a single subscription when an earlier interstitial never
    // reported its hide; otherwise one hide event could complete twice. Subscribing comes before
    // the native call so that a hide reported during that call is not missed.
    onDidHideAd.Unsubscribe(&mInterstitialHideKey);
    onDidHideAd.Subscribe(&mInterstitialHideKey, [this] { onInterstitialAdDidHideAd(); });
    _lastCompleteInterstitialAdCallback = std::move(completed);
    mUBridge.CallStatic("ShowInterstitialAdForTag", tag);
}

void VornApplicationAndroidImp::ShowInterstitialAdForTag(const std::string& tag)
{
    ShowInterstitialAdForTag(tag, AdCompleted());
}

bool VornApplicationAndroidImp::IsInterstitialAdAvailable() { return IsInterstitialAdAvailableForTag("Interstitial"); }

bool VornApplicationAndroidImp::IsInterstitialAdAvailableForTag(const std::string& tag)
{
    // Both the user's ad-disable setting and the remote switch block interstitials. Rewarded ads
    // check only the remote switch.
    if (AdsDisable() || !CanAdsByRemote())
        return false;
    return NativeBool(mUBridge.CallStatic("IsInterstitialAdAvailableForTag", tag));
}

void VornApplicationAndroidImp::onInterstitialAdDidHideAd()
{
    onDidHideAd.Unsubscribe(&mInterstitialHideKey);
    if (_lastCompleteInterstitialAdCallback)
        _lastCompleteInterstitialAdCallback();
}

void VornApplicationAndroidImp::ShowIncentivizedAd(RewardCompleted completed, float maxWaitingtimeForRewards)
{
    ShowIncentivizedAdForTag("Incentivized", std::move(completed), maxWaitingtimeForRewards);
}

void VornApplicationAndroidImp::ShowIncentivizedAd(RewardCompleted completed)
{
    ShowIncentivizedAdForTag("Incentivized", std::move(completed));
}

// Starts a rewarded request, whose callback runs only after the hide event. That event either
// finishes the request or starts a wait for a late result, depending on _DelayCompleted.
void VornApplicationAndroidImp::ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed,
                                                         float maxWaitingtimeForRewards)
{
    // Each request starts unrewarded, so an ad that is never shown cannot pay
    // the previous ad's reward.
    SetHasGettedADRewards(false);
    // Doubles as the state of the request: above zero, the hide event still has to wait for a
    // result; zero means the result is already in and the hide event may finish at once.
    _DelayCompleted = maxWaitingtimeForRewards;
    _lastCompleteIncentivizedADCallback = std::move(completed);
    RemoveIncentivizedHandlers();
    onDidHideAd.Subscribe(&mIncentivizedHideKey, [this] { onIncentivizedAdDidHideAd(); });
    // Success and failure share one handler and one key, since either ends the waiting. Whether
    // the reward is paid is read from the flag at the end, not from which event came.
    onDidCompleteAdRewards.Subscribe(&mIncentivizedResultKey, [this] { onIncentivizedAdDidCompleted(); });
    onDidCompleteAdRewardsFailed.Subscribe(&mIncentivizedResultKey, [this] { onIncentivizedAdDidCompleted(); });
    // A finish still pending from the previous ad would otherwise fire during this one and run the
    // new callback too early.
    DelayedCalls::Instance().CancelInvoke(this, kRewardFinishCall);
    mUBridge.CallStatic("ShowIncentivizedAdForTag", tag);
}

void VornApplicationAndroidImp::ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed)
{
    ShowIncentivizedAdForTag(tag, std::move(completed), kDefaultRewardWait);
}

void VornApplicationAndroidImp::RemoveIncentivizedHandlers()
{
    onDidHideAd.Unsubscribe(&mIncentivizedHideKey);
    onDidCompleteAdRewards.Unsubscribe(&mIncentivizedResultKey);
    onDidCompleteAdRewardsFailed.Unsubscribe(&mIncentivizedResultKey);
}

// A pending finish call means the ad is already hidden, so the request ends now instead of waiting
// out the rest. With a wait of 2.0 and a result 0.6 after the hide, the callback runs at 0.6. If
// the result comes first, the wait is set to 0 and the later hide finishes immediately.
void VornApplicationAndroidImp::onIncentivizedAdDidCompleted()
{
    if (DelayedCalls::Instance().IsInvoking(this, kRewardFinishCall))
    {
        DelayedCalls::Instance().CancelInvoke(this, kRewardFinishCall);
        onShowIncentivizedAdCompleted();
    }
    else
    {
        _DelayCompleted = 0;
    }
}

// If no result follows within the wait, the delayed call finishes the request with whatever the
// reward flag holds, which is false unless something has set it since the request began.
void VornApplicationAndroidImp::onIncentivizedAdDidHideAd()
{
    if (_DelayCompleted > 0)
        DelayedCalls::Instance().Invoke(this, GetWatch(), kRewardFinishCall, _DelayCompleted,
                                        [this] { onShowIncentivizedAdCompleted(); });
    else
        onShowIncentivizedAdCompleted();
}

void VornApplicationAndroidImp::onShowIncentivizedAdCompleted()
{
    // Handlers are removed before the callback, so a late result or another hide event no longer
    // reaches this request.
    RemoveIncentivizedHandlers();
    if (_lastCompleteIncentivizedADCallback)
        _lastCompleteIncentivizedADCallback(HasGettedADRewards());
}

bool VornApplicationAndroidImp::IsIncentivizedAdAvailable() { return IsIncentivizedAdAvailableForTag("Incentivized"); }

bool VornApplicationAndroidImp::IsIncentivizedAdAvailableForTag(const std::string& tag)
{
    // The ad-disable setting is deliberately absent from this test: a player with ads disabled can
    // still be offered rewarded ads.
    if (!CanAdsByRemote())
        return false;
    return NativeBool(mUBridge.CallStatic("IsIncentivizedAdAvailableForTag", tag));
}

void VornApplicationAndroidImp::SendEmail(const std::string& subject, const std::string& recipients,
                                          const std::string& emailBody)
{
    mUBridge.CallStatic("SendEmail", subject, recipients, emailBody);
}

void VornApplicationAndroidImp::QuitApp() { mUBridge.CallStatic("QuitApp"); }
void VornApplicationAndroidImp::RateByUrl() { mUBridge.CallStatic("RateByUrl"); }
void VornApplicationAndroidImp::RateInGame() { Log::Info("未提供内评价"); }
bool VornApplicationAndroidImp::CanRateInGame() { return false; }

void VornApplicationAndroidImp::TapticImpact(TapticImpactType type)
{
    if (!IsTapticImpactOpened())
        return;
    switch (type)
    {
    case TapticImpactType::Light: mUBridge.CallStatic("TapticImpactLight"); break;
    case TapticImpactType::Medium: mUBridge.CallStatic("TapticImpactMedium"); break;
    case TapticImpactType::Heavy: mUBridge.CallStatic("TapticImpactHeavy"); break;
    }
}

// The text is dropped on this platform; only the image path reaches the native side.
void VornApplicationAndroidImp::Share(const std::string*, const std::string& imagePath)
{
    mUBridge.CallStatic("Share", imagePath);
}

void VornApplicationAndroidImp::SyncNetIapProducts()
{
    std::string ids;
    // The separator follows every id, including the last: ids "a" and "b" give "a#%#b#%#". An
    // empty catalogue makes no native call.
    for (const std::string& id : IapProductIds())
        ids += id + "#%#";
    if (ids.empty())
        return;
    mUBridge.CallStatic("SyncNetIapProducts", ids);
}

// Only one purchase runs at a time. The one in progress owns the stored callback and requested id,
// so a second request is answered with failure and leaves both untouched.
void VornApplicationAndroidImp::IapBuy(const std::string& productIdentifier, IapCallback callback)
{
    if (!CanIapByRemote())
        return;
    if (mPurchaseWaiting)
    {
        // The waiting dialog is modal: a second purchase cannot start meanwhile.
        Log::Warning("Purchase of {0} refused: another purchase is waiting", productIdentifier);
        if (callback)
            callback(false, productIdentifier, std::string());
        return;
    }
    ShowWaitingDialog();
    SetLastIapProductIdentifier(productIdentifier);
    mRequestedProductId = productIdentifier;
    _purchasedCallback = std::move(callback);
    onIapPurchased.Unsubscribe(&mPurchaseKey);
    onIapPurchased.Subscribe(&mPurchaseKey, [this](bool ok, const std::string& id, const std::string& receipt) {
        onIapPurchasedCallback(ok, id, receipt);
    });
    // Set before the native call, because an answer delivered during that call clears it. Setting
    // it afterwards would leave the flag on and refuse later purchases.
    mPurchaseWaiting = true;
    mUBridge.CallStatic("RequestBuy", productIdentifier);
}

void VornApplicationAndroidImp::onIapPurchasedCallback(bool ok, const std::string& productId,
                                                       const std::string& receipt)
{
    onIapPurchased.Unsubscribe(&mPurchaseKey);
    HideWaitingDialog();
    mPurchaseWaiting = false;
    // The transaction messages answer only the purchase this object asked for.
    SetLastIapProductIdentifier(std::string());
    // A success counts only for the product that was requested. If "a" was requested and "b" is
    // reported as bought, the callback gets false, "b" and an empty receipt.
    if (ok && productId != mRequestedProductId)
    {
        Log::Error("A purchase of {0} was reported for {1}; not granted", mRequestedProductId, productId);
        ok = false;
    }
    // The callback is moved out and the member cleared before the call, with the waiting flag
    // already off, so the callback may itself start another purchase without its new state being
    // overwritten.
    IapCallback callback = std::move(_purchasedCallback);
    _purchasedCallback = nullptr;
    if (callback)
        callback(ok, productId, ok ? receipt : std::string());
}

void VornApplicationAndroidImp::IapRestore(RestoreCallback callback)
{
    // Nothing is restored here; two nulls are the facade's agreed way to say so.
    if (CanIapByRemote() && callback)
        callback(nullptr, nullptr);
}

bool VornApplicationAndroidImp::IapCanBuy() { return CanIapByRemote(); }

void VornApplicationAndroidImp::AnalyticsCustomSingleParam(const std::string& eventName, const Json& parameter)
{
    mUBridge.CallStatic("AnalyticsCustomSingleParam", eventName, ValueText(parameter));
}

void VornApplicationAndroidImp::AnalyticsCustom(const std::string& eventName, const AnalyticsParams* parameters)
{
    // A null map is passed on as an explicit empty value, which keeps "no map" distinct from a map
    // without entries.
    if (parameters)
        mUBridge.CallStatic("AnalyticsCustom", eventName, AnalyticsPairsText(*parameters));
    else
        mUBridge.CallStatic("AnalyticsCustom", eventName, std::monostate());
}

void VornApplicationAndroidImp::AnalyticsCustom(const std::string& eventName, const std::string& key,
                                                const Json& value)
{
    AnalyticsParams p = AnalyticsParams::object();
    p[key] = value;
    AnalyticsCustom(eventName, &p);
}

void VornApplicationAndroidImp::AnalyticsCustom(const std::string& eventName)
{
    AnalyticsCustom(eventName, static_cast<const AnalyticsParams*>(nullptr));
}

void VornApplicationAndroidImp::InitOmbrelAdConfigWithGameAccountId(const std::string& gameAccountId,
                                                                    bool completeTask, int isPaid,
                                                                    std::function<void()> callback)
{
    if (channel() != Channel::android_ombrel)
        return;
    mAppActivity.CallStatic("InitOmbrelAdConfigWithGameAccountId", gameAccountId, completeTask,
                            static_cast<int32_t>(isPaid), std::string(), std::string(), static_cast<int32_t>(-1));
    _onOmbrelAdConfigDelayCallback = std::move(callback);
    // Restarting the delay means that two calls in quick succession produce one callback, the
    // later one. It is driven by the delay alone, not by an answer from the native side.
    DelayedCalls::Instance().CancelInvoke(this, kOmbrelDelayCall);
    DelayedCalls::Instance().Invoke(this, GetWatch(), kOmbrelDelayCall, 1.0, [this] {
        if (_onOmbrelAdConfigDelayCallback)
            _onOmbrelAdConfigDelayCallback();
    });
}

// Yields an empty map on other channels and for an empty, unparsable or non-object answer, so
// callers cannot tell these cases apart. Values that are not strings are turned into text.
std::map<std::string, std::string>
VornApplicationAndroidImp::GetOmbrelAdConfigWithPlacementID(const std::string& placementID)
{
    std::map<std::string, std::string> out;
    if (channel() != Channel::android_ombrel)
        return out;
    const std::string answer = NativeText(mAppActivity.CallStatic("GetOmbrelAdConfigWithPlacementID", placementID));
    if (answer.empty())
        return out;
    engine::JsonRead<Json> doc = engine::ReadJson<Json>(answer, engine::kJsonReplyLimits);
    if (!doc || !doc.value->is_object())
        return out;
    for (const auto& [key, value] : doc.value->items())
        out[key] = ValueText(value);
    return out;
}

void VornApplicationAndroidImp::RegisterLocalNotification() { Log::Info("RegisterLocalNotification"); }

void VornApplicationAndroidImp::AddLocalNotification(const std::string& notifiText, float waitSecond)
{
    Log::Info("AddLocalNotification:{0}  wait:{1}s", notifiText, waitSecond);
}

void VornApplicationAndroidImp::ClearAllLocalNotifications() { Log::Info("ClearAllLocalNotifications"); }

bool VornApplicationAndroidImp::leaderboardSupported()
{
    return NativeBool(mUBridge.CallStatic("IsLeaderboardSupported"));
}

void VornApplicationAndroidImp::ReportScoreToLeaderboard(int64_t score, const std::string& boardId)
{
    mUBridge.CallStatic("ReportScoreToLeaderboard", score, boardId);
}

// The result says whether leaderboards are supported, not whether the board actually opened.
bool VornApplicationAndroidImp::ShowLeaderboard()
{
    mUBridge.CallStatic("ShowLeaderboard");
    return leaderboardSupported();
}

Channel VornApplicationAndroidImp::channel()
{
    // Only a recognised channel is cached. An unknown name parses to none, so the native side is
    // asked again on the next call.
    if (mChannel != Channel::none)
        return mChannel;
    mChannel = ParseChannel(NativeText(mUBridge.CallStatic("GetChannel")));
    return mChannel;
}

std::string VornApplicationAndroidImp::udid() { return NativeText(mUBridge.CallStatic("GetUDID")); }
void VornApplicationAndroidImp::Login() { mUBridge.CallStatic("Login"); }

bool VornApplicationAndroidImp::FacebookHasAuthorized() { throw std::logic_error("FacebookHasAuthorized is not implemented"); }
std::string VornApplicationAndroidImp::FacebookUserId() { throw std::logic_error("FacebookUserId is not implemented"); }
void VornApplicationAndroidImp::FacebookLogin(FacebookCallback) { throw std::logic_error("FacebookLogin is not implemented"); }
void VornApplicationAndroidImp::FacebookLogout() { throw std::logic_error("FacebookLogout is not implemented"); }
