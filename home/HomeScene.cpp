/*
 * Builds the start screen from its template and turns button clicks into scene changes, popups and
 * setting switches. Awake registers the screen with GameManager, wires the buttons, records the
 * laid-out positions and only then moves nodes away from them; the settings fan and the logo loop
 * later work from those saved values. Nodes are looked up by name through one cache, and a missing
 * one is skipped or logged rather than fatal. Callbacks that can outlive the screen hold a handle
 * to it or touch only the game state. Per frame, the only work is retrying the ad-control data
 * until GameManager reports it has arrived.
 */
#include "home/HomeScene.h"

#include <vector>

#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "engine/store/Preferences.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/CustomButton.h"
#include "framework/LoadingScene.h"
#include "framework/LocalizeTexts.h"
#include "framework/SampleSound2D.h"
#include "framework/StringTemplate.h"
#include "framework/UGUIAtlas.h"
#include "game/GameManager.h"
#include "game/TarvikHelper.h"
#include "home/DailySpin.h"
#include "home/IapStore.h"
#include "home/SelectLevel.h"
#include "home/SkinStore.h"
#include "platform/VornApplication.h"

using namespace engine;

namespace
{
// The turn outlasts the move, and the settings button stays disabled for the whole turn, so a
// click cannot reverse the fan while its switches are still sliding.
constexpr float kFanSpinSeconds = 0.3f;
constexpr float kFanMoveSeconds = 0.15f;

// The completion of the begin-game interstitial: it usually arrives after
// the screen is gone, so it is made once and touches only the game state.
const std::function<void(bool)>& BeginGameAdCompleted()
{
    // The result argument is ignored: the flag is cleared whether or not the ad succeeded.
    static const std::function<void(bool)> completed = [](bool)
    { GameManager::getInstance().FullscreenVideoAdDidClickSkip = false; };
    return completed;
}

// A tween of a rectangle's anchored Y, bound to the rectangle's life.
Tween AnchorPosY(RectTransform* rt, float to, float duration)
{
    // X is read afresh at each step, so the tween drives Y alone and keeps any horizontal change
    // made meanwhile. The link matters because both lambdas hold a raw pointer.
    return Tween::To<float>([rt] { return rt->AnchoredPosition().y; },
                            [rt](const float& y)
                            {
                                Vec2 p = rt->AnchoredPosition();
                                rt->SetAnchoredPosition({p.x, y});
                            },
                            to, duration)
        .SetTarget(rt)
        .SetLink(rt->GetWatch())
        .SetEase(Ease::Linear);
}
} // namespace

// --- node access ---

RectTransform* HomeScene::Rect(const std::string& name)
{
    // Null when the template has no such node; callers test for it.
    GameObject* node = mNodes.Node(name);
    return node ? node->GetRectTransform() : nullptr;
}

CustomButton* HomeScene::Button(const std::string& name)
{
    return mNodes.Get<CustomButton>(name);
}

CanvasGroup* HomeScene::Group(const std::string& name)
{
    return mNodes.Get<CanvasGroup>(name);
}

void HomeScene::SetLabel(const std::string& name, const std::string& text)
{
    if (auto* label = mNodes.Get<engine::Text>(name))
        label->SetText(text);
    else
        Log::Error("HomeScene: no label '{0}'", name);
}

Transform* HomeScene::ccuirootTransform()
{
    GameObject* node = mNodes.Node("uiroot");
    return node ? node->GetTransform() : nullptr;
}

// --- creation ---

