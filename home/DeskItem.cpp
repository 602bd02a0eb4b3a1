/*
 * Supplies the desk side of a skin-store cell: its fixed traits, its construction from the
 * template and the unpacking of the item it is handed.
 */
#include "home/DeskItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/VornUtils.h"
#include "game/Desk.h"

const SkinCellTraits DeskItem::kTraits{
    "UI/Prefabs/SkinStore/DeskItem",
    UGUIAtlas::AtlasType::deskSkin,
    "DeskItemBg_03",
    "DeskItemBg_02",
    "DeskItemBg_01",
    0.3f,
    "Reward_Skin",
    "DeskRewardAdsCD",
    "ShopDesk",
    "desk",
    1,
};

DeskItem* DeskItem::Create()
{
    engine::GameObject* go = VornUtils::Instantiate(kTraits.templatePath);
    if (!go)
    {
        engine::Log::Error("DeskItem: template {0} is missing", kTraits.templatePath);
        return nullptr;
    }
    return go->AddComponent<DeskItem>();
}

std::shared_ptr<SkinItem> DeskItem::TakeSkin(const std::any& item)
{
    // The pointer form of any_cast gives null for any other held type instead of throwing, so a
    // wrong item leaves mDesk as it was.
    auto* skin = std::any_cast<std::shared_ptr<Desk>>(&item);
    if (!skin)
        return nullptr;
    mDesk = *skin;
    return *skin;
}
