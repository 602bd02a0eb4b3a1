/*
 * Fills the store popup from the product catalogue and the gift table, then turns button presses
 * into platform purchases or a rewarded ad. Create runs UpdatePanel for a new popup, and the
 * amounts stored there are the ones the heart and diamond handlers grant later. Purchases and ads
 * finish in completions that may arrive after the popup is gone, so these carry what they need by
 * value and credit the game's managers directly. The catalogue is read again at each purchase
 * press, so no product id is kept in the popup.
 */
#include "home/IapStore.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/ui/Text.h"
#include "framework/CustomButton.h"
#include "framework/GiftTemplate.h"
#include "framework/LocalizeTexts.h"
#include "framework/StringTemplate.h"
#include "framework/Tips.h"
#include "framework/VornUtils.h"
#include "game/GameManager.h"
#include "game/GamePlatform.h"
#include "platform/VornApplication.h"

namespace
{
// Used for both the availability test and the show call, which have to ask about the same tag.
constexpr const char* kDefaultRewardTag = "Incentivized";

// The offers by catalogue position and the node that holds each one.
constexpr const char* kOfferNodes[] = {"bg", "NoAdsItem", "HeartItem"};

// With no application the list is empty, so callers need a size test but no null test.
std::vector<VornApplication::IapProduct> Products()
{
    VornApplication* app = VornApplication::Current();
    return app ? app->IapProdcuts() : std::vector<VornApplication::IapProduct>{};
}

// A purchase completion grants only for the product it asked for.
bool IsGrant(bool ok, const std::string& requested, const std::string& reported)
{
    // A failed purchase ends quietly; only a success reported for a different product is logged.
    if (!ok)
        return false;
    if (reported != requested)
    {
        engine::Log::Error("IapStore: purchase of {0} reported for {1}; nothing granted", requested, reported);
        return false;
    }
    return true;
}
} // namespace

IapStore* IapStore::Create(engine::Transform* parent, std::function<void()> callback)
{
    // The lambda runs for a newly made popup only. When a store is already live, the callback
    // passed here is not installed and the earlier one stays in force.
    return PopupPanel::CreateOnce(sInstance, kTemplate, parent, [&](IapStore& store) {
        store.onGobackCallback = std::move(callback);
        store.mParent = parent;
        store.UpdatePanel();
    });
}

void IapStore::Awake()
{
    LocalizeTexts::Localize(GetGameObject());
    // A button that the template lacks is skipped without a message, and the others are still
    // wired.
    if (auto* b = mNodes.Get<CustomButton>("BackBtn"))
        b->onClick += [this] { OnBackBtnClicked(); };
    if (auto* b = mNodes.Get<CustomButton>("GiftBuyBtn"))
        b->onClick += [this] { OnGiftBtnClicked(); };
    if (auto* b = mNodes.Get<CustomButton>("NoAdsBtn"))
        b->onClick += [this] { OnNoAdsBtnClicked(); };
    if (auto* b = mNodes.Get<CustomButton>("HeartBtn"))
        b->onClick += [this] { OnHeartBtnClicked(); };
    if (auto* b = mNodes.Get<CustomButton>("DiamondBtn"))
        b->onClick += [this] { OnDiamondBtnClicked(); };
}

void IapStore::SetText(const char* node, const std::string& text)
{
    if (auto* t = mNodes.Get<engine::Text>(node))
        t->SetText(text);
}

void IapStore::UpdatePanel()
{
    // The handlers read these fields and not the constants, so they must be set before the first
    // press.
    WatchDiamondCount = kWatchDiamondCount;
    IapHeartCount = kIapHeartCount;
    SetText("DiamondLabel", std::to_string(GameManager::getInstance().GetDiamondCount()));
    SetText("GiftTitleLabel", StringTemplate::Text("@1022"));
    SetText("GoodsTitleLabel", StringTemplate::Text("@1023"));

    const std::vector<VornApplication::IapProduct> products = Products();
    // An offer without its product in the catalogue is hidden; its button
    // would have nothing to buy.
    if (products.size() < std::size(kOfferNodes))
        engine::Log::Error("IapStore: the product catalogue has {0} products, the store offers {1}",
                           products.size(), std::size(kOfferNodes));
    // SetActive is called for both outcomes. With two products, "bg" and "NoAdsItem" are on and
    // "HeartItem" is off, because its index 2 is not below 2.
    for (size_t i = 0; i < std::size(kOfferNodes); ++i)
        if (engine::GameObject* offer = mNodes.Node(kOfferNodes[i]))
            offer->SetActive(i < products.size());
    // Every price has its own size test, so a short catalogue still fills the labels it can: with
    // one product only NewPriceLabel is written.
    if (products.size() > 0)
        SetText("NewPriceLabel", products[0].price());
    if (products.size() > 1)
        SetText("NoAdsPriceLabel", products[1].price());
    if (products.size() > 2)
        SetText("HeartPriceLabel", products[2].price());

    // The intro text takes the number of entries in ballsList as its argument. Without the row
    // both gift counts stay as they were and the labels keep the template's text.
    if (const auto gift = GiftTemplate::Tem("1"))
    {
        SetText("GiftIntroLabel", StringTemplate::Format(gift->intro, gift->ballsList.size()));
        SetText("GiftBuyBtnLabel", StringTemplate::Text(gift->btnIntro));
        GiftDiamondCount = gift->diamond;
        GiftHeartCount = gift->heart;
        SetText("GiftDiamondLabel", engine::Format("X{0}", GiftDiamondCount));
        SetText("GiftHeartLabel", engine::Format("X{0}", GiftHeartCount));
        SetText("GiftNoadsLabel", StringTemplate::Text(gift->noadsIntro));
    }
    else
        engine::Log::Error("IapStore: the gift table has no row 1");
}