void HomeScene::Awake()
{
    GameManager& gm = GameManager::getInstance();
    // 1. Registered from the first step, so the skin store's cells find uiroot.
    gm.SetHomeScene(this, GetWatch());
    // 2.
    SceneBase::Awake();
    // 3. Runs after the node's own safe-area adapter (adapters create first),
    // so this offset is the one that stands.
    if (RectTransform* adapter = Rect("ScreenAdapterNode"))
        adapter->SetOffsetMax({0.0f, TarvikHelper::GetUGUITopOffsetY()});
    // 4.
    if (gm.UseNetGameControlJson)
        StartGetAdsInfo();
    // 5.
    LocalizeTexts::Localize(GetGameObject());
    // 6.
    Subscribe("PlayBtn", &HomeScene::OnPlayBtnClicked);
    Subscribe("ShopBtn", &HomeScene::OnSkinBtnClicked);
    Subscribe("SettingBtn", &HomeScene::OnSettingBtnClicked);
    Subscribe("ShakeBtn", &HomeScene::OnShakeBtnClicked);
    Subscribe("SoundBtn", &HomeScene::OnSoundBtnClicked);
    Subscribe("IapBtn", &HomeScene::OnIapBtnClicked);
    Subscribe("DailySpinBtn", &HomeScene::OnDailySpinBtnClicked);
    Subscribe("LevelBtn", &HomeScene::OnLevelBtnCilciked);
    // 7.
    RectTransform* shake = Rect("ShakeBtn");
    RectTransform* sound = Rect("SoundBtn");
    RectTransform* setting = Rect("SettingBtn");
    RectTransform* logo = Rect("Logo");
    // The saved heights must be read before step 9 stacks the switches on the settings button, or
    // the fan would have no open position to return to.
    if (shake)
        ShakeBtnSavedY = shake->AnchoredPosition().y;
    if (sound)
        SoundBtnSavedY = sound->AnchoredPosition().y;
    if (logo)
        LogoSavedY = logo->AnchoredPosition().y;
    // 8.
    for (const char* name : {"ShakeBtn", "SoundBtn"})
        if (CanvasGroup* group = Group(name))
            group->alpha = 0.0f;
    // 9. The closed fan: both switches stacked on the settings button.
    if (setting)
    {
        // The whole position is copied, X included. The fan later animates only Y, so the switches
        // open in the settings button's own column.
        if (shake)
            shake->SetAnchoredPosition(setting->AnchoredPosition());
        if (sound)
            sound->SetAnchoredPosition(setting->AnchoredPosition());
    }
    // 10.
    RefreshDiamondLabel();
    SetLabel("ScoreLabel", std::to_string(gm.MaxScore));
    SetLabel("LevelLabel", StringTemplate::Format("@1004", gm.CurrentLevel));
    SetLabel("ShopBtnLabel", StringTemplate::Text("@1012"));
    SetLabel("DailySpinLabel", StringTemplate::Text("@1047"));
    // 11.
    StartLogoLoop();
    // 12.
    RefreshShakeBtnState();
    RefreshSountBtnState();
    // 13.
    if (VornApplication* app = VornApplication::Current())
        app->HideBanner();
    // 14.
    if (GameObject* levelBtn = mNodes.Node("LevelBtn"))
        levelBtn->SetActive(gm.IsFreeAll);
    // Has to follow the visibility change above, because the centring counts only active buttons.
    CentreBottomRow();
}

void HomeScene::CentreBottomRow()
{
    // The template lays the row out for all four buttons; the ones shown
    // keep its spacing and are centred, so a hidden level-list button leaves
    // no gap at the end.
    std::vector<RectTransform*> all, shown;
    for (const char* name : kBottomRow)
        if (RectTransform* rt = Rect(name))
        {
            all.push_back(rt);
            if (rt->GetGameObject()->ActiveSelf())
                shown.push_back(rt);
        }
    // Two found buttons are needed to measure the spacing, and hidden ones count for that. With
    // fewer, or with none shown, the row stays as it is.
    if (all.size() < 2 || shown.empty())
        return;
    // Spacing and centre are both taken before any button moves, since the loop below overwrites
    // the positions they come from.
    const float step = all[1]->AnchoredPosition().x - all[0]->AnchoredPosition().x;
    const float centre = (all.front()->AnchoredPosition().x + all.back()->AnchoredPosition().x) / 2;
    for (size_t i = 0; i < shown.size(); ++i)
    {
        Vec2 p = shown[i]->AnchoredPosition();
        // For example, four buttons at -300, -100, 100 and 300 give step 200 and centre 0. With
        // three shown, the offsets are -1, 0 and 1 steps, so they land at -200, 0 and 200.
        p.x = centre + step * (float(i) - float(shown.size() - 1) / 2);
        shown[i]->SetAnchoredPosition(p);
    }
}

void HomeScene::Subscribe(const std::string& button, void (HomeScene::*handler)())
{
    CustomButton* b = Button(button);
    if (!b)
    {
        Log::Error("HomeScene: no button '{0}'", button);
        return;
    }
    // The handler holds a handle instead of this, so a click that arrives after the screen is gone
    // does nothing.
    Handle<HomeScene> self = this;
    b->onClick += [self, handler]
    {
        if (HomeScene* s = self.Get())
            (s->*handler)();
    };
}

