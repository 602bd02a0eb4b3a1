/*
 * Offers one skin in return for a rewarded ad and reports the outcome through one of two
 * callbacks. Create stores the skin and callbacks and then fills the panel, while Awake wires the
 * buttons and holds back the cancel button. An accept press reads the ad slot, shows the ad and
 * hands skin and interval to a static handler, so the grant does not depend on the popup. Both
 * exits pass through Leave, so at most one callback runs, and only once.
 */
#include "game/SkinGift.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/store/Preferences.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenShortcuts.h"
#include "framework/CustomButton.h"
#include "framework/LocalizeTexts.h"
#include "framework/StringTemplate.h"
#include "framework/UGUIAtlas.h"
#include "framework/VornUtils.h"
#include "game/BallSkin.h"
#include "game/Desk.h"
#include "game/GameManager.h"
#include "game/TarvikHelper.h"

SkinGift* SkinGift::Create(engine::Transform* parent, std::shared_ptr<BallSkin> bs, std::shared_ptr<Desk> ds,
                           Callback surecb, Callback cancelcb)
{
    return PopupPanel::CreateOnce(sInstance, kTemplate, parent, [&](SkinGift& popup) {
        popup.mParent = parent;
        popup.mBallSkin = std::move(bs);
        popup.mDesk = std::move(ds);
        popup.SureCallback = std::move(surecb);
        popup.CancelCallback = std::move(cancelcb);
        // Must come last: it reads mBallSkin and mDesk to choose icon and title.
        popup.UpdatePanel();
    });
}

void SkinGift::Awake()
{
    LocalizeTexts::Localize(GetGameObject());
    if (auto* b = Nodes().Get<CustomButton>("SureBtn"))
        b->onClick += [this] { OnSureBtnClicked(); };
    if (auto* b = Nodes().Get<CustomButton>("CancelBtn"))
        b->onClick += [this] { OnCancelBtnClicked(); };

    engine::GameObject* cancel = Nodes().Node("CancelBtn");
    if (!cancel)
        return;
    engine::CanvasGroup* group = cancel->GetComponent<engine::CanvasGroup>();
    if (!group)
        group = cancel->AddComponent<engine::CanvasGroup>();
    cancel->SetActive(false);
    group->alpha = 0;
    // Until then the player can only accept.
    engine::Handle<engine::GameObject> cancelNode = cancel;
    engine::Handle<engine::CanvasGroup> cancelGroup = group;
    // The button is switched on at 2 s with alpha 0 and is fully visible at 2.5 s. The popup may
    // have closed by then, so the callback reaches both objects through weak handles.
    engine::Sequence::Create()
        .AppendInterval(kCancelDelay)
        .AppendCallback(
            [cancelNode, cancelGroup]
            {
                if (engine::GameObject* node = cancelNode.Get())
                    node->SetActive(true);
                if (engine::CanvasGroup* g = cancelGroup.Get())
                    engine::tweens::Fade(g, 1.0f, kCancelFade);
            })
        .SetTarget(cancel);
}

void SkinGift::UpdatePanel()
{
    // At most one icon is shown, the ball first. With neither skin both are hidden and the title
    // keeps its text.
    SetActive("BallIcon", mBallSkin != nullptr);
    SetActive("DeskIcon", mBallSkin == nullptr && mDesk != nullptr);
    if (mBallSkin)
    {
        SetText("TitleLabel", StringTemplate::Text("@1040"));
        if (auto* icon = Nodes().Get<engine::Image>("BallIcon"))
            if (const engine::Sprite* s =
                    UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::ballSkin, mBallSkin->GetIcon()))
                icon->SetSprite(s);
    }
    else if (mDesk)
    {
        SetText("TitleLabel", StringTemplate::Text("@1041"));
        if (auto* icon = Nodes().Get<engine::Image>("DeskIcon"))
            if (const engine::Sprite* s =
                    UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::deskSkin, mDesk->GetIcon()))
                icon->SetSprite(s);
    }
    SetText("SureLabel", StringTemplate::Text("@1042"));
    // The cancel button carries its own text.
    if (engine::GameObject* cancel = Nodes().Node("CancelBtn"))
        if (auto* t = cancel->GetComponentInChildren<engine::Text>(true))
            t->SetText(StringTemplate::Text("@1043"));
}

void SkinGift::OnSureBtnClicked()
{
    // mWatchingAd refuses a second request while an ad is under way, besides the disabled button.
    if (HasLeft() || mWatchingAd)
        return;
    SetButtonEnabled("SureBtn", false);
    // The level end tested the gate before it offered the gift.
    const std::optional<AdsControl::AdSlot> slot =
        AdsControl::ReadSlot(GameManager::getInstance().GetAdsJson(), kAdSlot);
    if (!slot)
    {
        engine::Log::Error("SkinGift: the ad slot {0} cannot be read; the offer stays", kAdSlot);
        SetButtonEnabled("SureBtn", true);
        return;
    }
    RewardInterval = slot->interval;
    // Set before the ad is requested, because ShowRewardedAd may answer false at once and the
    // handler then clears this flag.
    mWatchingAd = true;
    // The ball skin wins as in UpdatePanel. This shared pointer goes into the callback and keeps
    // the skin alive if the popup is destroyed during the ad.
    std::shared_ptr<SkinItem> skin;
    if (mBallSkin)
        skin = mBallSkin;
    else
        skin = mDesk;
    TarvikHelper::SetWatchAdsBeginTime();
    engine::Handle<SkinGift> self = this;
    const int interval = RewardInterval;
    ShowRewardedAd(slot->id,
                   [self, skin, interval](bool ok) { onIncentivizedAdClosed(self, skin, interval, ok); });
}

void SkinGift::onIncentivizedAdClosed(engine::Handle<SkinGift> self, std::shared_ptr<SkinItem> skin,
                                      int interval, bool isSucceed)
{
    GameManager& gm = GameManager::getInstance();
    SkinGift* popup = self.Get();
    // Done for either result, so after a failed ad the player can try again or cancel.
    if (popup)
    {
        popup->mWatchingAd = false;
        popup->SetButtonEnabled("SureBtn", true);
    }
    if (!isSucceed)
    {
        gm.UEventAds("SkinGift", 0);
        return;
    }
    gm.UEventAds("SkinGift", 1);
    {
        // The cool-down and the skin are kept together or not at all.
        engine::Preferences::Transaction grant;
        // The cool-down takes the interval read at the press and is stored even when there is no
        // skin to grant.
        TarvikHelper::SetOneTime(kCoolDownKey, static_cast<float>(interval));
        if (skin)
        {
            skin->SetIsUnlock();
            skin->SetIsUse();
        }
    }
    // Leave gives false if the player cancelled during the ad. The skin is granted all the same,
    // but SureCallback is not run.
    if (popup && popup->Leave())
    {
        if (popup->SureCallback)
            popup->SureCallback();
        if (popup->IsAlive())
            popup->Hide();
    }
}

void SkinGift::OnCancelBtnClicked()
{
    // mWatchingAd is not tested, so cancelling works while an ad is pending; after an accepted
    // reward Leave refuses the press.
    if (!Leave())
        return;
    if (CancelCallback)
        CancelCallback();
    // The callback may already have ended the popup, and then there is nothing left to hide.
    if (IsAlive())
        Hide();
}
