#pragma once

// SkinGift: the offer of one locked ball or desk skin for a rewarded ad from
// the slot "Reward_SkinGift". On reward the skin is owned and selected. The
// cancel button appears only after 2 s.

#include <memory>

#include "engine/core/Handle.h"
#include "game/PopupKinds.h"

class BallSkin;
class Desk;
class SkinItem;

namespace engine
{
class Transform;
}

class SkinGift : public EndPopup
{
public:
    static constexpr const char* kTemplate = "UI/Prefabs/GameScene/SkinGift";
    static constexpr const char* kAdSlot = "Reward_SkinGift";
    static constexpr const char* kCoolDownKey = "SkinGiftRewardAdsCD";
    static constexpr float kCancelDelay = 2.0f;
    static constexpr float kCancelFade = 0.5f;

    // bs or ds: the offered skin (a ball skin wins when both are given).
    static SkinGift* Create(engine::Transform* parent, std::shared_ptr<BallSkin> bs, std::shared_ptr<Desk> ds,
                            Callback surecb, Callback cancelcb);
    static SkinGift* Live() { return sInstance.Get(); }

    void Awake() override;
    void UpdatePanel();

    void OnSureBtnClicked();
    void OnCancelBtnClicked();

    int RewardInterval = 0;
    int GiftType = 0;

private:
    // Holds the popup weakly: the unlock, the cool-down and the report still
    // apply when the popup has gone.
    static void onIncentivizedAdClosed(engine::Handle<SkinGift> self, std::shared_ptr<SkinItem> skin,
                                       int interval, bool isSucceed);

    std::shared_ptr<BallSkin> mBallSkin;
    std::shared_ptr<Desk> mDesk;
    Callback SureCallback;
    Callback CancelCallback;
    engine::Handle<engine::Transform> mParent;
    bool mWatchingAd = false;
    static inline engine::Handle<SkinGift> sInstance;
};
