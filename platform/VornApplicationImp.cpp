/*
 * Answers facade calls in one of two ways: the Android back-end's method, or a local desktop
 * answer that logs, returns a fixed value or runs the callback at once. The choice is a
 * process-wide setting that the constructor copies, so SetBackend() has to run before the object
 * is made. Desktop callbacks run inside the call that received them, so a caller's state must be
 * ready before it asks. Interstitial and rewarded ad availability on the desktop is a coin flip,
 * replaceable through SetCoinSource().
 */
#include "platform/VornApplicationImp.h"

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/store/Preferences.h"

using engine::Log;
using Base = VornApplicationAndroidImp;

namespace
{

PlatformBackend gBackend = PlatformBackend::Standalone;
std::function<int()> gCoinSource;

int DefaultCoin()
{
    // The generator is static: it is seeded on the first draw and then continues its sequence, so
    // a seed set later has no effect. With a seed set beforehand, the same series of draws comes
    // out on each run.
    static std::mt19937_64 rng(engine::Settings::Current().seed.value_or(std::random_device{}()));
    return static_cast<int>(rng() & 1u);
}

} // namespace

void VornApplicationImp::SetBackend(PlatformBackend backend) { gBackend = backend; }
PlatformBackend VornApplicationImp::Backend() { return gBackend; }
// The source is shared by all instances. Passing an empty function brings back the default
// generator.
void VornApplicationImp::SetCoinSource(std::function<int()> source) { gCoinSource = std::move(source); }

// Objects made before and after a SetBackend() call can hold different choices: one built under
// Standalone keeps it when gBackend turns to AndroidSim.
VornApplicationImp::VornApplicationImp() : mBackend(gBackend) {}

// Only 0 means true: a source returning 0 gives true, while 1, 2 or -1 gives false.
bool VornApplicationImp::CoinFlip() const { return (gCoinSource ? gCoinSource() : DefaultCoin()) == 0; }

void VornApplicationImp::Awake()
{
    if (!IsStandalone())
    {
        // The Base:: qualifier switches off virtual dispatch, here and in the forwards below; an
        // unqualified call would enter this same override again without end.
        Base::Awake();
        return;
    }
    Log::Info("Platform: standalone back-end; ads complete at once and purchases are simulated (nothing is charged)");
    VornApplication::Awake();
}

// Each operation: the standalone answer, or the Android back-end's.

void VornApplicationImp::ManuallyInitializeAds(AdsType adsType)
{
    if (!IsStandalone())
        return Base::ManuallyInitializeAds(adsType);
    Log::Info("手动初始化广告: {0}", AdsTypeName(adsType));
}

void VornApplicationImp::ShowBanner(bool isTop, const std::string& tag)
{
    if (!IsStandalone())
        return Base::ShowBanner(isTop, tag);
    if (!AdsDisable())
        Log::Info("ShowBanner");
}

void VornApplicationImp::ShowBanner(bool isTop)
{
    if (!IsStandalone())
        return Base::ShowBanner(isTop);
    ShowBanner(isTop, std::string("banner"));
}

void VornApplicationImp::HideBanner()
{
    if (!IsStandalone())
        return Base::HideBanner();
    Log::Info("HideBanner");
}

// No banner state is kept on the desktop: the answer follows AdsDisable() alone, whatever
// ShowBanner() or HideBanner() did before.
bool VornApplicationImp::IsBannerVisible() { return IsStandalone() ? !AdsDisable() : Base::IsBannerVisible(); }
int VornApplicationImp::GetBannerHeight() { return IsStandalone() ? 100 : Base::GetBannerHeight(); }

void VornApplicationImp::ShowInterstitialAd(AdCompleted completed)
{
    if (!IsStandalone())
        return Base::ShowInterstitialAd(std::move(completed));
    // No availability test is made here, so the caller gets its completion even with ads disabled.
    // The std::move above is confined to the returning branch, which leaves the callback intact
    // for this path.
    if (completed)
        completed();
    Log::Info("ShowInterstitialAd");
}

void VornApplicationImp::ShowInterstitialAd()
{
    if (!IsStandalone())
        return Base::ShowInterstitialAd();
    // This form does test availability, so with ads enabled and the default coin about half of the
    // calls show nothing. The empty AdCompleted selects the one-argument overload, whose own test
    // then skips the completion.
    if (IsInterstitialAdAvailable())
        ShowInterstitialAd(AdCompleted());
}

void VornApplicationImp::ShowInterstitialAdForTag(const std::string& tag, AdCompleted completed)
{
    if (!IsStandalone())
        return Base::ShowInterstitialAdForTag(tag, std::move(completed));
    if (completed)
        completed();
    Log::Info("ShowInterstitialAd:{0}", tag);
}

void VornApplicationImp::ShowInterstitialAdForTag(const std::string& tag)
{
    if (!IsStandalone())
        return Base::ShowInterstitialAdForTag(tag);
    if (IsInterstitialAdAvailableForTag(tag))
        ShowInterstitialAdForTag(tag, AdCompleted());
}

