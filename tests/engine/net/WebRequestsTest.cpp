/*
 * Runs the HTTP client against a loopback server that the fixture starts anew for each of its
 * tests. A request moves forward as Poll is called, so PollUntilDone drives it on the calling
 * thread, and the test then looks at its status, text, error and completion callback. Handlers run
 * on the server's threads: what they see is shared under mMutex, and two promises hold the slow
 * handler in the middle of a request. The last two tests leave this pattern: one polls through the
 * engine's main loop, the other uses a TLS server with a certificate made on the spot.
 */
#include "engine/net/WebRequests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "engine/core/Engine.h"
#include "tests/support/LoopbackServer.h"

namespace
{

using engine::HttpMethod;
using engine::WebRequest;
using engine::WebRequestOptions;
using engine::WebRequestPtr;
using engine::WebRequests;

// Polls until the request is done. The deadline only guards against a hang.
void PollUntilDone(WebRequests& web, const WebRequestPtr& request)
{
    // The steady clock does not jump when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline)
        web.Poll(20);
    // One more poll runs the completion of a request that failed at start.
    web.Poll();
    // ASSERT leaves only this helper, so after a failure the calling test still runs on.
    ASSERT_TRUE(request->IsDone()) << request->Url();
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WebRequestsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& svr = mServer.Server();
        svr.Get("/hello",
                [this](const httplib::Request& req, httplib::Response& res)
                {
                    {
                        // The values are stored before the reply is filled in, so a test that has
                        // the reply finds them set.
                        std::lock_guard lock(mMutex);
                        mSeenToken = req.get_header_value("X-Token");
                        mSeenQuery = req.get_param_value("q");
                    }
                    res.set_header("X-Reply", "yes");
                    res.set_content("hello " + req.get_header_value("X-Token"), "text/plain");
                });
        svr.Post("/echo",
                 [this](const httplib::Request& req, httplib::Response& res)
                 {
                     {
                         std::lock_guard lock(mMutex);
                         mSeenContentType = req.get_header_value("Content-Type");
                         mSeenChannel = req.get_header_value("channel");
                     }
                     res.set_content("got:" + req.body, "application/json");
                 });
        svr.Get("/status/404",
                [](const httplib::Request&, httplib::Response& res)
                {
                    res.status = 404;
                    res.set_content("not here", "text/plain");
                });
        svr.Get("/status/500",
                [](const httplib::Request&, httplib::Response& res)
                {
                    res.status = 500;
                    res.set_content("broken", "text/plain");
                });
        // Redirects to a full address on this same server, so following it ends at /hello.
        svr.Get("/redirect/http", [this](const httplib::Request&, httplib::Response& res)
                { res.set_redirect(mServer.Url("/hello")); });
        // This and the ftp route point away from http. The client must stop at the 302 instead of
        // opening the target.
        svr.Get("/redirect/file", [](const httplib::Request&, httplib::Response& res)
                { res.set_redirect("file:///etc/hostname"); });
        svr.Get("/redirect/ftp", [](const httplib::Request&, httplib::Response& res)
                { res.set_redirect("ftp://127.0.0.1/x"); });
        // The reply states its length up front, so the client can know the size before the body
        // arrives.
        svr.Get("/big/sized", [](const httplib::Request&, httplib::Response& res)
                { res.set_content(std::string(256 * 1024, 'x'), "application/octet-stream"); });
        svr.Get("/big/chunked",
                [](const httplib::Request&, httplib::Response& res)
                {
                    // Chunked replies carry no total length, so a limit can only be noticed while
                    // the data comes in.
                    res.set_chunked_content_provider("application/octet-stream",
                                                     [](size_t, httplib::DataSink& sink)
                                                     {
                                                         const std::string block(16 * 1024, 'y');
                                                         // 16 blocks of 16 KiB make 256 KiB, the same total
                                                         // as /big/sized. A write fails once the client has
                                                         // gone, and returning false ends the transfer.
                                                         for (int i = 0; i < 16; ++i)
                                                             if (!sink.write(block.data(), block.size()))
                                                                 return false;
                                                         sink.done();
                                                         return true;
                                                     });
                });
        svr.Get("/slow",
                [this](const httplib::Request&, httplib::Response& res)
                {
                    // A promise can be set only once, so a test may request /slow a single time.
                    mSlowEntered.set_value();
                    // Holds the request open until TearDown sets the promise. The ten second bound
                    // lets the server thread finish even if that never happens.
                    mRelease.wait_for(std::chrono::seconds(10));
                    res.set_content("late", "text/plain");
                });
        svr.Get("/file", [](const httplib::Request&, httplib::Response& res)
                { res.set_content("video bytes", "video/mp4"); });
        mServer.Start();
    }

