#pragma once

// MoreGameManager: the cross-promotion client on the application object. At
// creation it fetches the list of promoted games from the service, checks the
// videos stored under <user data>/MoreGame against their MD5 hashes, one file
// at a time on the digest worker, and downloads the missing or damaged ones,
// one at a time. A failed list fetch or download is retried after a delay that
// starts at 8 s of game time and doubles after every failure (shared by both).
// It can show a promotion view (MoreGameView) and reports each display and
// click to the service.
//
// Everything taken from the service is checked before it touches the disk or
// the network: video file names must be plain names, video addresses http or
// https, a reply has size and nesting limits, and a downloaded video is kept
// only when its MD5 matches the listed hash (in either case of hex letters).
// A list or a video refused for its size is not asked for again in the run.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/JsonUtil.h"
#include "engine/net/WebRequest.h"

namespace engine
{
class Transform;
class GameObject;
} // namespace engine

class MoreGameView;

enum class MoreGameState
{
    none = 0,
    fetching = 1,
    fetchsucceed = 2,
    fetchfailed = 3,
};

struct MoreGameInfo
{
    std::string identifier;
    std::string videoUrl;
    std::string videoFilePath;
    std::string videoHash;
    std::string videoIdentifier;
    std::string url;
    std::string title;
    std::string description;
    std::string site;
    // The video is on the device in verified form.
    bool completed = false;
};

class MoreGameManager : public engine::Component
{
public:
    static constexpr const char* c_ApiAppLaunch = "appLaunch";
    static constexpr const char* c_ApiDisplay = "display";
    static constexpr const char* c_ApiClick = "click";
    static constexpr const char* kVideoFolder = "MoreGame";
    static constexpr const char* kDefaultTemplate = "Prefabs/MoreGameTemplate";
    static constexpr const char* kInstallIdFile = "install-id";
    // Size limits of a list reply and of one video.
    static constexpr std::size_t kMaxListBytes = engine::kJsonReplyLimits.maxBytes;
    static constexpr std::size_t kMaxVideoBytes = std::size_t{64} << 20;

    // The live client, or null.
    static MoreGameManager* Instance();

    // --- settings ---

    // The service's base address (its path ends in "/v1/"; a missing final
    // "/" is added). "": no service; fetches fail quietly and retry.
    static void SetBaseUrl(std::string url);
    static const std::string& BaseUrl();
    // How addresses are opened on a click. The default logs the address and,
    // outside headless runs, hands http and https addresses to the desktop.
    static void SetOpenUrlHandler(std::function<void(const std::string&)> handler);
    static void OpenUrl(const std::string& url);
    // Seeds the pick of GetValidMoreGameInfo (tests).
    static void SeedRandom(std::uint64_t seed);
    // Attaches the client to the facade's creation step, with this base address.
    static void Install(const std::string& baseUrl);

    // --- naming rules ---

    // The extension of the address's last "/"-separated path segment, from
    // its last dot ("" without a dot), with control characters removed.
    static std::string VideoExtension(const std::string& videoUrl);
    // <user data>/MoreGame/<hash><extension>, or none when the hash is not a
    // plain file name or the name would be too long.
    static std::optional<std::filesystem::path> VideoFilePathFor(const std::string& videoHash,
                                                                 const std::string& videoUrl);
    static std::filesystem::path VideoFolderPath();
    // A random id for this install, created in the user data folder on first use.
    static std::string InstallId();
    // The device language as a name of the engine's language list, from the
    // locale variables ("English", "ChineseSimplified", ... or "Unknown").
    static std::string SystemLanguageName();

    // --- state and queries ---

    MoreGameState currentState() const { return mCurrentState; }
    void SetCurrentState(MoreGameState state) { mCurrentState = state; }
    const std::vector<MoreGameInfo>& MoreGameInfos() const { return mMoreGameInfos; }
    std::int64_t NextFetchDelay() const { return mNextFetchDelay; }
    // The request headers, with the device fields refreshed.
    const engine::HttpHeaders& httpHeader();

    bool IsReady();
    bool IsReady(const std::string& site);
    // A uniformly chosen entry with a verified video and (site "" or) that
    // site; null when there is none.
    const MoreGameInfo* GetValidMoreGameInfo(const std::string& site);

    // --- the view ---

    MoreGameView* ShowWithSite(const std::string& site, const std::string& templatePath,
                               engine::Transform* parent);
    MoreGameView* ShowWithSite(const std::string& site, engine::Transform* parent);
    MoreGameView* Show(engine::Transform* parent);
    MoreGameView* Show(const std::string& templatePath, engine::Transform* parent);
    MoreGameView* ShowInNode(const std::string& site, engine::GameObject* rootNode);
    MoreGameView* ShowInNode(engine::GameObject* rootNode);
    void Hide();

    // --- reports (fire and forget) ---

    void TriggerDisplay(const MoreGameInfo& entry);
    void TriggerClick(const MoreGameInfo& entry);

    // --- targets of the named delayed retries ---

    void OnFetchMoreGame();
    void OnDownloadVideo();

    void Awake() override;
    void OnDestroy() override;

private:
    void SetHeader(const std::string& name, const std::string& value);
    void StartFetch();
    void OnFetchCompleted(engine::WebRequest& request);
    void ParseReply(const std::string& text);
    void ScheduleRetry(const char* name);
    void VerifyNext();
    void OnVerified(std::size_t index, const std::string& hash);
    void DownloadNext();
    void OnDownloadCompleted(std::size_t index, engine::WebRequest& request);
    void OnDownloadHashed(std::size_t index, const std::string& hash);
    void Report(const char* api, const MoreGameInfo& entry);
    std::string Api(const char* name) const;

    MoreGameState mCurrentState = MoreGameState::none;
    std::vector<MoreGameInfo> mMoreGameInfos;
    std::size_t mVerifyIndex = 0;
    std::int64_t mNextFetchDelay = 8;
    engine::HttpHeaders mHttpHeader;
    // Entries whose downloaded video did not match its hash: not tried again this run.
    std::set<std::size_t> mRejected;
    engine::WebRequestPtr mFetchRequest;
    engine::WebRequestPtr mDownloadRequest;
    std::vector<engine::WebRequestPtr> mReports;
    std::string mBaseUrl;
};
