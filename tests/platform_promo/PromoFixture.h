/*
 * Runs the real client in the test process against HTTP handlers that answer from per-test
 * scripts. A test first queues replies, then starts the client, pumps until a condition holds, and
 * finally reads back what the service recorded. The handlers run on the server's threads while the
 * test scripts and reads on its own, so the scripts, counters and records share one mutex, and the
 * accessors return copies. Teardown removes the client before the server, because the handlers use
 * the fixture's members.
 */
#pragma once

// The cross-promotion client against a loopback service: a list route under
// "/v1/", video files under "/videos/", and the two report routes, all
// scripted per test and recorded. Game time moves only through Advance; the
// network and the digest worker are pumped without moving it.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DelayedCalls.h"
#include "engine/net/WebRequests.h"
#include "framework/CryptUtils.h"
#include "platform/MoreGameManager.h"
#include "platform/MoreGameView.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/support/LoopbackServer.h"

namespace promotest
{

using Json = nlohmann::ordered_json;

// A copy of the parts of a request that tests look at, since the server's own request object does
// not outlive its handler.
struct Recorded
{
    std::string path;
    // A parameter with an empty value leaves just its key, so "?a" and "?a=" read the same.
    std::string query;
    std::string body;
    // A header may occur more than once. Unlike in the server library's own map, lookup here is
    // case-sensitive.
    std::multimap<std::string, std::string> headers;
};

class PromoFixture : public platformtest::PlatformFixture
{
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        // A fixed seed makes the client's random choices repeat from run to run.
        MoreGameManager::SeedRandom(7);
        // Addresses the client wants to open are collected here instead of reaching a browser.
        MoreGameManager::SetOpenUrlHandler([this](const std::string& url) { mOpened.push_back(url); });
        auto& http = mServer.Server();
        http.Get("/v1/appLaunch",
                 [this](const httplib::Request& req, httplib::Response& res)
                 {
                     std::lock_guard lock(mMutex);
                     mRequests.push_back(Record(req));
                     const std::size_t n = mListReplies.size();
                     // Replies are used in order and the last one repeats: with two scripted, hits
                     // 0, 1, 2 get replies 0, 1, 1. With none scripted the answer is an empty 404.
                     // The conditional yields a temporary pair, which the reference keeps alive to
                     // the end of the handler.
                     const auto& [status, body] = n == 0 ? std::pair<int, std::string>{404, ""}
                                                         : mListReplies[std::min(mListHits, n - 1)];
                     ++mListHits;
                     res.status = status;
                     res.set_content(body, "application/json");
                 });
        http.Get(R"(/videos/(.+))",
                 [this](const httplib::Request& req, httplib::Response& res)
                 {
                     std::lock_guard lock(mMutex);
                     const std::string name = req.matches[1];
                     mRequests.push_back(Record(req));
                     // The count before this request is the script index, kept separately for each
                     // name. Oversized and missing videos are counted too.
                     const int hit = mVideoHits[name]++;
                     if (mOversized.count(name))
                     {
                         // Declares one byte more than a video may have; the client
                         // refuses it before any body arrives.
                         res.set_content_provider(MoreGameManager::kMaxVideoBytes + 1, "video/mp4",
                                                  [](size_t, size_t length, httplib::DataSink& sink)
                                                  {
                                                      // The library calls this again until the declared
                                                      // length is sent, so small blocks avoid building the
                                                      // whole body in memory. A failed write, as when the
                                                      // client hangs up, ends the transfer.
                                                      const std::string block(std::min<size_t>(length, 4096),
                                                                              '0');
                                                      return sink.write(block.data(), block.size());
                                                  });
                         return;
                     }
                     // An unknown name gets an empty script here, which leads to the 404 below.
                     auto& script = mVideos[name];
                     const auto& [status, body] = script.empty()
                                                      ? std::pair<int, std::string>{404, "missing"}
                                                      : script[std::min<std::size_t>(hit, script.size() - 1)];
                     res.status = status;
                     res.set_content(body, "video/mp4");
                 });
        for (const char* api : {"/v1/display", "/v1/click"})
            http.Post(api,
                      [this](const httplib::Request& req, httplib::Response& res)
                      {
                          std::lock_guard lock(mMutex);
                          mRequests.push_back(Record(req));
                          // Display and click reports share one list, so their order of arrival
                          // can be checked; they also appear among all requests.
                          mReports.push_back(Record(req));
                          res.set_content(R"({"status":"0"})", "application/json");
                      });
        // Starting comes last, so no request can arrive before its route exists.
        mServer.Start();
    }

    void TearDown() override
    {
        // The order matters: the client goes first so that it starts nothing new, then open
        // transfers are dropped, and then the server stops. A test that never started a client has
        // no instance to destroy.
        if (MoreGameManager* m = MoreGameManager::Instance())
            engine::DestroyImmediate(m->GetGameObject());
        engine::WebRequests::Instance().AbortAll();
        mServer.Stop();
        // The handler is static and captures this fixture, so it must not outlive it.
        MoreGameManager::SetOpenUrlHandler(nullptr);
        MoreGameManager::SetBaseUrl("");
        PlatformFixture::TearDown();
    }

    // Touches no fixture state, so it needs no lock of its own; the handlers call it while holding
    // theirs.
    static Recorded Record(const httplib::Request& req)
    {
        Recorded r{req.path, {}, req.body, {}};
        for (const auto& [k, v] : req.params)
            r.query += k + (v.empty() ? "" : "=" + v);
        for (const auto& [k, v] : req.headers)
            r.headers.emplace(k, v);
        return r;
    }

