/*
 * Builds ball skins from their table rows, handing the lock data and the ball's own preference
 * keys to SkinItem.
 */
#include "game/BallSkin.h"

// Initialised by position: the order must follow the fields of SkinItem::Keys.
const SkinItem::Keys BallSkin::kKeys = {
    "BallUnlockState_{0}", "BallAdsTimes{0}", "BallUseIdx",    "BallsLockType",
    "BallsAdsCount",       "BallsLockState",  "BallsLockCost",
};

BallSkin::BallSkin(std::shared_ptr<BallTemplate> bt, int idx, const LockData& table)
    : SkinItem(kKeys, idx, table), mTemplate(std::move(bt))
{
}

std::shared_ptr<BallSkin> BallSkin::Create(std::shared_ptr<BallTemplate> bt, int idx)
{
    LockData table;
    // Copied out before bt is moved away below. Without a template the lock data keeps its
    // defaults and the icon is empty.
    if (bt)
        table = {bt->lockType, bt->adsCount, bt->lockState, bt->cost};
    return std::shared_ptr<BallSkin>(new BallSkin(std::move(bt), idx, table));
}
