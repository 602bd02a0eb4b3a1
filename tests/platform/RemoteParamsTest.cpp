#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>

#include "engine/core/DelayedCalls.h"
#include "engine/net/WebRequests.h"
#include "tests/platform/PlatformFixture.h"
#include "tests/support/LoopbackServer.h"
#include "tools/dev-server/DevServer.h"

using namespace platformtest;
using Json = nlohmann::ordered_json;

namespace
{

Json SampleDocument()
{
    std::ifstream in(std::string(BREKKA_SOURCE_ROOT) + "/tools/dev-server/remote-config.sample.json");
    return Json::parse(in);
}

class RemoteParamsTest : public PlatformFixture
{
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        mServer.Server().Get("/RemoteConfiguration/com.vorngame.brekka.config",
                             [this](const httplib::Request& req, httplib::Response& res) {
                                 std::lock_guard lock(mMutex);
                                 ++mHits;
                                 mQuery.clear();
                                 for (const auto& [k, v] : req.params)
                                     mQuery += k + v;
                                 res.status = mStatus;
                                 res.set_content(mBody, "application/json");
                             });
        mServer.Start();
    }
    void TearDown() override
    {
        engine::WebRequests::Instance().AbortAll();
        mServer.Stop();
        PlatformFixture::TearDown();
    }

    void Serve(int status, std::string body)
    {
        std::lock_guard lock(mMutex);
        mStatus = status;
        mBody = std::move(body);
    }
    int Hits()
    {
        std::lock_guard lock(mMutex);
        return mHits;
    }
    VornApplication* StartApp(const std::string& base)
    {
        VornApplication::SetRemoteConfigBaseUrl(base);
        return CreateApp();
    }
    // Polls the network without moving game time; the deadline only guards a hang.
    template <typename P> void PollUntil(P done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            engine::WebRequests::Instance().Poll(20);
        ASSERT_TRUE(done());
    }
    void AwaitReply(VornApplication& app)
    {
        int events = 0;
        app.onGetRemoteParamsCompleted.Subscribe(&events, [&] { ++events; });
        app.onGetRemoteParamsError.Subscribe(&events, [&] { ++events; });
        app.onGetRemoteParamsFailed.Subscribe(&events, [&] { ++events; });
        PollUntil([&] { return events > 0; });
        app.onGetRemoteParamsCompleted.Unsubscribe(&events);
        app.onGetRemoteParamsError.Unsubscribe(&events);
        app.onGetRemoteParamsFailed.Unsubscribe(&events);
    }
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> out;
        for (const LogLine& l : LogLines())
            if (l.level == engine::LogLevel::Warning && l.text.find("沃恩云参数获取失败") != std::string::npos)
                out.push_back(l.text);
        return out;
    }
    bool RetryPending(VornApplication& app) const
    {
        return engine::DelayedCalls::Instance().IsInvoking(&app, "RequestRemoteParams");
    }

    testsupport::LoopbackServer mServer;
    std::mutex mMutex;
    int mHits = 0;
    int mStatus = 200;
    std::string mBody;
    std::string mQuery;
};

TEST_F(RemoteParamsTest, CompleteDocumentIsAdoptedAndItsSwitchesApply)
{
    Json doc = SampleDocument();
    doc["ads"] = false;
    Serve(200, doc.dump());
    auto* app = StartApp(mServer.Url(""));
    AwaitReply(*app);
    EXPECT_FALSE(app->CanAdsByRemote());
    EXPECT_TRUE(app->CanIapByRemote());
    ASSERT_NE(app->GetRemoteOriginalJsonData(), nullptr);
    EXPECT_EQ(*app->GetRemoteOriginalJsonData(), doc);
    EXPECT_TRUE(Logged("沃恩云参数获取成功"));
    EXPECT_FALSE(RetryPending(*app));
    {
        std::lock_guard lock(mMutex);
        EXPECT_EQ(mQuery.size(), 14u);
        EXPECT_EQ(mQuery.find_first_not_of("0123456789"), std::string::npos);
    }
    EXPECT_EQ(mQuitRequests, 0);
    // Ads are off for the run: no availability, no banner.
    EXPECT_FALSE(app->IsInterstitialAdAvailableForTag("x"));
    EXPECT_FALSE(app->IsIncentivizedAdAvailableForTag("x"));
}

