/*
 * Builds the skin and level catalogue from the configuration tables. Initialize fills it once and
 * works through missing tables by logging an error and leaving that list empty. After Clear, the
 * next Instance call makes an empty catalogue that needs Initialize again, and references from
 * before are invalid.
 */
#include "game/ItemManager.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "framework/GlobalTemplate.h"
#include "framework/SkinStoreTemplate.h"

namespace
{
std::unique_ptr<ItemManager> gInstance;
} // namespace

ItemManager& ItemManager::Instance()
{
    if (!gInstance)
        gInstance.reset(new ItemManager());
    return *gInstance;
}

void ItemManager::Clear()
{
    gInstance.reset();
}

void ItemManager::Initialize()
{
    if (mIsInitialized)
        return;
    mIsInitialized = true;

    LevelCount = 0;
    if (std::shared_ptr<GlobalTemplate> maxLevel = GlobalTemplate::Tem("MaxLevel"))
    {
        const float value = maxLevel->value;
        // Checked before the cast, since converting NaN or an out-of-range float to int is
        // undefined. A value of 12.7 gives 12 levels; a negative one leaves 0.
        if (std::isfinite(value) && value >= 0 && value < static_cast<float>(std::numeric_limits<int>::max()))
            LevelCount = static_cast<int>(value);
    }
    if (LevelCount < 1)
        engine::Log::Error("GlobalTemplate \"MaxLevel\" is missing or below 1: the game has no levels");

    mDesks.clear();
    if (std::shared_ptr<SkinStoreTemplate> row = SkinStoreTemplate::Tem("desk"))
    {
        // Null rows are skipped and the index is the list position, so three rows with an empty
        // second get indices 0 and 1.
        for (const auto& dt : row->DesksList)
            if (dt)
                mDesks.push_back(Desk::Create(dt, static_cast<int>(mDesks.size())));
    }
    else
        engine::Log::Error("SkinStoreTemplate has no \"desk\" row: no desk skins");

    mBalls.clear();
    if (std::shared_ptr<SkinStoreTemplate> row = SkinStoreTemplate::Tem("ball"))
    {
        for (const auto& bt : row->BallsList)
            if (bt)
                mBalls.push_back(BallSkin::Create(bt, static_cast<int>(mBalls.size())));
    }
    else
        engine::Log::Error("SkinStoreTemplate has no \"ball\" row: no ball skins");

    mLevels.clear();
    for (int i = 0; i < LevelCount; ++i)
        mLevels.push_back(SLevel::Create(i));
}
