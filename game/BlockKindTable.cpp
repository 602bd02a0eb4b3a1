/*
 * Holds the fixed table of block kinds and looks rows up by type number or by mesh name. The type
 * is the row's index, so lookup by type is a bounds check and an array access, while lookup by
 * mesh walks the rows. All data is constant, so returned pointers and names stay valid while the
 * game runs.
 */
#include "game/BlockKindTable.h"

namespace
{

using S = BlockColliderShape;

constexpr const char* kBasicBlock = "Entities/Materials/BasicBlock";
constexpr const char* kGlass = "Entities/Materials/Glass";
constexpr const char* kBasic = "Entities/Materials/Basic";
constexpr const char* kTNT = "Entities/Materials/TNT";
constexpr const char* kJewel = "Entities/Materials/Jewel";

// The first number of a row must equal its position, because BlockKind indexes by type and does
// not search for it. Inserting a row in the middle would shift every later type.
constexpr BlockKindInfo kKinds[kBlockKindCount] = {
    {0, "Obstruct_Block", kBasicBlock, S::Box, 0.95f, ""},           // cube normal
    {1, "GlassFilletblock", kGlass, S::Box, 0.95f, ""},              // cube glass
    {2, "Fillet block", kBasic, S::Box, 1.0f, ""},                   // cube unbreakable
    {3, "Obstruct_Triangle2", kBasicBlock, S::Polygon, 0.95f, "T"},  // triangle normal
    {4, "GlassTriangle", kGlass, S::Polygon, 0.95f, "T"},            // triangle glass
    {5, "Triangle", kBasic, S::Polygon, 1.0f, "T"},                  // triangle unbreakable
    {6, "Obstruct_Triangle1", kBasicBlock, S::Polygon, 0.95f, "S"},  // sharp normal
    {7, "GlassTriangle1", kGlass, S::Polygon, 0.95f, "S"},           // sharp glass
    {8, "Triangle1", kBasic, S::Polygon, 1.0f, "S"},                 // sharp unbreakable
    {9, "Obstruct_Circular", kBasicBlock, S::Circle, 0.499995f, ""}, // ball normal
    {10, "GlassCircular", kGlass, S::Circle, 0.475f, ""},            // ball glass
    {11, "circular", kBasic, S::Circle, 0.5f, ""},                   // ball unbreakable
    {12, "TNT", kTNT, S::Box, 0.95f, ""},                            // TNT
    {13, "Obstruct_Rhombus", kBasicBlock, S::Polygon, 0.95f, "R"},   // rhomb normal
    {14, "GlassFilletblock", kGlass, S::Polygon, 1.0f, "R"},         // rhomb glass: the cube glass mesh
    {15, "Rhombus", kBasic, S::Polygon, 1.0f, "R"},                  // rhomb unbreakable
    {16, "Jewel", kJewel, S::Circle, 0.475f, ""},                    // diamond
};

} // namespace

const BlockKindInfo* BlockKind(int type)
{
    // Type numbers outside the table, -1 for example, give null, so callers have to test the
    // result.
    if (type < 0 || type >= kBlockKindCount)
        return nullptr;
    return &kKinds[type];
}

// The first row with the mesh wins. "GlassFilletblock" stands in rows 1 and 14 and therefore gives
// type 1; a mesh name alone cannot tell the glass rhomb from the glass cube. Case counts:
// "circular" is type 11, "Circular" finds nothing.
const BlockKindInfo* BlockKindOfMesh(std::string_view meshName)
{
    for (const BlockKindInfo& k : kKinds)
        if (meshName == k.meshName)
            return &k;
    return nullptr;
}

std::string_view BlockMeshName(int type)
{
    const BlockKindInfo* kind = BlockKind(type);
    // An unknown type gives an empty name instead of failing.
    return kind ? kind->meshName : std::string_view{};
}
