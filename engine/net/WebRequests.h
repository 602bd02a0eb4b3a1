#pragma once

// The web-request service: transfers run on libcurl's multi interface and are
// advanced by Poll(), which the main loop calls once a frame. No thread is
// started; completions run inside Poll(), on the thread that calls it.
//
// Rules every request follows:
//  - http and https only, for the address and for every redirect;
//  - TLS peer and host checks are always on;
//  - an HTTP status of 400 or more is a failure ("HTTP 404");
//  - a reply body over the request's limit is cut off and fails;
//  - proxies from the environment (http_proxy, https_proxy, no_proxy) are
//    honoured as libcurl does, except that loopback hosts are always reached
//    directly, so local servers work on machines that set a proxy.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/net/WebRequest.h"

namespace engine
{

// Whether an address starts with "http://" or "https://", in any case.
bool HasHttpScheme(std::string_view url);

class WebRequests
{
public:
    // The process-wide service the main loop polls.
    static WebRequests& Instance();

    // Polls Instance() at the end of every frame of the engine's main loop
    // (hook "web-requests"). Safe to call more than once.
    static void AttachToMainLoop();

    WebRequests();
    ~WebRequests();
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // Starts a request. A request that cannot start (bad scheme, bad header)
    // is returned failed and its completion runs on the next poll.
    WebRequestPtr Send(WebRequestOptions options);
    WebRequestPtr Get(std::string url, HttpHeaders headers = {});
    WebRequestPtr Post(std::string url, std::string body, HttpHeaders headers = {});

    // Advances every transfer without blocking and runs the completions of the
    // requests that finished. With waitMs > 0 it first waits up to that long
    // for network activity when transfers are running (for tools and tests).
    void Poll(int waitMs = 0);

    // Requests still transferring.
    std::size_t ActiveCount() const { return mTransfers.size(); }
    // Aborts every running request (their completions do not run).
    void AbortAll();

private:
    friend class WebRequest;

    void Fail(const WebRequestPtr& request, std::string error);
    void Finish(WebTransfer* transfer, int curlCode);
    void Release(WebTransfer* transfer, bool keepDownload);
    void AbortRequest(WebRequest& request);
    void QueueCompletion(const WebRequestPtr& request);
    void RunCompletions();

    void* mMulti = nullptr;
    std::vector<std::unique_ptr<WebTransfer>> mTransfers;
    std::vector<WebRequestPtr> mReady;
    Lifetime mLifetime;
};

} // namespace engine
