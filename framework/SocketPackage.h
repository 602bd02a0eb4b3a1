#pragma once

#include "framework/INetPackage.h"

// A package of a socket connection (none in this game).
class SocketPackage : public INetPackage
{
};
