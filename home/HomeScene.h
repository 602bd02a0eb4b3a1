#pragma once

// HomeScene: the start screen. It shows the wallet, the best score and the
// current level, starts play (offering the begin-game interstitial on the
// way out), opens the skin store, the daily wheel, the in-app store and,
// under the free-all switch, the level list as popups under "uiroot", and
// fans out the shake and sound switches from the settings button.
//
// Its own creation and per-frame steps replace the scene base's, so the
// base's scene machine is never ticked here.

#include <functional>
#include <string>

#include "framework/SceneBase.h"
#include "framework/NodeCache.h"

namespace engine
{
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
} // namespace engine

class CustomButton;

class HomeScene : public SceneBase
{
public:
    static constexpr const char* kSceneName = "HomeScene";
    static constexpr const char* kTemplate = "Scenes/HomeScene";
    static constexpr const char* kGameSceneName = "GameScene";
    static constexpr const char* kLoadingSceneName = "LoadingScene";
    static constexpr const char* kBeginGameAdSlot = "Full_BeginGame";
    static constexpr const char* kPopupSound = "2046";
    // Seconds between two attempts to adopt the remote ad-control document.
    static constexpr float kAdsInfoRetrySeconds = 5.0f;

    void Awake() override;
    void Update() override;

    // The retry of the remote ad-control document with this frame's time.
    void StepAdsInfoRetry(float deltaTime);
    void StartGetAdsInfo();
    void RefreshShakeBtnState();
    void RefreshSountBtnState();
    void ShowBeginGameFullAds();
    void SettingBtnsAction();
    // The buttons of the bottom row, left to right as the template places them.
    static constexpr const char* kBottomRow[] = {"ShopBtn", "DailySpinBtn", "IapBtn", "LevelBtn"};

    void OnPlayBtnClicked();
    void OnSkinBtnClicked();
    void OnDailySpinBtnClicked();
    void OnIapBtnClicked();
    void OnLevelBtnCilciked();
    void OnSettingBtnClicked();
    void OnShakeBtnClicked();
    void OnSoundBtnClicked();

    // The parent of every popup the screen opens (and of the skin store's
    // purchase confirmation).
    engine::Transform* ccuirootTransform();

    // The level-list pick: sets the level, stores it and starts it. Static:
    // it may run while the screen goes away and touches only the game state.
    static const std::function<void(int)>& LevelListCallback();

    // --- state, public for the screen's tests ---
    bool IsOpen = false;
    float ShakeBtnSavedY = 0;
    float SoundBtnSavedY = 0;
    float LogoSavedY = 0;
    float AdsInfoUpdateTime() const { return mGetAdsInfoUpdateTime; }
    NodeCache& Nodes() { return mNodes; }

private:
    engine::RectTransform* Rect(const std::string& name);
    CustomButton* Button(const std::string& name);
    engine::CanvasGroup* Group(const std::string& name);
    void SetLabel(const std::string& name, const std::string& text);
    void RefreshDiamondLabel();
    void StartLogoLoop();
    // Centres the shown buttons of the bottom row at the template's spacing.
    void CentreBottomRow();
    void Subscribe(const std::string& button, void (HomeScene::*handler)());
    // The stores' on-back callback: refreshes the wallet label of the screen
    // while it is alive.
    std::function<void()> OnBackCallback();

    float mGetAdsInfoUpdateTime = 0;
    NodeCache mNodes{this};
};
