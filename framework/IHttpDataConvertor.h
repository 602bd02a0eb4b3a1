#pragma once

// The wire form of the HTTP client: turns send packages into request bodies
// and fills reply packages from reply texts.

#include <map>
#include <memory>
#include <string>

#include "framework/HttpRevPackage.h"
#include "framework/HttpSendPackage.h"

using HttpHeaderMap = std::map<std::string, std::string>;

class IHttpDataConvertor
{
public:
    virtual ~IHttpDataConvertor() = default;

    // The request body (raw bytes) for the package. httpHeader is the header
    // map this request will carry; headers added here go with it.
    virtual std::string ConvertSendNetDataToBytes(const HttpSendPackage& sendNetPackageJson,
                                                  HttpHeaderMap& httpHeader) = 0;
    // Fills the reply package (which may be none) from the reply text and
    // the reply's headers.
    virtual std::shared_ptr<HttpRevPackage>
    FillRevNetData(const std::shared_ptr<HttpRevPackage>& relevantRevPackage,
                   const std::string& revNetPackageJson, const HttpHeaderMap& httpHeader) = 0;
};