bool VornApplicationImp::IsInterstitialAdAvailable()
{
    if (!IsStandalone())
        return Base::IsInterstitialAdAvailable();
    // Disabled ads end the test before a coin is drawn, so the random sequence does not advance.
    // Each check is a new flip: draws of 4 and then 7 give true, then false.
    return !AdsDisable() && CoinFlip();
}

bool VornApplicationImp::IsInterstitialAdAvailableForTag(const std::string& tag)
{
    if (!IsStandalone())
        return Base::IsInterstitialAdAvailableForTag(tag);
    return !AdsDisable() && CoinFlip();
}

void VornApplicationImp::ShowIncentivizedAd(RewardCompleted completed, float maxWaitingtimeForRewards)
{
    if (!IsStandalone())
        return Base::ShowIncentivizedAd(std::move(completed), maxWaitingtimeForRewards);
    ShowIncentivizedAdForTag("Incentivized", std::move(completed), maxWaitingtimeForRewards);
}

void VornApplicationImp::ShowIncentivizedAd(RewardCompleted completed)
{
    if (!IsStandalone())
        return Base::ShowIncentivizedAd(std::move(completed));
    ShowIncentivizedAdForTag("Incentivized", std::move(completed), 2.0f);
}

void VornApplicationImp::ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed,
                                                  float maxWaitingtimeForRewards)
{
    if (!IsStandalone())
        return Base::ShowIncentivizedAdForTag(tag, std::move(completed), maxWaitingtimeForRewards);
    // Reports true even if IsIncentivizedAdAvailable() has just said false, since no flip is made
    // here. The maximum wait plays no part, as the reward comes within the call.
    if (completed)
        completed(true);
    Log::Info("ShowIncentivizedAd");
}

void VornApplicationImp::ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed)
{
    if (!IsStandalone())
        return Base::ShowIncentivizedAdForTag(tag, std::move(completed));
    ShowIncentivizedAdForTag(tag, std::move(completed), 2.0f);
}

bool VornApplicationImp::IsIncentivizedAdAvailable()
{
    // Unlike the interstitial check, this one leaves AdsDisable() out: rewarded ads can still be
    // offered on the desktop while ads are disabled.
    return IsStandalone() ? CoinFlip() : Base::IsIncentivizedAdAvailable();
}

bool VornApplicationImp::IsIncentivizedAdAvailableForTag(const std::string& tag)
{
    return IsStandalone() ? CoinFlip() : Base::IsIncentivizedAdAvailableForTag(tag);
}

void VornApplicationImp::SendEmail(const std::string& subject, const std::string& recipients,
                                   const std::string& emailBody)
{
    if (!IsStandalone())
        return Base::SendEmail(subject, recipients, emailBody);
    Log::Info("SendEmail: subject:{0}  recipients:{1} emailBody:{2}", subject, recipients, emailBody);
}

void VornApplicationImp::QuitApp()
{
    if (!IsStandalone())
        return Base::QuitApp();
    // The process goes on running, so code after a QuitApp() call is still reached on the desktop.
    Log::Info("QuitApp");
}

void VornApplicationImp::RateByUrl()
{
    if (!IsStandalone())
        return Base::RateByUrl();
    Log::Info("RateByUrl");
}

void VornApplicationImp::RateInGame()
{
    if (!IsStandalone())
        return Base::RateInGame();
    Log::Info("RateInGame");
}

bool VornApplicationImp::CanRateInGame() { return IsStandalone() ? false : Base::CanRateInGame(); }

void VornApplicationImp::TapticImpact(TapticImpactType type)
{
    if (!IsStandalone())
        return Base::TapticImpact(type);
    // No haptic motor on the desktop: the pulse is logged instead, as the
    // phone would give it (only while the haptics switch is on).
    if (IsTapticImpactOpened())
        Log::Info("Haptic: {0}", type == TapticImpactType::Light    ? "light"
                                 : type == TapticImpactType::Medium ? "medium"
                                                                    : "heavy");
}

void VornApplicationImp::Share(const std::string* text, const std::string& imagePath)
{
    if (!IsStandalone())
        return Base::Share(text, imagePath);
    // A null text is logged as empty instead of being dereferenced: null with "a.png" gives " -
    // a.png".
    Log::Info("{0} -  {1}", text ? *text : std::string(), imagePath);
}

void VornApplicationImp::SyncNetIapProducts()
{
    if (!IsStandalone())
        Base::SyncNetIapProducts();
}

void VornApplicationImp::IapBuy(const std::string& productIdentifier, IapCallback callback)
{
    if (!IsStandalone())
        return Base::IapBuy(productIdentifier, std::move(callback));
    // Without a callback the purchase is dropped before anything is written, so the product gets
    // no mark.
    if (!callback)
        return;
    Log::Info("Purchase of {0} simulated: granted at once, nothing is charged", productIdentifier);
    // The product identifier itself is the key, so it must not clash with another preference's
    // name. The mark is set and saved before the callback runs, so a callback that reads it finds
    // 1.
    engine::Preferences::Instance().SetInt(productIdentifier, 1);
    engine::Preferences::Instance().Save();
    callback(true, productIdentifier, std::string());
}

