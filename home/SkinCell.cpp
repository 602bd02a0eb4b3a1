/*
 * Binds a skin record to a cell, derives its look from ownership, price and ads, and carries out
 * the tap. New cell data stores the skin and calls UpdateItem, which sets the flags that
 * OnItemClicked and Update branch on. Ads and purchases end in static completions that hold the
 * skin by shared pointer and the cell by handle, so progress is stored even when the cell is gone.
 * For ad-locked skins Update polls until an ad is ready.
 */
#include "home/SkinCell.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/store/Preferences.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/LocalizeTexts.h"
#include "framework/SampleSound2D.h"
#include "framework/ScrollRectDrag.h"
#include "framework/StringTemplate.h"
#include "framework/Tips.h"
#include "game/AdsControl.h"
#include "game/GameManager.h"
#include "game/GamePlatform.h"
#include "game/SkinItem.h"
#include "game/TarvikHelper.h"
#include "home/HomeScene.h"
#include "home/SkinPop.h"
#include "home/SkinStore.h"

namespace
{
// The rewarded-ad gate of a cell: the slot's state, the cool-down and the
// platform's answer, all three evaluated on every call so the platform is
// asked even when an earlier test already fails. A slot that cannot be read
// counts as closed.
struct CellGate
{
    bool open = false;
    std::optional<AdsControl::AdSlot> slot;
};

CellGate CheckCellGate(const SkinCellTraits& traits)
{
    CellGate gate;
    gate.slot = AdsControl::ReadSlot(GameManager::getInstance().GetAdsJson(), traits.adSlot);
    const bool coolDownOver = TarvikHelper::GetOneTime(traits.coolDownKey);
    GamePlatform* platform = GamePlatform::Current();
    if (!gate.slot)
        return gate;
    // The question needs the slot's own id, so it can be put only after the slot has been read.
    const bool available = platform && platform->IsIncentivizedAdAvailableForTag(gate.slot->id);
    // A slot with state 1 and its cool-down over is still closed while no ad is available; state 0
    // closes it whatever the other two say.
    gate.open = gate.slot->state != 0 && coolDownOver && available;
    return gate;
}
} // namespace

void SkinCell::Awake()
{
    LocalizeTexts::Localize(GetGameObject());
    if (auto* relay = mNodes.Get<ScrollRectDrag>("Background"))
        relay->onClick += [this] { OnItemClicked(); };
    else
        engine::Log::Error("{0}: no press relay on \"Background\"", mTraits.templatePath);
}

void SkinCell::OnMessage(std::string_view name, const std::any& argument)
{
    if (name == "OnCellDataCreated")
        OnCellDataCreated(argument);
}

void SkinCell::OnCellDataCreated(const std::any& item)
{
    std::shared_ptr<SkinItem> skin = TakeSkin(item);
    if (!skin)
    {
        engine::Log::Error("{0}: the list item is not a skin of this kind", mTraits.templatePath);
        return;
    }
    // Replaced only after TakeSkin has succeeded, so an item of the wrong kind leaves the earlier
    // skin in place.
    mSkin = std::move(skin);
    mSkin->RefreshItemInfos();
    // Must be set before UpdateItem, which compares it with the diamond balance.
    DiamondCost = mSkin->GetCost();
    if (auto* label = mNodes.Get<engine::Text>("BuyLabel"))
        label->SetText(engine::Format("{0}", DiamondCost));
    UpdateItem();
}

// Opacity and clickability change together; the relay set here is the one whose click runs
// OnItemClicked.
void SkinCell::SetBackgroundLook(float alpha, bool clickable)
{
    if (auto* group = mNodes.Get<engine::CanvasGroup>("Background"))
        group->SetAlpha(alpha);
    if (auto* relay = mNodes.Get<ScrollRectDrag>("Background"))
        relay->SetClickAble(clickable);
}

