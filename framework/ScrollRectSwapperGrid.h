#pragma once

// ScrollRectSwapperGrid: lays out a grid of cells on a scroll view, making a
// cell only when its item's line first comes into view and handing it the
// item with the message "OnCellDataCreated". Cells stay once made.

#include <any>
#include <climits>
#include <functional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine
{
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
