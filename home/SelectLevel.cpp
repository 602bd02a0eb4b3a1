/*
 * Fills a scrolling grid with the levels and passes a picked index to the caller's callback. Awake
 * adds the level data, installs the cell factory and then runs the grid once. Each cell made by
 * CreateLevelItem reports its click through OnLevelItemClicked. The grid, the cells and the back
 * button hold the panel by handle, so a late call finds null.
 */
#include "home/SelectLevel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "framework/CustomButton.h"
#include "framework/LocalizeTexts.h"
#include "framework/ScrollRectSwapperGrid.h"
#include "framework/StringTemplate.h"
#include "framework/VornUtils.h"
#include "game/ItemManager.h"
#include "home/LevelItem.h"

using namespace engine;

ScrollRectSwapperGrid* SelectLevel::Grid()
{
    return mNodes.Get<ScrollRectSwapperGrid>("LevelScrollView");
}

SelectLevel* SelectLevel::Live()
{
    // The handle may still lead to a popup that IsLive rejects, so its pointer is not returned
    // untested.
    SelectLevel* live = sInstance.Get();
    return PopupPanel::IsLive(live) ? live : nullptr;
}

SelectLevel* SelectLevel::Create(Transform* parent, SelectLevelIntCallback callback)
{
    return PopupPanel::CreateOnce(sInstance, kTemplate, parent, [&](SelectLevel& panel) {
        panel.mSelectedLevelCallback = std::move(callback);
        panel.mParent = parent;
    });
}

void SelectLevel::Awake()
{
    LocalizeTexts::Localize(GetGameObject());
    if (auto* title = mNodes.Get<engine::Text>("TitleLabel"))
        title->SetText(StringTemplate::Text("@1039"));
    ScrollRectSwapperGrid* grid = Grid();
    if (!grid)
        Log::Error("SelectLevel: no grid on 'LevelScrollView'");
    else
    {
        for (const SLevel& level : ItemManager::Instance().levels())
            grid->Add(level, true);
        Handle<SelectLevel> self = this;
        // Has to be set before ExcuteUpdate below, since the first cells are made through it.
        grid->onCreateCellItem = [self]() -> GameObject*
        {
            SelectLevel* s = self.Get();
            return s ? s->CreateLevelItem() : nullptr;
        };
        // The rows in view get their cells now, not a frame later.
        grid->ExcuteUpdate();
    }
    if (auto* back = mNodes.Get<CustomButton>("BackBtn"))
    {
        Handle<SelectLevel> self = this;
        back->onClick += [self]
        {
            if (SelectLevel* s = self.Get())
                s->OnBackBtnClicked();
        };
    }
    else
        Log::Error("SelectLevel: no button 'BackBtn'");
}

GameObject* SelectLevel::CreateLevelItem()
{
    LevelItem* item = LevelItem::Create();
    // LevelItem::Create has already logged the failure, so the null is just passed on to the grid.
    if (!item)
        return nullptr;
    Handle<SelectLevel> self = this;
    item->ClickItemCallback = [self](int idx)
    {
        if (SelectLevel* s = self.Get())
            s->OnLevelItemClicked(idx);
    };
    return item->GetGameObject();
}

void SelectLevel::OnLevelItemClicked(int idx)
{
    // A pick made while the popup is closing is dropped, so pressing back and then a level does
    // not report that level.
    if (IsHiding())
        return;
    if (mSelectedLevelCallback)
        mSelectedLevelCallback(idx);
}

void SelectLevel::OnBackBtnClicked()
{
    Hide();
}
