/*
 * Builds one demo screen under a given root and wires its buttons, list and popup. BuildDemo makes
 * the nodes through small helpers that create, place and dress them, and the list asks a factory
 * callback for its cells. Each cell learns its item by a named message and writes it on its own
 * label. The caller's Demo record is the shared state: the callbacks count cells, clicks, openings
 * and closings in it. They hold it by reference and the root by pointer, so both must outlive the
 * screen.
 */
#pragma once

// A small demo screen built from the UI kit (buttons, a 200-cell lazy list,
// a toast button, a waiting-dialog button and a popup), shared by the
// headless demo test and the UI frame benchmark.

#include <any>
#include <string>

#include "engine/core/DelayedCalls.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NamedMessage.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/CustomButton.h"
#include "framework/PopupPanel.h"
#include "framework/ScrollRectDrag.h"
#include "framework/ScrollRectSwapperGrid.h"
#include "framework/Tips.h"
#include "framework/WaittingDialog.h"

namespace uidemo
{
using namespace engine;

// Returns the transform so a caller can keep it, as BuildDemo does for the list's viewport.
inline RectTransform* Place(GameObject* g, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size)
{
    RectTransform* rt = g->GetRectTransform();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

// Returns the image for further changes by the caller: the popup's veil sets its colour this way
// and the gem its aspect.
inline Image* AddImage(GameObject* g, const char* sprite, Image::Type type = Image::Type::Sliced)
{
    Image* img = g->AddComponent<Image>();
    img->sprite = UIKinds::ResolveSprite(sprite);
    img->type = type;
    return img;
}

// The text sits on a child node of its own, which is why DemoCell looks for it among the children.
inline Text* AddLabel(Transform* parent, const std::string& text, int size, Color color = Color::White())
{
    GameObject* g = GameObject::CreateUI("Text", parent);
    Place(g, {0, 0}, {1, 1}, {0, 6}, {-24, -12});
    Text* t = g->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = size;
    t->bold = true;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = color;
    t->outlineColor = Color(0, 0, 0, 0.25f);
    return t;
}

// Both anchors are the parent's middle, so pos is an offset from there. The button comes back with
// no handler; the caller adds one to onClick.
inline CustomButton* AddButton(Transform* parent, const char* name, const char* sprite, Vec2 pos, Vec2 size,
                        const std::string& label)
{
    GameObject* g = GameObject::CreateUI(name, parent);
    Place(g, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    AddImage(g, sprite);
    AddLabel(g->GetTransform(), label, 40);
    auto* b = g->AddComponent<CustomButton>();
    b->touchAction = CustomButton::TouchAction::Scale;
    return b;
}

class DemoPopup : public PopupPanel
{
public:
    // Must be set before Close can run, which writes through it without a null check. BuildDemo
    // sets it right after adding the component and before showing the popup.
    int* closes = nullptr;
    void Close()
    {
        // A refused leave neither counts nor hides, so a repeated press is not counted as another
        // closing once BeginLeave says no.
        if (!BeginLeave())
            return;
        ++*closes;
        Hide();
    }
};

class DemoCell : public Component, public MessageReceiver
{
public:
    // Zero-based, and -1 until the first data message arrives.
    int item = -1;
    void OnMessage(std::string_view name, const std::any& arg) override
    {
        if (name != "OnCellDataCreated")
            return;
        // The argument must hold exactly an int, or any_cast throws. Items count from 0 and labels
        // from 1, so item 0 reads "Level 1" and item 199 reads "Level 200".
        item = std::any_cast<int>(arg);
        if (Text* t = GetGameObject()->GetComponentInChildren<Text>())
            t->SetText("Level " + std::to_string(item + 1));
    }
};

struct Demo
{
    Handle<DemoPopup> popup;
    int popupsOpened = 0;
    int closes = 0;
    ScrollRectSwapperGrid* grid = nullptr;
    // Cell nodes made by the factory, not items in the list, which number 200.
    int cells = 0;
    int cellClicks = 0;
};

inline void BuildDemo(Demo& demo, Transform* root)
{
    GameObject* bg = GameObject::CreateUI("Background", root);
    Place(bg, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    AddImage(bg, "UI/home:homeBg", Image::Type::Simple);

    GameObject* title = GameObject::CreateUI("Title", root);
    Place(title, {0.5f, 1}, {0.5f, 1}, {0, -110}, {560, 120});
    AddImage(title, "UI/common:ribbon_title");
    AddLabel(title->GetTransform(), "UI 演示 Demo", 48);

    auto* toastButton = AddButton(root, "ToastBtn", "UI/common:btn_orange", {-190, 420}, {320, 128}, "Toast");
    toastButton->onClick += [] { Tips::Show("Saved! 已保存", 0); };
    auto* waitButton = AddButton(root, "WaitBtn", "UI/common:btn_blue", {190, 420}, {320, 128}, "Wait");
    waitButton->onClick += [] {
        WaittingDialog::Show();
        // Nothing else on this screen hides the dialog; this delayed call takes it away after one
        // second.
        DelayedCalls::Instance().Invoke(nullptr, "demo-hide-wait", 1.0f, [] { WaittingDialog::Hide(); });
    };

    // The list: a masked viewport over lazily made cells.
    GameObject* frame = GameObject::CreateUI("ListFrame", root);
    Place(frame, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {600, 700});
    AddImage(frame, "UI/common:panel");
    GameObject* view = GameObject::CreateUI("LevelScrollView", frame->GetTransform());
    RectTransform* viewRt = Place(view, {0, 0}, {1, 1}, {0, 0}, {-48, -48});
    Image* viewImg = view->AddComponent<Image>();
    viewImg->color = Color(1, 1, 1, 0.0f);
    view->AddComponent<RectMask2D>();
    GameObject* content = GameObject::CreateUI("Content", view->GetTransform());
    Place(content, {0.5f, 1}, {0.5f, 1}, {0, 0}, {552, 100});
    // Pivot and anchors are both at the top centre, so a change of height leaves the top edge in
    // place.
    content->GetRectTransform()->SetPivot({0.5f, 1});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->GetRectTransform();
    scroll->viewport = viewRt;
    scroll->horizontal = false;
    demo.grid = view->AddComponent<ScrollRectSwapperGrid>();
    // Three cells of 184 make 552, the content width set above. The cell nodes are 168 by 156,
    // which leaves 16 across and 14 down between neighbours.
    demo.grid->LineCount = 3;
    demo.grid->CellWidth = 184;
    demo.grid->CellHeight = 170;
    demo.grid->FromTop = true;
    for (int i = 0; i < 200; ++i)
        demo.grid->Add(i, true);
    demo.grid->onCreateCellItem = [&demo, root] {
        GameObject* cell = GameObject::CreateUI("LevelCell", root);
        Place(cell, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {168, 156});
        // demo.cells still holds the count before this cell, so the cells made 4th, 11th, 18th and
        // so on get the second background. The choice follows the order of creation, not the item
        // shown.
        AddImage(cell, demo.cells % 7 == 3 ? "UI/home:LevelItemBg_02" : "UI/home:LevelItemBg_01");
        AddLabel(cell->GetTransform(), "", 28);
        cell->AddComponent<CanvasGroup>();
        cell->AddComponent<DemoCell>();
        cell->AddComponent<ScrollRectDrag>()->onClick += [&demo] {
            ++demo.cellClicks;
            Log::Info("demo: cell click at frame {0}", InputSystem::Instance().ScriptFrame());
        };
        ++demo.cells;
        return cell;
    };
    // Runs once the items and the factory are both in place, since building cells needs the two of
    // them.
    demo.grid->ExcuteUpdate();

    auto* open = AddButton(root, "PopupBtn", "UI/common:btn_green", {0, -520}, {420, 128}, "Open popup");
    open->onClick += [&demo, root] {
        // One popup at a time: a press while the last one is live does nothing.
        if (PopupPanel::IsLive(demo.popup.Get()))
            return;
        GameObject* p = GameObject::CreateUI("DemoPopup", root);
        Place(p, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {768, 1366});
        p->AddComponent<CanvasGroup>();
        GameObject* veil = GameObject::CreateUI("Veil", p->GetTransform());
        Place(veil, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        AddImage(veil, "UI/common:veil")->color = Color(1, 1, 1, 0.8f);
        GameObject* panel = GameObject::CreateUI("Panel", p->GetTransform());
        Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {600, 560});
        AddImage(panel, "UI/common:popup_panel");
        GameObject* ribbon = GameObject::CreateUI("Ribbon", panel->GetTransform());
        Place(ribbon, {0.5f, 1}, {0.5f, 1}, {0, 0}, {520, 120});
        AddImage(ribbon, "UI/common:ribbon_title");
        AddLabel(ribbon->GetTransform(), "Well done!", 52);
        GameObject* gem = GameObject::CreateUI("Gem", panel->GetTransform());
        Place(gem, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {160, 160});
        AddImage(gem, "UI/common:icon_diamond", Image::Type::Simple)->preserveAspect = true;
        auto* close = AddButton(panel->GetTransform(), "CloseBtn", "UI/common:btn_green", {0, -170}, {340, 128},
                                "Close");
        DemoPopup* popup = p->AddComponent<DemoPopup>();
        popup->closes = &demo.closes;
        demo.popup = popup;
        ++demo.popupsOpened;
        // The button keeps a handle instead of a raw pointer, so a click after the popup is gone
        // finds null and does nothing. It is also separate from demo.popup, which the next opening
        // overwrites.
        Handle<DemoPopup> weak = popup;
        close->onClick += [weak] {
            if (DemoPopup* live = weak.Get())
                live->Close();
        };
        // Comes last, when the counter pointer, the handle and the close handler are all set.
        popup->doPanelClickedAction(true);
    };
}

} // namespace uidemo
