/*
 * Carries out the editor's changes on a map: placing, removing, grouping, turning, retyping and
 * recolouring blocks, and selecting a group. The world-point variants mostly convert the point to
 * a cell and hand over to the cell variants, whereas recolouring compares the point with where
 * blocks are displayed. The class has no state of its own; the selected group and its pivot are
 * kept in the map. Selecting and unselecting also open and close the scene's group panel when the
 * map belongs to an editor scene.
 */
#include "editor/MapEditing.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorGroupPanel.h"
#include "editor/EditorScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "framework/VornUtils.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaMap.h"
#include "game/EditorParams.h"
#include "game/LevelRecord.h"

using namespace engine;

namespace
{

constexpr const char* kPivotName = "Pivot";

// Far-off points stay far off without overflowing the integer cell.
float ClampCoordinate(float v)
{
    // NaN and both infinities land at -1e6, a negative cell that lies outside the grid, because
    // converting them to an integer would be undefined.
    if (!std::isfinite(v))
        return -1e6f;
    return std::clamp(v, -1e6f, 1e6f);
}

Vec3 MapLocal(const BrekkaMap& map, const Vec3& world)
{
    return map.GetTransform()->InverseTransformPoint(world);
}

EditorScene* SceneOf(const BrekkaMap& map)
{
    // Gives null when the map has no editor scene or it is of another type, so callers test the
    // result before touching the panel.
    return dynamic_cast<EditorScene*>(map.EditorScene());
}

} // namespace

Point MapEditing::CalcGridPointInWorld(const Vec3& worldPosition, const Transform& ts)
{
    // The inverse transform removes the map's position and scale on screen, so one unit equals one
    // cell. A local x of 2.4 gives column 2, and 2.5 gives column 3.
    const Vec3 p = ts.InverseTransformPoint(worldPosition);
    return Point(ClampCoordinate(p.x), ClampCoordinate(p.y));
}

BrekkaBlock* MapEditing::ReplaceInWorld(BrekkaMap& map, const Vec3& worldPosition, int type,
                                        const Color& color, bool isEditor)
{
    const Point c = CalcGridPointInWorld(worldPosition, *map.GetTransform());
    return map.Replace(c.x, c.y, type, color, isEditor);
}

void MapEditing::RemoveInWorld(BrekkaMap& map, const Vec3& worldPosition)
{
    map.Remove(CalcGridPointInWorld(worldPosition, *map.GetTransform()));
}

void MapEditing::Grouping(BrekkaMap& map, int x, int y, int groupIdx)
{
    // Negative numbers would make layers that no level file can hold.
    if (groupIdx < 1)
        return;
    BrekkaBlock* b = map.GetBlock(x, y);
    if (!b)
        return;
    const std::string name = LevelGroup::NameFor(groupIdx);
    // Read before SetGroupIndex overwrites it; RefreshGroupLayers at the end needs the group the
    // block came from.
    const int old = b->GroupIndex();
    b->SetGroupIndex(groupIdx);
    GameObject* layer = VornUtils::FindGameObjectByName(map.GetGameObject(), name);
    // The lookup can still return a layer already marked as destroyed. Parenting the block to it
    // would lose the block along with the layer, so it counts as absent.
    if (layer && layer->IsDestroyed())
        layer = nullptr;
    if (!layer)
        layer = map.CreateGroupLayer(name);
    // userTag is the layer's block count and has to rise with every block that joins.
    if (auto* params = layer->GetComponent<EditorParams>())
        ++params->userTag;
    b->GetTransform()->SetParent(layer->GetTransform(), true);
    // Runs after the block has been moved to its new parent, so a layer that is dropped because it
    // became empty no longer holds this block.
    map.RefreshGroupLayers(old);
}

void MapEditing::GroupingInWorld(BrekkaMap& map, const Vec3& worldPosition, int groupIdx)
{
    // Leaves before any cell is computed; negative numbers are turned away in Grouping.
    if (groupIdx == 0)
        return;
    Grouping(map, CalcGridPointInWorld(worldPosition, *map.GetTransform()), groupIdx);
}

void MapEditing::RotateBlock(BrekkaMap& map, int x, int y)
{
    BrekkaBlock* b = map.GetBlock(x, y);
    if (!b)
        return;
    // Only the z angle is carried over and x and y are set to 0. A block at 90 degrees goes to
    // 180.
    const float z = b->GetTransform()->LocalEulerAngles().z;
    b->GetTransform()->SetLocalEulerAngles({0, 0, z + 90.0f});
}