void HomeScene::StartLogoLoop()
{
    RectTransform* logo = Rect("Logo");
    if (!logo)
        return;
    // Every step is measured from the saved resting height, not from the current one, so repeated
    // loops cannot drift.
    const float y0 = LogoSavedY;
    struct Step
    {
        float dy, seconds;
    };
    // Three shrinking bounces of 30, 15 and 7.5 units, each followed by a return to rest. They
    // take 0.775 seconds together; with the pause after them one cycle lasts 5.775 seconds.
    constexpr Step steps[] = {{30, 0.25f}, {0, 0.2f}, {15, 0.15f}, {0, 0.1f}, {7.5f, 0.05f}, {0, 0.025f}};
    Sequence seq = Sequence::Create();
    for (const Step& s : steps)
        seq.Append(AnchorPosY(logo, y0 + s.dy, s.seconds));
    seq.AppendInterval(5.0f);
    seq.SetLoops(-1).SetTarget(logo).SetLink(logo->GetWatch());
}

// --- per frame ---

void HomeScene::Update()
{
    // The scene base's step is not run: no scene modes on the home screen.
    StepAdsInfoRetry(Time::DeltaTime());
}

void HomeScene::StepAdsInfoRetry(float deltaTime)
{
    const GameManager& gm = GameManager::getInstance();
    // Once the data has arrived, or when remote control is off, the timer stops accumulating as
    // well.
    if (gm.IsGetWWWAdsInfo || !gm.UseNetGameControlJson)
        return;
    mGetAdsInfoUpdateTime += deltaTime;
    if (mGetAdsInfoUpdateTime >= kAdsInfoRetrySeconds)
    {
        // Subtracting the interval keeps the remainder: 4.9 plus a 0.2 frame gives 5.1, which
        // starts an attempt and leaves 0.1. A frame starts one attempt at most, so after a
        // 12-second stall 7 remain and the next frame tries again.
        mGetAdsInfoUpdateTime -= kAdsInfoRetrySeconds;
        StartGetAdsInfo();
    }
}

void HomeScene::StartGetAdsInfo()
{
    GameManager::getInstance().RefreshGameControlJsonData();
}

// --- switches ---

void HomeScene::RefreshShakeBtnState()
{
    if (Image* icon = mNodes.Get<Image>("ShakeBtn"))
    {
        // A preference that was never stored counts as on.
        const bool on = engine::Preferences::Instance().GetInt(GameManager::kShakeStateKey, 1) == 1;
        icon->SetSprite(UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::game, on ? "Shake_01" : "Shake_02"));
        icon->SetNativeSize();
    }
}

void HomeScene::RefreshSountBtnState()
{
    if (Image* icon = mNodes.Get<Image>("SoundBtn"))
    {
        const bool muted = SampleSound2D::IsSoundEffectMute();
        icon->SetSprite(UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::game, muted ? "Sound_02" : "Sound_01"));
        icon->SetNativeSize();
    }
}

void HomeScene::OnShakeBtnClicked()
{
    const int state = engine::Preferences::Instance().GetInt(GameManager::kShakeStateKey, 1);
    // Only 1 means on, so any other stored value flips to 1.
    engine::Preferences::Instance().SetInt(GameManager::kShakeStateKey, state == 1 ? 0 : 1);
    RefreshShakeBtnState();
    // The running game reads this flag, so it is set from the value just stored to keep both in
    // step.
    GameManager::getInstance().IsShake =
        engine::Preferences::Instance().GetInt(GameManager::kShakeStateKey, 1) == 1;
}

void HomeScene::OnSoundBtnClicked()
{
    SampleSound2D::SetIsSoundEffectMute(!SampleSound2D::IsSoundEffectMute());
    RefreshSountBtnState();
}

void HomeScene::OnSettingBtnClicked()
{
    // Enabled again by the completion of the turn in SettingBtnsAction.
    if (CustomButton* b = Button("SettingBtn"))
        b->setEnable(false);
    SettingBtnsAction();
}

