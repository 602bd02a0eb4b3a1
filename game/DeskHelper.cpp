/*
 * Draws the gift desk from the item manager's desk skins.
 */
#include "game/DeskHelper.h"

#include "game/BallHelper.h"
#include "game/ItemManager.h"

std::shared_ptr<Desk> DeskHelper::GetGiftDesk()
{
    return PickGiftSkin(ItemManager::Instance().desks());
}
