/*
 * Items wait in mDatas with a free flag that means no cell has been made for them yet. Every
 * Update sizes the content if a layout is due, turns the scroll position into a line number and,
 * when that number has changed, makes cells for the free items in the window starting at that
 * line. Add requests neither a layout nor a new pass, so once the grid is laid out, new items need
 * RefreshScrollView to enlarge the content.
 */
#include "framework/ScrollRectSwapperGrid.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NamedMessage.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

void ScrollRectSwapperGrid::Deserialize(const nlohmann::json& p)
{
    // Copies a value only when the key exists with a fitting JSON type, and otherwise leaves the
    // field's default. A float field accepts 100 as well as 100.5, but LineCount ignores 2.0.
    auto rd = [&](const char* key, auto& out) {
        auto it = p.find(key);
        if (it == p.end())
            return;
        using T = std::decay_t<decltype(out)>;
        if constexpr (std::is_same_v<T, bool>)
        {
            if (it->is_boolean())
                out = it->template get<bool>();
        }
        else if constexpr (std::is_same_v<T, int>)
        {
            if (it->is_number_integer())
                out = it->template get<int>();
        }
        else
        {
            if (it->is_number())
                out = it->template get<float>();
        }
    };
    rd("IsHorizontal", IsHorizontal);
    rd("LineCount", LineCount);
    rd("CellWidth", CellWidth);
    rd("CellHeight", CellHeight);
    rd("CellScale", CellScale);
    rd("CellOffset", CellOffset);
    rd("CellPosOffsetX", CellPosOffsetX);
    rd("CellPosOffsetY", CellPosOffsetY);
    rd("FromTop", FromTop);
    rd("ShowAllCell", ShowAllCell);
}

void ScrollRectSwapperGrid::Awake()
{
    mScrollRect = GetComponent<ScrollRect>();
    mScrollRectTransform = GetGameObject()->GetRectTransform();
}

RectTransform* ScrollRectSwapperGrid::Content() const { return mScrollRect ? mScrollRect->content : nullptr; }

void ScrollRectSwapperGrid::Add(std::any obj, bool canShow)
{
    mDatas.push_back({std::move(obj), true, canShow});
    showItemsCount += canShow ? 1 : 0;
}

// Sizes the content for the showing items and finds the position of slot 0. For a vertical grid
// with 3 cells a line, 7 showing items, cells of 100 x 50 and no CellOffset, there are ceil(7/3) =
// 3 lines, the content is 300 x 150 and, with FromTop, mStartPosition is (-100, 50). Without a
// content node the request stays open and is tried again on the next call.
void ScrollRectSwapperGrid::InitImmediate()
{
    if (!mNeedInit)
        return;
    RectTransform* content = Content();
    if (!content)
        return;
    float W = CellWidth, H = CellHeight, O = CellOffset;
    int L = LineCount > 0 ? LineCount : 1;
    float n = std::ceil(static_cast<float>(showItemsCount) / static_cast<float>(L));
    Vec2 start;
    if (!IsHorizontal)
    {
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, W * L);
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, O + H * n);
        Vec2 c = content->GetRect().Size();
        start = {W - c.x, c.y - H - O};
        if (!FromTop)
            start.y = -start.y;
    }
    else
    {
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, O + W * n);
        content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, H * L);
        Vec2 c = content->GetRect().Size();
        start = {c.x - W - O, H - c.y};
        if (!FromTop)
            start.x = -start.x;
    }
    mStartPosition = start * 0.5f;
    mNeedInit = false;
}

// Counts the showing items before this one, so hidden items leave no gap: with shown, hidden,
// shown, the item at index 2 gets slot 1.
int ScrollRectSwapperGrid::SlotOf(int index) const
{
    int slot = 0;
    for (int i = 0; i < index; ++i)
        slot += mDatas[static_cast<size_t>(i)].canShow ? 1 : 0;
    return slot;
}

void ScrollRectSwapperGrid::Update() { ExcuteUpdate(); }

