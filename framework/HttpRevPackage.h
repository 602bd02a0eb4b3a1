#pragma once

#include "framework/HttpPackage.h"

// A reply of the HTTP client, filled from the reply's document.
class HttpRevPackage : public HttpPackage
{
};
