#pragma once

// DeskItem: one desk skin in the skin store's desk list.

#include <memory>

#include "engine/core/Event.h"
#include "home/SkinCell.h"

class Desk;
class DeskItem;

using DeskItemUseDelegate = engine::Event<DeskItem*>;

class DeskItem : public SkinCell
{
public:
    static const SkinCellTraits kTraits;

    DeskItem() : SkinCell(kTraits) {}

    // A new cell from its template, not yet parented; null (logged) when the
    // template is missing.
    static DeskItem* Create();

    // Raised on every refresh while this cell's skin is the selected one.
    DeskItemUseDelegate SetUsedItemCallback;
    // Raised when a tap or a purchase has just made this skin the selected one.
    DeskItemUseDelegate ChangeUsedItemCallback;

    std::shared_ptr<Desk> mDesk;

protected:
    std::shared_ptr<SkinItem> TakeSkin(const std::any& item) override;
    void RaiseSetUsed() override { SetUsedItemCallback.Invoke(this); }
    void RaiseChangeUsed() override { ChangeUsedItemCallback.Invoke(this); }
};
