/*
 * Runs HTTP and HTTPS transfers on one libcurl multi handle, driven by repeated polling instead of
 * threads of its own. Send checks the options, builds a transfer and hands it to libcurl; Poll
 * moves the transfers along and passes finished ones to Finish, which settles the outcome, frees
 * the transfer and queues the completion. Failures inside Send take the same queue, so a caller
 * can still register a completion after Send returns. Release is the shared teardown for finished,
 * failed and aborted transfers.
 */
#include "engine/net/WebRequests.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace engine
{

// State of one running transfer. It shares ownership of its request while the request points back
// with a raw pointer, so a transfer keeps running when the caller drops the handle, and no
// ownership cycle forms.
struct WebTransfer
{
    WebRequestPtr request;
    // The request's reply fields, filled by the libcurl callbacks.
    std::string* body = nullptr;
    HttpHeaders* responseHeaders = nullptr;
    std::size_t maxBodyBytes = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::FILE* file = nullptr;
    std::string tempPath;
    // Body bytes accepted so far, counted for files as well as memory; OnBody keeps it at or below
    // maxBodyBytes.
    std::size_t received = 0;
    // Set by OnBody before it makes libcurl stop, so that Finish can tell the real cause from
    // libcurl's generic write error.
    bool tooLarge = false;
    bool writeFailed = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace
{

CURLM* Multi(void* multi)
{
    return static_cast<CURLM*>(multi);
}

// RFC 9110 token characters.
bool IsHeaderName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
    {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

bool IsHeaderValue(std::string_view value)
{
    // The explicit length 3 keeps the NUL in the search set; without it the literal would end
    // before that character. CR or LF in a value could otherwise start another header line.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool HasHeader(const HttpHeaders& headers, std::string_view name)
{
    for (const auto& [key, value] : headers)
        if (EqualsIgnoreCase(key, name))
            return true;
    return false;
}

// Loopback hosts are always reached directly; other hosts keep the
// environment's proxy settings.
std::string NoProxyList()
{
    std::string list = "localhost,127.0.0.1,::1";
    const char* env = std::getenv("no_proxy");
    if (!env || !*env)
        env = std::getenv("NO_PROXY");
    // libcurl reads "*" (no proxy at all) only as the whole list.
    if (env && std::string_view(env) == "*")
        return "*";
    if (env && *env)
        list = std::string(env) + "," + list;
    return list;
}

std::string TempPathFor(const std::string& path)
{
    // The counter gives each download in this process its own file, even when two target the same
    // path: the first for a.bin writes a.bin.download-1, the next a.bin.download-2.
    static std::atomic<unsigned> counter{0};
    return Format("{0}.download-{1}", path, static_cast<unsigned long long>(++counter));
}

// libcurl's body callback. Returning anything other than the number of bytes offered makes libcurl
// end the transfer with an error.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<WebTransfer*>(user);
    const std::size_t bytes = size * count;
    const std::size_t limit = transfer->maxBodyBytes;
    // Written as a subtraction so the sum cannot overflow; the first test keeps limit - bytes from
    // wrapping. With a limit of 100 and 90 received, 10 more bytes pass (90 > 90 is false) and 20
    // are refused (90 > 80).
    if (bytes > limit || transfer->received > limit - bytes)
    {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->received += bytes;
    if (transfer->file)
    {
        if (std::fwrite(data, 1, bytes, transfer->file) != bytes)
        {
            transfer->writeFailed = true;
            return 0;
        }
        return bytes;
    }
    transfer->body->append(data, bytes);
    return bytes;
}

// libcurl's header callback, called once per header line. "Content-Type: text/html\r\n" is stored
// as the name "Content-Type" and the trimmed value "text/html". The blank line that ends the
// headers has no colon and is skipped, as is a line that starts with one.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<WebTransfer*>(user);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    auto& headers = *transfer->responseHeaders;
    // A status line starts the headers of a new response (after a redirect
    // or an interim 100 reply); only the last response's headers are kept.
    if (line.substr(0, 5) == "HTTP/")
        headers.clear();
    else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0)
        headers.emplace_back(std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
    return bytes;
}

} // namespace

bool HasHttpScheme(std::string_view url)
{
    return EqualsIgnoreCase(url.substr(0, 7), "http://") || EqualsIgnoreCase(url.substr(0, 8), "https://");
}

WebRequests& WebRequests::Instance()
{
    static WebRequests instance;
    return instance;
}

void WebRequests::AttachToMainLoop()
{
    Engine::Instance().AddHook(LoopStage::EndOfFrame, "web-requests", [] { Instance().Poll(); });
}

WebRequests::WebRequests()
{
    // A function-local static, so libcurl's global setup runs once however many services are
    // created.
    static const CURLcode globalInit = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (globalInit != CURLE_OK)
        Log::Error("web requests: libcurl initialisation failed: {0}", curl_easy_strerror(globalInit));
    // On failure mMulti stays null; Send then fails each request and Poll only runs queued
    // completions.
    mMulti = curl_multi_init();
    if (!mMulti)
        Log::Error("web requests: cannot create a libcurl multi handle");
}

WebRequests::~WebRequests()
{
    // Transfers must leave the multi handle before it is cleaned up. This also runs while
    // mLifetime still exists, which Abort needs to see the owner as alive. Completions still
    // waiting in mReady are dropped without running.
    AbortAll();
    mReady.clear();
    if (mMulti)
        curl_multi_cleanup(Multi(mMulti));
}

WebRequestPtr WebRequests::Get(std::string url, HttpHeaders headers)
{
    WebRequestOptions options;
    options.url = std::move(url);
    options.headers = std::move(headers);
    return Send(std::move(options));
}

// Unless the caller passes a Content-Type header, libcurl labels the body
// application/x-www-form-urlencoded.
WebRequestPtr WebRequests::Post(std::string url, std::string body, HttpHeaders headers)
{
    WebRequestOptions options;
    options.method = HttpMethod::Post;
    options.url = std::move(url);
    options.body = std::move(body);
    options.headers = std::move(headers);
    return Send(std::move(options));
}

// Returns a handle even on failure; the error is then already readable from it, and the completion
// runs from a later RunCompletions.
WebRequestPtr WebRequests::Send(WebRequestOptions options)
{
    auto request = std::make_shared<WebRequest>(std::move(options));
    request->mOwner = this;
    request->mOwnerAlive = mLifetime.GetWatch();
    // Refers to the request's own copy, since the parameter has been moved from. libcurl is later
    // given a pointer into this copy's body.
    const WebRequestOptions& opts = request->Options();

    if (!HasHttpScheme(opts.url))
    {
        Fail(request, Format("unsupported address (http and https only): {0}", opts.url));
        return request;
    }
    for (const auto& [name, value] : opts.headers)
    {
        if (!IsHeaderName(name) || !IsHeaderValue(value))
        {
            Fail(request, Format("invalid request header '{0}'", name));
            return request;
        }
    }
    if (!mMulti)
    {
        Fail(request, "web requests are unavailable");
        return request;
    }

    auto transfer = std::make_unique<WebTransfer>();
    transfer->request = request;
    transfer->body = &request->mBody;
    transfer->responseHeaders = &request->mResponseHeaders;
    transfer->maxBodyBytes = opts.maxBodyBytes;
    transfer->easy = curl_easy_init();
    if (!transfer->easy)
    {
        Fail(request, "cannot create a transfer");
        return request;
    }
    if (!opts.downloadPath.empty())
    {
        transfer->tempPath = TempPathFor(opts.downloadPath);
        transfer->file = std::fopen(transfer->tempPath.c_str(), "wb");
        if (!transfer->file)
        {
            curl_easy_cleanup(transfer->easy);
            Fail(request, Format("cannot write {0}", transfer->tempPath));
            return request;
        }
    }

    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, opts.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // libcurl takes 0 as "no timeout" here and as its own default for the connect timeout, so zero
    // or negative settings are raised to 1 ms.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, opts.timeoutMs));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, opts.connectTimeoutMs));
    // Lets libcurl refuse a reply by its declared length before the body arrives; OnBody covers
    // replies that declare none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(opts.maxBodyBytes));
    const std::string noProxy = NoProxyList();
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    // The transfer lives on the heap, so this raw pointer stays valid when the unique_ptr moves
    // into mTransfers.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    // Lets Poll get from a finished easy handle back to its transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (opts.method == HttpMethod::Post)
    {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size allows NUL bytes in the body. libcurl does not copy the data behind
        // CURLOPT_POSTFIELDS; the transfer's reference to the request keeps it alive.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(opts.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, opts.body.data());
    }
    for (const auto& [name, value] : opts.headers)
    {
        // "Name;" is libcurl's form for a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    // Without this libcurl waits for a "100 Continue" before larger bodies.
    if (opts.method == HttpMethod::Post && !HasHeader(opts.headers, "Expect"))
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    if (transfer->headers)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    const CURLMcode added = curl_multi_add_handle(Multi(mMulti), easy);
    if (added != CURLM_OK)
    {
        WebTransfer* raw = transfer.get();
        // Release finds and erases the transfer through mTransfers, so it has to be stored there
        // first, even though it never started. After Release, raw is dangling.
        mTransfers.push_back(std::move(transfer));
        Release(raw, false);
        Fail(request, Format("cannot start the transfer: {0}", curl_multi_strerror(added)));
        return request;
    }
    request->mTransfer = transfer.get();
    mTransfers.push_back(std::move(transfer));
    return request;
}

void WebRequests::Fail(const WebRequestPtr& request, std::string error)
{
    // Marks the request done but only queues its completion, so no caller code runs inside Send or
    // Finish.
    request->mDone = true;
    request->mError = std::move(error);
    Log::Warning("web request {0} failed: {1}", request->Url(), request->mError);
    QueueCompletion(request);
}

void WebRequests::QueueCompletion(const WebRequestPtr& request)
{
    // While this flag is set, OnCompleted just stores the new function instead of queueing the
    // request twice. Abort clears it and leaves the entry in mReady, where RunCompletions skips
    // it.
    request->mCompletionPending = true;
    mReady.push_back(request);
}

void WebRequests::Poll(int waitMs)
{
    if (mMulti && !mTransfers.empty())
    {
        // Waits for network activity only when no completion is ready, so a finished request is
        // not held back. Without transfers there is no wait at all.
        if (waitMs > 0 && mReady.empty())
            curl_multi_poll(Multi(mMulti), nullptr, 0, waitMs, nullptr);
        int running = 0;
        curl_multi_perform(Multi(mMulti), &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi(mMulti), &queued))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            void* user = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &user);
            // The result is passed by value because Finish removes the easy handle, after which
            // libcurl's message is no longer valid.
            Finish(static_cast<WebTransfer*>(user), message->data.result);
        }
    }
    // Runs even with no transfers, which is how requests that failed inside Send get their
    // completions.
    RunCompletions();
}

void WebRequests::Finish(WebTransfer* transfer, int curlCode)
{
    // Keeps the request alive past Release, which destroys the transfer and its reference.
    WebRequestPtr request = transfer->request;
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    request->mStatus = status;

    std::string error;
    const auto code = static_cast<CURLcode>(curlCode);
    // The causes noted by OnBody are tested before libcurl's code, which would only report a write
    // error. A 404 arrives as CURLE_OK and fails by its status, with its in-memory body left
    // readable.
    if (transfer->tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    {
        request->mTooLarge = true;
        error = Format("reply body exceeds {0} bytes",
                       static_cast<unsigned long long>(request->Options().maxBodyBytes));
    }
    else if (transfer->writeFailed)
        error = Format("cannot write {0}", transfer->tempPath);
    else if (code != CURLE_OK)
        error = transfer->errorBuffer[0] ? std::string(transfer->errorBuffer)
                                         : std::string(curl_easy_strerror(code));
    else if (status >= 400)
        error = Format("HTTP {0}", status);

    if (transfer->file)
    {
        // Closing flushes buffered data and can fail on a full disk, so the rename waits for its
        // result. The pointer is cleared so that Release does not close the file again.
        const bool closed = std::fclose(transfer->file) == 0;
        transfer->file = nullptr;
        if (error.empty() && !closed)
            error = Format("cannot write {0}", transfer->tempPath);
        if (error.empty())
        {
            std::error_code ec;
            std::filesystem::rename(transfer->tempPath, request->Options().downloadPath, ec);
            if (ec)
                error = Format("cannot replace {0}: {1}", request->Options().downloadPath, ec.message());
        }
    }
    // Trimmed partial bodies are no use to anyone.
    if (transfer->tooLarge)
        request->mBody.clear();

    // The transfer is gone after this call; error and request are held separately. On success the
    // temporary file has already been renamed, so there is nothing to remove.
    Release(transfer, error.empty());
    if (error.empty())
    {
        request->mDone = true;
        QueueCompletion(request);
    }
    else
    {
        Fail(request, std::move(error));
    }
}

// Frees everything a transfer holds and erases it from mTransfers. That may drop the last
// reference to the request, so a caller that uses the request afterwards must hold its own.
void WebRequests::Release(WebTransfer* transfer, bool keepDownload)
{
    if (transfer->request)
        transfer->request->mTransfer = nullptr;
    if (transfer->easy)
    {
        // The easy handle leaves the multi handle before its cleanup, and the header list is freed
        // after that, because libcurl uses the list without copying it.
        if (mMulti)
            curl_multi_remove_handle(Multi(mMulti), transfer->easy);
        curl_easy_cleanup(transfer->easy);
    }
    if (transfer->headers)
        curl_slist_free_all(transfer->headers);
    if (transfer->file)
        std::fclose(transfer->file);
    if (!keepDownload && !transfer->tempPath.empty())
    {
        std::error_code ec;
        std::filesystem::remove(transfer->tempPath, ec);
    }
    auto it = std::find_if(mTransfers.begin(), mTransfers.end(),
                           [&](const auto& t) { return t.get() == transfer; });
    if (it != mTransfers.end())
        mTransfers.erase(it);
}

void WebRequests::AbortRequest(WebRequest& request)
{
    if (request.mTransfer)
        Release(request.mTransfer, false);
}

void WebRequests::AbortAll()
{
    // Each Abort erases its transfer through AbortRequest, which is what ends the loop.
    while (!mTransfers.empty())
    {
        // Hold the request: the transfer's reference goes away inside Abort.
        WebRequestPtr request = mTransfers.back()->request;
        request->Abort();
    }
}

void WebRequests::RunCompletions()
{
    // Completions may start new requests, which queue for a later poll.
    std::vector<WebRequestPtr> ready;
    // Working on a swapped-out list keeps the loop valid when a completion adds to mReady, and
    // holds each request alive during its call.
    ready.swap(mReady);
    for (const auto& request : ready)
    {
        // A completion may abort another request later in the same list; that one is skipped here.
        if (!request->mCompletionPending || request->mAborted)
            continue;
        // Cleared before the call, so that a completion registered from inside this one is queued
        // for the next poll.
        request->mCompletionPending = false;
        // Taken out so that a completion holding its own handle is released.
        WebRequest::Completion completion = std::move(request->mCompletion);
        request->mCompletion = nullptr;
        if (!completion)
            continue;
        // An exception is logged and stops here, so the remaining requests in the list still get
        // their completions.
        try
        {
            completion(*request);
        }
        catch (const std::exception& e)
        {
            Log::Error("web request {0}: completion failed: {1}", request->Url(), e.what());
        }
        catch (...)
        {
            Log::Error("web request {0}: completion failed: unknown exception", request->Url());
        }
    }
}

} // namespace engine