// An index past the end gives an empty id, which the purchase handlers take as nothing to buy.
std::string IapStore::ProductId(size_t index)
{
    const std::vector<VornApplication::IapProduct> products = Products();
    return index < products.size() ? products[index].productId() : std::string();
}

void IapStore::OnBackBtnClicked()
{
    // When BeginLeave refuses, neither the callback nor Hide runs, so a repeated press does not
    // report the close twice.
    if (!BeginLeave())
        return;
    if (auto* b = mNodes.Get<CustomButton>("BackBtn"))
        b->setEnable(false);
    if (onGobackCallback)
        onGobackCallback();
    Hide();
}

void IapStore::OnNoAdsBtnClicked()
{
    VornApplication* app = VornApplication::Current();
    const std::string id = ProductId(1);
    if (!app || id.empty())
        return;
    // The completion may come after the store has closed; it needs nothing of it.
    app->IapBuy(id, [id](bool ok, const std::string& productId, const std::string&) {
        if (!IsGrant(ok, id, productId))
            return;
        // The application is looked up again because the completion can run long after the press;
        // the pointer taken above is not carried into it.
        if (VornApplication* facade = VornApplication::Current())
            facade->SetAdsDisable(true);
    });
}

void IapStore::OnHeartBtnClicked()
{
    VornApplication* app = VornApplication::Current();
    const std::string id = ProductId(2);
    if (!app || id.empty())
        return;
    // Copied out so that the completion holds no pointer to the store: the 5 hearts are granted
    // even if the popup has gone by then.
    const int hearts = IapHeartCount;
    app->IapBuy(id, [id, hearts](bool ok, const std::string& productId, const std::string&) {
        if (IsGrant(ok, id, productId))
            GameManager::getInstance().AddHeartCount(hearts);
    });
}

void IapStore::OnDiamondBtnClicked()
{
    GamePlatform* platform = GamePlatform::Current();
    // This test comes before the button is disabled, so a press without an ad shows the tip and
    // can be repeated at once.
    if (!platform || !platform->IsIncentivizedAdAvailableForTag(kDefaultRewardTag))
    {
        Tips::Show(StringTemplate::Text("@tips1001"), 0);
        return;
    }
    // Stays disabled while the ad runs, so a second press cannot request another.
    // onIncentivizedAdClosed enables it again for either result.
    if (auto* b = mNodes.Get<CustomButton>("DiamondBtn"))
        b->setEnable(false);
    engine::Handle<IapStore> self(this);
    const int diamonds = WatchDiamondCount;
    platform->ShowIncentivizedAdForTag(kDefaultRewardTag, [self, diamonds](bool rewarded) {
        // Only one of the two paths may grant. The return after the live store's own handling
        // keeps the 20 diamonds from being added twice.
        if (IapStore* store = self.Get())
        {
            store->onIncentivizedAdClosed(rewarded);
            return;
        }
        // The store closed during the reward wait: the earned diamonds are
        // still granted; there is no label left to refresh.
        if (rewarded)
            GameManager::getInstance().AddDiamondCount(diamonds, "Ads");
    });
}

void IapStore::onIncentivizedAdClosed(bool isSucceed)
{
    // Comes before the result test, so an ad that earned nothing also leaves the button usable.
    if (auto* b = mNodes.Get<CustomButton>("DiamondBtn"))
        b->setEnable(true);
    if (!isSucceed)
        return;
    GameManager::getInstance().AddDiamondCount(WatchDiamondCount, "Ads");
    // The balance is read back after the grant, so the label shows what GameManager holds and not
    // a locally computed sum.
    SetText("DiamondLabel", std::to_string(GameManager::getInstance().GetDiamondCount()));
}
