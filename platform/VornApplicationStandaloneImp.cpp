/*
 * Answers facade calls on the desktop without a native layer: operations write a log line, run the
 * caller's callback before returning, or both, so no request stays pending between calls. Shorter
 * overloads fill in a default tag or wait and pass on to the fuller ones. A purchase also leaves a
 * mark in Preferences. The coin behind CoinFlip() is shared by the whole process.
 */
#include "platform/VornApplicationStandaloneImp.h"

#include <random>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/store/Preferences.h"

using engine::Log;

namespace
{

std::function<int()> gCoinSource;

int DefaultCoin()
{
    // Seeded once, on the first flip that finds no source set; later draws continue the sequence,
    // so under a fixed seed the order of the flips decides their results.
    static std::mt19937_64 rng(engine::Settings::Current().seed.value_or(std::random_device{}()));
    return static_cast<int>(rng() & 1u);
}

constexpr float kDefaultRewardWait = 2.0f;

} // namespace

void VornApplicationStandaloneImp::SetCoinSource(std::function<int()> source)
{
    gCoinSource = std::move(source);
}

bool VornApplicationStandaloneImp::CoinFlip()
{
    // Zero means true. With the default coin the lowest bit decides: a draw of 6 gives 0 and so
    // true, a draw of 7 gives 1 and so false.
    return (gCoinSource ? gCoinSource() : DefaultCoin()) == 0;
}

void VornApplicationStandaloneImp::Awake()
{
    Log::Info("Platform: standalone back-end; ads complete at once and purchases are simulated (nothing is "
              "charged)");
    VornApplication::Awake();
}

void VornApplicationStandaloneImp::ManuallyInitializeAds(AdsType adsType)
{
    Log::Info("手动初始化广告: {0}", AdsTypeName(adsType));
}

void VornApplicationStandaloneImp::ShowBanner(bool, const std::string&)
{
    if (!AdsDisable())
        Log::Info("ShowBanner");
}

void VornApplicationStandaloneImp::ShowBanner(bool isTop)
{
    ShowBanner(isTop, std::string("banner"));
}

void VornApplicationStandaloneImp::HideBanner()
{
    Log::Info("HideBanner");
}

// The completions run inside the call, before the log line: callers that go
// on after an ad go on at once.

void VornApplicationStandaloneImp::ShowInterstitialAd(AdCompleted completed)
{
    if (completed)
        completed();
    Log::Info("ShowInterstitialAd");
}

void VornApplicationStandaloneImp::ShowInterstitialAd()
{
    // Only the forms without a completion ask about availability; a caller that passes one gets it
    // called in any case.
    if (IsInterstitialAdAvailable())
        ShowInterstitialAd(AdCompleted());
}

void VornApplicationStandaloneImp::ShowInterstitialAdForTag(const std::string& tag, AdCompleted completed)
{
    if (completed)
        completed();
    Log::Info("ShowInterstitialAd:{0}", tag);
}

void VornApplicationStandaloneImp::ShowInterstitialAdForTag(const std::string& tag)
{
    if (IsInterstitialAdAvailableForTag(tag))
        ShowInterstitialAdForTag(tag, AdCompleted());
}

void VornApplicationStandaloneImp::ShowIncentivizedAd(RewardCompleted completed,
                                                      float maxWaitingtimeForRewards)
{
    // This call is virtual, so a derived class that overrides the tagged method changes the
    // untagged one too.
    ShowIncentivizedAdForTag("Incentivized", std::move(completed), maxWaitingtimeForRewards);
}

void VornApplicationStandaloneImp::ShowIncentivizedAd(RewardCompleted completed)
{
    ShowIncentivizedAdForTag("Incentivized", std::move(completed), kDefaultRewardWait);
}

void VornApplicationStandaloneImp::ShowIncentivizedAdForTag(const std::string&, RewardCompleted completed,
                                                            float)
{
    // The reward is reported without waiting, which is why the wait parameter has no name here.
    // Success is the one outcome a caller sees.
    if (completed)
        completed(true);
    Log::Info("ShowIncentivizedAd");
}

