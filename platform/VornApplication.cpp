/*
 * Joins the game to its native platform layer: callback messages turn into state changes,
 * preference writes and events. It also fetches remote parameters, with a growing wait after each
 * failure, and builds the product catalogue from a packaged file or a cached copy that pushed
 * entries refresh. One live instance is reached through Current; Awake registers it and starts the
 * fetch, OnDestroy cancels pending work. Two dirty flags tie the catalogue together: a push sets
 * them, and the next read rebuilds the list first, then the map that points into it.
 */
#include "platform/VornApplication.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <random>
#include <system_error>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/DelayedCalls.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Resources.h"
#include "engine/core/Text.h"
#include "engine/net/WebRequests.h"
#include "engine/render/RenderDevice.h"
#include "engine/store/Preferences.h"
#include "framework/ConfigManager.h"
#include "framework/CustomButton.h"
#include "framework/VornUtils.h"
#include "framework/WaittingDialog.h"
#include "platform/AdsControlSchema.h"
#include "platform/NativeMessageDispatcher.h"

using engine::Log;
using engine::Preferences;

namespace
{

// The live instance. Awake sets it; OnDestroy and the destructor clear it only if it still points
// at themselves, so the end of an old object cannot erase its successor.
VornApplication* gCurrent = nullptr;
std::function<VornApplication*()> gFactory;
// True while gFactory runs, so a Current() call made during creation returns null instead of
// starting the factory again.
bool gInFactory = false;
std::string gRemoteBaseUrl;
std::string gApplicationId = "com.vorngame.brekka";

// Stands between product id and receipt in a restore message. Its length is the 3 that
// callback_restoreTransaction skips, so the two change together.
constexpr const char* kSeparator = "#%#";

// Seconds from `now` to the local moment day + dayOffset at hour:00, whole seconds.
long long SecondsUntil(const std::tm& now, int dayOffset, int hour)
{
    // mktime normalises the fields, so a day past the end of the month rolls over: January 31 with
    // dayOffset 1 is February 1. A tm_isdst of -1 lets it work out daylight saving for each moment
    // by itself, so the target hour stays the local hour across a clock change. The result is
    // negative when the moment has already passed.
    std::tm a = now;
    std::tm b = now;
    b.tm_mday += dayOffset;
    b.tm_hour = hour;
    b.tm_min = 0;
    b.tm_sec = 0;
    a.tm_isdst = -1;
    b.tm_isdst = -1;
    return static_cast<long long>(std::difftime(std::mktime(&b), std::mktime(&a)));
}

} // namespace

// --- enumerations ---------------------------------------------------------

const char* AdsTypeName(AdsType type)
{
    switch (type)
    {
    case AdsType::VORN_HEYZAP_ADS: return "VORN_HEYZAP_ADS";
    case AdsType::VORN_QORVEX_ADS: return "VORN_QORVEX_ADS";
    case AdsType::VORN_IRONSOURCE_ADS: return "VORN_IRONSOURCE_ADS";
    case AdsType::VORN_BYTEDANCEUNION_ADS: return "VORN_BYTEDANCEUNION_ADS";
    case AdsType::VORN_DROVANE_ADS: return "VORN_DROVANE_ADS";
    }
    // Reached only by a value outside the listed enumerators. Without a default label, compilers
    // can warn when a new enumerator is not handled.
    return "";
}

// These names are also the folder names under ChannelProfile in the packaged assets and the texts
// ParseChannel accepts, so renaming one affects both.
const char* ChannelName(Channel channel)
{
    switch (channel)
    {
    case Channel::none: return "none";
    case Channel::ios_appstore: return "ios_appstore";
    case Channel::ios_ombrel: return "ios_ombrel";
    case Channel::android_googleplay: return "android_googleplay";
    case Channel::android_tasnik: return "android_tasnik";
    case Channel::android_ombrel: return "android_ombrel";
    case Channel::android_pure: return "android_pure";
    }
    return "none";
}

Channel ParseChannel(const std::string& name)
{
    // Walks the enumerators by number, which relies on values that run up from 0 and on
    // android_pure being the last; a channel added behind it would not be found. Case does not
    // matter, and unknown text gives Channel::none.
    for (int i = 0; i <= static_cast<int>(Channel::android_pure); ++i)
        if (engine::EqualsIgnoreCase(name, ChannelName(static_cast<Channel>(i))))
            return static_cast<Channel>(i);
    return Channel::none;
}

// --- instance, hooks, settings ---------------------------------------------

VornApplication::~VornApplication()
{
    if (gCurrent == this)
        gCurrent = nullptr;
}

VornApplication* VornApplication::Current()
{
    if (!gCurrent && gFactory && !gInFactory)
    {
        gInFactory = true;
        VornApplication* made = gFactory();
        gInFactory = false;
        // Awake may already have set gCurrent inside the factory; the returned pointer counts only
        // if it has not. If that is null too, the next call tries the factory again.
        if (!gCurrent)
            gCurrent = made;
    }
    return gCurrent;
}

void VornApplication::SetFactory(std::function<VornApplication*()> factory) { gFactory = std::move(factory); }

