#pragma once

// Policy hooks of the HTTP client: each sees a request or a reply first and
// may stop it.

#include <string>

#include "framework/HttpSendPackage.h"

class HttpSession;

enum class HttpResponseResult
{
    BREAK = 0,
    CONTINUE = 1,
};

class IHttpResponser
{
public:
    virtual ~IHttpResponser() = default;

    // BREAK: the package is not queued and none of its callbacks will run.
    virtual HttpResponseResult OnNotifyBeforePost(HttpSendPackage& sendPackage) = 0;
    // After the converter filled the reply; BREAK: the success callback is skipped.
    virtual HttpResponseResult OnNotifyResponseSucceed(HttpSession& session) = 0;
    // BREAK: the failure callback is skipped.
    virtual HttpResponseResult OnNotifyResponseFailed(const std::string& e, HttpSendPackage& sendPackage) = 0;
};
