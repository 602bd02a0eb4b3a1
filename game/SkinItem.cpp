#include "game/SkinItem.h"

#include <algorithm>

#include "engine/core/Text.h"
#include "engine/store/Preferences.h"
#include "game/AdsControl.h"
#include "game/Counts.h"
#include "game/GameManager.h"

namespace
{
constexpr int kAdsLockType = 2;
} // namespace

SkinItem::SkinItem(const Keys& keys, int index, const LockData& table)
    : mKeys(keys), mTable(table), mIndex(index)
{
    ApplyLockData(table);
}

void SkinItem::ApplyLockData(const LockData& data)
{
    mLockType = data.lockType;
    mIsAdsLock = data.lockType == kAdsLockType;
    mAdsCount = data.adsCount;
    mLockState = data.lockState;
    mCost = data.cost;
}

std::string SkinItem::Key(const char* pattern) const
{
    return engine::Format(pattern, mIndex);
}

void SkinItem::RefreshItemInfos()
{
    const GameManager::Json& doc = GameManager::getInstance().GetAdsJson();
    const size_t at = static_cast<size_t>(mIndex);
    LockData data;
    data.lockType = AdsControl::ReadArrayInt(doc, mKeys.lockType, at).value_or(mTable.lockType);
    data.adsCount = AdsControl::ReadArrayInt(doc, mKeys.adsCount, at).value_or(mTable.adsCount);
    data.lockState = AdsControl::ReadArrayInt(doc, mKeys.lockState, at).value_or(mTable.lockState);
    data.cost = AdsControl::ReadArrayInt(doc, mKeys.lockCost, at).value_or(mTable.cost);
    ApplyLockData(data);
}

bool SkinItem::GetIsUnlock() const
{
    return engine::Preferences::Instance().GetInt(Key(mKeys.unlockState), mLockState) == 1;
}

void SkinItem::SetIsUnlock()
{
    engine::Preferences::Instance().SetInt(Key(mKeys.unlockState), 1);
}

bool SkinItem::GetIsUse() const
{
    return engine::Preferences::Instance().GetInt(mKeys.useIdx, 0) == mIndex;
}

void SkinItem::SetIsUse()
{
    engine::Preferences::Instance().SetInt(mKeys.useIdx, mIndex);
}

int SkinItem::GetAdsLockTimes() const
{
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
    if (watched < mAdsCount)
        return false;
    SetIsUnlock();
    return true;
}
