#pragma once

// What the level scene does once a level has ended, a part on the scene's
// root: the win (cannon energy, the nice or perfect tip, the bonus for the
// balls left, the win popup), the way to the next level (skin-gift offer,
// next-level interstitial, reload in place), the loss (continue offer or
// lost-level popup), every popup callback, and the level-end analytics.
//
// Each end gets a serial; every callback checks that its scene is alive and
// that its end is still the one being handled, so a late ad result, a second
// press or a callback after a reload does nothing.

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "game/FinishNormal.h"

class GameScene;

class LevelEnd : public engine::Component
{
public:
    using WheelOpener = FinishNormal::WheelOpener;

    static constexpr float kTipSeconds = 1.05f;
    static constexpr float kBonusStep = 0.1f;
    static constexpr float kBonusTail = 0.6f;
    static constexpr int kBonusRatio = 10;
    static constexpr int kWinEnergy = 25;
    static constexpr int kContinueBalls = 3;
    static constexpr const char* kRebornSlot = "Reward_Reborn";
    static constexpr const char* kSkinGiftSlot = "Reward_SkinGift";
    static constexpr const char* kNextLevelSlot = "Full_NextLevel";

    // The daily wheel that the win popup opens, given by the layer above
    // when the scene is built (empty: the popup's daily button only logs).
    WheelOpener openDailyWheel;

    // Win: called with false by the end check, with true when a gift level's
    // reward breaks. A level is won once.
    void PopFinishLayer(bool isRewardLevel);
    // The ball bonus, then the win popup.
    void PopSucceedFinishLayer(bool isRewardLevel);
    void ClickFinishNextBtn();
    void SucceedWatchSkinGiftAds();
    void CancelWatchSkinGiftAds();
    void FinishWatchSkinGiftAds();

    // Loss: the continue offer when allowed, else the lost-level popup.
    void PopDieLayer();
    void PopDieLayerNormal();
    void RebornGame();
    void SkipOneLevel();
    void Replay();
    void GoHome();

    void SendLevelUMEvent(bool isSucceed);

    // The serial of the end being handled (tests).
    uint64_t CurrentEnd() const;

private:
    // Where the end being handled stands; each step runs from one stage only.
    enum class Stage
    {
        None,
        WinTip,    // tip running, bonus not started
        WinBonus,  // bonus counting down
        WinPopup,  // win popup open
        NextTaken, // next pressed; skin-gift offer open or being decided
        Leaving,   // next-level interstitial or reload under way
        LossOffer, // continue popup open
        LossPopup, // lost-level popup open
        Done,
    };

    GameScene& Scene();
    void BeginEnd(Stage stage);
    // The end the callback was made for is still the one being handled: a
    // reload clears IsEndLayerPoped, a new end changes the serial.
    bool IsCurrent(uint64_t serial) const;
    bool At(Stage stage) const;
    // A popup or ad callback bound to the live scene and to this end.
    std::function<void()> Bind(void (LevelEnd::*step)());
    void OpenWinPopup(bool isRewardLevel);

    GameScene* mScene = nullptr;
    uint64_t mSerial = 0;
    Stage mStage = Stage::None;
};
