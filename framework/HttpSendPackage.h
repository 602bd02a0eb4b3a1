#pragma once

#include <memory>

#include "framework/HttpPackage.h"

class HttpRevPackage;

// A request of the HTTP client.
class HttpSendPackage : public HttpPackage
{
public:
    // The package that receives this request's reply; none by default. The
    // manager asks once per request and hands the same package to the
    // converter and to the success callback.
    virtual std::shared_ptr<HttpRevPackage> RelevantRevPackage() { return nullptr; }
};
