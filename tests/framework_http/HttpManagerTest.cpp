/*
 * Drives the HTTP request queue against a server on the loopback address: a test posts packages,
 * runs frames by hand, and compares what the server received with what the callbacks recorded. The
 * converter and responder of the manager are replaced by small classes that count their calls and
 * can be told to throw or to stop a session. The manager's settings are static, so the fixture
 * sets them before a test and clears them after it. The server's handler runs on other threads,
 * which is why what it shares with the test is guarded by a mutex.
 */
#include "framework/HttpManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequests.h"
#include "tests/support/LoopbackServer.h"

namespace
{

using engine::Engine;
using nlohmann::json;

class EchoRev : public HttpRevPackage
{
public:
    using INetPackage::SerializeFromJson;
    // An override hides the base class's other overloads, and the using line above brings them
    // back. Without it the text passed by TestConvertor would turn silently into a JSON string
    // value, on which value() throws.
    void SerializeFromJson(const json& document) override
    {
        echo = document.value("echo", "");
        path = document.value("path", "");
    }
    std::string echo;
    std::string path;
    std::string replyHeader;
};

class EchoSend : public HttpSendPackage
{
public:
    EchoSend(std::string api, int id) : mApi(std::move(api)), mId(id) {}
    std::string MessageAPI() const override { return mApi; }
    std::string ToJson() const override { return json{{"id", mId}}.dump(); }
    // Hands out the same object on each call, so a test that keeps the package can read the reply
    // from it afterwards.
    std::shared_ptr<HttpRevPackage> RelevantRevPackage() override { return reply; }
    std::shared_ptr<EchoRev> reply = std::make_shared<EchoRev>();

private:
    std::string mApi;
    int mId;
};

// A package that keeps every default (its path is "Unknown").
class PlainSend : public HttpSendPackage
{
};

// Body = the package's JSON; adds a header naming the API; fills EchoRev
// replies. Can be told to throw at either step.
class TestConvertor : public IHttpDataConvertor
{
public:
    std::string ConvertSendNetDataToBytes(const HttpSendPackage& package, HttpHeaderMap& header) override
    {
        if (throwOnConvert)
            throw std::runtime_error("cannot convert");
        header["X-Api"] = package.MessageAPI();
        return package.ToJson();
    }
    std::shared_ptr<HttpRevPackage> FillRevNetData(const std::shared_ptr<HttpRevPackage>& reply,
                                                   const std::string& text,
                                                   const HttpHeaderMap& header) override
    {
        ++fills;
        if (throwOnFill)
            throw std::runtime_error("cannot fill");
        // A null reply or one of another type makes the cast null and passes through unchanged.
        if (auto* echo = dynamic_cast<EchoRev*>(reply.get()))
        {
            echo->SerializeFromJson(text);
            auto it = header.find("X-Reply");
            echo->replyHeader = it == header.end() ? "" : it->second;
        }
        return reply;
    }
    bool throwOnConvert = false;
    bool throwOnFill = false;
    int fills = 0;
};

// Gives back the preset results and records its calls. The record is made before the throw or
// return, so a test can tell that a step was reached even when it stopped the session.
class TestResponser : public IHttpResponser
{
public:
    HttpResponseResult OnNotifyBeforePost(HttpSendPackage&) override
    {
        ++beforePost;
        return beforePostResult;
    }
    HttpResponseResult OnNotifyResponseSucceed(HttpSession&) override
    {
        ++succeeded;
        if (throwOnSucceed)
            throw std::runtime_error("responder broke");
        return succeedResult;
    }
    HttpResponseResult OnNotifyResponseFailed(const std::string& e, HttpSendPackage&) override
    {
        failures.push_back(e);
        return failedResult;
    }
    HttpResponseResult beforePostResult = HttpResponseResult::CONTINUE;
    HttpResponseResult succeedResult = HttpResponseResult::CONTINUE;
    HttpResponseResult failedResult = HttpResponseResult::CONTINUE;
    bool throwOnSucceed = false;
    int beforePost = 0;
    int succeeded = 0;
    std::vector<std::string> failures;
};

// The log sink is a lambda without captures and gets no user pointer, so it reaches the running
// fixture's error list through this global. It is null outside a test, and the sink checks for
// that.
std::vector<std::string>* gErrors = nullptr;

class HttpManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::Log::SetStderrEnabled(false);
        gErrors = &mErrors;
        engine::Log::SetSink(
            [](engine::LogLevel level, std::string_view message, void*)
            {
                if (level >= engine::LogLevel::Error && gErrors)
                    gErrors->emplace_back(message);
            },
            nullptr);
        Engine::Instance().ResetForTests();

