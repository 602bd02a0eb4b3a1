#pragma once

// A queued HTTP client. Callers post send packages; the manager sends them
// one at a time, in the order posted, as POST requests to HTTP_HOST_IP
// followed by the package's MessageAPI, and hands the reply package to the
// caller's callbacks. The data converter decides the wire form; the optional
// responder may stop a request before it is queued or a reply before its
// callback.
//
// The manager is a component on its own scene object "_vorn_http_request",
// made by the first POST and kept across scene loads. Each frame it drops
// the sessions that are killed and not running, then starts the first one if
// it waits. A request waits for the next physics step, is sent, and its
// callbacks run on the main thread once the reply is in.
//
// A session always ends, whatever fails: with no converter, or when the
// converter or the responder throws, the session reports the failure through
// its failure callback (the responder's failure hook decides, as for a
// network error), and an exception from a caller's callback is logged. The
// queue then moves on.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/HttpSendPackage.h"
#include "framework/HttpSession.h"
#include "framework/IHttpDataConvertor.h"
#include "framework/IHttpResponser.h"

namespace engine
{
class WebRequest;
}

class HttpManager : public engine::Component
{
public:
    // Configuration, set before the first request.
    static std::string HTTP_HOST_IP;
    // Headers of every request; each request carries a copy, which the
    // converter may add to.
    static HttpHeaderMap HTTPHeader;
    static std::shared_ptr<IHttpDataConvertor> DataConvertor;
    static std::shared_ptr<IHttpResponser> HttpResponser;

    static constexpr const char* kObjectName = "_vorn_http_request";
    static constexpr const char* kNoConvertorError = "请在HttpManager中配置一个数据转化器";

    // Posts through the one manager, making it on first use. A null package
    // throws std::invalid_argument.
    static void POST(std::shared_ptr<HttpSendPackage> sendPackage,
                     HttpSession::EventResponseSuccessed onResponseSuccessed,
                     HttpSession::EventResponseFailed onResponseFailed);
    // Queues a session unless the responder's OnNotifyBeforePost says BREAK
    // (an exception from that hook reaches the caller and nothing is queued).
    void Post(std::shared_ptr<HttpSendPackage> package,
              HttpSession::EventResponseSuccessed onResponseSuccessed,
              HttpSession::EventResponseFailed onResponseFailed);

    // Marks killed every queued session whose package's MessageAPI is netMsg.
    static void KillSession(std::string_view netMsg);
    static void KillAllSession();

    // The manager, nullptr before the first POST (or after its object went).
    static HttpManager* Instance() { return HttpManagerInstance.Get(); }
    // The queue, front first.
    static const std::vector<std::shared_ptr<HttpSession>>& Sessions() { return HttpSessions; }

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

private:
    engine::Routine RequestRoutine(std::shared_ptr<HttpSession> session);
    static void Deliver(HttpSession& session, const std::shared_ptr<IHttpDataConvertor>& convertor,
                        const engine::WebRequest& request);
    static void Fail(HttpSession& session, const std::string& error);

    static engine::Handle<HttpManager> HttpManagerInstance;
    static std::vector<std::shared_ptr<HttpSession>> HttpSessions;

    // Physics steps seen, for the wait before each request.
    std::uint64_t mFixedSteps = 0;
};