void ScrollRectSwapperGrid::ExcuteUpdate()
{
    if (mDatas.empty())
        return;
    InitImmediate();
    RectTransform* content = Content();
    if (!content || !mScrollRectTransform)
        return;
    float W = CellWidth, H = CellHeight;
    int L = LineCount > 0 ? LineCount : 1;
    float along = IsHorizontal ? content->AnchoredPosition().x : content->AnchoredPosition().y;
    float step = IsHorizontal ? W : H;
    int f = static_cast<int>(std::floor(along / step));
    // On an unchanged line there is no new pass. The number is recorded before the loop below, so
    // a missing cell creator is logged once per line change, not every frame.
    if (f == mLastIndex)
        return;
    mLastIndex = f;
    int v = static_cast<int>(std::ceil(mScrollRectTransform->GetRect().height / H));
    long long s = std::max(0LL, static_cast<long long>(L) * f);
    // The window holds one line more than fits the view, for lines cut off at both edges. With 3
    // cells a line, CellHeight 100, a view 450 high and the content scrolled by 250, f is 2 and v
    // is 5, so items 6 to 23 are covered.
    long long e = ShowAllCell ? static_cast<long long>(mDatas.size()) : static_cast<long long>(L) * (f + v + 1) - 1;
    // Happens when the content is pulled so far past its start that the window ends before item 0.
    if (s > e)
        return;
    for (long long i = s; i <= e; ++i)
    {
        if (i >= static_cast<long long>(mDatas.size()))
            break;
        UserData& item = mDatas[static_cast<size_t>(i)];
        if (!item.free || !item.canShow)
            continue;
        if (!onCreateCellItem)
        {
            Log::Error("ScrollRectSwapperGrid on '{0}': no cell creator", GetGameObject()->Path());
            return;
        }
        GameObject* cell = onCreateCellItem();
        // The item stays free, so a later pass asks for its cell again.
        if (!cell)
            continue;
        Transform* t = cell->GetTransform();
        t->SetParent(content, true);
        t->SetLocalRotation(Quat::Identity());
        t->SetLocalScale(Vec3::One() * CellScale);
        mCellBuffer.push_back({static_cast<int>(i), cell, false});

        int p = SlotOf(static_cast<int>(i));
        int line = p / L, place = p % L;
        Vec2 offset;
        if (!IsHorizontal)
            offset = {CellPosOffsetX + W * place, FromTop ? CellPosOffsetY - H * line : CellPosOffsetY + H * line};
        else
            offset = {FromTop ? CellPosOffsetX - W * line : CellPosOffsetX + W * line, CellPosOffsetY + H * place};
        if (RectTransform* rt = cell->GetRectTransform())
            rt->SetAnchoredPosition(mStartPosition + offset);
        // Sent after parenting and placing, so the receiver can rely on the cell's final position.
        if (SendNamedMessage(cell, "OnCellDataCreated", item.data) == 0)
            Log::Error("ScrollRectSwapperGrid: cell '{0}' has no receiver for OnCellDataCreated", cell->Path());
        item.free = false;
    }
}

void ScrollRectSwapperGrid::Clear()
{
    // Cells are held by handle, so one already destroyed elsewhere is passed over.
    for (CellBuffer& c : mCellBuffer)
        if (GameObject* g = c.gameObject.Get())
            Destroy(g);
    mCellBuffer.clear();
    mDatas.clear();
}

void ScrollRectSwapperGrid::RefreshScrollView(const std::function<bool(const std::any&)>& same, bool needHide)
{
    // Replaces the remembered line so that the ExcuteUpdate below does not stop at its
    // unchanged-line test.
    mLastIndex = -100;
    for (size_t i = 0; i < mDatas.size(); ++i)
    {
        if (!same(mDatas[i].data))
            continue;
        if (needHide)
        {
            // Hiding an item that is already hidden must not lower the count a second time.
            if (mDatas[i].canShow)
                --showItemsCount;
            mDatas[i].canShow = false;
        }
        else
        {
            // Copied out before the erase invalidates it. The free flag travels along, so an item
            // that already has a cell gets no second one from its new place at the end.
            UserData moved = mDatas[i];
            mDatas.erase(mDatas.begin() + static_cast<long>(i));
            mDatas.push_back(moved);
        }
        break;
    }
    // An object that is not in the list changes nothing but the refresh.
    mNeedInit = true;
    ExcuteUpdate();
}
