#pragma once

// SkinCell: what a ball cell and a desk cell of the skin store share. A cell
// shows one skin with its icon and one of three looks (selected, owned, or
// locked with its diamond price or the rewarded ads still to watch); a tap
// selects an owned skin, plays a rewarded ad for an ad-locked one, or opens
// the purchase confirmation for one sold for diamonds. BallItem and DeskItem
// give the names, keys and values that differ.

#include <any>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/NamedMessage.h"
#include "framework/UGUIAtlas.h"
#include "framework/NodeCache.h"

class SkinItem;

namespace engine
{
class Transform;
}

// The values in which the two kinds of cell differ.
struct SkinCellTraits
{
    const char* templatePath; // "UI/Prefabs/SkinStore/BallItem"
    UGUIAtlas::AtlasType iconAtlas;
    const char* backgroundOwnedSelected; // "BallItemBg_03"
    const char* backgroundOwned;         // "BallItemBg_02"
    const char* backgroundLocked;        // "BallItemBg_01"
    float unaffordableAlpha;             // set by a refresh
    const char* adSlot;                  // "Reward_Sticker"
    const char* coolDownKey;             // "BallRewardAdsCD"
    const char* adsEventType;            // "ShopBall"
    const char* shopType;                // "ball": shop events and the diamond source
    int skinType;                        // handed to the purchase confirmation
};

class SkinCell : public engine::Component, public engine::MessageReceiver
{
public:
    static constexpr float kPollSeconds = 2.0f;
    static constexpr float kNoAdsAlpha = 0.5f;

    void Awake() override;
    void Update() override;
    void OnMessage(std::string_view name, const std::any& argument) override;

    // Refreshes the cell from the stored state.
    void UpdateItem();

    int DiamondCost = 0;
    bool IsUse = false;
    bool IsUnlock = false;
    bool IsEnough = false;
    bool IsUnlockByAds = false;
    bool NeedCheckAds = false;
    float mUpdateTime = 0;
    bool AdsIsReady = false;
    int RewardInterval = 0;

    const std::shared_ptr<SkinItem>& Skin() const { return mSkin; }
    const SkinCellTraits& Traits() const { return mTraits; }
    NodeCache& Nodes() { return mNodes; }

    // The tap handler of the "Background" press relay.
    void OnItemClicked();
    // True when a rewarded ad may be shown now (asks the platform every time).
    bool GetItemCanShowAds();

protected:
    explicit SkinCell(const SkinCellTraits& traits) : mTraits(traits) {}

    // The skin record carried by the grid's item, or null for another kind.
    virtual std::shared_ptr<SkinItem> TakeSkin(const std::any& item) = 0;
    virtual void RaiseSetUsed() = 0;
    virtual void RaiseChangeUsed() = 0;

private:
    void OnCellDataCreated(const std::any& item);
    void ShowRewardedAd();
    void OpenPurchase();
    engine::Transform* PopupParent() const;
    void SetBackgroundLook(float alpha, bool clickable);

    // Completions may arrive after the store and its cells are gone: they
    // keep the stored effects and skip the cell's refresh then.
    static void OnBuyCompleted(engine::Handle<SkinCell> cell, std::shared_ptr<SkinItem> skin,
                               const SkinCellTraits& traits, int cost);
    static void onIncentivizedAdClosed(engine::Handle<SkinCell> cell, std::shared_ptr<SkinItem> skin,
                                       const SkinCellTraits& traits, int rewardInterval, bool isSucceed);

    const SkinCellTraits& mTraits;
    std::shared_ptr<SkinItem> mSkin;
    NodeCache mNodes{this};
};
