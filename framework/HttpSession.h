#pragma once

// One queued request of HttpManager: the package, its two callbacks and
// where it stands. Wait -> Processing -> Completed, then removed; a session
// killed before it runs is removed unsent.

#include <functional>
#include <memory>
#include <string>

#include "framework/HttpRevPackage.h"
#include "framework/HttpSendPackage.h"

enum class SessionState
{
    Wait = 0,
    Processing = 1,
    Completed = 2,
};

class HttpSession
{
public:
    using EventResponseSuccessed = std::function<void(std::shared_ptr<HttpRevPackage> revPackge)>;
    using EventResponseFailed = std::function<void(const std::string& error)>;

    HttpSession(std::shared_ptr<HttpSendPackage> sendPackage, EventResponseSuccessed successed,
                EventResponseFailed failed);

    std::shared_ptr<HttpSendPackage> SendPackage;
    EventResponseSuccessed OnResponseSuccessed;
    EventResponseFailed OnResponseFailed;
    // Cancelled, or finished: no callback runs after this is set.
    bool IsKilled = false;
    SessionState State = SessionState::Wait;
};
