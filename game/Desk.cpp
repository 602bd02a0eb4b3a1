/*
 * Supplies the desk skins' preference keys and builds each Desk from its table row.
 */
#include "game/Desk.h"

const SkinItem::Keys Desk::kKeys = {
    "DeskUnlockState_{0}", "DeskAdsTimes{0}", "DeskUseIdx",    "DesksLockType",
    "DesksAdsCount",       "DesksLockState",  "DesksLockCost",
};

Desk::Desk(std::shared_ptr<DeskTemplate> dt, int idx, const LockData& table)
    : SkinItem(kKeys, idx, table), mTemplate(std::move(dt))
{
}

std::shared_ptr<Desk> Desk::Create(std::shared_ptr<DeskTemplate> dt, int idx)
{
    LockData table;
    // Copied before dt is moved below; without a row the LockData defaults stay.
    if (dt)
        table = {dt->lockType, dt->adsCount, dt->lockState, dt->cost};
    return std::shared_ptr<Desk>(new Desk(std::move(dt), idx, table));
}
