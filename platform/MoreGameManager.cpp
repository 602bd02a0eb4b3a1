/*
 * Fetches a list of promoted games, gets a verified video on disk for each entry and hands
 * finished entries to a view. Awake starts the fetch; the reply fills mMoreGameInfos, stored files
 * are hashed one at a time, and the entries still lacking a video are downloaded one at a time,
 * hashed and renamed into place. Each asynchronous step starts the next from its callback, after
 * checking that this object is still alive. Failed requests are retried after a growing delay,
 * while mRejected holds the entries given up for this run. Queries see only completed entries, so
 * one can be shown while others still download.
 */
#include "platform/MoreGameManager.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/DelayedCalls.h"
#include "engine/core/GameObject.h"
#include "engine/core/Language.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "engine/core/Text.h"
#include "engine/net/WebRequests.h"
#include "framework/CryptUtils.h"
#include "framework/VornUtils.h"
#include "platform/MoreGameView.h"
#include "platform/VornApplication.h"

namespace fs = std::filesystem;
using engine::Log;
using Json = nlohmann::ordered_json;

namespace
{

// Not an owner: Awake sets it and OnDestroy clears it, so it is null while no manager exists.
MoreGameManager* gInstance = nullptr;
// Awake copies this into mBaseUrl, so a later SetBaseUrl reaches only managers created afterwards.
std::string gBaseUrl;
std::function<void(const std::string&)> gOpenUrlHandler;

// One generator serves all picks. It is seeded from the system at first use, and SeedRandom makes
// the picks repeatable.
std::mt19937_64& Random()
{
    static std::mt19937_64 rng{std::random_device{}()};
    return rng;
}

bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// Drops bytes below 0x20 and the byte 0x7F, so a line break in outside text cannot split a log
// line or an HTTP header. Bytes from 0x80 up stay, which keeps UTF-8 text whole.
std::string WithoutControls(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (!IsControl(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

// The path part of an address: after the authority, before any query or fragment.
std::string UrlPath(const std::string& url)
{
    std::string rest = url;
    if (const auto scheme = rest.find("://"); scheme != std::string::npos)
    {
        rest = rest.substr(scheme + 3);
        // An address with no slash after the host has an empty path. Otherwise the dots of the
        // host name could be taken for a file extension.
        const auto slash = rest.find('/');
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    // When neither mark is found the position is npos, and substr then returns the whole rest.
    return rest.substr(0, rest.find_first_of("?#"));
}

std::string OperatingSystem()
{
    utsname u{};
    if (::uname(&u) != 0)
        return "Linux";
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

std::string DeviceModel()
{
    // Linux exposes the machine's product name here. Where the file is absent, unreadable or
    // blank, the result is "PC".
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string name;
    if (in)
        std::getline(in, name);
    name = WithoutControls(engine::Trim(name));
    if (name.size() > 128)
        name.resize(128);
    return name.empty() ? std::string("PC") : name;
}

// An interface that is up and not loopback stands for a local network.
std::string InternetReachability()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return "NotReachable";
    bool reachable = false;
    // An interface may have no address, so the pointer is tested before its family is read. The
    // loop stops at the first match, and the list has to be released with freeifaddrs afterwards.
    for (ifaddrs* a = list; a && !reachable; a = a->ifa_next)
        reachable = a->ifa_addr &&
                    (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6) &&
                    (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
    ::freeifaddrs(list);
    return reachable ? "ReachableViaLocalAreaNetwork" : "NotReachable";
}

// A headless run and SDL's "dummy" and "offscreen" drivers have no desktop to open a browser on;
// the address is then only logged.
bool DesktopCanOpenUrls()
{
    if (engine::Settings::Current().headless)
        return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return !(driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen"));
}

void DefaultOpenUrl(const std::string& url)
{
    // The length 3 keeps the NUL in the search set, since a plain literal would end before it. An
    // address with a NUL inside would be cut short by c_str() below.
    if (!engine::HasHttpScheme(url) || url.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
    {
        Log::Warning("moregame: not opening '{0}': only http and https addresses are opened",
                     WithoutControls(url));
        return;
    }
    Log::Info("moregame: open {0}", url);
    if (DesktopCanOpenUrls() && SDL_OpenURL(url.c_str()) != 0)
        Log::Warning("moregame: cannot open {0}: {1}", url, SDL_GetError());
}

} // namespace

// --- settings and naming ------------------------------------------------------

MoreGameManager* MoreGameManager::Instance()
{
    return gInstance;
}

// The closing slash lets Api append a name directly. An empty address stays empty, because
// StartFetch and Report read that as having no service.
void MoreGameManager::SetBaseUrl(std::string url)
{
    if (!url.empty() && url.back() != '/')
        url += '/';
    gBaseUrl = std::move(url);
}

const std::string& MoreGameManager::BaseUrl()
{
    return gBaseUrl;
}

void MoreGameManager::SetOpenUrlHandler(std::function<void(const std::string&)> handler)
{
    gOpenUrlHandler = std::move(handler);
}

// A handler replaces the default completely and receives the address unchanged. Setting an empty
// handler brings the default back.
void MoreGameManager::OpenUrl(const std::string& url)
{
    if (gOpenUrlHandler)
        gOpenUrlHandler(url);
    else
        DefaultOpenUrl(url);
}

void MoreGameManager::SeedRandom(std::uint64_t seed)
{
    Random().seed(seed);
}

// The address is set before the hook, because Awake copies it as soon as the component is added.
void MoreGameManager::Install(const std::string& baseUrl)
{
    SetBaseUrl(baseUrl);
    VornApplication::GetHooks().attachMoreGameManager = [](engine::GameObject* go)
    { go->AddComponent<MoreGameManager>(); };
}

std::string MoreGameManager::VideoExtension(const std::string& videoUrl)
{
    const std::string path = UrlPath(videoUrl);
    // Only the last path segment is searched, so "/v1.2/clip" has no extension while
    // "/v1.2/clip.mp4" gives ".mp4", dot included. Without any slash the whole path is the
    // segment.
    const std::string segment = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    const auto dot = segment.rfind('.');
    if (dot == std::string::npos)
        return {};
    return WithoutControls(segment.substr(dot));
}

fs::path MoreGameManager::VideoFolderPath()
{
    return engine::Paths::PersistentDataPath() / kVideoFolder;
}

std::optional<fs::path> MoreGameManager::VideoFilePathFor(const std::string& videoHash,
                                                          const std::string& videoUrl)
{
    // Only a plain name keeps the file directly in the video folder.
    if (videoHash.empty() || videoHash == "." || videoHash == ".." ||
        videoHash.find_first_of("/\\") != std::string::npos || videoHash.find("..") != std::string::npos ||
        std::any_of(videoHash.begin(), videoHash.end(),
                    [](char c) { return IsControl(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    const std::string ext = VideoExtension(videoUrl);
    // The extension comes from the last segment and so cannot hold a slash; the backslash is the
    // separator left to refuse.
    if (ext.find('\\') != std::string::npos)
        return std::nullopt;
    // A name of 240 bytes plus the 9 bytes of ".part.tmp" makes 249, still under the limit.
    const std::string name = videoHash + ext;
    // Room for the download's ".part.tmp" suffixes within the usual 255-byte limit.
    if (name.size() > 240)
        return std::nullopt;
    return VideoFolderPath() / name;
}

// Reuses the stored id when its first line is exactly 32 hex digits; anything else is replaced by
// a new one. When storing fails, that is only logged and the new id is still returned.
std::string MoreGameManager::InstallId()
{
    const fs::path file = engine::Paths::UserDataDir() / kInstallIdFile;
    {
        std::ifstream in(file, std::ios::binary);
        std::string id;
        if (in && std::getline(in, id))
        {
            id = std::string(engine::Trim(id));
            if (id.size() == 32 &&
                std::all_of(id.begin(), id.end(),
                            [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
                return id;
        }
    }
    std::random_device device;
    static const char* digits = "0123456789abcdef";
    std::string id;
    // The low four bits of each draw pick one digit: 0x2B & 15 is 11, which gives 'b'.
    for (int i = 0; i < 32; ++i)
        id += digits[device() & 15u];
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Written beside the target and then renamed, so a reader never finds a half-written id. The
    // inner block closes the stream, and with it flushes the text, before the rename.
    const fs::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << id << '\n';
    }
    fs::rename(tmp, file, ec);
    if (ec)
        Log::Warning("moregame: cannot store the install id in {0}: {1}", file.string(), ec.message());
    return id;
}

std::string MoreGameManager::SystemLanguageName()
{
    return engine::LanguageFromLocale(engine::SystemLocale());
}

// --- creation -------------------------------------------------------------------

void MoreGameManager::Awake()
{
    gInstance = this;
    mBaseUrl = gBaseUrl;
    SetHeader("Content-Type", "application/json");
    // The channel comes from a VornApplication on the same game object, or is Channel::none
    // without one. The cast is needed because channel() is called on a pointer declared const.
    const VornApplication* app = GetComponent<VornApplication>();
    SetHeader("channel", ChannelName(app ? const_cast<VornApplication*>(app)->channel() : Channel::none));
    engine::WebRequests::AttachToMainLoop();
    mCurrentState = MoreGameState::fetching;
    StartFetch();
}

void MoreGameManager::OnDestroy()
{
    for (engine::WebRequestPtr* r : {&mFetchRequest, &mDownloadRequest})
        if (*r && !(*r)->IsDone())
            (*r)->Abort();
    engine::DelayedCalls::Instance().CancelInvoke(this);
    // Cleared only if it still points here, so destroying an older manager does not unset a newer
    // one.
    if (gInstance == this)
        gInstance = nullptr;
}

// Replaces the value when the name is already present, so repeated calls keep one header per name.
// Names are compared exactly, including case.
void MoreGameManager::SetHeader(const std::string& name, const std::string& value)
{
    const std::string clean = WithoutControls(value);
    for (auto& [n, v] : mHttpHeader)
        if (n == name)
        {
            v = clean;
            return;
        }
    mHttpHeader.emplace_back(name, clean);
}

// The device values are read again on each call, so a changed language or network shows up in the
// next request. "Content-Type" and "channel" remain from Awake. The result refers to the member,
// and callers copy it into their request options.
const engine::HttpHeaders& MoreGameManager::httpHeader()
{
    SetHeader("systemLanguage", SystemLanguageName());
    SetHeader("operatingSystem", OperatingSystem());
    SetHeader("deviceModel", DeviceModel());
    SetHeader("deviceUniqueIdentifier", InstallId());
    SetHeader("identifier", VornApplication::ApplicationIdentifier());
    SetHeader("internetReachability", InternetReachability());
    return mHttpHeader;
}

std::string MoreGameManager::Api(const char* name) const
{
    return mBaseUrl + name;
}

// --- list fetch -------------------------------------------------------------------

void MoreGameManager::OnFetchMoreGame()
{
    mCurrentState = MoreGameState::fetching;
    StartFetch();
}

void MoreGameManager::StartFetch()
{
    // Only one fetch may run, or two replies could both add entries to the list.
    if (mFetchRequest && !mFetchRequest->IsDone())
        mFetchRequest->Abort();
    if (mBaseUrl.empty())
    {
        // Without a service address offline play is normal: retry quietly.
        Log::Debug("moregame 获取失败:no cross-promotion address is set");
        mCurrentState = MoreGameState::fetchfailed;
        ScheduleRetry("OnFetchMoreGame");
        return;
    }
    engine::WebRequestOptions options;
    options.url = Api(c_ApiAppLaunch);
    options.headers = httpHeader();
    options.maxBodyBytes = kMaxListBytes;
    mFetchRequest = engine::WebRequests::Instance().Send(std::move(options));
    // The callback holds a plain this pointer, so the watch must be tested before any member is
    // touched; the reply may arrive after the manager is destroyed.
    const engine::Watch alive = GetWatch();
    mFetchRequest->OnCompleted(
        [this, alive](engine::WebRequest& r)
        {
            if (alive.Alive())
                OnFetchCompleted(r);
        });
}

// Only a failed request is retried. The size test comes first so that an oversized reply cannot
// fall into the retry branch below it.
void MoreGameManager::OnFetchCompleted(engine::WebRequest& request)
{
    if (request.WasTooLarge())
    {
        // The same list would come back: this run goes without promotions.
        Log::Error("moregame: unusable reply from {0}: {1}", request.Url(), request.Error());
        return;
    }
    if (!request.Succeeded())
    {
        Log::Warning("moregame 获取失败:{0}", request.Error());
        mCurrentState = MoreGameState::fetchfailed;
        ScheduleRetry("OnFetchMoreGame");
        return;
    }
    try
    {
        ParseReply(request.Text());
    }
    catch (const std::exception& e)
    {
        // An unusable reply ends the fetch here: nothing is checked or downloaded.
        Log::Error("moregame: unusable reply from {0}: {1}", request.Url(), e.what());
        return;
    }
    if (mMoreGameInfos.empty())
    {
        Log::Info("moregame 请求完成 没有MoreGame信息");
        return;
    }
    Log::Info("moregame 请求完成 等待验证...");
    VerifyNext();
}

void MoreGameManager::ParseReply(const std::string& text)
{
    const Json doc = engine::ParseJson<Json>(engine::StripBom(text), engine::kJsonReplyLimits);
    if (!doc.is_object())
        throw std::runtime_error("the reply is not a JSON object");
    // The status must be the string "0"; the number 0 does not compare equal to it. Another status
    // or a reply without "games" adds no entries and is not treated as an error.
    if (!doc.contains("status") || doc["status"] != "0" || !doc.contains("games"))
        return;
    const Json& games = doc["games"];
    if (!games.is_array())
        throw std::runtime_error("\"games\" is not an array");
    for (const Json& game : games)
    {
        MoreGameInfo entry;
        // at() throws on a missing member and get() on one that is not a string, so one malformed
        // entry ends the whole parse. An unusable hash or video address further down skips only
        // its own entry.
        entry.identifier = game.at("identifier").get<std::string>();
        entry.videoUrl = game.at("videoUrl").get<std::string>();
        entry.videoHash = game.at("videoHash").get<std::string>();
        entry.videoIdentifier = game.at("videoIdentifier").get<std::string>();
        entry.title = game.at("title").get<std::string>();
        entry.description = game.at("description").get<std::string>();
        entry.site = game.at("site").get<std::string>();
        entry.url = game.at("url").get<std::string>();
        const auto path = VideoFilePathFor(entry.videoHash, entry.videoUrl);
        if (!path)
        {
            Log::Warning("moregame: entry '{0}' skipped: its video hash is not a plain file name",
                         WithoutControls(entry.identifier));
            continue;
        }
        if (!engine::HasHttpScheme(entry.videoUrl))
        {
            Log::Warning("moregame: entry '{0}' skipped: its video address is not http or https",
                         WithoutControls(entry.identifier));
            continue;
        }
        entry.videoFilePath = path->string();
        mMoreGameInfos.push_back(std::move(entry));
    }
}

// The current delay is used for this retry and doubled for the following one, so 30 would be
// followed by 60 and then 120. Fetch and download retries share this delay, so failures of one
// also lengthen the wait of the other.
void MoreGameManager::ScheduleRetry(const char* name)
{
    const std::string which = name;
    engine::DelayedCalls::Instance().Invoke(this, GetWatch(), which, static_cast<double>(mNextFetchDelay),
                                            [this, which]
                                            {
                                                if (which == "OnFetchMoreGame")
                                                    OnFetchMoreGame();
                                                else
                                                    OnDownloadVideo();
                                            });
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // Above half the maximum, doubling would overflow a signed integer, so the delay is set to the
    // maximum instead.
    mNextFetchDelay = mNextFetchDelay > kMax / 2 ? kMax : mNextFetchDelay * 2;
}

// --- check of stored videos ---------------------------------------------------------

void MoreGameManager::VerifyNext()
{
    std::error_code ec;
    fs::create_directories(VideoFolderPath(), ec);
    while (mVerifyIndex < mMoreGameInfos.size())
    {
        // The index moves on before the hash starts, so the call from OnVerified continues with
        // the next entry. A missing or unreadable file leaves its entry incomplete, and
        // DownloadNext then fetches it.
        const std::size_t index = mVerifyIndex++;
        const std::string& path = mMoreGameInfos[index].videoFilePath;
        if (!fs::is_regular_file(path, ec))
            continue;
        try
        {
            const engine::Watch alive = GetWatch();
            CryptUtils::Md5FromFileAsyn(path,
                                        [this, alive, index](const std::string& hash)
                                        {
                                            if (alive.Alive())
                                                OnVerified(index, hash);
                                        });
            // One hash is now running; OnVerified resumes the loop when it ends.
            return;
        }
        catch (const std::exception& e)
        {
            Log::Warning("moregame: cannot read {0}: {1}", path, e.what());
        }
    }
    Log::Info("moregame 验证完成 同步视频...");
    DownloadNext();
}

void MoreGameManager::OnVerified(std::size_t index, const std::string& hash)
{
    // Callbacks carry an index instead of a reference, because references into a vector die when
    // it reallocates.
    MoreGameInfo& entry = mMoreGameInfos[index];
    if (CryptUtils::SameHexDigest(hash, entry.videoHash))
        entry.completed = true;
    else
        Log::Info("moregame: stored video {0} does not match its hash; it is downloaded again",
                  entry.videoFilePath);
    VerifyNext();
}

// --- downloads -----------------------------------------------------------------------

void MoreGameManager::OnDownloadVideo()
{
    DownloadNext();
}

// Takes the first entry, in list order, that is neither completed nor rejected. Whoever calls it
// after finishing an entry must first mark that entry one way or the other, or the same one is
// picked again.
void MoreGameManager::DownloadNext()
{
    std::size_t index = mMoreGameInfos.size();
    for (std::size_t i = 0; i < mMoreGameInfos.size(); ++i)
        if (!mMoreGameInfos[i].completed && !mRejected.count(i))
        {
            index = i;
            break;
        }
    // The state means that no work is left, not that each video arrived: with every entry rejected
    // it is fetchsucceed as well.
    if (index == mMoreGameInfos.size())
    {
        mCurrentState = MoreGameState::fetchsucceed;
        Log::Info("moregame 准备就绪!!!");
        return;
    }
    std::error_code ec;
    fs::create_directories(VideoFolderPath(), ec);
    const MoreGameInfo& entry = mMoreGameInfos[index];
    engine::WebRequestOptions options;
    // The time text changes the address from one request to the next, so a cache keyed by address
    // does not answer with an old copy. It is joined with "&" when the address already has a
    // query, otherwise with "?".
    options.url = entry.videoUrl + (entry.videoUrl.find('?') == std::string::npos ? "?" : "&") +
                  engine::CompactTimeTextNow();
    options.headers = httpHeader();
    options.maxBodyBytes = kMaxVideoBytes;
    // Received into a side file; it replaces the video only once its hash matches.
    options.downloadPath = entry.videoFilePath + ".part";
    if (mDownloadRequest && !mDownloadRequest->IsDone())
        mDownloadRequest->Abort();
    mDownloadRequest = engine::WebRequests::Instance().Send(std::move(options));
    const engine::Watch alive = GetWatch();
    mDownloadRequest->OnCompleted(
        [this, alive, index](engine::WebRequest& r)
        {
            if (alive.Alive())
                OnDownloadCompleted(index, r);
        });
}

void MoreGameManager::OnDownloadCompleted(std::size_t index, engine::WebRequest& request)
{
    if (request.WasTooLarge())
    {
        // Asking again would bring the same oversized file: not tried again this run.
        Log::Warning("moregame 视频获取失败:{0}; not tried again this run", request.Error());
        mRejected.insert(index);
        DownloadNext();
        return;
    }
    if (!request.Succeeded())
    {
        Log::Warning("moregame 视频获取失败:{0}", request.Error());
        // The entry is not rejected, so the delayed DownloadNext picks it again. The entries after
        // it wait meanwhile, as downloads go strictly one by one.
        ScheduleRetry("OnDownloadVideo");
        return;
    }
    const std::string part = mMoreGameInfos[index].videoFilePath + ".part";
    try
    {
        const engine::Watch alive = GetWatch();
        CryptUtils::Md5FromFileAsyn(part,
                                    [this, alive, index](const std::string& hash)
                                    {
                                        if (alive.Alive())
                                            OnDownloadHashed(index, hash);
                                    });
    }
    catch (const std::exception& e)
    {
        Log::Warning("moregame: cannot read the downloaded video {0}: {1}", part, e.what());
        // Rejected before moving on; otherwise DownloadNext would choose this entry again at once
        // and could loop.
        mRejected.insert(index);
        DownloadNext();
    }
}

void MoreGameManager::OnDownloadHashed(std::size_t index, const std::string& hash)
{
    MoreGameInfo& entry = mMoreGameInfos[index];
    const std::string part = entry.videoFilePath + ".part";
    std::error_code ec;
    if (!CryptUtils::SameHexDigest(hash, entry.videoHash))
    {
        // Retrying would fetch the same bytes again; wait for the next run.
        Log::Warning("moregame: downloaded video for '{0}' has MD5 {1}, not {2}; not stored",
                     WithoutControls(entry.identifier), hash, WithoutControls(entry.videoHash));
        fs::remove(part, ec);
        mRejected.insert(index);
        DownloadNext();
        return;
    }
    // Both names are in the same folder, so this is a plain rename that also replaces a stored
    // video whose hash did not match.
    fs::rename(part, entry.videoFilePath, ec);
    if (ec)
    {
        Log::Warning("moregame: cannot store {0}: {1}", entry.videoFilePath, ec.message());
        fs::remove(part, ec);
        mRejected.insert(index);
        DownloadNext();
        return;
    }
    // Set only after the rename, so a query never hands out an entry whose new file is not yet in
    // place.
    entry.completed = true;
    Log::Info("moregame 视频下载成功:{0}", entry.videoFilePath);
    DownloadNext();
}

// --- queries and the view ------------------------------------------------------------

bool MoreGameManager::IsReady()
{
    // Goes through the random pick, so asking can advance the generator and change which entry a
    // later show picks under a fixed seed.
    return GetValidMoreGameInfo("") != nullptr;
}
bool MoreGameManager::IsReady(const std::string& site)
{
    return GetValidMoreGameInfo(site) != nullptr;
}

// An empty site matches every completed entry. The pointer refers into mMoreGameInfos and holds
// only until that vector changes, so callers use it at once.
const MoreGameInfo* MoreGameManager::GetValidMoreGameInfo(const std::string& site)
{
    std::vector<const MoreGameInfo*> candidates;
    for (const MoreGameInfo& e : mMoreGameInfos)
        if (e.completed && (site.empty() || e.site == site))
            candidates.push_back(&e);
    if (candidates.empty())
        return nullptr;
    // Both bounds are inclusive: three candidates give 0 to 2. The empty case has to return first,
    // as size() - 1 would wrap around to a huge number.
    std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
    return candidates[pick(Random())];
}

// Returns null when a view already exists, no entry fits or the template cannot be created. The
// entry is chosen before the template is instantiated, so a failed search leaves no stray node.
// The display is reported only once the view has its entry.
MoreGameView* MoreGameManager::ShowWithSite(const std::string& site, const std::string& templatePath,
                                            engine::Transform* parent)
{
    if (MoreGameView::Last())
        return nullptr;
    const MoreGameInfo* entry = GetValidMoreGameInfo(site);
    if (!entry)
        return nullptr;
    engine::GameObject* root = VornUtils::Instantiate(templatePath, parent);
    if (!root)
    {
        Log::Error("moregame: '{0}' is not a node template", templatePath);
        return nullptr;
    }
    auto* view = root->AddComponent<MoreGameView>();
    view->SetMoreGameInfo(*entry);
    TriggerDisplay(*entry);
    return view;
}

MoreGameView* MoreGameManager::ShowWithSite(const std::string& site, engine::Transform* parent)
{
    return ShowWithSite(site, kDefaultTemplate, parent);
}

MoreGameView* MoreGameManager::Show(engine::Transform* parent)
{
    return ShowWithSite("", kDefaultTemplate, parent);
}

MoreGameView* MoreGameManager::Show(const std::string& templatePath, engine::Transform* parent)
{
    return ShowWithSite("", templatePath, parent);
}

// The view is added to the caller's own node. Hide destroys the view's whole game object, which in
// this case is that node.
MoreGameView* MoreGameManager::ShowInNode(const std::string& site, engine::GameObject* rootNode)
{
    if (MoreGameView::Last() || !rootNode)
        return nullptr;
    const MoreGameInfo* entry = GetValidMoreGameInfo(site);
    if (!entry)
        return nullptr;
    auto* view = rootNode->AddComponent<MoreGameView>();
    view->SetMoreGameInfo(*entry);
    TriggerDisplay(*entry);
    return view;
}

MoreGameView* MoreGameManager::ShowInNode(engine::GameObject* rootNode)
{
    return ShowInNode("", rootNode);
}

void MoreGameManager::Hide()
{
    if (MoreGameView* view = MoreGameView::Last())
        engine::DestroyImmediate(view->GetGameObject());
}

// --- reports -----------------------------------------------------------------------------

void MoreGameManager::TriggerDisplay(const MoreGameInfo& entry)
{
    Report(c_ApiDisplay, entry);
}
void MoreGameManager::TriggerClick(const MoreGameInfo& entry)
{
    Report(c_ApiClick, entry);
}

// Sends the report without waiting: the reply is not looked at and a failure is not retried.
void MoreGameManager::Report(const char* api, const MoreGameInfo& entry)
{
    if (mBaseUrl.empty())
    {
        Log::Debug("moregame: no cross-promotion address; '{0}' not reported", api);
        return;
    }
    Json body = Json::object();
    body["identifier"] = entry.identifier;
    body["videoIdentifier"] = entry.videoIdentifier;
    engine::WebRequestOptions options;
    options.method = engine::HttpMethod::Post;
    options.url = Api(api);
    options.headers = httpHeader();
    // The replace handler swaps invalid UTF-8 for the replacement character, where the default
    // handler would throw.
    options.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    options.maxBodyBytes = std::size_t{64} << 10;
    // The list keeps running reports referenced. Finished ones are dropped at the next report,
    // which stops it from growing without end.
    std::erase_if(mReports, [](const engine::WebRequestPtr& r) { return r->IsDone(); });
    mReports.push_back(engine::WebRequests::Instance().Send(std::move(options)));
}
