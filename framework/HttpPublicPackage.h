#pragma once

#include "framework/StringConvertPackege.h"

// A package of data shared by several requests.
class HttpPublicPackage : public StringConvertPackege
{
};
