#pragma once

// SkinStore: the popup with the ball-skin and desk-skin lists. The cells do
// the buying, unlocking and selecting; the store builds the two lists,
// switches tabs, keeps the cell of each list that shows the selected skin
// and, when the selection changes, refreshes the balance, that cell and the
// newly selected one. Back runs the opener's callback and fades out.

#include <functional>

#include "engine/core/Handle.h"
#include "framework/PopupPanel.h"
#include "framework/NodeCache.h"

namespace engine
{
class GameObject;
class Transform;
} // namespace engine

class BallItem;
class DeskItem;

class SkinStore : public PopupPanel
{
public:
    static constexpr const char* kTemplate = "UI/Prefabs/SkinStore/SkinStore";

    // A live store is returned unchanged and the new callback is dropped.
    static SkinStore* Create(engine::Transform* parent, std::function<void()> gobackCallback);
    static SkinStore* Live() { return sInstance.Get(); }

    void Awake() override;

    void OnBallBtnClicked();
    void OnDeskBtnClicked();
    void OnBackBtnClicked();

    int SelectedIndex = 0;
    BallItem* UsedBallItem() const { return mUsedBallItem.Get(); }
    DeskItem* UsedDeskItem() const { return mUsedDeskItem.Get(); }
    NodeCache& Nodes() { return mNodes; }

private:
    void SwitchScrollPage();
    engine::GameObject* CreateBallItem();
    engine::GameObject* CreateDeskItem();
    void SetBallItemUsed(BallItem* item);
    void SetDeskItemUsed(DeskItem* item);
    void ChangeBallItemUsed(BallItem* item);
    void ChangeDeskItemUsed(DeskItem* item);
    void RefreshDiamondLabel();

    std::function<void()> onClickGoback;
    static inline engine::Handle<SkinStore> sInstance;
    engine::Handle<DeskItem> mUsedDeskItem;
    engine::Handle<BallItem> mUsedBallItem;
    NodeCache mNodes{this};
};
