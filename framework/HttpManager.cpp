/*
 * Sends posted packages one at a time, in order, through a static queue of sessions. Post appends
 * a session in the Wait state; Update starts the front one as a routine, which converts the
 * package, sends it and passes the outcome to Deliver or Fail. A session leaves the queue only
 * when it is killed and not Processing, so each way out of the routine must set both IsKilled and
 * Completed, or the queue stalls behind it. The optional HttpResponser can stop a post or hold
 * back a callback.
 */
#include "framework/HttpManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/ErrorBoundary.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonUtil.h"
#include "engine/core/Log.h"
#include "engine/core/NamedMessage.h"
#include "engine/net/WebRequests.h"

std::string HttpManager::HTTP_HOST_IP = "http://127.0.0.1/";
HttpHeaderMap HttpManager::HTTPHeader;
std::shared_ptr<IHttpDataConvertor> HttpManager::DataConvertor;
std::shared_ptr<IHttpResponser> HttpManager::HttpResponser;
engine::Handle<HttpManager> HttpManager::HttpManagerInstance;
std::vector<std::shared_ptr<HttpSession>> HttpManager::HttpSessions;

namespace
{

// Rethrows the stored exception to read its message; error must not be null.
std::string What(const std::exception_ptr& error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
        return "unknown exception";
    }
}

// Ends the session however its routine ends, also when the routine is
// dropped unfinished (its manager went): the session then reads as done and
// no longer holds the queue, and a request still running is aborted.
struct SessionEnd
{
    std::shared_ptr<HttpSession> session;
    std::shared_ptr<engine::WebRequest> request;

    ~SessionEnd()
    {
        // After a kill the routine stops waiting while the request may still run; this is where it
        // gets aborted.
        if (request && !request->IsDone())
            request->Abort();
        // The queue is static and outlives the manager, so a session left in Processing would
        // block a later manager too.
        if (session->State != SessionState::Completed)
        {
            session->IsKilled = true;
            session->State = SessionState::Completed;
        }
    }
};

HttpHeaderMap ToMap(const engine::HttpHeaders& headers)
{
    HttpHeaderMap map;
    for (const auto& [name, value] : headers)
    {
        // emplace keeps an existing entry and returns it, so values "a" and "b" under one name
        // become "a, b".
        auto [it, added] = map.emplace(name, value);
        if (!added)
            it->second += ", " + value; // repeated headers read as one list
    }
    return map;
}

} // namespace

void HttpManager::POST(std::shared_ptr<HttpSendPackage> sendPackage,
                       HttpSession::EventResponseSuccessed onResponseSuccessed,
                       HttpSession::EventResponseFailed onResponseFailed)
{
    // Creates the manager on first use, and again when the handle no longer refers to one.
    if (!HttpManagerInstance)
    {
        engine::GameObject* object = engine::GameObject::Create(kObjectName);
        HttpManagerInstance = object->AddComponent<HttpManager>();
    }
    HttpManagerInstance->Post(std::move(sendPackage), std::move(onResponseSuccessed),
                              std::move(onResponseFailed));
}

void HttpManager::Post(std::shared_ptr<HttpSendPackage> package,
                       HttpSession::EventResponseSuccessed onResponseSuccessed,
                       HttpSession::EventResponseFailed onResponseFailed)
{
    if (!package)
        throw std::invalid_argument("HttpManager: cannot post a null package");
    // The local copy keeps the responder alive during the call, even if the call replaces
    // HttpResponser. On BREAK nothing is queued and neither callback runs.
    if (const auto responser = HttpResponser)
        if (responser->OnNotifyBeforePost(*package) == HttpResponseResult::BREAK)
            return;
    HttpSessions.push_back(std::make_shared<HttpSession>(std::move(package), std::move(onResponseSuccessed),
                                                         std::move(onResponseFailed)));
}

void HttpManager::KillSession(std::string_view netMsg)
{
    // Marks each session with this message name. A waiting one is dropped by the next Update
    // without a callback; a running one ends through its routine.
    for (const auto& session : HttpSessions)
        if (session->SendPackage->MessageAPI() == netMsg)
            session->IsKilled = true;
}

void HttpManager::KillAllSession()
{
    for (const auto& session : HttpSessions)
        session->IsKilled = true;
}

void HttpManager::Awake()
{
    engine::GameObject* object = GetGameObject();
    object->SetName(kObjectName);
    engine::DontDestroyOnLoad(object);
    engine::WebRequests::AttachToMainLoop();
    engine::SendNamedMessage(object, "OnNotifyInitialize");
}

void HttpManager::FixedUpdate()
{
    ++mFixedSteps;
}

