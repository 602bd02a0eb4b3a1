/*
 * Builds a level list cell and binds it to one level. Create adds the script to a fresh template
 * instance; a named message then delivers the level, which is copied and drawn, and a click hands
 * the stored index to ClickItemCallback.
 */
#include "home/LevelItem.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "framework/LocalizeTexts.h"
#include "framework/ScrollRectDrag.h"
#include "framework/VornUtils.h"

using namespace engine;

LevelItem* LevelItem::Create()
{
    GameObject* go = VornUtils::Instantiate(kTemplate);
    if (!go)
    {
        Log::Error("LevelItem: template '{0}' did not load", kTemplate);
        return nullptr;
    }
    return go->AddComponent<LevelItem>();
}

void LevelItem::Awake()
{
    LocalizeTexts::Localize(GetGameObject());
    if (auto* relay = mNodes.Get<ScrollRectDrag>("Background"))
    {
        // The handle gives null once the cell is gone, so a late click does nothing.
        Handle<LevelItem> self = this;
        relay->onClick += [self]
        {
            if (LevelItem* s = self.Get())
                s->OnItemClicked();
        };
    }
    else
        Log::Error("LevelItem: no ScrollRectDrag on 'Background'");
}

void LevelItem::OnMessage(std::string_view name, const std::any& argument)
{
    if (name != "OnCellDataCreated")
        return;
    // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
    // payload is logged and the cell keeps its previous level.
    if (const SLevel* level = std::any_cast<SLevel>(&argument))
        OnCellDataCreated(*level);
    else
        Log::Error("LevelItem: cell data is not a level");
}

void LevelItem::OnCellDataCreated(const SLevel& obj)
{
    mLevel = obj;
    UpdateItem();
}

void LevelItem::UpdateItem()
{
    // Index 0 reads "1" on the label, while the callback still receives 0.
    if (auto* label = mNodes.Get<engine::Text>("LevelLabel"))
        label->SetText(std::to_string(mLevel.GetIndex() + 1));
}

void LevelItem::OnItemClicked()
{
    if (ClickItemCallback)
        ClickItemCallback(mLevel.GetIndex());
}
