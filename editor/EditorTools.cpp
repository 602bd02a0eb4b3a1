/*
 * Turns pointer events on the map grid into edits of the map, and button clicks into mode changes.
 * Two sets of handlers listen to the same relay and each filters by button, so one event leads to
 * an erase or to a tool, not both. The mode flags and the selected kind and colour live in the
 * scene object; the click handlers flip flags there and ApplyTool reads them at each press or
 * drag. World positions are passed on to MapEditing, which finds the block concerned.
 */
#include "editor/EditorTools.h"

#include <optional>

#include "editor/EditorScene.h"
#include "editor/MapEditing.h"
#include "editor/NumberInput.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventData.h"
#include "framework/CustomButton.h"
#include "framework/UGUIEvent.h"
#include "game/BrekkaMap.h"

using namespace engine;

void EditorTools::WireClearGrid()
{
    auto* relay = mScene.Find<UGUIEvent>("mapGrid");
    if (!relay)
    {
        Log::Warning("editor: the grid has no pointer relay");
        return;
    }
    // The handlers capture this, so the EditorTools object has to outlive its subscriptions or be
    // unsubscribed first.
    relay->onPointerDown.Subscribe(this, [this](PointerEventData& e) { OnTouchClearGridBegin(e); });
    relay->onDrag.Subscribe(this, [this](PointerEventData& e) { OnDragClearGrid(e); });
    relay->onPointerUp.Subscribe(this, [this](PointerEventData& e) { OnTouchClearGridEnd(e); });
}

void EditorTools::RegisterMapGridEvent()
{
    auto* relay = mScene.Find<UGUIEvent>("mapGrid");
    // Returns without a message; WireClearGrid warns about the same missing node.
    if (!relay)
        return;
    relay->onPointerDown.Subscribe(this, [this](PointerEventData& e) { OnTouchPlatformBegin(e); });
    relay->onDrag.Subscribe(this, [this](PointerEventData& e) { OnDragPlatform(e); });
    relay->onPointerUp.Subscribe(this, [this](PointerEventData& e) { OnTouchPlatformEnd(e); });
}

void EditorTools::WireColorModeButton()
{
    if (auto* b = mScene.Find<CustomButton>("ChangerColorBtn"))
        b->onClick.Subscribe(this, [this] { OnChangerColorBtnClicked(); });
    else
        Log::Warning("editor: no button 'ChangerColorBtn' to wire");
}

void EditorTools::WireTurnAndRetypeButtons()
{
    if (auto* b = mScene.Find<CustomButton>("BlockRotateBtn"))
        b->onClick.Subscribe(this, [this] { OnRotateBlockBtnClicked(); });
    else
        Log::Warning("editor: no button 'BlockRotateBtn' to wire");
    if (auto* b = mScene.Find<CustomButton>("BlockChangeBtn"))
        b->onClick.Subscribe(this, [this] { OnChangeBlockBtnClicked(); });
    else
        Log::Warning("editor: no button 'BlockChangeBtn' to wire");
}

void EditorTools::OnTouchClearGridBegin(PointerEventData& e)
{
    // Left presses arrive here too, because the tool handlers share the relay. Without this test
    // painting a cell would also erase it.
    if (e.button != PointerButton::Right)
        return;
    if (BrekkaMap* map = mScene.Map())
        MapEditing::RemoveInWorld(*map, EditorScene::Screen2World(e.position));
}

void EditorTools::OnDragClearGrid(PointerEventData& e)
{
    // A drag repeats the press handling at the new position, so holding the right button wipes
    // every cell where a drag event lands. Cells skipped between two events stay.
    OnTouchClearGridBegin(e);
}

void EditorTools::OnTouchClearGridEnd(PointerEventData&) {}

void EditorTools::OnTouchPlatformBegin(PointerEventData& e)
{
    ApplyTool(e, true);
}

void EditorTools::OnDragPlatform(PointerEventData& e)
{
    ApplyTool(e, false);
}

void EditorTools::OnTouchPlatformEnd(PointerEventData& e)
{
    if (e.button == PointerButton::Left)
        Log::Info("Left End ...");
}

// Shared by press and drag. Each mode branch returns, so exactly one tool acts per event even when
// several flags are on: with recolour and turn both set, a press recolours and the block keeps its
// angle.
void EditorTools::ApplyTool(PointerEventData& e, bool press)
{
    if (e.button != PointerButton::Left)
        return;
    BrekkaMap* map = mScene.Map();
    if (!map)
        return;
    const Vec3 w = EditorScene::Screen2World(e.position);
    if (mScene.IsChangeBlockColor)
    {
        MapEditing::ChangeOneBlockColor(*map, w, mScene.SelectedColor);
        return;
    }
    if (mScene.IsSettingGroup)
    {
        auto* input = mScene.Find<InputField>("GroupInput");
        // The number is read anew on each event, so an edit in the input takes effect during a
        // drag. A missing input and unreadable text both give no number.
        std::optional<int32_t> n = input ? ParseWholeInput(input->GetText()) : std::nullopt;
        if (n)
            MapEditing::GroupingInWorld(*map, w, *n);
        // Returns even without a valid number; otherwise a typing mistake in group mode would
        // paint over the block.
        return;
    }
    if (mScene.IsRotateBlock)
    {
        // The press has turned the block; turning again on every drag event
        // would spin it, and painting would replace it.
        if (press)
            MapEditing::RotateBlockInWorld(*map, w);
        return;
    }
    if (mScene.IsChangeBlock)
    {
        MapEditing::ChangeBlockInWorld(*map, w, mScene.SelectedType);
        return;
    }
    // Reached only with all four modes off.
    MapEditing::ReplaceInWorld(*map, w, mScene.SelectedType, mScene.SelectedColor, true);
}

void EditorTools::Tint(const char* node, bool on)
{
    // A node without an Image is skipped; the mode itself has already changed by then.
    if (auto* image = mScene.Find<Image>(node))
        image->SetColor(on ? Color{kOnGrey, kOnGrey, kOnGrey, 1} : Color{1, 1, 1, 1});
}

void EditorTools::OnChangerColorBtnClicked()
{
    // Leaves the turn and retype flags alone. They are merely outranked in ApplyTool and apply
    // again once recolouring is switched off.
    mScene.IsChangeBlockColor = !mScene.IsChangeBlockColor;
    Tint("ChangerColorBtn", mScene.IsChangeBlockColor);
}

void EditorTools::OnRotateBlockBtnClicked()
{
    mScene.IsRotateBlock = !mScene.IsRotateBlock;
    // Turning and retyping exclude each other, so switching either one also clears the other's
    // flag and resets its tint, keeping the buttons in step with the flags.
    mScene.IsChangeBlock = false;
    Tint("BlockRotateBtn", mScene.IsRotateBlock);
    Tint("BlockChangeBtn", false);
}

void EditorTools::OnChangeBlockBtnClicked()
{
    mScene.IsChangeBlock = !mScene.IsChangeBlock;
    mScene.IsRotateBlock = false;
    Tint("BlockChangeBtn", mScene.IsChangeBlock);
    Tint("BlockRotateBtn", false);
}