        auto& server = mServer.Server();
        // Matches one path segment made of word characters, such as /first; the special names hold
        // and broken are sorted out inside.
        server.Post(
            R"(/(\w+))",
            [this](const httplib::Request& req, httplib::Response& res)
            {
                {
                    // This scope has to end before the hold branch, which locks the same mutex
                    // again; std::mutex is not recursive.
                    std::lock_guard lock(mMutex);
                    // Path, body, X-Api and X-Test joined by single spaces. An empty body
                    // therefore leaves two spaces in a row, as in "/Unknown  Unknown on".
                    mReceived.push_back(req.path + " " + req.body + " " + req.get_header_value("X-Api") +
                                        " " + req.get_header_value("X-Test"));
                }
                if (req.path == "/hold")
                {
                    std::unique_lock lock(mMutex);
                    // Set under the lock so that Held() sees it. The wait below gives the mutex
                    // up, which lets the test call Held(), Received() and Release() meanwhile.
                    mHeld = true;
                    mChanged.notify_all();
                    // Bounded only so a broken test cannot hang the server.
                    mChanged.wait_for(lock, std::chrono::seconds(20), [this] { return mReleased; });
                }
                if (req.path == "/broken")
                {
                    res.status = 500;
                    return;
                }
                res.set_header("X-Reply", "yes");
                res.set_content(json{{"echo", req.body}, {"path", req.path}}.dump(), "application/json");
            });
        mServer.Start();

        HttpManager::HTTP_HOST_IP = mServer.Url("/");
        HttpManager::HTTPHeader = {{"X-Test", "on"}};
        HttpManager::DataConvertor = mConvertor;
        HttpManager::HttpResponser = nullptr;
    }

    void TearDown() override
    {
        // A handler may still be waiting in the hold branch, and would otherwise stay there until
        // its time limit.
        Release();
        HttpManager::KillAllSession();
        // Killed sessions may stay listed until a frame removes them, so frames are run before the
        // engine is reset.
        RunUntil([] { return HttpManager::Sessions().empty(); });
        Engine::Instance().ResetForTests();
        // Has to come before the fixture is destroyed: members go in reverse order, so the mutex
        // and the lists used by the handler would be gone before mServer.
        mServer.Stop();
        HttpManager::DataConvertor = nullptr;
        HttpManager::HttpResponser = nullptr;
        HttpManager::HTTPHeader.clear();
        engine::Log::SetSink(nullptr, nullptr);
        gErrors = nullptr;
        engine::Log::SetStderrEnabled(true);
    }

    // One frame, then up to a few milliseconds for network activity. Only the
    // frame count matters to the tests; the wait keeps the loop from spinning.
    static void Frame()
    {
        Engine::Instance().RunFrames(1);
        engine::WebRequests::Instance().Poll(2);
    }
    // The condition is tested before each frame and once more at the end, so it has to bear
    // repeated calls. Returns false when the frames run out.
    template <typename Pred> static bool RunUntil(Pred pred, int maxFrames = 5000)
    {
        for (int i = 0; i < maxFrames && !pred(); ++i)
            Frame();
        return pred();
    }

    // Queues a package and records its outcome as one line in mCalls: "ok a" plus the echoed body
    // and reply header, or "failed a: " plus the error. The lambdas copy name because they can run
    // after this method has returned, and they hold this, so no session may outlive the fixture.
    void Post(std::shared_ptr<HttpSendPackage> package, const std::string& name)
    {
        HttpManager::POST(
            std::move(package),
            [this, name](std::shared_ptr<HttpRevPackage> reply)
            {
                auto* echo = dynamic_cast<EchoRev*>(reply.get());
                mCalls.push_back("ok " + name + (echo ? " " + echo->echo + " " + echo->replyHeader : ""));
            },
            [this, name](const std::string& error) { mCalls.push_back("failed " + name + ": " + error); });
    }

    std::vector<std::string> Received()
    {
        std::lock_guard lock(mMutex);
        return mReceived;
    }
    void Release()
    {
        std::lock_guard lock(mMutex);
        mReleased = true;
        mChanged.notify_all();
    }
    bool Held()
    {
        std::lock_guard lock(mMutex);
        return mHeld;
    }
    static int ProcessingCount()
    {
        int n = 0;
        for (const auto& s : HttpManager::Sessions())
            n += s->State == SessionState::Processing;
        return n;
    }

    testsupport::LoopbackServer mServer;
    std::shared_ptr<TestConvertor> mConvertor = std::make_shared<TestConvertor>();
    // Has no lock, so the callbacks must run on the thread that runs the frames.
    std::vector<std::string> mCalls;
    std::vector<std::string> mErrors;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mReceived;
    bool mHeld = false;
    bool mReleased = false;
};