TEST_F(RemoteParamsTest, RepliesAreReadByExactTypeAndIncompleteDocumentsAreKeptOut)
{
    struct Case
    {
        const char* name;
        std::string body;
        bool ads;
        bool iap;
        bool adopted;
        bool parseError;
    };
    Json noSlot = SampleDocument();
    noSlot.erase("Reward_Cannon");
    Json floatState = SampleDocument();
    floatState["Banner"]["state"] = 1.0;
    Json badArray = SampleDocument();
    badArray["BallsLockCost"] = Json::array({0, "200"});
    // Deep or oversized replies are refused before they are parsed (a deep
    // value copied into the document used to overflow the stack), and are
    // not asked for again.
    const std::string deep = R"({"ads": false, "x": )" + std::string(300000, '[') + std::string(300000, ']') +
                             R"(, "iap": false})";
    Json padded = SampleDocument();
    padded["pad"] = std::string(2u << 20, 'x');
    const Case cases[] = {
        {"only the switch", R"({"ads": false})", false, true, false, false},
        {"switch as text", R"({"ads": "false", "iap": false})", true, false, false, false},
        {"switch as number", R"({"ads": 0})", true, true, false, false},
        {"a slot missing", noSlot.dump(), true, true, false, false},
        {"a float where an integer is read", floatState.dump(), true, true, false, false},
        {"a text in a lock array", badArray.dump(), true, true, false, false},
        {"an array", "[1, 2]", true, true, false, true},
        {"no JSON", "not json", true, true, false, true},
        {"nested too deep", deep, true, true, false, true},
        {"over the size limit", padded.dump(), true, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Serve(200, c.body);
        ClearLog();
        auto* app = StartApp(mServer.Url(""));
        AwaitReply(*app);
        EXPECT_EQ(app->CanAdsByRemote(), c.ads);
        EXPECT_EQ(app->CanIapByRemote(), c.iap);
        EXPECT_EQ(app->GetRemoteOriginalJsonData() != nullptr, c.adopted);
        EXPECT_EQ(LogContains("沃恩云参数 json解析错误:"), c.parseError);
        EXPECT_EQ(LogContains("do not replace the packaged ad-control document"), !c.parseError);
        EXPECT_FALSE(RetryPending(*app)) << "a reply is never fetched again";
        engine::DestroyImmediate(app->GetGameObject());
    }
}

TEST_F(RemoteParamsTest, TypedReadsReturnOnlyValuesOfTheirExactKind)
{
    Serve(200, R"({"x": 2, "y": 2.0, "big": 3000000000, "neg": -5, "s": "true", "b": true})");
    auto* app = StartApp(mServer.Url(""));
    AwaitReply(*app);
    EXPECT_FLOAT_EQ(app->GetRemoteFloat("x", 1.5f), 1.5f);
    EXPECT_FLOAT_EQ(app->GetRemoteFloat("y", 1.5f), 2.0f);
    EXPECT_EQ(app->GetRemoteInt("x", 7), 2);
    EXPECT_EQ(app->GetRemoteInt("neg", 7), -5);
    EXPECT_EQ(app->GetRemoteInt("big", 7), 7);
    EXPECT_EQ(app->GetRemoteInt("y", 7), 7);
    EXPECT_EQ(app->GetRemoteBool("s", false), false);
    EXPECT_EQ(app->GetRemoteBool("b", false), true);
    EXPECT_EQ(app->GetRemoteString("s", "d"), "true");
    EXPECT_EQ(app->GetRemoteString("b", "d"), "d");
    EXPECT_EQ(app->GetRemoteString("missing", "d"), "d");
}

TEST_F(RemoteParamsTest, GameRunFalseQuitsAfterTheCompletedEvent)
{
    Json doc = SampleDocument();
    doc["game_run"] = false;
    Serve(200, doc.dump());
    auto* app = StartApp(mServer.Url(""));
    int quitsAtCompletion = -1;
    app->onGetRemoteParamsCompleted.Subscribe([&] { quitsAtCompletion = mQuitRequests; });
    AwaitReply(*app);
    EXPECT_EQ(quitsAtCompletion, 0);
    EXPECT_EQ(mQuitRequests, 1);
    EXPECT_TRUE(Logged(std::string(52, '#')));
}

TEST_F(RemoteParamsTest, HttpErrorIsRetriedAfterTwoSecondsOfGameTime)
{
    Serve(404, "missing");
    auto* app = StartApp(mServer.Url(""));
    AwaitReply(*app);
    EXPECT_EQ(Hits(), 1);
    EXPECT_TRUE(RetryPending(*app));
    EXPECT_EQ(app->GetRemoteOriginalJsonData(), nullptr);
    Advance(1.9);
    EXPECT_EQ(Hits(), 1);
    Serve(200, SampleDocument().dump());
    Advance(0.2);
    PollUntil([&] { return app->GetRemoteOriginalJsonData() != nullptr; });
    EXPECT_EQ(Hits(), 2);
    EXPECT_EQ(Warnings().size(), 1u);
}

TEST_F(RemoteParamsTest, RefusedConnectionRetriesWithDoublingDelays)
{
    const int port = testsupport::ClosedLoopbackPort();
    auto* app = StartApp("http://127.0.0.1:" + std::to_string(port));
    AwaitReply(*app);
    // Each retry is due `delay` seconds after its failure; the margins cover
    // the frames in which a failure may land.
    const int delays[] = {2, 4, 8};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(Warnings().size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(Warnings().back(),
                  "[com.vorngame.brekka] 沃恩云参数获取失败 " + std::to_string(delays[i]) + "s 后重新获取");
        Advance(delays[i] - 0.4);
        EXPECT_EQ(Warnings().size(), static_cast<size_t>(i + 1)) << "no request before the delay";
        Advance(0.5);
        PollUntil([&] { return Warnings().size() == static_cast<size_t>(i + 2); });
    }
    EXPECT_NE(Warnings().back().find(" 16s "), std::string::npos);
    EXPECT_EQ(app->NextRequestRemoteParamsTime(), 32);
}

TEST_F(RemoteParamsTest, WithoutAnAddressTheGamePlaysOfflineAndRetriesQuietly)
{
    auto* app = StartApp("");
    EXPECT_TRUE(RetryPending(*app));
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(app->CanAdsByRemote());
    EXPECT_EQ(app->GetRemoteOriginalJsonData(), nullptr);
    Advance(2.1);
    EXPECT_EQ(app->NextRequestRemoteParamsTime(), 8);
}

} // namespace

namespace
{

// The development server serves its sample so that the game adopts it.
TEST_F(PlatformFixture, DevelopmentServerSampleIsAdoptedByTheGame)
{
    DevServer::Options options;
    options.remoteConfigFile = std::string(BREKKA_SOURCE_ROOT) + "/tools/dev-server/remote-config.sample.json";
    DevServer server(options);
    ASSERT_TRUE(server.Start());
    VornApplication::SetRemoteConfigBaseUrl(server.BaseUrl() + "/");
    auto* app = CreateApp();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!app->GetRemoteOriginalJsonData() && std::chrono::steady_clock::now() < deadline)
        engine::WebRequests::Instance().Poll(20);
    ASSERT_NE(app->GetRemoteOriginalJsonData(), nullptr);
    EXPECT_EQ(*app->GetRemoteOriginalJsonData(), SampleDocument());
    engine::WebRequests::Instance().AbortAll();
    server.Stop();
}

} // namespace
