#pragma once

// DieSkip: the popup of a lost level. It shows how much of the level was
// cleared, the score and the best score, and offers replay (behind the
// restart interstitial when its slot allows), home, and skipping the level
// for a rewarded ad from the slot "Reward_SkipLevel" when that is offered.

#include <string>

#include "engine/core/Handle.h"
#include "game/PopupKinds.h"

namespace engine
{
class Transform;
}

class DieSkip : public EndPopup
{
public:
    static constexpr const char* kTemplate = "UI/Prefabs/GameScene/DieSkip";
    static constexpr const char* kSkipSlot = "Reward_SkipLevel";
    static constexpr const char* kSkipCoolDownKey = "SkipLevelRewardAdsCD";
    static constexpr const char* kRestartSlot = "Full_Restart";
    static constexpr const char* kRestartCoolDownKey = "RestartFullAdsCD";

    static DieSkip* Create(engine::Transform* parent, Callback replaycb, Callback homecb, Callback skipcb);
    static DieSkip* Live() { return sInstance.Get(); }

    // Whole percent of the level cleared, in integers: fallen * 100 / normal
    // blocks, truncated; 0 when the level has no normal block.
    static int CompletedPercent(int fallen, int total);

    void Awake() override;
    void UpdatePanel();
    void ShowLayerActions();

    void OnRelayBtnClicked();
    void OnHomeBtnClicked();
    void OnSkipBtnClicked();

    int RewardInterval = 0;
    std::string AdsId;

private:
    // Both completions hold the popup weakly: reports and cool-downs still
    // apply when it has gone; the callbacks and the UI work do not.
    static void onIncentivizedAdClosed(engine::Handle<DieSkip> self, int interval, bool isSucceed);
    static void onInterstitialClosed(engine::Handle<DieSkip> self, int interval);
    void SetButtonsEnabled(bool enabled);
    void Replay();
    // Closes the card up over the skip button's row when it is not shown.
    void CloseUpSkipRow();

    Callback ReplayCallback;
    Callback HomeCallback;
    Callback SkipCallback;
    engine::Handle<engine::Transform> mParent;
    bool mWatchingAd = false;
    bool mClosedUp = false;
    static inline engine::Handle<DieSkip> sInstance;
};