TEST_F(HttpManagerTest, RequestsGoOutOneAtATimeInOrderAndRepliesReachTheirCallbacks)
{
    Post(std::make_shared<EchoSend>("first", 1), "a");
    Post(std::make_shared<EchoSend>("second", 2), "b");
    Post(std::make_shared<EchoSend>("third", 3), "c");
    ASSERT_EQ(HttpManager::Sessions().size(), 3u);

    int maxProcessing = 0;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            // Sampled before each frame. A final value of 1 shows both that a running session was
            // seen and that two never were at a sampled moment.
            maxProcessing = std::max(maxProcessing, ProcessingCount());
            if (!HttpManager::Sessions().empty() && ProcessingCount() == 1)
            {
                EXPECT_EQ(HttpManager::Sessions().front()->State, SessionState::Processing);
            }
            return mCalls.size() == 3;
        }));
    EXPECT_EQ(maxProcessing, 1);
    EXPECT_EQ(Received(),
              (std::vector<std::string>{"/first {\"id\":1} first on", "/second {\"id\":2} second on",
                                        "/third {\"id\":3} third on"}));
    EXPECT_EQ(mCalls, (std::vector<std::string>{"ok a {\"id\":1} yes", "ok b {\"id\":2} yes",
                                                "ok c {\"id\":3} yes"}));
    // The last callback runs while its session is still listed; one more frame removes it.
    Frame();
    EXPECT_TRUE(HttpManager::Sessions().empty());
}

TEST_F(HttpManagerTest, NextSessionStartsInTheFrameStepThatRemovesTheFinishedOne)
{
    Post(std::make_shared<EchoSend>("first", 1), "a");
    Post(std::make_shared<EchoSend>("second", 2), "b");
    const auto first = HttpManager::Sessions()[0];
    const auto second = HttpManager::Sessions()[1];

    Frame();
    EXPECT_EQ(first->State, SessionState::Processing);
    EXPECT_TRUE(Received().empty()) << "sent only after a physics step";

    ASSERT_TRUE(RunUntil([&] { return !mCalls.empty(); }));
    // The callback has run, yet the finished session keeps its place at the front until the next
    // frame, and the second stays waiting behind it.
    EXPECT_EQ(first->State, SessionState::Completed);
    EXPECT_TRUE(first->IsKilled);
    EXPECT_EQ(second->State, SessionState::Wait);
    EXPECT_EQ(HttpManager::Sessions().front(), first);

    Frame();
    // One frame did both: it removed the first session and started the second, so no frame is lost
    // between requests.
    ASSERT_EQ(HttpManager::Sessions().size(), 1u);
    EXPECT_EQ(HttpManager::Sessions().front(), second);
    EXPECT_EQ(second->State, SessionState::Processing);
}

TEST_F(HttpManagerTest, ManagerLivesOnOneSurvivingObject)
{
    Post(std::make_shared<PlainSend>(), "a");
    HttpManager* manager = HttpManager::Instance();
    ASSERT_NE(manager, nullptr);
    Post(std::make_shared<PlainSend>(), "b");
    EXPECT_EQ(HttpManager::Instance(), manager);
    engine::GameObject* object = manager->GetGameObject();
    EXPECT_EQ(object->Name(), "_vorn_http_request");
    EXPECT_TRUE(object->IsDontDestroyOnLoad());
    EXPECT_EQ(object->GetComponents<HttpManager>().size(), 1u);

    // A package that keeps the default API path goes to "Unknown".
    ASSERT_TRUE(RunUntil([&] { return mCalls.size() == 2; }));
    EXPECT_EQ(Received().front(), "/Unknown  Unknown on");
}

TEST_F(HttpManagerTest, KilledWaitingSessionsAreDroppedUnsent)
{
    Post(std::make_shared<EchoSend>("keep", 1), "a");
    Post(std::make_shared<EchoSend>("drop", 2), "b");
    Post(std::make_shared<EchoSend>("keep", 3), "c");
    Post(std::make_shared<EchoSend>("drop", 4), "d");
    // Kills by API name, so both packages named drop go and the two named keep stay.
    HttpManager::KillSession("drop");
    ASSERT_TRUE(RunUntil([&] { return mCalls.size() == 2 && HttpManager::Sessions().empty(); }));
    Frame();
    EXPECT_EQ(mCalls, (std::vector<std::string>{"ok a {\"id\":1} yes", "ok c {\"id\":3} yes"}));
    EXPECT_EQ(Received().size(), 2u);

    Post(std::make_shared<EchoSend>("x", 5), "e");
    Post(std::make_shared<EchoSend>("y", 6), "f");
    // No frame has run since the two posts, so neither request has been sent, and the counts below
    // stay at the 2 reached above.
    HttpManager::KillAllSession();
    Frame();
    EXPECT_TRUE(HttpManager::Sessions().empty());
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(mCalls.size(), 2u);
    EXPECT_EQ(Received().size(), 2u);
}

