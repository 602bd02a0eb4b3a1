#pragma once

// What a ball skin and a desk skin share: the lock data (from the table row,
// or from the ad-control document's arrays once refreshed) and the player's
// state of the skin, which lives only in the preference store.

#include <string>

class SkinItem
{
public:
    // Preference keys and document arrays of one kind of skin.
    struct Keys
    {
        const char* unlockState; // "BallUnlockState_{0}"
        const char* adsTimes;    // "BallAdsTimes{0}"
        const char* useIdx;      // "BallUseIdx"
        const char* lockType;    // "BallsLockType"
        const char* adsCount;
        const char* lockState;
        const char* lockCost;
    };

    struct LockData
    {
        int lockType = 0;
        int adsCount = 0;
        int lockState = 0;
        int cost = 0;
    };

    virtual ~SkinItem() = default;

    int GetIndex() const { return mIndex; }
    void SetIndex(int index) { mIndex = index; }
    bool GetIsAdsLock() const { return mIsAdsLock; }
    void SetIsAdsLock(bool v) { mIsAdsLock = v; }
    int GetLockType() const { return mLockType; }
    void SetLockType(int v) { mLockType = v; }
    int GetAdsCount() const { return mAdsCount; }
    void SetAdsCount(int v) { mAdsCount = v; }
    int GetLockState() const { return mLockState; }
    void SetLockState(int v) { mLockState = v; }
    int GetCost() const { return mCost; }
    void SetCost(int v) { mCost = v; }

    // Lock data from the ad-control document at this skin's index; an entry
    // the document lacks (a shorter or damaged array), or a lock type, ad
    // count or price outside the economy's bounds, keeps the table value.
    void RefreshItemInfos();

    bool GetIsUnlock() const;
    void SetIsUnlock();
    bool GetIsUse() const;
    void SetIsUse();
    // Ads still to watch before the skin unlocks, 0 or more.
    int GetAdsLockTimes() const;
    // One rewarded ad watched for the skin; true when that unlocked it.
    bool AddAdsLockTimes();

    virtual std::string GetIcon() const = 0;

protected:
    SkinItem(const Keys& keys, int index, const LockData& table);
    void ApplyLockData(const LockData& data);

private:
    std::string Key(const char* pattern) const;
    // Rewarded ads stored as watched for the skin, 0 or more.
    int WatchedAds() const;

    const Keys& mKeys;
    LockData mTable;
    int mIndex = 0;
    bool mIsAdsLock = false;
    int mLockType = 0;
    int mAdsCount = 0;
    int mLockState = 0;
    int mCost = 0;
};