    void TearDown() override
    {
        // Lets a waiting handler finish; the server (the last member) stops
        // and joins its handlers before the state they use goes away.
        mReleasePromise.set_value();
    }

    WebRequests mWeb;
    std::mutex mMutex;
    // Written by handler threads and read by the tests, on both sides under mMutex.
    std::string mSeenToken, mSeenQuery, mSeenContentType, mSeenChannel;
    std::promise<void> mSlowEntered;
    std::promise<void> mReleasePromise;
    // Must be declared after mReleasePromise, because members are initialised in order and this
    // takes its future.
    std::shared_future<void> mRelease = mReleasePromise.get_future().share();
    testsupport::LoopbackServer mServer;
};

TEST_F(WebRequestsTest, GetSendsHeadersAndDeliversTheReplyThroughPoll)
{
    auto request = mWeb.Get(mServer.Url("/hello?q=20260101120000"), {{"X-Token", "abc"}});
    int calls = 0;
    request->OnCompleted(
        [&](WebRequest& done)
        {
            ++calls;
            EXPECT_TRUE(done.Succeeded());
        });
    // Get only starts the request; without a poll it cannot be done yet.
    EXPECT_FALSE(request->IsDone());
    PollUntilDone(mWeb, request);

    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(request->Succeeded());
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_EQ(request->Text(), "hello abc");
    EXPECT_EQ(request->Error(), "");
    // The server sends X-Reply, so the lookup has to ignore case. A missing header gives null, and
    // ASSERT stops before it is read.
    ASSERT_NE(request->ResponseHeader("x-reply"), nullptr);
    EXPECT_EQ(*request->ResponseHeader("x-reply"), "yes");
    std::lock_guard lock(mMutex);
    EXPECT_EQ(mSeenToken, "abc");
    EXPECT_EQ(mSeenQuery, "20260101120000");

    mWeb.Poll();
    EXPECT_EQ(calls, 1) << "a completion runs once";
}

TEST_F(WebRequestsTest, PostSendsBodyAndHeaders)
{
    auto request = mWeb.Post(mServer.Url("/echo"), R"({"identifier":"a"})",
                             {{"Content-Type", "application/json"}, {"channel", "desktop"}});
    PollUntilDone(mWeb, request);
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    // The got: prefix comes from the handler, so this shows that the body reached the server and
    // came back unchanged.
    EXPECT_EQ(request->Text(), R"(got:{"identifier":"a"})");
    std::lock_guard lock(mMutex);
    EXPECT_EQ(mSeenContentType, "application/json");
    EXPECT_EQ(mSeenChannel, "desktop");
}

TEST_F(WebRequestsTest, PostOfALargerBodyArrivesWhole)
{
    const std::string body(200 * 1024, 'b');
    auto request = mWeb.Post(mServer.Url("/echo"), body, {{"Content-Type", "application/octet-stream"}});
    PollUntilDone(mWeb, request);
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    // The 4 extra bytes are the got: prefix.
    EXPECT_EQ(request->Text().size(), body.size() + 4);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both 200 KiB texts.
    EXPECT_TRUE(request->Text() == "got:" + body);
}