void VornApplicationImp::IapRestore(RestoreCallback callback)
{
    if (!IsStandalone())
        return Base::IapRestore(std::move(callback));
    // Both arguments arrive null, so a callback must test them before reading either one.
    if (callback)
        callback(nullptr, nullptr);
}

bool VornApplicationImp::IapCanBuy() { return IsStandalone() ? true : Base::IapCanBuy(); }

void VornApplicationImp::AnalyticsCustomSingleParam(const std::string& eventName, const Json& parameter)
{
    if (!IsStandalone())
        return Base::AnalyticsCustomSingleParam(eventName, parameter);
    Log::Info("通用统计:{0}", eventName);
}

void VornApplicationImp::AnalyticsCustom(const std::string& eventName, const AnalyticsParams* parameters)
{
    if (!IsStandalone())
        return Base::AnalyticsCustom(eventName, parameters);
    Log::Info("通用统计:{0}", eventName);
}

void VornApplicationImp::AnalyticsCustom(const std::string& eventName, const std::string& key, const Json& value)
{
    if (!IsStandalone())
        return Base::AnalyticsCustom(eventName, key, value);
    Log::Info("通用统计:{0}", eventName);
}

void VornApplicationImp::AnalyticsCustom(const std::string& eventName)
{
    if (!IsStandalone())
        return Base::AnalyticsCustom(eventName);
    Log::Info("通用统计:{0}", eventName);
}

void VornApplicationImp::InitOmbrelAdConfigWithGameAccountId(const std::string& gameAccountId, bool completeTask,
                                                             int isPaid, std::function<void()> callback)
{
    if (!IsStandalone())
        return Base::InitOmbrelAdConfigWithGameAccountId(gameAccountId, completeTask, isPaid, std::move(callback));
    Log::Info("InitOmbrelAdConfigWithGameAccountId:  gameAccountId:{0}  completeTask:{1}  isPaid:{2} ", gameAccountId,
              completeTask ? "True" : "False", isPaid);
}

std::map<std::string, std::string> VornApplicationImp::GetOmbrelAdConfigWithPlacementID(const std::string& placementID)
{
    if (!IsStandalone())
        return Base::GetOmbrelAdConfigWithPlacementID(placementID);
    // The map is empty for any placement, so callers have to cope with a missing key.
    return {};
}

void VornApplicationImp::RegisterLocalNotification()
{
    if (!IsStandalone())
        Base::RegisterLocalNotification();
}

void VornApplicationImp::AddLocalNotification(const std::string& notifiText, float waitSecond)
{
    if (!IsStandalone())
        Base::AddLocalNotification(notifiText, waitSecond);
}

void VornApplicationImp::ClearAllLocalNotifications()
{
    if (!IsStandalone())
        Base::ClearAllLocalNotifications();
}

// The standalone side keeps the facade's own leaderboard and login operations.
bool VornApplicationImp::leaderboardSupported()
{
    return IsStandalone() ? VornApplication::leaderboardSupported() : Base::leaderboardSupported();
}

// There is no branch because the Android back-end declares no LoginLeaderboard() of its own; both
// choices use the facade's.
void VornApplicationImp::LoginLeaderboard() { VornApplication::LoginLeaderboard(); }

void VornApplicationImp::ReportScoreToLeaderboard(int64_t score, const std::string& boardId)
{
    if (IsStandalone())
        VornApplication::ReportScoreToLeaderboard(score, boardId);
    else
        Base::ReportScoreToLeaderboard(score, boardId);
}

bool VornApplicationImp::ShowLeaderboard()
{
    return IsStandalone() ? VornApplication::ShowLeaderboard() : Base::ShowLeaderboard();
}

// Code that branches on the channel takes its ios_appstore path in desktop runs.
Channel VornApplicationImp::channel() { return IsStandalone() ? Channel::ios_appstore : Base::channel(); }
std::string VornApplicationImp::udid() { return IsStandalone() ? std::string("udid") : Base::udid(); }

void VornApplicationImp::Login()
{
    if (IsStandalone())
        VornApplication::Login();
    else
        Base::Login();
}

bool VornApplicationImp::FacebookHasAuthorized() { return IsStandalone() ? false : Base::FacebookHasAuthorized(); }
std::string VornApplicationImp::FacebookUserId() { return IsStandalone() ? std::string("none") : Base::FacebookUserId(); }

void VornApplicationImp::FacebookLogin(FacebookCallback callback)
{
    if (!IsStandalone())
        return Base::FacebookLogin(std::move(callback));
    // Login fails at once on the desktop, with the same "none" that FacebookUserId() returns; the
    // caller hears of it before this method returns.
    if (callback)
        callback(false, "none");
}

void VornApplicationImp::FacebookLogout()
{
    if (!IsStandalone())
        Base::FacebookLogout();
}
