/*
 * Supplies the ball-specific parts of a skin cell: its traits, its creation from the template and
 * the unpacking of its skin.
 */
#include "home/BallItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/VornUtils.h"
#include "game/BallSkin.h"

const SkinCellTraits BallItem::kTraits{
    "UI/Prefabs/SkinStore/BallItem",
    UGUIAtlas::AtlasType::ballSkin,
    "BallItemBg_03",
    "BallItemBg_02",
    "BallItemBg_01",
    0.5f,
    "Reward_Sticker",
    "BallRewardAdsCD",
    "ShopBall",
    "ball",
    0,
};

BallItem* BallItem::Create()
{
    engine::GameObject* go = VornUtils::Instantiate(kTraits.templatePath);
    if (!go)
    {
        engine::Log::Error("BallItem: template {0} is missing", kTraits.templatePath);
        return nullptr;
    }
    return go->AddComponent<BallItem>();
}

std::shared_ptr<SkinItem> BallItem::TakeSkin(const std::any& item)
{
    // The pointer form of any_cast yields null for another type instead of throwing; mBall then
    // keeps its previous skin.
    auto* skin = std::any_cast<std::shared_ptr<BallSkin>>(&item);
    if (!skin)
        return nullptr;
    mBall = *skin;
    return *skin;
}
