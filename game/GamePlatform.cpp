#include "game/GamePlatform.h"

namespace
{
GamePlatform* gInstalled = nullptr;
} // namespace

GamePlatform* GamePlatform::Current()
{
    return gInstalled;
}

void GamePlatform::Install(GamePlatform* platform)
{
    gInstalled = platform;
}