void SkinCell::UpdateItem()
{
    if (!mSkin)
        return;
    GameManager& gm = GameManager::getInstance();
    // IsFreeAll makes the skin count as owned in this cell's flag only; no unlock is written to
    // the record.
    IsUnlock = mSkin->GetIsUnlock() || gm.IsFreeAll;
    IsUse = mSkin->GetIsUse();
    // Cleared here and set again below only for a locked ad skin, so a cell whose skin was
    // unlocked stops polling.
    NeedCheckAds = false;
    // True when the skin is affordable or already owned. With 100 diamonds a locked skin costing
    // 150 is dimmed, while an owned one at that price stays bright.
    IsEnough = gm.GetDiamondCount() >= DiamondCost ? true : IsUnlock;
    SetBackgroundLook(IsEnough ? 1.0f : mTraits.unaffordableAlpha, IsEnough);
    // Raised on every refresh of the selected skin, whereas RaiseChangeUsed is kept for a tap or a
    // purchase that changes the selection.
    if (IsUse)
        RaiseSetUsed();

    auto setActive = [this](const char* node, bool active)
    {
        if (engine::GameObject* go = mNodes.Node(node))
            go->SetActive(active);
    };
    // Each layer is set on or off explicitly because a refresh may follow any earlier look. An
    // owned skin shows LayerUse, or LayerUsing with Check when selected; a locked one shows
    // LayerBuy.
    setActive("LayerUse", IsUnlock && !IsUse);
    setActive("LayerUsing", IsUnlock && IsUse);
    setActive("LayerBuy", !IsUnlock);
    setActive("LayerAds", false);
    setActive("Check", IsUnlock && IsUse);

    if (auto* icon = mNodes.Get<engine::Image>("Icon"))
        icon->SetSprite(UGUIAtlas::GetSprite(mTraits.iconAtlas, mSkin->GetIcon()));
    if (auto* use = mNodes.Get<engine::Text>("UseLabel"))
        use->SetText(StringTemplate::Text("@1015"));
    if (auto* using_ = mNodes.Get<engine::Text>("UsingLabel"))
        using_->SetText(StringTemplate::Text("@1016"));

    // Has to follow the layer settings above, since it swaps the price layer for the ad layer.
    // NeedCheckAds is what starts the polling in Update.
    if (mSkin->GetIsAdsLock() && !IsUnlock)
    {
        if (auto* ads = mNodes.Get<engine::Text>("AdsLabel"))
            ads->SetText(engine::Format("X{0}", mSkin->GetAdsLockTimes()));
        setActive("LayerBuy", false);
        setActive("LayerAds", true);
        IsUnlockByAds = true;
        NeedCheckAds = true;
    }

    // The lock is tested first, so IsUse decides only between the two owned backgrounds.
    const char* background = !IsUnlock ? mTraits.backgroundLocked
                             : IsUse   ? mTraits.backgroundOwnedSelected
                                       : mTraits.backgroundOwned;
    if (auto* image = mNodes.Get<engine::Image>("Background"))
        image->SetSprite(UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::home, background));
}

void SkinCell::OnItemClicked()
{
    if (!mSkin || IsUse)
        return;
    if (IsUnlock)
    {
        // The cell and the record are both marked before the event is raised, so code answering it
        // already finds the new selection.
        IsUse = true;
        mSkin->SetIsUse();
        RaiseChangeUsed();
        return;
    }
    // Tested before the balance, so a tap on an ad-locked cell leads to an ad even when the
    // diamonds would cover the cost.
    if (IsUnlockByAds)
    {
        ShowRewardedAd();
        return;
    }
    // The balance is read afresh because it may have changed since the last refresh. Holding
    // exactly the cost is enough; with less, only the failed attempt is recorded.
    if (GameManager::getInstance().GetDiamondCount() >= DiamondCost)
        OpenPurchase();
    else
        GameManager::getInstance().UEventShopBuy(mTraits.shopType, "jewel", mSkin->GetIndex(), false);
}

bool SkinCell::GetItemCanShowAds()
{
    return CheckCellGate(mTraits).open;
}

void SkinCell::ShowRewardedAd()
{
    GameManager& gm = GameManager::getInstance();
    // One reading supplies the answer, the slot id and the interval, so the ad requested is the
    // one that was tested.
    const CellGate gate = CheckCellGate(mTraits);
    GamePlatform* platform = GamePlatform::Current();
    if (!gate.open || !platform)
    {
        // Result 2 reports an ad that could not be started; the completion reports 0 for one
        // without a reward and 1 for a rewarded one.
        gm.UEventAds(mTraits.adsEventType, 2);
        gm.UEventShopBuy(mTraits.shopType, "ads", mSkin->GetIndex(), false);
        Tips::Show(StringTemplate::Text("@tips1001"), 0);
        return;
    }
    TarvikHelper::SetWatchAdsBeginTime();
    RewardInterval = gate.slot->interval;
    // The interval is copied into the completion, so the cool-down can be set without the cell.
    platform->ShowIncentivizedAdForTag(gate.slot->id,
                                       [cell = engine::Handle<SkinCell>(this), skin = mSkin,
                                        &traits = mTraits, interval = RewardInterval](bool isSucceed)
                                       { onIncentivizedAdClosed(cell, skin, traits, interval, isSucceed); });
}

