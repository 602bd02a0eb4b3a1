#pragma once

// SelectLevel: the level list popup of the home screen. Every level of the
// catalogue sits in a lazy scrolling grid, one LevelItem cell per level,
// without locks; a pick hands the 0-based level index to the callback given
// to Create and leaves the popup open (the callback leaves the scene).

#include <functional>

#include "engine/core/Handle.h"
#include "framework/PopupPanel.h"
#include "framework/NodeCache.h"

namespace engine
{
class GameObject;
class Transform;
} // namespace engine

class ScrollRectSwapperGrid;

class SelectLevel : public PopupPanel
{
public:
    using SelectLevelIntCallback = std::function<void(int idx)>;

    static constexpr const char* kTemplate = "UI/Prefabs/HomeScene/SelectLevel";

    // The live popup, or a new one under parent. A live popup is returned
    // unchanged with its old callback. Null (logged) when the template does
    // not load. The caller shows it.
    static SelectLevel* Create(engine::Transform* parent, SelectLevelIntCallback callback);
    static SelectLevel* Live();

    void Awake() override;

    // The grid's cell factory.
    engine::GameObject* CreateLevelItem();
    void OnLevelItemClicked(int idx);
    void OnBackBtnClicked();

    ScrollRectSwapperGrid* Grid();
    NodeCache& Nodes() { return mNodes; }

private:
    static inline engine::Handle<SelectLevel> sInstance;

    SelectLevelIntCallback mSelectedLevelCallback;
    engine::Handle<engine::Transform> mParent;
    NodeCache mNodes{this};
};
