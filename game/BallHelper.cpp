/*
 * Picks the skin a gift offers: the ad-locked skins not yet unlocked are gathered from the
 * catalogue list and one is drawn at random. The same template serves ball and desk skins.
 */
#include "game/BallHelper.h"

#include "game/Desk.h"
#include "game/GameRandom.h"
#include "game/ItemManager.h"

template <typename Skin> std::shared_ptr<Skin> PickGiftSkin(const std::vector<std::shared_ptr<Skin>>& skins)
{
    std::vector<std::shared_ptr<Skin>> candidates;
    for (const auto& skin : skins)
        if (skin && skin->GetIsAdsLock() && !skin->GetIsUnlock())
            candidates.push_back(skin);
    // Returns before the draw, so Below is not asked for a number out of zero. With two candidates
    // it gives index 0 or 1.
    if (candidates.empty())
        return nullptr;
    return candidates[static_cast<size_t>(GameRandom::Below(static_cast<int>(candidates.size())))];
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here; a new skin type needs its own line.
template std::shared_ptr<BallSkin> PickGiftSkin(const std::vector<std::shared_ptr<BallSkin>>&);
template std::shared_ptr<Desk> PickGiftSkin(const std::vector<std::shared_ptr<Desk>>&);

std::shared_ptr<BallSkin> BallHelper::GetGiftBall()
{
    return PickGiftSkin(ItemManager::Instance().balls());
}
