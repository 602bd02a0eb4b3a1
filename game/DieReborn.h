#pragma once

// DieReborn: the continue offer when the balls run out. One rewarded ad
// continues the board with three more balls. A 5-second count-down on game
// time runs meanwhile (paused while the ad plays); a skip link fades in at 3
// and the popup gives way to the lost-level step at 0 or when it is pressed.

#include <string>

#include "engine/core/Handle.h"
#include "game/PopupKinds.h"

namespace engine
{
class Transform;
}

class DieReborn : public EndPopup
{
public:
    static constexpr const char* kTemplate = "UI/Prefabs/GameScene/DieReborn";
    static constexpr const char* kCoolDownKey = "RebornRewardAdsCD";
    static constexpr int kExtraBalls = 3;

    static DieReborn* Create(engine::Transform* parent, int rewardInterval, const std::string& id,
                             Callback reborncb, Callback skipcb);
    static DieReborn* Live() { return sInstance.Get(); }

    void Awake() override;
    void Update() override;
    void UpdatePanel();
    void ShowLayerActions();

    void OnRebornBtnClicked();
    void OnSkipBtnCliked();

    int MaxCountDownTime = 5;
    int CurrentDownTime = 5;
    bool IsWatchRebornAds = false;
    int RewardInterval = 0;
    std::string AdsId;
    bool SkipTaken() const { return mSkipTaken; }

private:
    // Holds the popup weakly: the report and the cool-down still apply when
    // the popup has gone.
    static void onIncentivizedAdClosed(engine::Handle<DieReborn> self, int interval, bool isSucceed);
    void SetButtonsEnabled(bool enabled);

    Callback RebornCallback;
    Callback SkipCallback;
    engine::Handle<engine::Transform> mParent;
    float mUpdateTime = 0.0f;
    bool mSkipTaken = false;
    static inline engine::Handle<DieReborn> sInstance;
};
