/*
 * Asks for confirmation before a skin is bought, showing the icon and price handed to Create. It
 * neither checks the balance nor charges anything itself: the buy button runs the caller's
 * callback and closes, and cancel just closes. Both handlers pass through BeginLeave first, so the
 * popup acts on one answer.
 */
#include "home/SkinPop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/CustomButton.h"
#include "framework/LocalizeTexts.h"
#include "framework/StringTemplate.h"
#include "framework/VornUtils.h"

SkinPop* SkinPop::Create(engine::Transform* parent, int skinType, const engine::Sprite* iconSp, int cost,
                         std::function<void()> buyCallback)
{
    // The fields are filled before UpdatePanel because it draws from SkinType, IconSprite and
    // BuyCost.
    return PopupPanel::CreateOnce(sInstance, kTemplate, parent, [&](SkinPop& pop) {
        pop.onBuyGoback = std::move(buyCallback);
        pop.SkinType = skinType;
        pop.IconSprite = iconSp;
        pop.BuyCost = cost;
        pop.mParent = parent;
        pop.UpdatePanel();
    });
}

void SkinPop::Awake()
{
    LocalizeTexts::Localize(GetGameObject());
    if (auto* buy = mNodes.Get<CustomButton>("BuyBtn"))
        buy->onClick += [this] { OnBuyBtnClicked(); };
    if (auto* cancel = mNodes.Get<CustomButton>("CancelBtn"))
        cancel->onClick += [this] { OnCancelBtnClicked(); };
}

void SkinPop::UpdatePanel()
{
    if (auto* title = mNodes.Get<engine::Text>("TitleLabel"))
        title->SetText(StringTemplate::Text("@1033"));
    if (auto* cancel = mNodes.Get<engine::Text>("CancelBtn"))
        cancel->SetText(StringTemplate::Text("@1034"));
    if (engine::GameObject* ball = mNodes.Node("BallIcon"))
        ball->SetActive(SkinType == 0);
    if (engine::GameObject* desk = mNodes.Node("DeskIcon"))
        desk->SetActive(SkinType == 1);
    // Type 0 uses "BallIcon" and type 1 "DeskIcon"; for another value both nodes are hidden and no
    // sprite is set.
    const char* iconNode = SkinType == 0 ? "BallIcon" : SkinType == 1 ? "DeskIcon" : nullptr;
    if (iconNode)
        if (auto* icon = mNodes.Get<engine::Image>(iconNode))
            icon->SetSprite(IconSprite);
    if (auto* cost = mNodes.Get<engine::Text>("CostLabel"))
        cost->SetText(engine::Format("{0}", BuyCost));
}

void SkinPop::OnBuyBtnClicked()
{
    // Must precede the callback, since a second press let through would run the purchase again.
    if (!BeginLeave())
        return;
    // Runs before Hide, so the purchase is complete by the time the popup starts to close.
    if (onBuyGoback)
        onBuyGoback();
    if (auto* buy = mNodes.Get<CustomButton>("BuyBtn"))
        buy->setEnable(false);
    Hide();
}

void SkinPop::OnCancelBtnClicked()
{
    if (!BeginLeave())
        return;
    if (auto* cancel = mNodes.Get<CustomButton>("CancelBtn"))
        cancel->setEnable(false);
    Hide();
}
