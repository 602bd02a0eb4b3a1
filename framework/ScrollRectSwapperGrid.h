#pragma once

// ScrollRectSwapperGrid: lays out a grid of cells on a scroll view, making a
// cell only when its item's line first comes into view and handing it the
// item with the message "OnCellDataCreated". Cells stay once made.
// ScrollRectDrag: on each cell; dims it while pressed, clicks only when the
// press did not become a drag, and hands presses and drags to the list.

#include <any>
#include <climits>
#include <functional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEventData.h"

namespace engine
{
class CanvasGroup;
class RectTransform;
class ScrollRect;
} // namespace engine

class ScrollRectSwapperGrid : public engine::Component
{
public:
    using EventCreateCellItem = std::function<engine::GameObject*()>;

    bool IsHorizontal = false;
    int LineCount = 1;
    float CellWidth = 100;
    float CellHeight = 100;
    float CellScale = 1;
    float CellOffset = 0;
    float CellPosOffsetX = 0;
    float CellPosOffsetY = 0;
    bool FromTop = false;
    bool ShowAllCell = false;
    EventCreateCellItem onCreateCellItem;

    void Add(std::any obj, bool canShow);
    void InitImmediate();
    void ExcuteUpdate();
    void Clear();
    // `same` tells whether an item is obj (items are compared by identity).
    void RefreshScrollView(const std::function<bool(const std::any&)>& same, bool needHide);

    void Awake() override;
    void Update() override;
    void Deserialize(const nlohmann::json& props);

    int ShowItemsCount() const { return showItemsCount; }
    size_t CellCount() const { return mCellBuffer.size(); }
    engine::Vec2 StartPosition() const { return mStartPosition; }

private:
    struct UserData
    {
        std::any data;
        bool free = true;
        bool canShow = true;
    };
    struct CellBuffer
    {
        int dataIndex = 0;
        engine::Handle<engine::GameObject> gameObject;
        bool free = false;
    };

    engine::RectTransform* Content() const;
    int SlotOf(int index) const;

    std::vector<UserData> mDatas;
    std::vector<CellBuffer> mCellBuffer;
    int showItemsCount = 0;
    engine::Vec2 mStartPosition;
    bool mNeedInit = true;
    int mLastIndex = INT_MIN;
    engine::ScrollRect* mScrollRect = nullptr;
    engine::RectTransform* mScrollRectTransform = nullptr;
};

class ScrollRectDrag : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler
{
public:
    engine::Event<> onClick;
    engine::Event<engine::PointerEventData&> onBeginDrag;
    engine::Event<engine::PointerEventData&> onDrag;
    engine::Event<engine::PointerEventData&> onEndDrag;

    void SetClickAble(bool enable) { mClickable = enable; }
    bool IsClickAble() const { return mClickable; }

    void Start() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

private:
    void EnsureStarted();
    void Press();
    void Release();

    bool mClickable = true;
    bool mTouched = false;
    engine::CanvasGroup* mCanvasGroup = nullptr;
    engine::Handle<engine::ScrollRect> mMainScrollRect;
    bool mStarted = false;
};