void VornApplicationStandaloneImp::ShowIncentivizedAdForTag(const std::string& tag, RewardCompleted completed)
{
    ShowIncentivizedAdForTag(tag, std::move(completed), kDefaultRewardWait);
}

void VornApplicationStandaloneImp::SendEmail(const std::string& subject, const std::string& recipients,
                                             const std::string& emailBody)
{
    Log::Info("SendEmail: subject:{0}  recipients:{1} emailBody:{2}", subject, recipients, emailBody);
}

void VornApplicationStandaloneImp::QuitApp()
{
    // Control returns to the caller, which must be ready to go on running.
    Log::Info("QuitApp");
}

void VornApplicationStandaloneImp::RateByUrl()
{
    Log::Info("RateByUrl");
}

void VornApplicationStandaloneImp::RateInGame()
{
    Log::Info("RateInGame");
}

void VornApplicationStandaloneImp::Share(const std::string* text, const std::string& imagePath)
{
    // The null test comes first because text is a pointer: null is logged as an empty string.
    Log::Info("{0} -  {1}", text ? *text : std::string(), imagePath);
}

void VornApplicationStandaloneImp::TapticImpact(TapticImpactType type)
{
    // No haptic motor on the desktop: the pulse is logged instead, as the
    // phone would give it (only while the haptics switch is on).
    if (IsTapticImpactOpened())
        Log::Info("Haptic: {0}", type == TapticImpactType::Light    ? "light"
                                 : type == TapticImpactType::Medium ? "medium"
                                                                    : "heavy");
}

void VornApplicationStandaloneImp::IapBuy(const std::string& productIdentifier, IapCallback callback)
{
    // The return comes before the transaction is opened, so a call without a callback writes
    // nothing.
    if (!callback)
        return;
    Log::Info("Purchase of {0} simulated: granted at once, nothing is charged", productIdentifier);
    // The product's mark and what the purchase grants are kept together.
    engine::Preferences::Transaction grant;
    // The transaction object lives until the function ends, so it spans this write, the Save() and
    // whatever the callback stores. Running the callback outside that scope would part the grant
    // from the mark.
    engine::Preferences::Instance().SetInt(productIdentifier, 1);
    engine::Preferences::Instance().Save();
    callback(true, productIdentifier, std::string());
}

void VornApplicationStandaloneImp::IapRestore(RestoreCallback callback)
{
    // Nothing is looked up: the callback gets null for both arguments and has to accept that.
    if (callback)
        callback(nullptr, nullptr);
}

void VornApplicationStandaloneImp::AnalyticsCustomSingleParam(const std::string& eventName, const Json&)
{
    Log::Info("通用统计:{0}", eventName);
}

void VornApplicationStandaloneImp::AnalyticsCustom(const std::string& eventName, const AnalyticsParams*)
{
    Log::Info("通用统计:{0}", eventName);
}

void VornApplicationStandaloneImp::AnalyticsCustom(const std::string& eventName, const std::string&,
                                                   const Json&)
{
    Log::Info("通用统计:{0}", eventName);
}

void VornApplicationStandaloneImp::AnalyticsCustom(const std::string& eventName)
{
    Log::Info("通用统计:{0}", eventName);
}

void VornApplicationStandaloneImp::InitOmbrelAdConfigWithGameAccountId(const std::string& gameAccountId,
                                                                       bool completeTask, int isPaid,
                                                                       std::function<void()>)
{
    Log::Info("InitOmbrelAdConfigWithGameAccountId:  gameAccountId:{0}  completeTask:{1}  isPaid:{2} ",
              gameAccountId, completeTask ? "True" : "False", isPaid);
}

void VornApplicationStandaloneImp::FacebookLogin(FacebookCallback callback)
{
    // The failure is reported within the call, so a caller must set up its own state before asking
    // for a login.
    if (callback)
        callback(false, "none");
}
