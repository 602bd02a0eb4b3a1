/*
 * Runs the lost-level popup with its three ways out: replay, home, and skipping the level for a
 * rewarded ad. Each way calls its callback only after Leave() has returned true, and then hides
 * the popup if the callback left it alive. Replay may first show an interstitial, and both ads
 * report to static functions holding a weak handle, so cool-downs are stored even when the popup
 * has gone. UpdatePanel decides whether the skip button is offered and closes the gap in the
 * layout if not.
 */
#include "game/DieSkip.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/store/Preferences.h"
#include "framework/CustomButton.h"
#include "framework/LocalizeTexts.h"
#include "framework/StringTemplate.h"
#include "framework/VornUtils.h"
#include "game/AdsControl.h"
#include "game/GameManager.h"
#include "game/GamePlatform.h"
#include "game/TarvikHelper.h"

DieSkip* DieSkip::Create(engine::Transform* parent, Callback replaycb, Callback homecb, Callback skipcb)
{
    return PopupPanel::CreateOnce(sInstance, kTemplate, parent, [&](DieSkip& popup) {
        popup.ReplayCallback = std::move(replaycb);
        popup.HomeCallback = std::move(homecb);
        popup.SkipCallback = std::move(skipcb);
        popup.UpdatePanel();
        popup.mParent = parent;
    });
}

// Whole percent, rounded down: 7 of 9 gives 700 / 9 = 77, and 199 of 200 gives 99, so 100 appears
// only once fallen reaches total. The product is taken in 64 bits so that large counts do not
// overflow, and an empty board gives 0 instead of a division by zero.
int DieSkip::CompletedPercent(int fallen, int total)
{
    if (total <= 0 || fallen <= 0)
        return 0;
    return static_cast<int>(static_cast<int64_t>(fallen) * 100 / total);
}

void DieSkip::Awake()
{
    LocalizeTexts::Localize(GetGameObject());
    if (auto* b = Nodes().Get<CustomButton>("ReplayBtn"))
        b->onClick += [this] { OnRelayBtnClicked(); };
    if (auto* b = Nodes().Get<CustomButton>("HomeBtn"))
        b->onClick += [this] { OnHomeBtnClicked(); };
    if (auto* b = Nodes().Get<CustomButton>("SkipBtn"))
        b->onClick += [this] { OnSkipBtnClicked(); };
    ShowLayerActions();
}

void DieSkip::ShowLayerActions()
{
    ScaleIn({{"LevelLabel", 1.0f, 0.0f},
             {"Title", 1.0f, 0.2f},
             {"CurScoreNode", 1.0f, 0.4f},
             {"HighScoreNode", 1.0f, 0.6f},
             {"SkipBtn", 0.7f, 0.8f},
             {"ReplayBtn", 1.0f, 1.0f},
             {"HomeBtn", 1.0f, 1.0f}});
}

void DieSkip::UpdatePanel()
{
    GameManager& gm = GameManager::getInstance();
    SetText("LevelLabel", StringTemplate::Format("@1004", gm.CurrentLevel));
    const int percent = CompletedPercent(gm.GetBlockCount(), gm.GetTotalBlockCount());
    SetText("CompletedLabel", engine::Format("{0}%\n{1}", percent, StringTemplate::Text("@1018")));
    SetText("IntroLabel1", StringTemplate::Text("@1005"));
    SetText("ScoreLabel", std::to_string(gm.CurrentScore));
    SetText("HighScoreCountLabel", std::to_string(gm.MaxScore));
    SetText("SkipLabel", StringTemplate::Text("@1019"));

    const std::optional<AdsControl::AdSlot> slot = AdsControl::ReadSlot(gm.GetAdsJson(), kSkipSlot);
    RewardInterval = slot ? slot->interval : 0;
    AdsId = slot ? slot->id : std::string();
    // Availability is asked whatever the other conditions say.
    GamePlatform* platform = GamePlatform::Current();
    const bool available = platform && platform->IsIncentivizedAdAvailableForTag(AdsId);
    // Every condition must hold: a slot entry that is switched on, a level that has reached
    // openLevel, the cool-down test and an available ad. The slot test comes first because the
    // next two read through it.
    const bool offered = slot && slot->state != 0 && gm.CurrentLevel >= slot->openLevel &&
                         TarvikHelper::GetOneTime(kSkipCoolDownKey) && available;
    SetActive("SkipBtn", offered);
    if (!offered)
        CloseUpSkipRow();
}

void DieSkip::CloseUpSkipRow()
{
    engine::GameObject* skip = Nodes().Node("SkipBtn");
    engine::GameObject* replay = Nodes().Node("ReplayBtn");
    // The moves below are relative, so a second run would shift everything again; mClosedUp limits
    // them to one run.
    if (mClosedUp || !skip || !replay || !skip->GetRectTransform() || !replay->GetRectTransform())
        return;
    // The template stacks the skip button above the round buttons; without
    // it the round buttons take its row, the card ("Image") loses the row's
    // height and what it holds moves to stay centred on it.
    const float row =
        skip->GetRectTransform()->AnchoredPosition().y - replay->GetRectTransform()->AnchoredPosition().y;
    // The skip button is not above the round buttons, so there is no row to close.
    if (row <= 0)
        return;
    mClosedUp = true;
    engine::Transform* root = GetTransform();
    for (int i = 0; i < root->ChildCount(); ++i)
    {
        engine::GameObject* node = root->GetChild(i)->GetGameObject();
        engine::RectTransform* rt = node->GetRectTransform();
        const std::string& name = node->Name();
        if (!rt || node == skip || name == "background")
            continue;
        if (name == "Image")
        {
            // With the skip button at -100 and replay at -220 the row is 120, and the card gets
            // 120 shorter.
            rt->SetSizeDelta(rt->SizeDelta() - engine::Vec2{0, row});
            continue;
        }
        const bool roundButton = name == "ReplayBtn" || name == "HomeBtn";
        // In the same example the round buttons rise by 60 and the rest sinks by 60, so the two
        // groups come 120 closer together, which is exactly the row taken out.
        rt->SetAnchoredPosition(rt->AnchoredPosition() + engine::Vec2{0, roundButton ? row / 2 : -row / 2});
    }
}