// The table is created on first use, so it is ready whatever the order of static initialisation.
// It is handed out by reference and entries can be replaced or emptied, which is why the callers
// here test a hook before running it.
VornApplication::Hooks& VornApplication::GetHooks()
{
    static Hooks hooks{
        nullptr,
        nullptr,
        [] { WaittingDialog::Show(); },
        [] { WaittingDialog::Hide(); },
        [] { engine::Engine::Instance().RequestQuit(); },
    };
    return hooks;
}

void VornApplication::SetRemoteConfigBaseUrl(std::string url) { gRemoteBaseUrl = std::move(url); }
const std::string& VornApplication::RemoteConfigBaseUrl() { return gRemoteBaseUrl; }
void VornApplication::SetApplicationIdentifier(std::string id) { gApplicationId = std::move(id); }
const std::string& VornApplication::ApplicationIdentifier() { return gApplicationId; }

void VornApplication::ShowWaitingDialog()
{
    if (GetHooks().showWaitingDialog)
        GetHooks().showWaitingDialog();
}

void VornApplication::HideWaitingDialog()
{
    if (GetHooks().hideWaitingDialog)
        GetHooks().hideWaitingDialog();
}

// --- creation step ----------------------------------------------------------

void VornApplication::Awake()
{
    // Set first, so the hooks and requests started below can already reach this object through
    // Current().
    gCurrent = this;
    engine::GameObject* go = GetGameObject();
    go->SetName(kObjectName);
    // A preference never written reads as 1, so haptics are on until switched off.
    mIsTapticImpactOpened = Preferences::Instance().GetInt(kTapticKey, 1) == 1;
    if (GetHooks().attachMoreGameManager)
        GetHooks().attachMoreGameManager(go);
    if (GetHooks().attachSound2D)
        GetHooks().attachSound2D(go);
    // Ads and purchases are allowed until a reply turns them off. Set before the request, so that
    // nothing later in Awake overwrites what a reply decides.
    mCanIapByRemote = true;
    mCanAdsByRemote = true;
    // With no address set, this runs the whole failure path at once: a retry is scheduled and
    // onGetRemoteParamsFailed fires before Awake returns.
    DoRequestRemoteParams();
    SyncNetIapProducts();
    engine::DontDestroyOnLoad(go);

    NativeMessageDispatcher::InstallLoopHook();
    // The remote fetch completes inside the web service's poll.
    engine::Engine::Instance().AddHook(engine::LoopStage::EndOfFrame, "web-requests",
                                       [] { engine::WebRequests::Instance().Poll(); });
    // A button press gives its light haptic through the live facade.
    CustomButton::SetHapticHook([] {
        // Looked up at each press instead of capturing this, so the hook stays usable after this
        // object has been destroyed.
        if (VornApplication* app = Current())
            app->TapticImpact(TapticImpactType::Light);
    });
}

void VornApplication::OnDestroy()
{
    if (mRemoteRequest && !mRemoteRequest->IsDone())
        mRemoteRequest->Abort();
    // Drops the pending retry that ScheduleRemoteRetry registered under this object.
    engine::DelayedCalls::Instance().CancelInvoke(this);
    if (gCurrent == this)
        gCurrent = nullptr;
}

// --- base operations ----------------------------------------------------------

void VornApplication::DisableAds()
{
    // The flag only records the choice; a banner already on screen needs the separate HideBanner.
    SetAdsDisable(true);
    HideBanner();
}

// There is no social service on this platform: nobody is ever authenticated.
bool VornApplication::leaderboardSupported() { return false; }
void VornApplication::LoginLeaderboard() {}
void VornApplication::ReportScoreToLeaderboard(int64_t, const std::string&) {}
bool VornApplication::ShowLeaderboard() { return false; }
void VornApplication::Login() {}

// --- non-virtual members --------------------------------------------------------

bool VornApplication::AdsDisable() const { return Preferences::Instance().GetInt(kAdsDisableKey, 0) != 0; }

void VornApplication::SetAdsDisable(bool disable)
{
    // Saved at once, so the choice does not depend on a later Save.
    Preferences::Instance().SetInt(kAdsDisableKey, disable ? 1 : 0);
    Preferences::Instance().Save();
}

void VornApplication::SetIsTapticImpactOpened(bool open)
{
    // Preference and member must change together: Awake reads the preference only once, so writing
    // just one would let them differ until the next start.
    Preferences::Instance().SetInt(kTapticKey, open ? 1 : 0);
    mIsTapticImpactOpened = open;
}

std::filesystem::path VornApplication::EngineAnalyticsFilePath()
{
    return engine::Paths::UserDataDir() / "analytics.jsonl";
}

// Appends one JSON object per line, such as {"event":"start","params":{}}. Parameters that are not
// an object are replaced by an empty one. If the file cannot be opened, the event is dropped
// without a log entry.
void VornApplication::EngineAnalyticsCustom(const std::string& eventName, const AnalyticsParams& parameters)
{
    Json line = Json::object();
    line["event"] = eventName;
    line["params"] = parameters.is_object() ? parameters : Json::object();
    std::ofstream out(EngineAnalyticsFilePath(), std::ios::app | std::ios::binary);
    if (out)
        out << line.dump() << '\n';
}

