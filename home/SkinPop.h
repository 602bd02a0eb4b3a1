#pragma once

// SkinPop: asks the player to confirm buying a skin with diamonds. It shows
// the skin's icon, the price and Buy / Cancel. Buy runs the callback the
// cell handed in (the cell pays, unlocks and selects); Cancel only closes.
// The popup itself checks no balance and stores nothing.

#include <functional>

#include "engine/core/Handle.h"
#include "framework/PopupPanel.h"
#include "framework/NodeCache.h"

namespace engine
{
class Transform;
struct Sprite;
} // namespace engine

class SkinPop : public PopupPanel
{
public:
    static constexpr const char* kTemplate = "UI/Prefabs/SkinStore/SkinPop";

    // skinType 0 ball, 1 desk. A live confirmation is returned unchanged and
    // the new arguments are dropped.
    static SkinPop* Create(engine::Transform* parent, int skinType, const engine::Sprite* iconSp, int cost,
                           std::function<void()> buyCallback);
    static SkinPop* Live() { return sInstance.Get(); }

    void Awake() override;
    void OnBuyBtnClicked();
    void OnCancelBtnClicked();

    int GetSkinType() const { return SkinType; }
    int GetBuyCost() const { return BuyCost; }
    const engine::Sprite* GetIconSprite() const { return IconSprite; }
    NodeCache& Nodes() { return mNodes; }

private:
    void UpdatePanel();

    std::function<void()> onBuyGoback;
    static inline engine::Handle<SkinPop> sInstance;
    engine::Handle<engine::Transform> mParent;
    const engine::Sprite* IconSprite = nullptr;
    int BuyCost = 0;
    int SkinType = 0;
    NodeCache mNodes{this};
};