void HttpManager::Update()
{
    // Cleaning up before looking at the front lets the next session start in the same frame. A
    // killed session still in Processing stays, so its successor waits until the routine has
    // ended.
    std::erase_if(HttpSessions, [](const std::shared_ptr<HttpSession>& s)
                  { return s->IsKilled && s->State != SessionState::Processing; });
    if (HttpSessions.empty() || HttpSessions.front()->State != SessionState::Wait)
        return;
    std::shared_ptr<HttpSession> session = HttpSessions.front();
    session->State = SessionState::Processing;
    engine::Routines::Instance().Start(this, GetWatch(), [this, session] { return RequestRoutine(session); });
}

engine::Routine HttpManager::RequestRoutine(std::shared_ptr<HttpSession> session)
{
    // Declared first, so it is destroyed after the later locals, and also when the frame is
    // dropped at a co_await.
    SessionEnd end{session, nullptr};

    // Waits are named locals capturing plain pointers (the frame keeps the
    // owners alive): GCC 12 mishandles captured shared_ptr copies in co_await
    // operands.
    const std::uint64_t step = mFixedSteps;
    // Holds the request until FixedUpdate has run again: a step of 41 resumes at 42.
    engine::WaitUntil nextPhysicsStep([this, step] { return mFixedSteps > step; });
    co_await nextPhysicsStep;

    // Keeps one convertor for both the request and its reply, even if DataConvertor is replaced in
    // between.
    const std::shared_ptr<IHttpDataConvertor> convertor = DataConvertor;
    if (!convertor)
    {
        engine::Log::Error(kNoConvertorError);
        if (!session->IsKilled)
            Fail(*session, "no data converter");
        session->IsKilled = true;
        session->State = SessionState::Completed;
        co_return;
    }

    if (!session->IsKilled)
    {
        engine::WebRequestOptions options;
        options.method = engine::HttpMethod::Post;
        // Service replies are JSON packages of a few KiB.
        options.maxBodyBytes = engine::kJsonReplyLimits.maxBytes;
        std::exception_ptr error;
        try
        {
            // A copy, so changes the convertor makes for this package do not reach the shared
            // HTTPHeader. The headers go into the options after the conversion, so they include
            // those changes.
            HttpHeaderMap headers = HTTPHeader;
            options.url = HTTP_HOST_IP + session->SendPackage->MessageAPI();
            options.body = convertor->ConvertSendNetDataToBytes(*session->SendPackage, headers);
            options.headers.assign(headers.begin(), headers.end());
        }
        catch (...)
        {
            error = std::current_exception();
        }

        if (error)
        {
            Fail(*session, "data converter failed: " + What(error));
        }
        else
        {
            end.request = engine::WebRequests::Instance().Send(std::move(options));
            // A kill while the request runs ends the wait at once.
            engine::WaitUntil replyOrKill([request = end.request.get(), session = session.get()]
                                          { return request->IsDone() || session->IsKilled; });
            co_await replyOrKill;
            // A kill wins over a reply that arrived at the same time: neither callback runs.
            if (!session->IsKilled)
                Deliver(*session, convertor, *end.request);
        }
        session->IsKilled = true;
    }
    session->State = SessionState::Completed;
}

void HttpManager::Deliver(HttpSession& session, const std::shared_ptr<IHttpDataConvertor>& convertor,
                          const engine::WebRequest& request)
{
    if (!request.Error().empty())
    {
        Fail(session, request.Error());
        return;
    }

    std::shared_ptr<HttpRevPackage> reply;
    bool deliver = true;
    std::exception_ptr error;
    // An exception from building the reply, filling it or notifying the responder turns the
    // session into a failure, so the success callback never sees a partly filled package.
    try
    {
        reply = session.SendPackage->RelevantRevPackage();
        convertor->FillRevNetData(reply, request.Text(), ToMap(request.ResponseHeaders()));
        if (const auto responser = HttpResponser)
            deliver = responser->OnNotifyResponseSucceed(session) == HttpResponseResult::CONTINUE;
    }
    catch (...)
    {
        error = std::current_exception();
    }
    if (error)
    {
        Fail(session, "reply handling failed: " + What(error));
        return;
    }
    if (deliver && session.OnResponseSuccessed)
        engine::Guarded("HttpManager success callback", [&] { session.OnResponseSuccessed(reply); });
}

void HttpManager::Fail(HttpSession& session, const std::string& error)
{
    // Changes only once the responder has returned, so one that throws does not hold back the
    // failure callback.
    bool deliver = true;
    if (const auto responser = HttpResponser)
        engine::Guarded("HttpManager responder",
                        [&]
                        {
                            deliver = responser->OnNotifyResponseFailed(error, *session.SendPackage) ==
                                      HttpResponseResult::CONTINUE;
                        });
    if (deliver && session.OnResponseFailed)
        engine::Guarded("HttpManager failure callback", [&] { session.OnResponseFailed(error); });
}
