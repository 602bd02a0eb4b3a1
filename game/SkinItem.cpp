/*
 * Joins a skin's lock terms with the player's stored progress. The terms start from the table row
 * and may be replaced by RefreshItemInfos, while unlock, selection and watched ads are read from
 * the preference store on each query. Most keys contain the index, so changing it points the
 * object at another skin's progress.
 */
#include "game/SkinItem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/store/Preferences.h"
#include "framework/EconomyLimits.h"
#include "game/AdsControl.h"
#include "game/Counts.h"
#include "game/GameManager.h"

namespace
{
constexpr int kAdsLockType = 2;
} // namespace

// keys is kept by reference, so the Keys object must outlive the item.
SkinItem::SkinItem(const Keys& keys, int index, const LockData& table)
    : mKeys(keys), mTable(table), mIndex(index)
{
    ApplyLockData(table);
}

void SkinItem::ApplyLockData(const LockData& data)
{
    mLockType = data.lockType;
    // Derived here from the lock type; SetLockType alone does not update it.
    mIsAdsLock = data.lockType == kAdsLockType;
    mAdsCount = data.adsCount;
    mLockState = data.lockState;
    mCost = data.cost;
}

std::string SkinItem::Key(const char* pattern) const
{
    // The index replaces {0}: "BallAdsTimes{0}" with index 3 becomes "BallAdsTimes3".
    return engine::Format(pattern, mIndex);
}

void SkinItem::RefreshItemInfos()
{
    const GameManager::Json& doc = GameManager::getInstance().GetAdsJson();
    const size_t at = static_cast<size_t>(mIndex);
    // An entry outside its range (a negative price would pay the player)
    // keeps the table's value, like an entry the document lacks.
    auto read = [&](const char* array, bool (*inRange)(int64_t), int tableValue)
    {
        const std::optional<int> v = AdsControl::ReadArrayInt(doc, array, at);
        if (!v)
            return tableValue;
        if (inRange && !inRange(*v))
        {
            engine::Log::Error(
                "ad-control document: \"{0}\"[{1}] = {2} is out of range; keeping the table's {3}", array,
                mIndex, *v, tableValue);
            return tableValue;
        }
        return *v;
    };
    // Each fallback is the table's value and not the current one, so an entry that vanishes from
    // the document returns to the table on the next refresh.
    LockData data;
    data.lockType = read(mKeys.lockType, economy::IsLockType, mTable.lockType);
    data.adsCount = read(mKeys.adsCount, economy::IsAdsCount, mTable.adsCount);
    data.lockState = read(mKeys.lockState, nullptr, mTable.lockState);
    data.cost = read(mKeys.lockCost, economy::IsAmount, mTable.cost);
    ApplyLockData(data);
}

bool SkinItem::GetIsUnlock() const
{
    // Until something is stored the lock state decides, so a skin with lock state 1 is owned from
    // the start.
    return engine::Preferences::Instance().GetInt(Key(mKeys.unlockState), mLockState) == 1;
}

void SkinItem::SetIsUnlock()
{
    engine::Preferences::Instance().SetInt(Key(mKeys.unlockState), 1);
}

bool SkinItem::GetIsUse() const
{
    // One key holds the selected index for the whole kind, so selecting a skin deselects the
    // previous one. With nothing stored, index 0 is in use.
    return engine::Preferences::Instance().GetInt(mKeys.useIdx, 0) == mIndex;
}

void SkinItem::SetIsUse()
{
    engine::Preferences::Instance().SetInt(mKeys.useIdx, mIndex);
}

int SkinItem::GetAdsLockTimes() const
{
    // With 3 ads required and 1 watched this gives 2. The clamp matters when a refresh lowers the
    // requirement below what was already watched.
    return std::max(0, mAdsCount - WatchedAds());
}

int SkinItem::WatchedAds() const
{
    return engine::Preferences::Instance().GetIntInRange(Key(mKeys.adsTimes), 0, 0, Counts::kMaxCount);
}

bool SkinItem::AddAdsLockTimes()
{
    if (!mIsAdsLock)
        return false;
    // The count and the unlock it may bring are stored together.
    engine::Preferences::Transaction together;
    const int watched = Counts::Add(WatchedAds(), 1);
    engine::Preferences::Instance().SetInt(Key(mKeys.adsTimes), watched);
    // With 3 ads required, the first two calls stop here and the third unlocks the skin.
    if (watched < mAdsCount)
        return false;
    SetIsUnlock();
    return true;
}
