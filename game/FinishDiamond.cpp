/*
 * Runs the end of a gift level, from paying the gift to leaving for the next level or home.
 * Filling the panel is itself the payment, and only after it is the ad gate asked whether the
 * doubling button may appear. Next, home and a completed ad each move on only if Leave allows it.
 */
#include "game/FinishDiamond.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/store/Preferences.h"
#include "framework/CustomButton.h"
#include "framework/LocalizeTexts.h"
#include "framework/StringTemplate.h"
#include "framework/VornUtils.h"
#include "game/GameManager.h"
#include "game/TarvikHelper.h"

FinishDiamond* FinishDiamond::Create(engine::Transform* parent, Callback nextcb, Callback homecb)
{
    return PopupPanel::CreateOnce(sInstance, kTemplate, parent, [&](FinishDiamond& popup) {
        popup.NextBtnCallback = std::move(nextcb);
        popup.HomeBtnCallback = std::move(homecb);
        // UpdatePanel pays the diamonds and advances the level, so a second call on the same popup
        // would do both again.
        popup.UpdatePanel();
        popup.mParent = parent;
    });
}

void FinishDiamond::Awake()
{
    LocalizeTexts::Localize(GetGameObject());
    if (auto* b = Nodes().Get<CustomButton>("NextBtn"))
        b->onClick += [this] { OnNextBtnClicked(); };
    if (auto* b = Nodes().Get<CustomButton>("DoubleBtn"))
        b->onClick += [this] { OnDoubelBtnClicked(); };
    if (auto* b = Nodes().Get<CustomButton>("HomeBtn"))
        b->onClick += [this] { OnHomeBtnClicked(); };
    ShowLayerActions();
}

void FinishDiamond::ShowLayerActions()
{
    ScaleIn({{"Title", 1.0f, 0.2f},
             {"Light", 1.0f, 0.4f},
             {"IntroLabel1", 1.0f, 0.6f},
             {"DiamondNode", 1.0f, 0.8f},
             {"DoubleBtn", 0.7f, 1.0f},
             {"NextBtn", 0.7f, 1.2f},
             {"HomeBtn", 1.0f, 1.4f}},
            "Light");
}

void FinishDiamond::UpdatePanel()
{
    GameManager& gm = GameManager::getInstance();
    SetActive("DoubleBtn", false);
    SetText("TitleLabel", StringTemplate::Text("@1036"));
    SetText("IntroLabel1", StringTemplate::Text("@1028"));
    SetText("NextLabel", StringTemplate::Text("@1020"));
    {
        // The gift and the level it pays for are kept together.
        engine::Preferences::Transaction levelEnd;
        gm.AddDiamondCount(kDiamonds, "Level");
        gm.NextLevel();
    }
    // Tested at the level just reached.
    const AdsControl::Gate gate = gm.CheckAdGate(kAdSlot);
    // The slot's interval and id are kept because the button press that uses them comes later.
    RewardInterval = gate.slot.interval;
    AdsId = gate.slot.id;
    if (gate.IsOpen())
        SetActive("DoubleBtn", true);
    else
        gm.UEventAds("doubleDiamond", 2);
}

void FinishDiamond::OnDoubelBtnClicked()
{
    // While an ad is pending a second request is refused, as each completed one pays the bonus.
    if (HasLeft() || mWatchingAd)
        return;
    mWatchingAd = true;
    SetButtonEnabled("DoubleBtn", false);
    TarvikHelper::SetWatchAdsBeginTime();
    engine::Handle<FinishDiamond> self = this;
    // Copied out so that the completion need not read it from a popup that has gone.
    const int interval = RewardInterval;
    ShowRewardedAd(AdsId, [self, interval](bool ok) { onIncentivizedAdClosed(self, interval, ok); });
}

void FinishDiamond::onIncentivizedAdClosed(engine::Handle<FinishDiamond> self, int interval, bool isSucceed)
{
    GameManager& gm = GameManager::getInstance();
    FinishDiamond* popup = self.Get();
    // The button comes back before the result is tested, so the player can try again after a
    // failed ad.
    if (popup)
    {
        popup->mWatchingAd = false;
        popup->SetButtonEnabled("DoubleBtn", true);
    }
    if (!isSucceed)
    {
        gm.UEventAds("doubleDiamond", 0);
        return;
    }
    gm.UEventAds("doubleDiamond", 1);
    {
        engine::Preferences::Transaction grant;
        // Adds a second 50 to those paid by UpdatePanel, 100 in all.
        gm.AddDiamondCount(kDiamonds, "AdsDouble");
        TarvikHelper::SetOneTime(kCoolDownKey, static_cast<float>(interval));
    }
    // When Leave refuses, the bonus above still stands, but the next callback is not run.
    if (popup && popup->Leave())
    {
        if (popup->NextBtnCallback)
            popup->NextBtnCallback();
        // The callback may have destroyed the popup, so this is tested before hiding it.
        if (popup->IsAlive())
            popup->Hide();
    }
}

void FinishDiamond::OnNextBtnClicked()
{
    if (!Leave())
        return;
    if (NextBtnCallback)
        NextBtnCallback();
    if (IsAlive())
        Hide();
}

void FinishDiamond::OnHomeBtnClicked()
{
    if (!Leave())
        return;
    // Unlike next, home does not hide the popup afterwards.
    if (HomeBtnCallback)
        HomeBtnCallback();
}
