#pragma once

// BallItem: one ball skin in the skin store's ball list.

#include <memory>

#include "engine/core/Event.h"
#include "home/SkinCell.h"

class BallSkin;
class BallItem;

using BallItemUseDelegate = engine::Event<BallItem*>;

class BallItem : public SkinCell
{
public:
    static const SkinCellTraits kTraits;

    BallItem() : SkinCell(kTraits) {}

    // A new cell from its template, not yet parented; null (logged) when the
    // template is missing.
    static BallItem* Create();

    // Raised on every refresh while this cell's skin is the selected one.
    BallItemUseDelegate SetUsedItemCallback;
    // Raised when a tap or a purchase has just made this skin the selected one.
    BallItemUseDelegate ChangeUsedItemCallback;

    std::shared_ptr<BallSkin> mBall;

protected:
    std::shared_ptr<SkinItem> TakeSkin(const std::any& item) override;
    void RaiseSetUsed() override { SetUsedItemCallback.Invoke(this); }
    void RaiseChangeUsed() override { ChangeUsedItemCallback.Invoke(this); }
};