TEST_F(HttpManagerTest, KilledRunningSessionCallsNothingAndFreesTheQueue)
{
    Post(std::make_shared<EchoSend>("hold", 1), "held");
    Post(std::make_shared<EchoSend>("after", 2), "after");
    // Once the server holds the request, the session is certain to be in flight and not just
    // queued.
    ASSERT_TRUE(RunUntil([&] { return Held(); }));
    const auto held = HttpManager::Sessions().front();
    ASSERT_EQ(held->State, SessionState::Processing);

    HttpManager::KillSession("hold");
    // The second request completes while the server is still holding the first, so the queue does
    // not wait for a killed session's reply.
    ASSERT_TRUE(RunUntil([&] { return !mCalls.empty(); }));
    EXPECT_EQ(mCalls, (std::vector<std::string>{"ok after {\"id\":2} yes"}));
    EXPECT_EQ(held->State, SessionState::Completed);

    // Now the late reply can arrive; the extra frames give it time to cause a wrong callback.
    Release();
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(mCalls.size(), 1u);
    EXPECT_TRUE(HttpManager::Sessions().empty());
}

TEST_F(HttpManagerTest, FailuresReachTheFailureCallbackUnlessTheResponderStopsThem)
{
    struct Case
    {
        const char* name;
        bool refused; // else the server answers 500
        bool responder;
        HttpResponseResult decision;
        bool callbackRuns;
    };
    const Case cases[] = {
        {"refused, no responder", true, false, HttpResponseResult::CONTINUE, true},
        {"refused, CONTINUE", true, true, HttpResponseResult::CONTINUE, true},
        {"refused, BREAK", true, true, HttpResponseResult::BREAK, false},
        {"status 500, no responder", false, false, HttpResponseResult::CONTINUE, true},
        {"status 500, BREAK", false, true, HttpResponseResult::BREAK, false},
    };
    // Kept because the refused cases overwrite the static host, and the later ones need the server
    // again.
    const std::string serverHost = HttpManager::HTTP_HOST_IP;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mCalls.clear();
        auto responser = std::make_shared<TestResponser>();
        responser->failedResult = c.decision;
        HttpManager::HttpResponser = c.responder ? responser : nullptr;
        HttpManager::HTTP_HOST_IP =
            c.refused ? "http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()) + "/"
                      : serverHost;

        Post(std::make_shared<EchoSend>(c.refused ? "any" : "broken", 1), "a");
        // Waits for an empty queue and not for a callback, because a BREAK case never makes one.
        ASSERT_TRUE(RunUntil([&] { return HttpManager::Sessions().empty(); }));
        if (c.responder)
        {
            ASSERT_EQ(responser->failures.size(), 1u);
            EXPECT_FALSE(responser->failures[0].empty());
            EXPECT_EQ(responser->succeeded, 0);
        }
        // A failed request has no reply to fill. The converter is shared by the cases, so 0 covers
        // those before as well.
        EXPECT_EQ(mConvertor->fills, 0);
        if (c.callbackRuns)
        {
            ASSERT_EQ(mCalls.size(), 1u);
            EXPECT_EQ(mCalls[0].rfind("failed a: ", 0), 0u) << mCalls[0];
            if (!c.refused)
            {
                EXPECT_NE(mCalls[0].find("500"), std::string::npos) << mCalls[0];
            }
        }
        else
        {
            EXPECT_TRUE(mCalls.empty());
        }
    }
}

TEST_F(HttpManagerTest, ResponderCanStopARequestOrItsReply)
{
    auto responser = std::make_shared<TestResponser>();
    HttpManager::HttpResponser = responser;

    // Stopping before the post means no session is queued at all, while stopping after the reply
    // lets the request run and the reply be filled but drops the callback.
    responser->beforePostResult = HttpResponseResult::BREAK;
    Post(std::make_shared<EchoSend>("stopped", 1), "a");
    EXPECT_EQ(responser->beforePost, 1);
    EXPECT_TRUE(HttpManager::Sessions().empty());

    responser->beforePostResult = HttpResponseResult::CONTINUE;
    responser->succeedResult = HttpResponseResult::BREAK;
    auto package = std::make_shared<EchoSend>("quiet", 2);
    Post(package, "b");
    ASSERT_TRUE(RunUntil([&] { return HttpManager::Sessions().empty(); }));
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(Received(), (std::vector<std::string>{"/quiet {\"id\":2} quiet on"}));
    EXPECT_EQ(responser->succeeded, 1);
    EXPECT_EQ(package->reply->echo, "{\"id\":2}") << "the converter still fills the reply";
    EXPECT_EQ(package->reply->path, "/quiet");
    EXPECT_TRUE(mCalls.empty());
}

