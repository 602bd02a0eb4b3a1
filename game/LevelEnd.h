#pragma once

// What the level scene does once a level has ended: the win (cannon energy,
// the nice or perfect tip, the bonus for the balls left, the win popup), the
// way to the next level (skin-gift offer, next-level interstitial, reload in
// place), the loss (continue offer or lost-level popup), every popup
// callback, and the level-end analytics.
//
// Each end gets a serial; every callback checks that its scene is alive and
// that its end is still the one being handled, so a late ad result, a second
// press or a callback after a reload does nothing.

#include <cstdint>
#include <functional>

class GameScene;

// Pieces owned by the cannon and the play feedback, plugged in by the
// program. Empty hooks fall back to the minimum the flow needs.
struct LevelEndHooks
{
    // Ends cannon mode at a win. Empty: the cannon flags are cleared.
    std::function<void(GameScene&)> closeCrazy;
    // The perfect (true) or nice (false) tip; runs done(false) when its
    // animation ends. Empty: done(false) after LevelEnd::kTipSeconds.
    std::function<void(GameScene&, bool perfect, std::function<void(bool)> done)> showNiceBallTips;
};

class LevelEnd
{
public:
    static constexpr float kTipSeconds = 1.05f;
    static constexpr float kBonusStep = 0.1f;
    static constexpr float kBonusTail = 0.6f;
    static constexpr int kBonusRatio = 10;
    static constexpr int kWinEnergy = 25;
    static constexpr int kContinueBalls = 3;
    static constexpr const char* kRebornSlot = "Reward_Reborn";
    static constexpr const char* kSkinGiftSlot = "Reward_SkinGift";
    static constexpr const char* kNextLevelSlot = "Full_NextLevel";

    static LevelEndHooks& Hooks();

    // Win: called with false by the end check, with true when a gift level's
    // reward breaks. A level is won once.
    static void PopFinishLayer(GameScene& scene, bool isRewardLevel);
    // The ball bonus, then the win popup.
    static void PopSucceedFinishLayer(GameScene& scene, bool isRewardLevel);
    static void ClickFinishNextBtn(GameScene& scene);
    static void SucceedWatchSkinGiftAds(GameScene& scene);
    static void CancelWatchSkinGiftAds(GameScene& scene);
    static void FinishWatchSkinGiftAds(GameScene& scene);

    // Loss: the continue offer when allowed, else the lost-level popup.
    static void PopDieLayer(GameScene& scene);
    static void PopDieLayerNormal(GameScene& scene);
    static void RebornGame(GameScene& scene);
    static void SkipOneLevel(GameScene& scene);
    static void Replay(GameScene& scene);
    static void GoHome(GameScene& scene);

    static void SendLevelUMEvent(GameScene& scene, bool isSucceed);

    // The serial of the end being handled (tests).
    static uint64_t CurrentEnd();
};

// Fills the level scene's win and loss hooks.
void InstallLevelEnd(GameScene& scene);