void VornApplication::EngineAnalyticsCustom(const std::string& eventName, const std::string& key, const Json& value)
{
    AnalyticsParams p = AnalyticsParams::object();
    p[key] = value;
    EngineAnalyticsCustom(eventName, p);
}

void VornApplication::EngineAnalyticsCustom(const std::string& eventName)
{
    EngineAnalyticsCustom(eventName, AnalyticsParams::object());
}

void VornApplication::Share(const std::string* text, const ShareImage& image)
{
    const std::filesystem::path path = engine::Paths::PersistentDataPath() / "temp_share_image.png";
    std::error_code ec;
    // The image of an earlier share goes first, so a failed save leaves no old picture under this
    // name. A file that does not exist is the normal case, so ec is not examined.
    std::filesystem::remove(path, ec);
    if (!engine::SaveRgbaPng(path.string(), image.rgba, image.width, image.height))
    {
        Log::Error("Cannot write the image to share at {0}", path.string());
        return;
    }
    Share(text, path.string());
}

bool VornApplication::IapHasPurchased(const std::string& productIdentifier) const
{
    // The product id itself is the preference key; the completed and restored transaction
    // callbacks write the 1 tested here.
    return Preferences::Instance().GetInt(productIdentifier, 0) == 1;
}

std::string VornApplication::getRandomString(const std::string& str)
{
    std::vector<std::string> pieces = engine::Split(str, "|||");
    // An empty list has to leave here, since pieces.size() - 1 below would wrap round to the
    // largest size_t.
    if (pieces.empty())
        return std::string();
    // Seeded once, on the first call that gets this far; later picks continue the same sequence.
    static std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    return pieces[pick(rng)];
}

void VornApplication::AddCommonLocalNotifications(const std::string& morrowMsg, const std::string& day357Msg,
                                                  const std::string& day468Msg)
{
    // The clock is read once and passed on, so all seven notifications are counted from the same
    // moment.
    std::time_t t = std::time(nullptr);
    std::tm now{};
    localtime_r(&t, &now);
    AddCommonLocalNotificationsAt(now, morrowMsg, day357Msg, day468Msg);
}

void VornApplication::AddCommonLocalNotificationsAt(std::tm now, const std::string& morrowMsg,
                                                    const std::string& day357Msg, const std::string& day468Msg)
{
    const int h = now.tm_hour;
    // Before 06:00 the night still counts as part of the previous day, so each target day below
    // moves one day closer.
    const bool early = h < 6;
    // From 06:00 to 22:59 the first message comes exactly one day later. At 02:00 it comes at
    // 22:00 the same day, 72000 s away; at 23:30 at 22:00 the next day, 81000 s away (both without
    // a clock change).
    long long first = 86400;
    if (early)
        first = SecondsUntil(now, 0, 22);
    else if (h >= 23)
        first = SecondsUntil(now, 1, 22);
    AddLocalNotification(getRandomString(morrowMsg), static_cast<float>(first));
    // Noon messages fall 2, 4 and 6 days ahead, or 1, 3 and 5 when early. At 10:00 the first is
    // two days and two hours away, 180000 s. Each one draws its own random text.
    for (int d : {2, 4, 6})
        AddLocalNotification(getRandomString(day357Msg), static_cast<float>(SecondsUntil(now, early ? d - 1 : d, 12)));
    // The 18:00 messages use the days in between, 3, 5 and 7, or 2, 4 and 6 when early, so the two
    // sets never share a day.
    for (int d : {3, 5, 7})
        AddLocalNotification(getRandomString(day468Msg), static_cast<float>(SecondsUntil(now, early ? d - 1 : d, 18)));
}

// Null becomes empty text, a string loses its JSON quotes and a boolean reads True or False.
// Integers, arrays and objects reach the last line and keep their JSON form.
std::string VornApplication::ValueText(const Json& value)
{
    if (value.is_null())
        return std::string();
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "True" : "False";
    if (value.is_number_float())
        return engine::FormatDecimal(value.get<double>());
    return value.dump();
}

