#pragma once

// DailySpin: the daily prize wheel. Eight prizes (diamonds or ball skins)
// drawn from the wheel table sit on the slots and are kept in the preference
// store until spun. One free spin per 18-hour cool-down, or one at once for
// a rewarded ad. A spin picks its slot from a random final angle, grants the
// prize at once, turns the wheel for about nine seconds and then shows the
// prize in SpinPop.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/PopupPanel.h"
#include "game/TarvikHelper.h"
#include "framework/NodeCache.h"

namespace engine
{
class Image;
class Transform;
} // namespace engine

class DailySpin : public PopupPanel
{
public:
    static constexpr const char* kTemplate = "UI/Prefabs/IapStore/DailySpin";
    static constexpr const char* kGiftPoolKey = "GiftPool";
    static constexpr const char* kSpinRewardAdsCDKey = "SpinRewardAdsCD";
    static constexpr const char* kWatchSpinAdsSucceedStateKey = "WatchSpinAdsSucceedState";
    static constexpr const char* kSkipAdSlot = "Reward_CoolDownSpin";
    // The count-down's hours, minutes and seconds: a format of three.
    static constexpr const char* kTimeFormatKey = "@1049";
    static constexpr int kSlotCount = 8;

    // The live panel, or a new one under parent, filled. A live panel is
    // returned unchanged and the arguments are dropped. The caller shows it.
    static DailySpin* Create(engine::Transform* parent, const std::string& enterScene, std::function<void()> callback);
    static DailySpin* Live() { return sInstance.Get(); }

    // The random final-angle offset in [-180, 180]; GameRandom by default.
    // Tests replace it to place the wheel where they want.
    static inline std::function<float()> RandomAngle;

    void Awake() override;
    void Update() override;

    void UpdatePanel();
    void OnSpinBtnClicked();
    void OnCountDownBtnClicked();
    void OnBackBtnClicked();

    // The slot (1..8) under the pointer at a wheel angle in [0, 360].
    static int GetGiftIdx(float angle);
    // "{h}h {m}m {s}s" of a span (in the words of the string table), without
    // leading zeros.
    static std::string getTimeStr1(TarvikHelper::Ticks t);
    // The type and value of a prize string "type_value"; nullopt unless both
    // are decimal integers.
    static std::optional<std::pair<int, int>> ParsePrize(const std::string& spinInfo);
    // The eight prizes of a stored pool; nullopt for any other text.
    static std::optional<std::vector<std::string>> ParsePool(const std::string& stored);

    // --- state, public for the screen's tests ---
    int SelectedGiftIndex = -1;
    float RotateTimes = 8.0f;
    bool IsCoolDown = false;
    bool IsSpinAgain = false;
    std::string EnterScene;
    const std::vector<std::string>& SpinInfos() const { return mSpinInfos; }
    NodeCache& Nodes() { return mNodes; }
    engine::Transform* Wheel();

private:
    void UpdateGiftInfos();
    void RepairPoolAmounts();
    void StorePool();
    std::string GetSpinInfo(int type);
    static std::vector<std::string>& RandomSpinInfos(std::vector<std::string>& list);
    void RunIdleRotateAction();
    void DoSpin();
    float GetRandomRotate(float zRotate);
    void AddSpinGift(const std::string& spinInfo);
    void OpenPrizePopup(const std::string& spinInfo);
    void OnPrizeClaimed();
    void onIncentivizedAdClosed(bool isSucceed);
    void SetLayers(bool spinReady);
    void SetButtonEnabled(const char* name, bool enabled);
    void RefreshCountDown(TarvikHelper::Ticks t);

    std::function<void()> onGobackCallback;
    static inline engine::Handle<DailySpin> sInstance;
    engine::Handle<engine::Transform> mParent;
    float mUpdateTime = 0.0f;
    std::vector<std::string> mSpinInfos;
    std::vector<engine::Handle<engine::Image>> SpinIcons;
    int RewardInterval = 0;
    NodeCache mNodes{this};
};