void MapEditing::RotateBlockInWorld(BrekkaMap& map, const Vec3& worldPosition)
{
    RotateBlock(map, CalcGridPointInWorld(worldPosition, *map.GetTransform()));
}

void MapEditing::ChangeBlock(BrekkaMap& map, int x, int y, int type)
{
    BrekkaBlock* b = map.GetBlock(x, y);
    if (!b)
        return;
    // Copied before Replace, which puts a new block in the cell; b must not be used after that
    // call.
    const Color c = b->blockColor();
    map.Replace(x, y, type, c, true);
}

void MapEditing::ChangeBlockInWorld(BrekkaMap& map, const Vec3& worldPosition, int type)
{
    ChangeBlock(map, CalcGridPointInWorld(worldPosition, *map.GetTransform()), type);
}

BrekkaBlock* MapEditing::ChangeOneBlockColor(BrekkaMap& map, const Vec3& pos, const Color& color)
{
    // Measured in cells of the map, so the window is one cell whatever the
    // grid's size on screen; a block of a moved group is found where it shows.
    const Vec3 p = MapLocal(map, pos);
    // Walks the whole grid because a block in a shifted group is displayed away from its cell. If
    // the group of cell (2, 1) was moved 3 cells right, the block shows at x = 5, and a click at x
    // = 5.2 on its row matches it with dx = 0.2.
    for (int x = 0; x < map.width(); ++x)
        for (int y = 0; y < map.height(); ++y)
        {
            BrekkaBlock* b = map.GetBlock(x, y);
            if (!b)
                continue;
            // The block's world position already includes its group layer's offset, and bringing
            // it into map space makes it comparable with p.
            const Vec3 shown = MapLocal(map, b->GetTransform()->Position());
            const float dx = p.x - shown.x;
            const float dy = p.y - shown.y;
            if (std::fabs(dx) <= 0.5f && std::fabs(dy) < 0.5f)
            {
                b->SetBlockColor(color);
                return b;
            }
        }
    return nullptr;
}

void MapEditing::SelectedOneGroup(BrekkaMap& map, int groupIdx)
{
    // Selecting a second group would leave the first one's pivot showing, so UnSelectedOneGroup
    // has to come first.
    if (map.SelectedGroup)
        return;
    SelectedOneGroup(map, LevelGroup::NameFor(groupIdx));
}

void MapEditing::SelectedOneGroup(BrekkaMap& map, const std::string& groupName)
{
    // Visits all live layers, not just the wanted one, so the others are set back to the
    // unselected colour.
    for (GameObject* layer : map.LiveGroupLayers())
    {
        const bool match = layer->Name() == groupName;
        if (auto* image = layer->GetComponent<Image>())
        {
            image->SetColor(match ? map.GroupSelectedColor : map.GroupUnSelectedColor);
            // Only the matching layer takes the pointer; the others let it through to whatever
            // lies beneath.
            image->raycastTarget = match;
        }
        if (!match)
            continue;
        map.SelectedGroup = layer;
        GameObject* pivot = VornUtils::FindGameObjectByName(layer, kPivotName);
        // Stored even when null, so a pivot from an earlier selection is not kept for a layer that
        // has none.
        map.SelectedPivot = pivot;
        if (pivot)
            pivot->SetActive(true);
        if (EditorScene* scene = SceneOf(map))
            scene->Groups().ShowGroupActionPanel(layer);
    }
}

void MapEditing::UnSelectedOneGroup(BrekkaMap& map)
{
    // Get yields null when nothing is selected, and then there is nothing to undo.
    GameObject* layer = map.SelectedGroup.Get();
    if (!layer)
        return;
    if (auto* image = layer->GetComponent<Image>())
    {
        image->SetColor(map.GroupUnSelectedColor);
        image->raycastTarget = false;
    }
    if (GameObject* pivot = map.SelectedPivot.Get())
        pivot->SetActive(false);
    // Cleared only after the layer and pivot have been reset through these handles. An empty
    // SelectedGroup is what lets the next selection by number go ahead.
    map.SelectedGroup = {};
    map.SelectedPivot = {};
    if (EditorScene* scene = SceneOf(map))
        scene->Groups().HideGroupActionPanel();
}
