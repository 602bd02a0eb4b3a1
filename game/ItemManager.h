#pragma once

// The catalogue: the ball and desk skins in the skin-store table's order and
// one entry per level, built once from the configuration tables.

#include <memory>
#include <vector>

#include "game/BallSkin.h"
#include "game/Desk.h"
#include "game/SLevel.h"

class ItemManager
{
public:
    static ItemManager& Instance();
    // Forgets the catalogue (tests: tables replaced).
    static void Clear();

    // Builds the catalogue on its first call; later calls do nothing.
    void Initialize();

    const std::vector<std::shared_ptr<Desk>>& desks() const { return mDesks; }
    const std::vector<std::shared_ptr<BallSkin>>& balls() const { return mBalls; }
    const std::vector<SLevel>& levels() const { return mLevels; }

    int LevelCount = 0;

private:
    ItemManager() = default;

    std::vector<std::shared_ptr<Desk>> mDesks;
    std::vector<std::shared_ptr<BallSkin>> mBalls;
    std::vector<SLevel> mLevels;
    bool mIsInitialized = false;
};