void HomeScene::SettingBtnsAction()
{
    RectTransform* setting = Rect("SettingBtn");
    if (!setting)
        return;
    // Flipped only after the node check, so a missing settings button leaves the state unchanged.
    // Everything below reads the new value.
    IsOpen = !IsOpen;
    // Kept as a handle because the button may be destroyed before the turn completes.
    Handle<CustomButton> settingBtn = Button("SettingBtn");
    // A full turn ends in the orientation it began with, so only the motion is visible; its sign
    // gives opening and closing opposite directions.
    tweens::LocalRotate(setting, {0, 0, IsOpen ? 360.0f : -360.0f}, kFanSpinSeconds,
                        RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .OnComplete(
            [settingBtn]
            {
                if (CustomButton* b = settingBtn.Get())
                    b->setEnable(true);
            });
    struct Switch
    {
        const char* name;
        float openY;
    };
    const Switch switches[] = {{"ShakeBtn", ShakeBtnSavedY}, {"SoundBtn", SoundBtnSavedY}};
    for (const Switch& s : switches)
    {
        // Opening goes to the height saved in Awake; closing goes to the settings button's present
        // height.
        if (RectTransform* rt = Rect(s.name))
            AnchorPosY(rt, IsOpen ? s.openY : setting->AnchoredPosition().y, kFanMoveSeconds);
        if (CanvasGroup* group = Group(s.name))
            tweens::Fade(group, IsOpen ? 1.0f : 0.0f, kFanMoveSeconds);
    }
}

// --- play and popups ---

void HomeScene::ShowBeginGameFullAds()
{
    // Every check (slot reads, state, open level, cool-down, availability)
    // happens inside; a missing or damaged slot only closes the gate.
    GameManager::getInstance().OfferAd(kBeginGameAdSlot, BeginGameAdCompleted());
}

void HomeScene::OnPlayBtnClicked()
{
    // The ad is only offered here; loading starts without waiting for its completion.
    ShowBeginGameFullAds();
    // Unregistered before the scene change, so GameManager no longer hands out a screen that is
    // about to go.
    GameManager::getInstance().SetHomeScene(nullptr);
    LoadingScene::GotoScene(kGameSceneName, kLoadingSceneName);
}

const std::function<void(int)>& HomeScene::LevelListCallback()
{
    static const std::function<void(int)> callback = [](int idx)
    {
        GameManager& gm = GameManager::getInstance();
        // The picked index goes in before NextLevel runs. This path goes straight to the game
        // scene and offers no interstitial.
        gm.CurrentLevel = idx;
        gm.NextLevel();
        LoadingScene::GotoScene(kGameSceneName, kLoadingSceneName);
    };
    return callback;
}

void HomeScene::RefreshDiamondLabel()
{
    // Read from GameManager each time, since a popup may have changed the wallet while it was
    // open.
    SetLabel("DiamondLabel", std::to_string(GameManager::getInstance().GetDiamondCount()));
}

std::function<void()> HomeScene::OnBackCallback()
{
    Handle<HomeScene> self = this;
    return [self]
    {
        if (HomeScene* s = self.Get())
            s->RefreshDiamondLabel();
    };
}

void HomeScene::OnSkinBtnClicked()
{
    SampleSound2D::PlayEffect(kPopupSound);
    if (SkinStore* store = SkinStore::Create(ccuirootTransform(), OnBackCallback()))
        store->doPanelClickedAction(true);
}

void HomeScene::OnDailySpinBtnClicked()
{
    SampleSound2D::PlayEffect(kPopupSound);
    // A wheel that is already live comes back unchanged and this callback is dropped; it is then
    // simply shown again.
    if (DailySpin* wheel = DailySpin::Create(ccuirootTransform(), "home", OnBackCallback()))
        wheel->doPanelClickedAction(true);
}

void HomeScene::OnIapBtnClicked()
{
    SampleSound2D::PlayEffect(kPopupSound);
    if (IapStore* store = IapStore::Create(ccuirootTransform(), OnBackCallback()))
        store->doPanelClickedAction(true);
}

void HomeScene::OnLevelBtnCilciked()
{
    SampleSound2D::PlayEffect(kPopupSound);
    // The level list gets the pick callback in place of the wallet refresh the other popups
    // receive.
    if (SelectLevel* popup = SelectLevel::Create(ccuirootTransform(), LevelListCallback()))
        popup->doPanelClickedAction(true);
}
