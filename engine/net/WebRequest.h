#pragma once

// One asynchronous web request: what to send, and a handle the caller keeps
// to read the outcome, register a completion or abort it. Requests are run by
// WebRequests (WebRequests.h) on the main loop; the handle is main-thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Lifetime.h"

namespace engine
{

class WebRequests;
struct WebTransfer;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpMethod
{
    Get,
    Post,
};

struct WebRequestOptions
{
    HttpMethod method = HttpMethod::Get;
    // http:// or https:// only; anything else fails without a transfer.
    std::string url;
    // Sent in order. Names must be tokens and values free of CR, LF and NUL.
    HttpHeaders headers;
    // Request body of a POST.
    std::string body;
    // Whole transfer, connection included.
    long timeoutMs = 30000;
    long connectTimeoutMs = 10000;
    // A reply body above this size (declared or received) fails the request.
    std::size_t maxBodyBytes = std::size_t{64} << 20;
    // When set, the body is written to this file instead of memory: through a
    // temporary file next to it, renamed over it only when the request
    // succeeds, so a failed download never leaves a partial file behind.
    std::string downloadPath;
};

class WebRequest : public std::enable_shared_from_this<WebRequest>
{
public:
    using Completion = std::function<void(WebRequest&)>;

    explicit WebRequest(WebRequestOptions options);
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const WebRequestOptions& Options() const { return mOptions; }
    const std::string& Url() const { return mOptions.url; }

    // True once the request has completed, failed or been aborted.
    bool IsDone() const { return mDone; }
    // Completed with a transfer that worked and a status below 400.
    bool Succeeded() const { return mDone && mError.empty(); }
    bool WasAborted() const { return mAborted; }
    // Failed because the reply body was over maxBodyBytes. Asking again would
    // bring the same body, so callers do not retry such a failure.
    bool WasTooLarge() const { return mTooLarge; }
    // HTTP status of the last response, 0 when none arrived.
    long StatusCode() const { return mStatus; }
    // Reply body (empty when it went to a file).
    const std::string& Text() const { return mBody; }
    // Headers of the last response, names as received.
    const HttpHeaders& ResponseHeaders() const { return mResponseHeaders; }
    // The first response header with this name (case-insensitive), or nullptr.
    const std::string* ResponseHeader(std::string_view name) const;
    // Empty on success; otherwise why the request failed.
    const std::string& Error() const { return mError; }

    // Called once, on the thread that polls, when the request completes or
    // fails (never after Abort). Set it before the next poll; a request that is
    // already done runs the new completion on the next poll.
    void OnCompleted(Completion completion);

    // Ends the transfer now: the request reads as done, failed with the error
    // "aborted", and its completion does not run.
    void Abort();

private:
    friend class WebRequests;

    WebRequestOptions mOptions;
    Completion mCompletion;
    bool mDone = false;
    bool mAborted = false;
    bool mTooLarge = false;
    bool mCompletionPending = false;
    long mStatus = 0;
    std::string mBody;
    HttpHeaders mResponseHeaders;
    std::string mError;

    // The service that started the request; mOwnerAlive guards it, since a
    // handle may outlive a service made for one test.
    WebRequests* mOwner = nullptr;
    Watch mOwnerAlive;
    // The running transfer, nullptr once done.
    WebTransfer* mTransfer = nullptr;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

} // namespace engine