// Joins keys and values with commas: level 3 and win true give "level,3,win,True". Parameters that
// are not an object give empty text.
std::string VornApplication::AnalyticsPairsText(const AnalyticsParams& parameters)
{
    std::string text;
    if (parameters.is_object())
        for (const auto& [key, value] : parameters.items())
            text += key + "," + ValueText(value) + ",";
    // The loop leaves one comma too many at the end. The test matters because pop_back on an empty
    // string is undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

// --- native callback messages ------------------------------------------------

void VornApplication::callback_bannerWasShowed(const std::string&)
{
    Log::Info("NAV-callback_bannerWasShowed");
    onBannerWasShowed.Invoke();
}

void VornApplication::callback_bannerWasClicked(const std::string&)
{
    Log::Info("NAV-callback_bannerWasClicked");
    onBannerWasClicked.Invoke();
}

void VornApplication::callback_didClickAdWithTag(const std::string&)
{
    Log::Info("NAV-callback_didClickAdWithTag");
    onADWasClicked.Invoke();
}

void VornApplication::callback_didShowAdWithTag(const std::string&)
{
    Log::Info("NAV-callback_didShowAdWithTag");
    // Cleared at each showing, so a reward from an earlier ad cannot count for this one.
    mHasGettedADRewards = false;
    // The game is silent while the ad is up; callback_didHideAdWithTag turns the sound on again.
    // Without an audio system the event still fires.
    if (engine::AudioSystem* audio = engine::AudioSystem::Current())
        audio->SetListenerVolume(0.0f);
    onDidShowAd.Invoke();
}

void VornApplication::callback_didHideAdWithTag(const std::string&)
{
    Log::Info("NAV-callback_didHideAdWithTag");
    // The volume goes to full, not to a remembered level. mHasGettedADRewards is left as it is, so
    // during onDidHideAd it still tells whether a reward came.
    if (engine::AudioSystem* audio = engine::AudioSystem::Current())
        audio->SetListenerVolume(1.0f);
    onDidHideAd.Invoke();
}

void VornApplication::callback_didCompleteAdWithTag(const std::string&)
{
    Log::Info("NAV-callback_didCompleteAdWithTag");
    // Set before the event, so a listener that checks the flag sees the reward.
    mHasGettedADRewards = true;
    onDidCompleteAdRewards.Invoke();
}

void VornApplication::callback_didFailToCompleteAdWithTag(const std::string&)
{
    Log::Info("NAV-callback_didFailToCompleteAdWithTag");
    mHasGettedADRewards = false;
    onDidCompleteAdRewardsFailed.Invoke();
}

void VornApplication::callback_restoreFailed(const std::string&)
{
    Log::Info("NAV-callback_restoreFailed");
    onIapRestoreFailed.Invoke();
}

void VornApplication::callback_restoreFinished(const std::string&)
{
    Log::Info("NAV-callback_restoreFinished");
    onIapRestoreFinished.Invoke();
}

void VornApplication::callback_restoreTransaction(const std::string& arg)
{
    const size_t cut = arg.find(kSeparator);
    // "gems#%#R-1" gives the id "gems" and the receipt "R-1". Without a separator cut is npos,
    // substr takes the whole text as the id and the receipt stays empty.
    const std::string productId = arg.substr(0, cut);
    const std::string receipt = cut == std::string::npos ? std::string() : arg.substr(cut + 3);
    Log::Info("NAV-callback_restoreTransaction:{0}", productId);
    // The id names a preference key: only the catalogue's own ids may be written.
    const auto& map = IapProdcutsMap();
    if (map.find(productId) == map.end())
    {
        Log::Warning("Restored product \"{0}\" is not in the catalogue; ignored", productId);
        return;
    }
    // Lives until the function returns, so preferences written by onIapRestored listeners fall
    // into the same transaction as the mark. The event therefore has to fire inside this scope.
    Preferences::Transaction grant;
    Preferences::Instance().SetInt(productId, 1);
    Preferences::Instance().Save();
    onIapRestored.Invoke(productId, receipt);
}

void VornApplication::callback_completeTransaction(const std::string& receipt)
{
    Log::Info("NAV-callback_completeTransaction: [{0}]", mLastIapProductIdentifier);
    // The message carries only a receipt. The product it belongs to is known from
    // mLastIapProductIdentifier alone, so without that there is nothing to mark.
    if (mLastIapProductIdentifier.empty())
    {
        Log::Warning("A completed transaction arrived with no purchase in progress; nothing marked");
        return;
    }
    // The product's mark and what the purchase grants are kept together.
    Preferences::Transaction grant;
    Preferences::Instance().SetInt(mLastIapProductIdentifier, 1);
    Preferences::Instance().Save();
    // Copied, so the id passed to the listeners stays the same even if one of them changes the
    // member during the event.
    const std::string id = mLastIapProductIdentifier;
    onIapPurchased.Invoke(true, id, receipt);
}

void VornApplication::callback_failedTransaction(const std::string&)
{
    Log::Info("NAV-callback_failedTransaction");
    if (mLastIapProductIdentifier.empty())
    {
        Log::Warning("A failed transaction arrived with no purchase in progress");
        return;
    }
    // No preference is touched here: a mark from an earlier purchase of the same product stays.
    const std::string id = mLastIapProductIdentifier;
    onIapPurchased.Invoke(false, id, std::string());
}

void VornApplication::callback_updateProductIdentifiers(const std::string& json)
{
    Log::Info("NAV-callback_updateProductIdentifiers =>{0}", json);
    // The packaged catalogue decides which products exist, so without one for this channel there
    // is nothing to merge into.
    std::optional<std::string> local = localIapProductInfoJson();
    if (!local)
    {
        Log::Warning("Pushed catalogue ignored: the channel {0} has no packaged catalogue", ChannelName(channel()));
        return;
    }
    engine::JsonRead<Json> pushed = engine::ReadJson<Json>(engine::StripBom(json), engine::kJsonReplyLimits);
    engine::JsonRead<Json> merged =
        engine::ReadJson<Json>(engine::StripBom(*local), engine::kJsonReplyLimits);
    if (!pushed || !merged || !pushed.value->is_object() || !merged.value->is_object())
    {
        Log::Warning("Pushed catalogue ignored: it cannot be parsed as an object{0}",
                     pushed.error.empty() ? std::string() : " (" + pushed.error + ")");
        return;
    }
    // Starts from the packaged entries, not from the cache, and takes over only keys they have.
    // Packaged a and b with pushed b and c give the packaged a and the pushed b; c is dropped. An
    // entry from an earlier push is lost unless it is sent again.
    for (auto& [key, value] : merged.value->items())
    {
        auto it = pushed.value->find(key);
        if (it != pushed.value->end())
            value = *it;
    }
    // If the write fails, the flags stay as they are and the current list remains in use.
    if (!WriteCachedCatalogue(merged.value->dump()))
        return;
    // Both flags are set before the event, so a listener that asks for the products triggers the
    // rebuild and sees the new entries.
    mIapProdcutDirty = true;
    mIapProdcutMapDirty = true;
    onIapProductUpdated.Invoke();
}

void VornApplication::callback_completeFacebookLogin(const std::string& userId)
{
    Log::Info("NAV-callback_completeFacebookLogin");
    onFacebookLogin.Invoke(true, userId);
}

void VornApplication::callback_failedFacebookLogin(const std::string&)
{
    Log::Info("NAV-callback_failedFacebookLogin");
    onFacebookLogin.Invoke(false, std::string());
}

void VornApplication::callback_fullscreenVideoAdDidClickSkip(const std::string&) {}

// --- remote parameters -------------------------------------------------------

void VornApplication::RequestRemoteParams()
{
    // Each new attempt, a scheduled retry included, starts with both switches allowed; a "no" from
    // an earlier reply holds again only when a new reply repeats it.
    mCanIapByRemote = true;
    mCanAdsByRemote = true;
    DoRequestRemoteParams();
}

void VornApplication::DoRequestRemoteParams()
{
    // A missing address is treated as a failed fetch, so the retries go on and an address set
    // later is picked up by the next one.
    if (gRemoteBaseUrl.empty())
    {
        // ScheduleRemoteRetry doubles this value, so later attempts no longer meet 2 and the
        // notice is not repeated.
        if (mNextRequestRemoteParamsTime == 2)
            Log::Info("No remote-configuration address is set: the game plays offline with its packaged settings");
        OnRemoteFailure("no remote-configuration address is set");
        return;
    }
    // Trailing slashes are cut, so the path added below begins with exactly one.
    std::string base = gRemoteBaseUrl;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    // The time in the query makes the address change between attempts, which keeps caches on the
    // way from answering with an old copy.
    const std::string url =
        base + "/RemoteConfiguration/" + gApplicationId + ".config?" + engine::CompactTimeTextNow();
    // One fetch at a time: an unfinished one is given up before its handle is replaced.
    if (mRemoteRequest && !mRemoteRequest->IsDone())
        mRemoteRequest->Abort();
    engine::WebRequestOptions options;
    options.url = url;
    // The download is bounded by the same size that the parser accepts in OnRemoteReply.
    options.maxBodyBytes = engine::kJsonReplyLimits.maxBytes;
    mRemoteRequest = engine::WebRequests::Instance().Send(std::move(options));
    // The handler runs later, from the web service's poll, and checks this watch before it touches
    // the object.
    engine::Watch alive = GetWatch();
    mRemoteRequest->OnCompleted([this, alive](engine::WebRequest& r) {
        if (!alive.Alive())
            return;
        // A reply over the size limit would come back the same: it is an
        // unusable reply, not a transfer to retry.
        if (r.Succeeded() || r.WasTooLarge())
            OnRemoteReply(r);
        else
            OnRemoteFailure(r.Error());
    });
}

void VornApplication::OnRemoteReply(engine::WebRequest& request)
{
    Log::Info("沃恩云参数获取成功");
    // Whatever makes the reply unusable is thrown to the one handler below. That path schedules no
    // retry; only a failed transfer does.
    try
    {
        if (request.WasTooLarge())
            throw std::runtime_error(request.Error());
        Json doc = engine::ParseJson<Json>(engine::StripBom(request.Text()), engine::kJsonReplyLimits);
        if (!doc.is_object())
            throw std::runtime_error("the reply is not a JSON object");
        mRemoteJsonData = std::move(doc);
        std::string reason;
        // An incomplete document is still kept and serves the GetRemote getters; only
        // GetRemoteOriginalJsonData holds it back.
        mRemoteAdoptable = AdsControlSchema::IsComplete(*mRemoteJsonData, reason);
        if (!mRemoteAdoptable)
            Log::Warning("Remote parameters do not replace the packaged ad-control document: {0}", reason);
        // A key that is absent or not a boolean counts as allowed. The switches are updated before
        // the event, so listeners see the new values.
        mCanAdsByRemote = GetRemoteBool("ads", true);
        mCanIapByRemote = GetRemoteBool("iap", true);
        onGetRemoteParamsCompleted.Invoke();
    }
    catch (const std::exception& e)
    {
        Log::Error("沃恩云参数 json解析错误:{0}", e.what());
        // From here on the getters return their defaults, even for keys that an earlier good reply
        // had supplied.
        mRemoteJsonData.reset();
        mRemoteAdoptable = false;
        onGetRemoteParamsError.Invoke();
    }
    // Runs after success and failure alike. Once the data has been dropped the default true
    // applies, so only a usable reply that says game_run is false makes the game quit.
    if (!GetRemoteBool("game_run", true))
    {
        if (GetHooks().quitApplication)
            GetHooks().quitApplication();
        Log::Error("{0}", std::string(52, '#'));
    }
}

void VornApplication::OnRemoteFailure(const std::string& error)
{
    if (gRemoteBaseUrl.empty())
    {
        // Offline play is the normal case without an address: keep it quiet.
        Log::Debug("[{0}] 沃恩云参数获取失败 {1}s 后重新获取", gApplicationId, mNextRequestRemoteParamsTime);
    }
    else
    {
        Log::Warning("[{0}] 沃恩云参数获取失败 {1}s 后重新获取", gApplicationId, mNextRequestRemoteParamsTime);
        Log::Debug("Remote parameters: {0}", error);
    }
    // Has to follow the log lines: they name the wait for this retry, and this call doubles the
    // value for the one after.
    ScheduleRemoteRetry();
    onGetRemoteParamsFailed.Invoke();
}

void VornApplication::ScheduleRemoteRetry()
{
    // Registered under this, which is what lets OnDestroy cancel it. The current wait is used
    // first and doubled afterwards: 2 s, then 4, then 8.
    engine::DelayedCalls::Instance().Invoke(this, GetWatch(), "RequestRemoteParams",
                                            static_cast<double>(mNextRequestRemoteParamsTime),
                                            [this] { RequestRemoteParams(); });
    // Doubling a value above half the maximum would overflow, which is undefined for signed
    // integers, so the wait stops at the maximum.
    if (mNextRequestRemoteParamsTime > std::numeric_limits<int64_t>::max() / 2)
        mNextRequestRemoteParamsTime = std::numeric_limits<int64_t>::max();
    else
        mNextRequestRemoteParamsTime *= 2;
}

float VornApplication::GetRemoteFloat(const std::string& key, float defaultValue) const
{
    if (!mRemoteJsonData || mRemoteJsonData->empty())
        return defaultValue;
    auto it = mRemoteJsonData->find(key);
    // Only a JSON float counts: 3.0 is read, while the whole number 3 gives the default.
    if (it == mRemoteJsonData->end() || !it->is_number_float())
        return defaultValue;
    return static_cast<float>(it->get<double>());
}

bool VornApplication::GetRemoteBool(const std::string& key, bool defaultValue) const
{
    if (!mRemoteJsonData || mRemoteJsonData->empty())
        return defaultValue;
    auto it = mRemoteJsonData->find(key);
    // Strict as well: 1 or "true" in quotes is not a boolean and gives the default.
    if (it == mRemoteJsonData->end() || !it->is_boolean())
        return defaultValue;
    return it->get<bool>();
}

int VornApplication::GetRemoteInt(const std::string& key, int defaultValue) const
{
    if (!mRemoteJsonData || mRemoteJsonData->empty())
        return defaultValue;
    auto it = mRemoteJsonData->find(key);
    if (it == mRemoteJsonData->end())
        return defaultValue;
    // A value that JsonInt does not accept as an int ends in the default too.
    return engine::JsonInt(*it).value_or(defaultValue);
}

std::string VornApplication::GetRemoteString(const std::string& key, const std::string& defaultValue) const
{
    if (!mRemoteJsonData || mRemoteJsonData->empty())
        return defaultValue;
    auto it = mRemoteJsonData->find(key);
    // Numbers and booleans are not turned into text; they give the default.
    if (it == mRemoteJsonData->end() || !it->is_string())
        return defaultValue;
    return it->get<std::string>();
}

const VornApplication::Json* VornApplication::GetRemoteOriginalJsonData() const
{
    // Non-null only for a document that passed the schema check. The pointer leads into
    // mRemoteJsonData, which the next reply overwrites or resets, so callers must not keep it.
    return mRemoteJsonData && mRemoteAdoptable ? &*mRemoteJsonData : nullptr;
}

// --- product catalogue -----------------------------------------------------

std::filesystem::path VornApplication::ChannelProfilePath() const
{
    std::filesystem::path dir = engine::Paths::PersistentDataPath() / "ChannelProfile";
    std::error_code ec;
    // The error is not examined: if the folder cannot be made, reading finds no file and writing
    // reports its own failure.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::filesystem::path VornApplication::netIapProductInfoFilePath() const
{
    // The path does not contain the channel, unlike that of the packaged file. A cache left by a
    // channel with other products is weeded out by the key comparison in verifyNetIapProductInfo.
    return ChannelProfilePath() / "productInfo.json";
}

std::optional<std::string> VornApplication::localIapProductInfoJson()
{
    return VornUtils::ReadStreamingAssets(std::string("ChannelProfile/") + ChannelName(channel()) +
                                          "/productInfo.json");
}

std::optional<std::string> VornApplication::ReadCachedCatalogue() const
{
    std::error_code ec;
    const auto path = netIapProductInfoFilePath();
    // No cached file is the normal state before the first push and is not logged, unlike a file
    // that exists but cannot be read within the limit.
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::string error;
    std::optional<std::string> text = engine::ReadFileUpTo(path, engine::kJsonReplyLimits.maxBytes, error);
    if (!text)
    {
        Log::Warning("The cached product catalogue {0} is not used: {1}", path.string(), error);
        return std::nullopt;
    }
    // Takes off the byte-order mark that WriteCachedCatalogue puts in front.
    return std::string(engine::StripBom(*text));
}

bool VornApplication::WriteCachedCatalogue(const std::string& text) const
{
    // Through a temporary file and a rename, so a crash never leaves half a catalogue.
    const auto path = netIapProductInfoFilePath();
    auto temp = path;
    // Placed next to the target, so the rename stays within one file system.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << "\xEF\xBB\xBF" << text;
        // Flushing brings a write error such as a full disk to light before the stream is tested;
        // otherwise a cut file could replace a good one. The enclosing block closes the stream
        // before the rename.
        out.flush();
        if (!out)
        {
            Log::Error("Cannot write the product catalogue cache {0}", temp.string());
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec)
    {
        // Logged before the clean-up, because remove overwrites ec.
        Log::Error("Cannot replace the product catalogue cache {0}: {1}", path.string(), ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

void VornApplication::verifyNetIapProductInfo()
{
    std::error_code ec;
    const auto path = netIapProductInfoFilePath();
    if (!std::filesystem::exists(path, ec))
        return;
    // The cache is kept only if it has exactly the packaged keys. Values are not compared, since a
    // push is meant to change them.
    std::optional<std::string> cached = ReadCachedCatalogue();
    std::optional<std::string> local = localIapProductInfoJson();
    // Stays false when either file is unreadable or not an object, so a damaged cache is deleted
    // and the packaged catalogue takes over.
    bool keep = false;
    if (cached && local)
    {
        engine::JsonRead<Json> c = engine::ReadJson<Json>(*cached, engine::kJsonReplyLimits);
        engine::JsonRead<Json> l = engine::ReadJson<Json>(engine::StripBom(*local), engine::kJsonReplyLimits);
        if (c && l && c.value->is_object() && l.value->is_object() && c.value->size() == l.value->size())
        {
            // Keys within an object are unique, so equal sizes plus every packaged key found in
            // the cache mean equal key sets. A cache with a and b against a package with a, b and
            // c already fails on size.
            keep = true;
            for (const auto& [key, value] : l.value->items())
                if (c.value->find(key) == c.value->end())
                    keep = false;
        }
    }
    if (!keep)
        std::filesystem::remove(path, ec);
}

const std::vector<VornApplication::IapProduct>& VornApplication::IapProdcuts()
{
    if (!mIapProdcutDirty)
        return mIapProdcuts;
    mIapProdcuts.clear();
    // Cleared before loading, so a failed load leaves an empty list that later calls return
    // without trying and logging again, until a push sets the flag.
    mIapProdcutDirty = false;
    mIapProdcutMapDirty = true; // the map points into the list
    // Has to come before the read: it may delete the cache, and the packaged file is then used
    // instead.
    verifyNetIapProductInfo();
    std::optional<std::string> text = ReadCachedCatalogue();
    if (!text)
        text = localIapProductInfoJson();
    if (!text)
    {
        Log::Error("StreamingAssets/ChannelProfile 中 【{0}】 的渠道信息缺失，请检查！", ChannelName(channel()));
        return mIapProdcuts;
    }
    engine::JsonRead<Json> doc = engine::ReadJson<Json>(engine::StripBom(*text), engine::kJsonReplyLimits);
    if (!doc || !doc.value->is_object())
    {
        Log::Error("The product catalogue of {0} cannot be parsed", ChannelName(channel()));
        return mIapProdcuts;
    }
    for (const auto& [key, entry] : doc.value->items())
        mIapProdcuts.emplace_back(key, entry);
    return mIapProdcuts;
}

const std::map<std::string, VornApplication::IapProduct*>& VornApplication::IapProdcutsMap()
{
    // Brings the list up to date first; a rebuild there invalidates the old pointers and sets the
    // map flag tested next. Pointers taken from this map are good only until the next rebuild.
    IapProdcuts();
    if (!mIapProdcutMapDirty)
        return mIapProdcutsMap;
    mIapProdcutsMap.clear();
    mIapProductIds.clear();
    mIapProdcutMapDirty = false;
    // emplace keeps the first entry of an id, so a repeated one enters neither the map nor the id
    // list. mIapProductIds keeps the order of the list, whereas the map is sorted by id.
    for (IapProduct& p : mIapProdcuts)
        if (mIapProdcutsMap.emplace(p.productId(), &p).second)
            mIapProductIds.push_back(p.productId());
    return mIapProdcutsMap;
}

std::vector<std::string> VornApplication::IapProductIds()
{
    // Called for its side effect: rebuilding the map is what fills mIapProductIds.
    IapProdcutsMap();
    return mIapProductIds;
}

// --- IapProduct ----------------------------------------------------------------

int VornApplication::IapProduct::unitToIndex(char unit)
{
    // Expects a lower-case letter and returns the index used in the unit tables of
    // subscriptionDetail. Anything but d, w and m counts as a year.
    switch (unit)
    {
    case 'd': return 0;
    case 'w': return 1;
    case 'm': return 2;
    default: return 3;
    }
}

namespace
{

std::string EntryText(const nlohmann::ordered_json& v)
{
    // Lets a field be given as text or number: the number 4.99 and the string "4.99" yield the
    // same text.
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// "P3D" -> count 3, unit 0. A text too short, or without a digit, leaves both 0.
void ParsePeriod(const std::string& text, int& unit, int& count)
{
    // Reads fixed places: the first character is not checked, the second is a one-digit count and
    // the third the unit, so "P1W" gives count 1 and unit 1. Lower case is what unitToIndex
    // expects.
    const std::string lower = engine::ToLowerAscii(text);
    if (lower.size() < 3 || !std::isdigit(static_cast<unsigned char>(lower[1])))
        return;
    unit = VornApplication::IapProduct::unitToIndex(lower[2]);
    count = lower[1] - '0';
}

} // namespace

VornApplication::IapProduct::IapProduct(const std::string& productId, const Json& entry)
    : mProductId(productId), mOriginalJson(entry.dump())
{
    // An entry that is not an object keeps only its id and original text; the other fields stay at
    // their defaults.
    if (!entry.is_object())
        return;
    if (auto it = entry.find("price"); it != entry.end())
    {
        std::string price = EntryText(*it);
        // Removes ASCII letters only, so "US$4.99" becomes "$4.99". The bytes of a UTF-8 currency
        // sign lie outside both ranges and stay.
        price.erase(std::remove_if(price.begin(), price.end(),
                                   [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }),
                    price.end());
        mPrice = price;
    }
    if (auto it = entry.find("title"); it != entry.end())
        mTitle = EntryText(*it);
    if (auto it = entry.find("description"); it != entry.end())
        mDescription = EntryText(*it);
    // ParsePeriod leaves the fields alone when the text does not fit, and subscriptionDetail takes
    // a count of 0 to mean no such period.
    if (auto it = entry.find("freeTrialPeriod"); it != entry.end())
        ParsePeriod(EntryText(*it), mFreeTrialPeriod_unit, mFreeTrialPeriod_numberOfUnits);
    if (auto it = entry.find("subscriptionPeriod"); it != entry.end())
        ParsePeriod(EntryText(*it), mSubscriptionPeriod_unit, mSubscriptionPeriod_numberOfUnits);
}

VornApplication::Json VornApplication::IapProduct::generateOriginalJsonData() const
{
    engine::JsonRead<Json> doc = engine::ReadJson<Json>(mOriginalJson, engine::kJsonReplyLimits);
    // Parsed anew at each call, so the caller owns the result. Text that cannot be read gives a
    // discarded value, to be tested with is_discarded() before use.
    return doc ? std::move(*doc.value) : Json(Json::value_t::discarded);
}

const std::string& VornApplication::IapProduct::subscriptionDetail()
{
    if (mSubscriptionDetailDone)
        return mSubscriptionDetail;
    // A flag of its own is needed because empty text is a valid result. The text is built once, so
    // a later change of language does not alter it.
    mSubscriptionDetailDone = true;
    if (mSubscriptionPeriod_numberOfUnits == 0)
        return mSubscriptionDetail;
    const bool chinese =
        engine::ToLowerAscii(ConfigManager::SystemLanguage()).find("chinese") != std::string::npos;
    static const char* const kZh[] = {"天", "周", "月", "年"};
    static const char* const kEn[] = {"day", "week", "month", "year"};
    const char* const* names = chinese ? kZh : kEn;
    // A subscription is priced per week at the least: unit 0, days, is raised to 1, so "P7D" reads
    // as a week. A trial below may be counted in days.
    const std::string subUnit = names[std::clamp(mSubscriptionPeriod_unit, 1, 3)];
    if (mFreeTrialPeriod_numberOfUnits != 0)
    {
        const std::string trialUnit = names[std::clamp(mFreeTrialPeriod_unit, 0, 3)];
        // A price of $4.99 with periods "P1W" and trial "P3D" gives "3 days free,Then $4.99/week",
        // or "3天试用,后续 $4.99/周" in Chinese.
        mSubscriptionDetail = engine::Format(chinese ? "{0}{1}试用" : "{0} {1}s free", mFreeTrialPeriod_numberOfUnits,
                                             trialUnit) +
                              "," + engine::Format(chinese ? "后续 {0}/{1}" : "Then {0}/{1}", mPrice, subUnit);
    }
    else
    {
        // Without a trial only price and unit remain, such as "$4.99/month".
        mSubscriptionDetail = engine::Format("{0}/{1}", mPrice, subUnit);
    }
    return mSubscriptionDetail;
}