void SkinCell::onIncentivizedAdClosed(engine::Handle<SkinCell> cell, std::shared_ptr<SkinItem> skin,
                                      const SkinCellTraits& traits, int rewardInterval, bool isSucceed)
{
    GameManager& gm = GameManager::getInstance();
    // Returns before the cool-down and the ad count are touched, so an unrewarded ad costs the
    // player no waiting time.
    if (!isSucceed)
    {
        gm.UEventAds(traits.adsEventType, 0);
        return;
    }
    gm.UEventAds(traits.adsEventType, 1);
    gm.UEventShopBuy(traits.shopType, "ads", skin->GetIndex(), true);
    // Lets Update poll again, as long as NeedCheckAds is still set.
    if (SkinCell* c = cell.Get())
        c->AdsIsReady = false;
    // Declared outside the block so that the cell is refreshed after the transaction's scope has
    // ended.
    bool unlocked = false;
    {
        // The cool-down, the ad counted and the unlock are kept together.
        engine::Preferences::Transaction reward;
        TarvikHelper::SetOneTime(traits.coolDownKey, static_cast<float>(rewardInterval));
        unlocked = skin->AddAdsLockTimes();
    }
    // Resolved again, so the pointer is not carried across the storing steps in between.
    SkinCell* c = cell.Get();
    if (!c)
        return;
    // An unlock changes layers, background and flags, so it needs the full refresh; otherwise only
    // the ad count is rewritten.
    if (unlocked)
        c->UpdateItem();
    else if (auto* ads = c->mNodes.Get<engine::Text>("AdsLabel"))
        ads->SetText(engine::Format("X{0}", skin->GetAdsLockTimes()));
}

// Gives null when there is neither a home screen root nor an enclosing store; OpenPurchase then
// logs and opens nothing.
engine::Transform* SkinCell::PopupParent() const
{
    if (HomeScene* home = GameManager::getInstance().GetHomeScene())
        if (engine::Transform* uiroot = home->ccuirootTransform())
            return uiroot;
    // Without a home screen (a store opened on its own) the confirmation
    // goes where the store itself was put.
    if (const SkinStore* store = GetGameObject()->GetComponentInParent<SkinStore>(true))
        return store->GetTransform()->Parent();
    return nullptr;
}

void SkinCell::OpenPurchase()
{
    engine::Transform* parent = PopupParent();
    if (!parent)
    {
        engine::Log::Error("{0}: no popup root for the purchase confirmation", mTraits.templatePath);
        return;
    }
    const engine::Sprite* icon = nullptr;
    if (auto* image = mNodes.Get<engine::Image>("Icon"))
        icon = image->GetSprite();
    // The cost is captured together with the popup, so the amount charged is the one the player
    // confirmed. A missing icon is passed as null and does not stop the purchase.
    SkinPop* pop = SkinPop::Create(parent, mTraits.skinType, icon, DiamondCost,
                                   [cell = engine::Handle<SkinCell>(this), skin = mSkin, &traits = mTraits,
                                    cost = DiamondCost] { OnBuyCompleted(cell, skin, traits, cost); });
    if (pop)
        pop->doPanelClickedAction(true);
}

void SkinCell::OnBuyCompleted(engine::Handle<SkinCell> cell, std::shared_ptr<SkinItem> skin,
                              const SkinCellTraits& traits, int cost)
{
    GameManager& gm = GameManager::getInstance();
    SampleSound2D::PlayEffect("2025");
    {
        // The price, the skin and its selection are kept together.
        engine::Preferences::Transaction purchase;
        // The price goes in as a negative amount: a skin costing 150 adds -150.
        gm.AddDiamondCount(-cost, traits.shopType);
        skin->SetIsUnlock();
        skin->SetIsUse();
    }
    if (SkinCell* c = cell.Get())
        c->IsUse = true;
    // Raised after the transaction's scope has ended, so a listener reads the stored selection.
    if (SkinCell* c = cell.Get())
        c->RaiseChangeUsed();
    // Uses the shared skin and not the cell, so the purchase is reported even after the store has
    // closed.
    gm.UEventShopBuy(traits.shopType, "jewel", skin->GetIndex(), true);
}

void SkinCell::Update()
{
    // Polling rests once an ad is found ready and resumes when a rewarded ad clears AdsIsReady.
    if (!NeedCheckAds || AdsIsReady)
        return;
    mUpdateTime += engine::Time::DeltaTime();
    if (mUpdateTime < kPollSeconds)
        return;
    // Subtracting keeps the remainder: a poll at 2.1 seconds leaves 0.1 towards the next one, so
    // the average pace stays at two seconds.
    mUpdateTime -= kPollSeconds;
    AdsIsReady = GetItemCanShowAds();
    // Replaces the look UpdateItem chose from the diamond balance, so an ad-locked cell brightens
    // by ad availability.
    SetBackgroundLook(AdsIsReady ? 1.0f : kNoAdsAlpha, AdsIsReady);
}