TEST_F(WebRequestsTest, RedirectToHttpIsFollowed)
{
    auto request = mWeb.Get(mServer.Url("/redirect/http"), {{"X-Token", "r"}});
    PollUntilDone(mWeb, request);
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    // The r was sent with the first request, so the custom header must go along to the redirect
    // target as well.
    EXPECT_EQ(request->Text(), "hello r");
}

// One request that must fail. Either path or url is filled in, and a status of 0 means that no
// HTTP reply was received.
struct FailureCase
{
    const char* name;
    std::string path;  // on the test server; empty when url is used
    std::string url;   // a full address instead
    long status;       // expected status code
    std::string error; // expected error text, or "" for any non-empty one
};

TEST_F(WebRequestsTest, FailuresCompleteWithAnErrorText)
{
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()) + "/x";
    // A refused redirect keeps the 302 of the reply that carried it. The two addresses that are
    // not http or https fail with status 0 and are quoted in the error text.
    const FailureCase cases[] = {
        {"not found", "/status/404", "", 404, "HTTP 404"},
        {"server error", "/status/500", "", 500, "HTTP 500"},
        {"redirect to file", "/redirect/file", "", 302, ""},
        {"redirect to ftp", "/redirect/ftp", "", 302, ""},
        {"refused connection", "", refused, 0, ""},
        {"file scheme", "", "file:///etc/hostname", 0,
         "unsupported address (http and https only): file:///etc/hostname"},
        {"no scheme", "", "127.0.0.1/x", 0, "unsupported address (http and https only): 127.0.0.1/x"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto request = mWeb.Get(c.path.empty() ? c.url : mServer.Url(c.path));
        bool called = false;
        // Set after Get has returned, yet it still runs for a request that failed at the start,
        // because completions wait for a poll.
        request->OnCompleted(
            [&](WebRequest& done)
            {
                called = true;
                EXPECT_FALSE(done.Succeeded());
            });
        PollUntilDone(mWeb, request);
        EXPECT_TRUE(called);
        EXPECT_FALSE(request->Succeeded());
        EXPECT_EQ(request->StatusCode(), c.status);
        if (c.error.empty())
            EXPECT_FALSE(request->Error().empty());
        else
            EXPECT_EQ(request->Error(), c.error);
    }
}

TEST_F(WebRequestsTest, HeadersThatCouldSplitTheRequestAreRefused)
{
    // A line break in a value would begin a new header line, and a space, a colon or nothing at
    // all does not make a valid header name. The request must fail and name the header instead of
    // sending it.
    const engine::HttpHeaders bad[] = {
        {{"X-Evil", "a\r\nInjected: 1"}},
        {{"X-Evil", "a\nb"}},
        {{"Bad Name", "v"}},
        {{"Bad:Name", "v"}},
        {{"", "v"}},
    };
    for (const auto& headers : bad)
    {
        auto request = mWeb.Get(mServer.Url("/hello"), headers);
        PollUntilDone(mWeb, request);
        EXPECT_EQ(request->Error(), "invalid request header '" + headers[0].first + "'");
    }
}

TEST_F(WebRequestsTest, ReplyOverTheBodyLimitFails)
{
    for (const char* path : {"/big/sized", "/big/chunked"})
    {
        SCOPED_TRACE(path);
        WebRequestOptions options;
        options.url = mServer.Url(path);
        // 100 * 1024 = 102400, the number expected in the error text. Both routes send 262144
        // bytes.
        options.maxBodyBytes = 100 * 1024;
        auto request = mWeb.Send(options);
        PollUntilDone(mWeb, request);
        EXPECT_FALSE(request->Succeeded());
        EXPECT_EQ(request->Error(), "reply body exceeds 102400 bytes");
        EXPECT_TRUE(request->WasTooLarge());
        // The part that had arrived before the limit was hit is not handed out.
        EXPECT_TRUE(request->Text().empty());

        // The same reply within a larger limit is fine.
        options.maxBodyBytes = 256 * 1024;
        // The limit now equals the body size, which shows that a body of exactly the limit is
        // accepted.
        auto fits = mWeb.Send(options);
        PollUntilDone(mWeb, fits);
        EXPECT_TRUE(fits->Succeeded()) << fits->Error();
        EXPECT_FALSE(fits->WasTooLarge());
        EXPECT_EQ(fits->Text().size(), 256u * 1024u);
    }
}