TEST_F(HttpManagerTest, WithoutAConverterTheSessionFailsAndTheQueueMovesOn)
{
    HttpManager::DataConvertor = nullptr;
    Post(std::make_shared<EchoSend>("one", 1), "a");
    Post(std::make_shared<EchoSend>("two", 2), "b");
    ASSERT_TRUE(RunUntil([&] { return HttpManager::Sessions().empty(); }));
    // Both failures arrive in posting order, and nothing reaches the server since there is no body
    // to send.
    EXPECT_EQ(mCalls,
              (std::vector<std::string>{"failed a: no data converter", "failed b: no data converter"}));
    EXPECT_TRUE(Received().empty());
    ASSERT_FALSE(mErrors.empty());
    EXPECT_EQ(mErrors[0], HttpManager::kNoConvertorError);
}

TEST_F(HttpManagerTest, AThrowingConverterResponderOrCallbackEndsOnlyItsSession)
{
    enum class Thrower
    {
        Convert,
        Fill,
        Responder,
        Callback,
    };
    struct Case
    {
        const char* name;
        Thrower thrower;
        const char* firstCall; // what the broken session reports
        // Counts both sessions. A conversion that throws ends the first before anything is sent,
        // which leaves 1; the other throwers act on a reply that has come back, which makes 2.
        size_t requestsSent;
    };
    const Case cases[] = {
        {"convert", Thrower::Convert, "failed a: data converter failed: cannot convert", 1},
        {"fill", Thrower::Fill, "failed a: reply handling failed: cannot fill", 2},
        {"responder", Thrower::Responder, "failed a: reply handling failed: responder broke", 2},
        {"callback", Thrower::Callback, "", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mCalls.clear();
        mErrors.clear();
        {
            // Handler threads append to this list, so even clearing it needs the lock.
            std::lock_guard lock(mMutex);
            mReceived.clear();
        }
        auto convertor = std::make_shared<TestConvertor>();
        auto responser = std::make_shared<TestResponser>();
        HttpManager::DataConvertor = convertor;
        HttpManager::HttpResponser = c.thrower == Thrower::Responder ? responser : nullptr;
        convertor->throwOnConvert = c.thrower == Thrower::Convert;
        convertor->throwOnFill = c.thrower == Thrower::Fill;
        responser->throwOnSucceed = true;

        if (c.thrower == Thrower::Callback)
            HttpManager::POST(
                std::make_shared<EchoSend>("first", 1),
                [](std::shared_ptr<HttpRevPackage>) { throw std::runtime_error("caller broke"); },
                [this](const std::string& e) { mCalls.push_back("failed a: " + e); });
        else
            Post(std::make_shared<EchoSend>("first", 1), "a");
        ASSERT_TRUE(RunUntil([&] { return HttpManager::Sessions().empty(); }));

        // The next session goes through once the broken one has ended.
        convertor->throwOnConvert = convertor->throwOnFill = false;
        responser->throwOnSucceed = false;
        Post(std::make_shared<EchoSend>("second", 2), "b");
        ASSERT_TRUE(RunUntil([&] { return HttpManager::Sessions().empty(); }));

        std::vector<std::string> expected;
        // An empty text stands for no report: a success callback that throws is logged once and
        // does not lead to the failure callback.
        if (*c.firstCall)
            expected.emplace_back(c.firstCall);
        expected.emplace_back("ok b {\"id\":2} yes");
        EXPECT_EQ(mCalls, expected);
        EXPECT_EQ(Received().size(), c.requestsSent);
        if (c.thrower == Thrower::Callback)
        {
            ASSERT_EQ(mErrors.size(), 1u);
            EXPECT_NE(mErrors[0].find("caller broke"), std::string::npos);
        }
    }
}

TEST_F(HttpManagerTest, NullPackageIsRefused)
{
    // The exception comes from the call itself, and no session is left in the queue.
    EXPECT_THROW(HttpManager::POST(nullptr, nullptr, nullptr), std::invalid_argument);
    EXPECT_TRUE(HttpManager::Sessions().empty());
}

} // namespace
