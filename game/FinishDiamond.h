#pragma once

// FinishDiamond: the popup of a won gift level. Filling it grants 50
// diamonds and records the next level; a rewarded ad from the slot
// "Reward_DoubleDiamond" doubles the grant and moves on as next would.

#include <string>

#include "engine/core/Handle.h"
#include "game/PopupKinds.h"

namespace engine
{
class Transform;
}

class FinishDiamond : public EndPopup
{
public:
    static constexpr const char* kTemplate = "UI/Prefabs/GameScene/FinishDiamond";
    static constexpr const char* kAdSlot = "Reward_DoubleDiamond";
    static constexpr const char* kCoolDownKey = "DoubleDiamondRewardAdsCD";
    static constexpr int kDiamonds = 50;

    static FinishDiamond* Create(engine::Transform* parent, Callback nextcb, Callback homecb);
    static FinishDiamond* Live() { return sInstance.Get(); }

    void Awake() override;
    void UpdatePanel();
    void ShowLayerActions();

    void OnNextBtnClicked();
    void OnDoubelBtnClicked();
    void OnHomeBtnClicked();

    int RewardInterval = 0;
    std::string AdsId;

private:
    // The ad's completion; it holds the popup weakly, so the grant and the
    // cool-down still apply when the popup has gone.
    static void onIncentivizedAdClosed(engine::Handle<FinishDiamond> self, int interval, bool isSucceed);

    Callback NextBtnCallback;
    Callback HomeBtnCallback;
    engine::Handle<engine::Transform> mParent;
    bool mWatchingAd = false;
    static inline engine::Handle<FinishDiamond> sInstance;
};