TEST_F(WebRequestsTest, AbortStopsARunningRequestWithoutItsCompletion)
{
    auto request = mWeb.Get(mServer.Url("/slow"));
    bool called = false;
    request->OnCompleted([&](WebRequest&) { called = true; });
    // Becomes ready when the handler has been entered, so the abort below hits a request that is
    // truly under way.
    auto entered = mSlowEntered.get_future();
    // Waiting zero milliseconds only checks the future. Blocking on it would hang, since the
    // request needs this thread to keep polling.
    while (entered.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        mWeb.Poll(20);
    EXPECT_EQ(mWeb.ActiveCount(), 1u);

    // Takes effect at once, without a poll: the checks below see the final state and no active
    // request.
    request->Abort();
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->WasAborted());
    EXPECT_FALSE(request->Succeeded());
    EXPECT_EQ(request->Error(), "aborted");
    EXPECT_EQ(mWeb.ActiveCount(), 0u);
    mWeb.Poll();
    EXPECT_FALSE(called);
}

TEST_F(WebRequestsTest, TimeoutFailsTheRequest)
{
    WebRequestOptions options;
    options.url = mServer.Url("/slow");
    // The handler holds its reply until TearDown or for ten seconds, so the 200 ms limit is
    // reached first.
    options.timeoutMs = 200;
    auto request = mWeb.Send(options);
    PollUntilDone(mWeb, request);
    EXPECT_FALSE(request->Succeeded());
    EXPECT_FALSE(request->Error().empty());
}

TEST_F(WebRequestsTest, CompletionRunsOnThePollingThread)
{
    std::thread::id completionThread;
    std::thread::id pollingThread;
    // Polls from a thread other than the one that built mWeb. The ids need no lock because they
    // are read only after the join.
    std::thread worker(
        [&]
        {
            pollingThread = std::this_thread::get_id();
            auto request = mWeb.Get(mServer.Url("/hello"));
            request->OnCompleted([&](WebRequest&) { completionThread = std::this_thread::get_id(); });
            PollUntilDone(mWeb, request);
        });
    worker.join();
    // Makes the next check meaningful: had both been the test's own thread, it would prove nothing
    // about who runs completions.
    EXPECT_NE(pollingThread, std::this_thread::get_id());
    EXPECT_EQ(completionThread, pollingThread);
}

TEST_F(WebRequestsTest, ThrowingCompletionIsContained)
{
    auto first = mWeb.Get(mServer.Url("/hello"));
    // Thrown while Poll runs the completion. It must not leave Poll or keep the second request
    // from getting its own callback.
    first->OnCompleted([](WebRequest&) { throw std::runtime_error("boom"); });
    auto second = mWeb.Get(mServer.Url("/hello"));
    bool secondCalled = false;
    second->OnCompleted([&](WebRequest&) { secondCalled = true; });
    PollUntilDone(mWeb, first);
    PollUntilDone(mWeb, second);
    EXPECT_TRUE(secondCalled);
}

TEST_F(WebRequestsTest, CompletionSetAfterDoneRunsOnTheNextPoll)
{
    auto request = mWeb.Get(mServer.Url("/hello"));
    PollUntilDone(mWeb, request);
    bool called = false;
    request->OnCompleted([&](WebRequest& done) { called = done.Succeeded(); });
    // Setting a callback on a finished request does not run it inside OnCompleted; it waits for a
    // poll like the others.
    EXPECT_FALSE(called);
    mWeb.Poll();
    EXPECT_TRUE(called);
}

