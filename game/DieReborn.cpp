/*
 * Runs the continue popup, which ends either in the skip callback, by button or count-down, or in
 * the reborn callback after a rewarded ad. Both ways must get true from Leave() before they call
 * back. IsWatchRebornAds holds the count-down and blocks the skip while the ad runs. A callback
 * may destroy the popup, so IsAlive() is tested before Hide().
 */
#include "game/DieReborn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/CustomButton.h"
#include "framework/LocalizeTexts.h"
#include "framework/StringTemplate.h"
#include "framework/VornUtils.h"
#include "game/GameManager.h"
#include "game/TarvikHelper.h"

namespace
{
// Adds a CanvasGroup when the object has none, so there is always an alpha to set or fade; null
// only for a null object.
engine::CanvasGroup* GroupOf(engine::GameObject* go)
{
    if (!go)
        return nullptr;
    engine::CanvasGroup* g = go->GetComponent<engine::CanvasGroup>();
    return g ? g : go->AddComponent<engine::CanvasGroup>();
}
} // namespace

DieReborn* DieReborn::Create(engine::Transform* parent, int rewardInterval, const std::string& id,
                             Callback reborncb, Callback skipcb)
{
    return PopupPanel::CreateOnce(sInstance, kTemplate, parent, [&](DieReborn& popup) {
        popup.RebornCallback = std::move(reborncb);
        popup.SkipCallback = std::move(skipcb);
        popup.RewardInterval = rewardInterval;
        popup.AdsId = id;
        popup.UpdatePanel();
        popup.mParent = parent;
    });
}

void DieReborn::Awake()
{
    LocalizeTexts::Localize(GetGameObject());
    if (auto* b = Nodes().Get<CustomButton>("RebornBtn"))
        b->onClick += [this] { OnRebornBtnClicked(); };
    if (auto* b = Nodes().Get<CustomButton>("SkipLabel"))
        b->onClick += [this] { OnSkipBtnCliked(); };
    if (engine::GameObject* skip = Nodes().Node("SkipLabel"))
    {
        // Hidden and fully transparent from the start, so that the fade in Update begins at 0.
        skip->SetActive(false);
        GroupOf(skip)->alpha = 0;
    }
    ShowLayerActions();
}

void DieReborn::ShowLayerActions()
{
    ScaleIn({{"LevelLabel", 1.0f, 0.0f},
             {"CurScoreNode", 1.0f, 0.2f},
             {"RebornLayer", 1.0f, 0.4f},
             {"RebornBtn", 0.7f, 0.6f}});
}

void DieReborn::UpdatePanel()
{
    GameManager& gm = GameManager::getInstance();
    SetText("LevelLabel", StringTemplate::Format("@1004", gm.CurrentLevel));
    SetText("IntroLabel1", StringTemplate::Text("@1005"));
    SetText("ScoreLabel", std::to_string(gm.CurrentScore));
    SetText("CountDownLabel", std::to_string(CurrentDownTime));
    SetText("RebornLabel", StringTemplate::Format("@1006", kExtraBalls));
    SetText("SkipLabel", StringTemplate::Text("@1008"));
}

void DieReborn::Update()
{
    // The count-down ends with the skip: running on while the popup fades
    // out would run the skip step a second time.
    if (mSkipTaken || CurrentDownTime <= 0 || IsWatchRebornAds)
        return;
    mUpdateTime += engine::Time::DeltaTime();
    if (mUpdateTime < 1.0f)
        return;
    // Takes off one second instead of resetting: 1.2 leaves 0.2 for the next count. At most one
    // count goes by per frame, so neither 3 nor 0 is jumped over.
    mUpdateTime -= 1.0f;
    CurrentDownTime -= 1;
    SetText("CountDownLabel", std::to_string(CurrentDownTime));
    if (CurrentDownTime == 0)
        OnSkipBtnCliked();
    else if (CurrentDownTime == 3)
    {
        if (engine::GameObject* skip = Nodes().Node("SkipLabel"))
        {
            skip->SetActive(true);
            engine::tweens::Fade(GroupOf(skip), 1.0f, 1.0f);
        }
    }
}

void DieReborn::SetButtonsEnabled(bool enabled)
{
    SetButtonEnabled("RebornBtn", enabled);
    SetButtonEnabled("SkipLabel", enabled);
}

void DieReborn::OnSkipBtnCliked()
{
    // The ad flag is tested first, so a skip during the ad returns without calling Leave().
    if (IsWatchRebornAds || !Leave())
        return;
    mSkipTaken = true;
    SetButtonEnabled("SkipLabel", false);
    if (SkipCallback)
        SkipCallback();
    if (IsAlive())
        Hide();
}

void DieReborn::OnRebornBtnClicked()
{
    // HasLeft() only asks. Leave() waits for the ad's success, so that a failed ad returns the
    // player to a usable popup.
    if (HasLeft() || IsWatchRebornAds)
        return;
    IsWatchRebornAds = true;
    // Neither button nor the link is usable while the ad runs.
    SetButtonsEnabled(false);
    engine::Handle<DieReborn> self = this;
    // Copied into the callback because the cool-down is stored even when the popup no longer
    // exists.
    const int interval = RewardInterval;
    ShowRewardedAd(AdsId, [self, interval](bool ok) { onIncentivizedAdClosed(self, interval, ok); });
}

void DieReborn::onIncentivizedAdClosed(engine::Handle<DieReborn> self, int interval, bool isSucceed)
{
    GameManager& gm = GameManager::getInstance();
    DieReborn* popup = self.Get();
    if (popup)
        popup->SetButtonsEnabled(true);
    if (isSucceed)
    {
        gm.UEventAds("Reborn", 1);
        TarvikHelper::SetOneTime(kCoolDownKey, static_cast<float>(interval));
        // IsWatchRebornAds stays true on this path, so the count-down does not run on while the
        // popup closes.
        if (popup && popup->Leave())
        {
            if (popup->RebornCallback)
                popup->RebornCallback();
            if (popup->IsAlive())
                popup->Hide();
        }
        return;
    }
    gm.UEventAds("Reborn", 0);
    // The count-down resumes with the seconds that were left.
    if (popup)
        popup->IsWatchRebornAds = false;
}
