#pragma once

// MapEditing: the editing operations on a map built for the editor. One
// map-local unit is one grid cell; cell (x, y) holds the map-local points
// from x - 0.5 (included) to x + 0.5 (excluded), and the same for y.
//
// The operations that take a world point find its cell through the map's own
// transform, so a group dragged aside keeps its blocks addressed at their
// cells; recolouring instead looks for the block shown under the point.

#include <string>

#include "engine/core/Math.h"
#include "game/Point.h"

namespace engine
{
class GameObject;
class Transform;
} // namespace engine

class BrekkaMap;
class BrekkaBlock;

class MapEditing
{
public:
    MapEditing() = delete;

    // The cell of a world point in the space of ts (halves round up).
    static Point CalcGridPointInWorld(const engine::Vec3& worldPosition, const engine::Transform& ts);

    // A new block of that kind and colour in the cell under the point,
    // replacing its block; nullptr outside the grid.
    static BrekkaBlock* ReplaceInWorld(BrekkaMap& map, const engine::Vec3& worldPosition, int type,
                                       const engine::Color& color, bool isEditor);
    static void RemoveInWorld(BrekkaMap& map, const engine::Vec3& worldPosition);

    // Puts the cell's block into group groupIdx (its layer made on demand);
    // the old group counts one less and goes when emptied. Numbers below 1
    // do nothing.
    static void Grouping(BrekkaMap& map, int x, int y, int groupIdx);
    static void Grouping(BrekkaMap& map, Point pt, int groupIdx) { Grouping(map, pt.x, pt.y, groupIdx); }
    static void GroupingInWorld(BrekkaMap& map, const engine::Vec3& worldPosition, int groupIdx);

    // A quarter turn about z; other rotations are dropped.
    static void RotateBlock(BrekkaMap& map, int x, int y);
    static void RotateBlock(BrekkaMap& map, Point pt) { RotateBlock(map, pt.x, pt.y); }
    static void RotateBlockInWorld(BrekkaMap& map, const engine::Vec3& worldPosition);

    // A block of another kind in the same colour (unturned, in no group).
    static void ChangeBlock(BrekkaMap& map, int x, int y, int type);
    static void ChangeBlock(BrekkaMap& map, Point pt, int type) { ChangeBlock(map, pt.x, pt.y, type); }
    static void ChangeBlockInWorld(BrekkaMap& map, const engine::Vec3& worldPosition, int type);

    // Recolours the first block (by column, then row) shown within the window
    // |dx| <= 0.5, |dy| < 0.5 around the point, measured in map cells.
    // Returns the block recoloured, or nullptr.
    static BrekkaBlock* ChangeOneBlockColor(BrekkaMap& map, const engine::Vec3& pos,
                                            const engine::Color& color);

    // Group selection: selecting while a live layer is selected does nothing;
    // the selected layer gets the veil colour, takes the pointer and shows
    // its pivot marker, and the editor's group action panel opens.
    static void SelectedOneGroup(BrekkaMap& map, int groupIdx);
    static void SelectedOneGroup(BrekkaMap& map, const std::string& groupName);
    static void UnSelectedOneGroup(BrekkaMap& map);
};
