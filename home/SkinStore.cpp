/*
 * Fills two cell grids from the item tables in Awake, then reacts to taps and to events raised by
 * the cells. Each grid gets its cells from CreateBallItem or CreateDeskItem, which subscribe the
 * store to two events of the new cell: one records the cell as the used one, the other also
 * repaints the old and the new cell. SelectedIndex is the one tab state, and SwitchScrollPage
 * turns it into what is visible. Node lookups are tested for null, so a template without a node
 * loses just that part.
 */
#include "home/SkinStore.h"

#include <any>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/CustomButton.h"
#include "framework/LocalizeTexts.h"
#include "framework/SampleSound2D.h"
#include "framework/ScrollRectSwapperGrid.h"
#include "framework/StringTemplate.h"
#include "framework/VornUtils.h"
#include "game/GameManager.h"
#include "game/ItemManager.h"
#include "home/BallItem.h"
#include "home/DeskItem.h"

SkinStore* SkinStore::Create(engine::Transform* parent, std::function<void()> gobackCallback)
{
    return PopupPanel::CreateOnce(sInstance, kTemplate, parent, [&](SkinStore& store) {
        store.onClickGoback = std::move(gobackCallback);
    });
}

void SkinStore::Awake()
{
    LocalizeTexts::Localize(GetGameObject());
    ItemManager& items = ItemManager::Instance();

    if (auto* grid = mNodes.Get<ScrollRectSwapperGrid>("DeskScrollView"))
    {
        // The rows go in before the cell factory is set and ExcuteUpdate runs, so the update has
        // both the full list and a way to build cells. Each std::any holds its own copy of the
        // table element.
        for (const auto& desk : items.desks())
            grid->Add(std::any(desk), true);
        grid->onCreateCellItem = [this] { return CreateDeskItem(); };
        grid->ExcuteUpdate();
    }
    if (auto* grid = mNodes.Get<ScrollRectSwapperGrid>("BallScrollView"))
    {
        for (const auto& ball : items.balls())
            grid->Add(std::any(ball), true);
        grid->onCreateCellItem = [this] { return CreateBallItem(); };
        grid->ExcuteUpdate();
    }

    if (auto* back = mNodes.Get<CustomButton>("BackBtn"))
        back->onClick += [this] { OnBackBtnClicked(); };
    if (auto* ballTab = mNodes.Get<CustomButton>("BallBtn"))
        ballTab->onClick += [this] { OnBallBtnClicked(); };
    if (auto* deskTab = mNodes.Get<CustomButton>("DeskBtn"))
        deskTab->onClick += [this] { OnDeskBtnClicked(); };

    if (auto* title = mNodes.Get<engine::Text>("TitleLabel"))
        title->SetText(StringTemplate::Text("@1012"));
    RefreshDiamondLabel();
    if (auto* ballName = mNodes.Get<engine::Text>("BallNameLabel"))
        ballName->SetText(StringTemplate::Text("@1013"));
    if (auto* deskName = mNodes.Get<engine::Text>("DeskNameLabel"))
        deskName->SetText(StringTemplate::Text("@1014"));

    // Set directly, because OnBallBtnClicked returns early when the index is already 0 and the
    // lists would stay as the template left them.
    SelectedIndex = 0;
    SwitchScrollPage();
}

void SkinStore::RefreshDiamondLabel()
{
    if (auto* diamonds = mNodes.Get<engine::Text>("DiamondLabel"))
        diamonds->SetText(engine::Format("{0}", GameManager::getInstance().GetDiamondCount()));
}

// Must run after every change of SelectedIndex. With index 1 the desk list is active, the desk tab
// has alpha 1 and the ball tab alpha 0.
void SkinStore::SwitchScrollPage()
{
    if (engine::GameObject* balls = mNodes.Node("BallScrollView"))
        balls->SetActive(SelectedIndex == 0);
    if (engine::GameObject* desks = mNodes.Node("DeskScrollView"))
        desks->SetActive(SelectedIndex == 1);
    // The tab images only fade: a transparent tab still takes taps.
    if (auto* ballTab = mNodes.Get<engine::Image>("BallBtn"))
        ballTab->SetColor({1, 1, 1, SelectedIndex == 0 ? 1.0f : 0.0f});
    if (auto* deskTab = mNodes.Get<engine::Image>("DeskBtn"))
        deskTab->SetColor({1, 1, 1, SelectedIndex != 0 ? 1.0f : 0.0f});
}

void SkinStore::OnBallBtnClicked()
{
    if (SelectedIndex == 0)
        return;
    SelectedIndex = 0;
    SwitchScrollPage();
}

void SkinStore::OnDeskBtnClicked()
{
    if (SelectedIndex == 1)
        return;
    SelectedIndex = 1;
    SwitchScrollPage();
}

void SkinStore::OnBackBtnClicked()
{
    // A second tap while the store fades out would run the callback again.
    if (!BeginLeave())
        return;
    SampleSound2D::PlayEffect("2045");
    // The opener's callback runs before the store starts to hide, and an empty callback is skipped
    // because calling an empty std::function throws.
    if (onClickGoback)
        onClickGoback();
    Hide();
}

engine::GameObject* SkinStore::CreateBallItem()
{
    BallItem* item = BallItem::Create();
    if (!item)
        return nullptr;
    // The handlers are attached before the cell is handed to the grid, so the store hears the
    // events the cell raises from then on. A cell that could not be made reaches the grid as null.
    item->SetUsedItemCallback += [this](BallItem* used) { SetBallItemUsed(used); };
    item->ChangeUsedItemCallback += [this](BallItem* used) { ChangeBallItemUsed(used); };
    return item->GetGameObject();
}

engine::GameObject* SkinStore::CreateDeskItem()
{
    DeskItem* item = DeskItem::Create();
    if (!item)
        return nullptr;
    item->SetUsedItemCallback += [this](DeskItem* used) { SetDeskItemUsed(used); };
    item->ChangeUsedItemCallback += [this](DeskItem* used) { ChangeDeskItemUsed(used); };
    return item->GetGameObject();
}

// Only remembers the cell; nothing is repainted here, unlike in ChangeBallItemUsed.
void SkinStore::SetBallItemUsed(BallItem* item)
{
    mUsedBallItem = item;
}

void SkinStore::SetDeskItemUsed(DeskItem* item)
{
    mUsedDeskItem = item;
}

// The recorded cell is updated before it is replaced; with the order reversed, the previous cell
// would be lost and keep its old look. When no cell is recorded, only the new one is updated.
void SkinStore::ChangeBallItemUsed(BallItem* item)
{
    RefreshDiamondLabel();
    if (BallItem* old = mUsedBallItem.Get())
        old->UpdateItem();
    item->UpdateItem();
    mUsedBallItem = item;
}

void SkinStore::ChangeDeskItemUsed(DeskItem* item)
{
    RefreshDiamondLabel();
    if (DeskItem* old = mUsedDeskItem.Get())
        old->UpdateItem();
    item->UpdateItem();
    mUsedDeskItem = item;
}
