#pragma once

// The seventeen block kinds by number: each kind's mesh, material and
// collider. The block components are built from it and the level record
// writes its mesh names from it, so a kind is described in one place.

#include <string_view>

// Block kinds are 0..16.
inline constexpr int kBlockKindCount = 17;

// Collider shapes of the kind table, in cell units.
enum class BlockColliderShape
{
    Box,
    Circle,
    Polygon,
};

struct BlockKindInfo
{
    int type;
    const char* meshName;
    const char* material;
    BlockColliderShape shape;
    float size;          // box side, circle radius or polygon factor
    const char* outline; // polygon corners: "T", "S" or "R"; "" otherwise
};

// The entry of a kind number, or nullptr outside 0..16.
const BlockKindInfo* BlockKind(int type);
// The entry whose mesh the name is (the first, for the mesh two kinds share), or nullptr.
const BlockKindInfo* BlockKindOfMesh(std::string_view meshName);

// Mesh name of a block kind (the kind decides the mesh; the file's "mesh" is
// written for readers of the text and never read back). Empty for an unknown kind.
std::string_view BlockMeshName(int type);