    // --- scripting the service ---

    void ServeList(int status, std::string body)
    {
        std::lock_guard lock(mMutex);
        // Each call appends one reply, so several calls script a sequence.
        mListReplies.push_back({status, std::move(body)});
    }
    void ServeVideo(const std::string& name, int status, std::string body)
    {
        std::lock_guard lock(mMutex);
        mVideos[name].push_back({status, std::move(body)});
    }
    // A video larger than the client accepts.
    void ServeOversizedVideo(const std::string& name)
    {
        std::lock_guard lock(mMutex);
        mOversized.insert(name);
    }
    Json Game(const std::string& id, const std::string& videoName, const std::string& hash,
              const std::string& site = "main")
    {
        // The hash is passed in rather than computed, so a test can announce one that does not
        // match the video.
        return Json{{"identifier", id},       {"videoUrl", mServer.Url("/videos/" + videoName)},
                    {"videoHash", hash},      {"videoIdentifier", "v-" + id},
                    {"title", "Title " + id}, {"description", "About " + id},
                    {"site", site},           {"url", "https://games.example/" + id}};
    }
    static std::string Reply(const Json& games) { return Json{{"status", "0"}, {"games", games}}.dump(); }

    void ResetService()
    {
        // Forgets scripts, counts and records in one locked step while the server keeps running.
        // Until new replies are queued, the list route answers 404. Opened addresses are kept.
        std::lock_guard lock(mMutex);
        mListReplies.clear();
        mListHits = 0;
        mVideos.clear();
        mVideoHits.clear();
        mOversized.clear();
        mRequests.clear();
        mReports.clear();
    }
    int ListHits()
    {
        std::lock_guard lock(mMutex);
        return static_cast<int>(mListHits);
    }
    int VideoHits(const std::string& name)
    {
        std::lock_guard lock(mMutex);
        // A name never requested gives 0; the lookup inserts it, so this method cannot be const.
        return mVideoHits[name];
    }
    std::vector<Recorded> Requests()
    {
        std::lock_guard lock(mMutex);
        // The copy is made under the lock, so a test can walk it while handlers go on recording.
        return mRequests;
    }
    std::vector<Recorded> Reports()
    {
        std::lock_guard lock(mMutex);
        return mReports;
    }

    // --- the client ---

    MoreGameManager* StartClient(const std::string& base = "")
    {
        // The address is set before the component is added, so the client never comes to life
        // without one.
        MoreGameManager::SetBaseUrl(base.empty() ? mServer.Url("/v1/") : base);
        engine::GameObject* go = engine::GameObject::Create("Client");
        return go->AddComponent<MoreGameManager>();
    }

    // Network and digest worker, without moving game time; the deadline only guards a hang.
    template <typename P> bool PumpUntil(P done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            engine::WebRequests::Instance().Poll(5);
            // A tick of zero length runs the frame's work but leaves delayed calls that wait for
            // game time where they are.
            engine::Engine::Instance().Tick(0.0f);
        }
        // Asks once more, so a condition met in the last round counts; false means the deadline
        // passed.
        return done();
    }
    // A fixed number of pump rounds, for what must not happen.
    void PumpRounds(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            engine::WebRequests::Instance().Poll(2);
            engine::Engine::Instance().Tick(0.0f);
        }
    }
    // Runs until the client has logged one of its end lines (or failed a request).
    bool Settle(MoreGameManager& m)
    {
        // True means the client reached an end, not that it succeeded: failed fetches and unusable
        // replies count as well. Tests that need a video must check the state afterwards.
        return PumpUntil(
            [&]
            {
                return m.currentState() == MoreGameState::fetchsucceed ||
                       m.currentState() == MoreGameState::fetchfailed ||
                       Logged("moregame 请求完成 没有MoreGame信息") ||
                       LogContains("moregame: unusable reply") || LogContains("moregame 视频获取失败:");
            });
    }
    bool Pending(MoreGameManager& m, const char* name) const
    {
        return engine::DelayedCalls::Instance().IsInvoking(&m, name);
    }
    std::filesystem::path VideoDir() const { return mDir / "user" / "MoreGame"; }
    void Store(const std::string& fileName, const std::string& bytes)
    {
        std::filesystem::create_directories(VideoDir());
        // The stream is a temporary, so the file is flushed and closed when the statement ends and
        // can be read at once. An existing file is replaced.
        std::ofstream(VideoDir() / fileName, std::ios::binary) << bytes;
    }
    static std::string Slurp(const std::filesystem::path& p)
    {
        // A file that cannot be opened gives an empty string, not an error.
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    static std::string Md5(const std::string& bytes) { return CryptUtils::Md5(std::string_view(bytes)); }

    testsupport::LoopbackServer mServer;
    std::vector<std::string> mOpened;

private:
    // Guards every member below it; the two members above are outside its cover.
    std::mutex mMutex;
    std::vector<std::pair<int, std::string>> mListReplies;
    // Index of the next list reply; it keeps growing past the end of the script, where the handler
    // clamps it.
    std::size_t mListHits = 0;
    std::map<std::string, std::vector<std::pair<int, std::string>>> mVideos;
    std::map<std::string, int> mVideoHits;
    std::set<std::string> mOversized;
    std::vector<Recorded> mRequests;
    std::vector<Recorded> mReports;
};

} // namespace promotest
