#pragma once

#include <string>

#include "framework/StringConvertPackege.h"

// A package of the HTTP client.
class HttpPackage : public StringConvertPackege
{
public:
    // The API path, appended to the manager's base address.
    virtual std::string MessageAPI() const { return "Unknown"; }
};