TEST_F(WebRequestsTest, DownloadToFileReplacesOnlyOnSuccess)
{
    // The process id and port keep test runs at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("brekka-net-" + std::to_string(::getpid()) + "-" + std::to_string(mServer.Port()));
    std::filesystem::create_directories(dir);
    const auto target = dir / "clip.mp4";
    {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the request starts.
        std::ofstream(target, std::ios::binary) << "old";
    }

    WebRequestOptions failing;
    failing.url = mServer.Url("/status/404");
    failing.downloadPath = target.string();
    // The 404 reply has a body of its own, which must not end up in the target file.
    auto failed = mWeb.Send(failing);
    PollUntilDone(mWeb, failed);
    EXPECT_FALSE(failed->Succeeded());
    EXPECT_EQ(ReadFile(target), "old");

    // The copy keeps downloadPath, so this success has to replace a file that already exists.
    WebRequestOptions working = failing;
    working.url = mServer.Url("/file");
    auto done = mWeb.Send(working);
    PollUntilDone(mWeb, done);
    EXPECT_TRUE(done->Succeeded()) << done->Error();
    EXPECT_EQ(ReadFile(target), "video bytes");
    // With a download path the body goes to the file and is not kept in memory as text.
    EXPECT_TRUE(done->Text().empty());

    // No temporary file is left behind by either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);
    std::filesystem::remove_all(dir);
}

TEST_F(WebRequestsTest, DestroyingTheServiceAbortsItsRequests)
{
    WebRequestPtr request;
    {
        // Destroyed at the end of the block while the handler is still holding the reply.
        WebRequests local;
        request = local.Get(mServer.Url("/slow"));
        auto entered = mSlowEntered.get_future();
        while (entered.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            local.Poll(20);
    }
    EXPECT_TRUE(request->WasAborted());
    // The handle outlives the service, so these calls must work without touching it.
    request->OnCompleted([](WebRequest&) {});
    request->Abort();
}

TEST_F(WebRequestsTest, TheMainLoopPollsTheSharedService)
{
    auto& engineLoop = engine::Engine::Instance();
    engineLoop.ResetForTests();
    // Nothing below calls Poll, so the callback can only come from the hook this adds to the loop.
    WebRequests::AttachToMainLoop();
    auto request = WebRequests::Instance().Get(mServer.Url("/hello"));
    bool called = false;
    request->OnCompleted([&](WebRequest&) { called = true; });
    // Bounded by a number of frames so that a failure ends; yielding gives the server's threads
    // time to answer.
    for (int i = 0; i < 100000 && !called; ++i)
    {
        engineLoop.RunFrames(1);
        std::this_thread::yield();
    }
    EXPECT_TRUE(called);
    // The loop and the shared service outlive this test, so the hook is taken out by its stage and
    // name.
    engineLoop.RemoveHook(engine::LoopStage::EndOfFrame, "web-requests");
    engineLoop.ResetForTests();
}

TEST(WebRequestsTls, AnUntrustedCertificateFails)
{
    const auto dir = std::filesystem::temp_directory_path() / ("brekka-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string cert = (dir / "cert.pem").string();
    const std::string key = (dir / "key.pem").string();
    // A self-signed certificate with an unencrypted key, valid for one day. Its alternative name
    // matches the address used below, which leaves missing trust as the reason to refuse it.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                             "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                             key + "' -out '" + cert + "' > /dev/null 2>&1";
    if (std::system(make.c_str()) != 0)
    {
        // GTEST_SKIP returns from the test, so the directory has to be removed before it.
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "the openssl command is needed to make a test certificate";
    }
    {
        // Scoped so that the server is gone before its certificate files are deleted.
        testsupport::LoopbackServer server(cert, key);
        server.Server().Get("/hello", [](const httplib::Request&, httplib::Response& res)
                            { res.set_content("secret", "text/plain"); });
        server.Start();
        WebRequests web;
        auto request = web.Get(server.Url("/hello"));
        PollUntilDone(web, request);
        EXPECT_FALSE(request->Succeeded());
        // The handler's reply must not reach the caller when the certificate is refused.
        EXPECT_TRUE(request->Text().empty());
        // Ties the failure to the certificate check; a connection that failed for another reason
        // would not pass.
        EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
    }
    std::filesystem::remove_all(dir);
}

} // namespace