void DieSkip::SetButtonsEnabled(bool enabled)
{
    SetButtonEnabled("ReplayBtn", enabled);
    SetButtonEnabled("HomeBtn", enabled);
    SetButtonEnabled("SkipBtn", enabled);
}

// Shared end of the direct replay and of the interstitial. Leave() was already passed in
// OnRelayBtnClicked, so it is not asked again here.
void DieSkip::Replay()
{
    SetButtonEnabled("ReplayBtn", false);
    if (ReplayCallback)
        ReplayCallback();
    if (IsAlive())
        Hide();
}

void DieSkip::OnRelayBtnClicked()
{
    // Leave() is taken before the ad starts, unlike in the skip path: the replay follows however
    // the interstitial ends.
    if (mWatchingAd || !Leave())
        return;
    GameManager& gm = GameManager::getInstance();
    const AdsControl::Gate gate = gm.CheckAdGate(kRestartSlot);
    GamePlatform* platform = GamePlatform::Current();
    // As for the skip button, the platform is asked whatever the other tests
    // say (the gate asks it only when they all hold).
    const bool asked = gate.result == AdGateResult::Open || gate.result == AdGateResult::Unavailable;
    if (platform && !asked)
    {
        const std::optional<AdsControl::AdSlot> slot = AdsControl::ReadSlot(gm.GetAdsJson(), kRestartSlot);
        platform->IsInterstitialAdAvailableForTag(slot ? slot->id : std::string());
    }
    if (!gate.IsOpen() || !platform)
    {
        // Without an ad to show, the replay goes ahead at once.
        gm.UEventAds("SkipLevel", 2);
        Replay();
        return;
    }
    // Nothing else is pressable while the interstitial runs.
    SetButtonsEnabled(false);
    gm.FullscreenVideoAdDidClickSkip = false;
    TarvikHelper::SetWatchAdsBeginTime();
    engine::Handle<DieSkip> self = this;
    // Copied so that the callback can store the cool-down without the popup.
    const int interval = gate.slot.interval;
    platform->ShowInterstitialAdForTag(gate.slot.id,
                                       [self, interval] { onInterstitialClosed(self, interval); });
}

void DieSkip::onInterstitialClosed(engine::Handle<DieSkip> self, int interval)
{
    GameManager::getInstance().FullscreenVideoAdDidClickSkip = false;
    TarvikHelper::SetOneTime(kRestartCoolDownKey, static_cast<float>(interval));
    // The replay needs a popup that still exists and is not already closing; the cool-down above
    // is stored either way.
    if (DieSkip* popup = self.Get(); popup && !popup->IsHiding())
        popup->Replay();
}

void DieSkip::OnHomeBtnClicked()
{
    if (mWatchingAd || !Leave())
        return;
    SetButtonEnabled("HomeBtn", false);
    if (HomeCallback)
        HomeCallback();
    if (IsAlive())
        Hide();
}

void DieSkip::OnSkipBtnClicked()
{
    // Only asks whether the popup has left. Leave() is called once the reward is certain, so that
    // after a failed ad replay and home still work.
    if (HasLeft() || mWatchingAd)
        return;
    mWatchingAd = true;
    // From the moment the ad starts no button of the popup is pressable.
    SetButtonsEnabled(false);
    TarvikHelper::SetWatchAdsBeginTime();
    engine::Handle<DieSkip> self = this;
    const int interval = RewardInterval;
    ShowRewardedAd(AdsId, [self, interval](bool ok) { onIncentivizedAdClosed(self, interval, ok); });
}

void DieSkip::onIncentivizedAdClosed(engine::Handle<DieSkip> self, int interval, bool isSucceed)
{
    GameManager& gm = GameManager::getInstance();
    gm.UEventSkip(isSucceed);
    DieSkip* popup = self.Get();
    if (popup)
    {
        // Undone for both results, since a failed ad leaves the popup open and its buttons are
        // needed again.
        popup->mWatchingAd = false;
        popup->SetButtonsEnabled(true);
    }
    if (!isSucceed)
    {
        gm.UEventAds("SkipLevel", 0);
        return;
    }
    gm.UEventAds("SkipLevel", 1);
    // The cool-down and the level skipped to are kept together.
    engine::Preferences::Transaction skip;
    TarvikHelper::SetOneTime(kSkipCoolDownKey, static_cast<float>(interval));
    // The callback belongs to the popup, so with the popup gone only the cool-down is stored and
    // no level is skipped. It runs while the transaction is still open.
    if (popup && popup->Leave())
    {
        if (popup->SkipCallback)
            popup->SkipCallback();
        if (popup->IsAlive())
            popup->Hide();
    }
}
