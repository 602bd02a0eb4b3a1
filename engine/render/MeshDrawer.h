#pragma once

// Draws meshes through a camera on the CPU: transform, light, clip at the
// near plane, project, and sort back to front (painter's algorithm: meshes
// by the depth of their centre, triangles within a mesh by their own depth).

#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/Geometry.h"
#include "engine/render/Mesh.h"

namespace engine
{

struct LightSettings
{
    Vec3 towardLight = Vec3{-0.3f, 0.5f, -0.8f}.Normalized(); // unit vector towards the light
    float ambient = 0.5f;
    float diffuse = 0.5f;
};

struct MeshDrawItem
{
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 model;
    // Lower orders draw first whatever their depth (sorting layers); equal
    // orders sort by depth.
    int sortingOrder = 0;
    int subMesh = -1; // -1: every index of the mesh
};

struct MeshDrawStats
{
    size_t meshesDrawn = 0;
    size_t trianglesIn = 0;
    size_t trianglesDrawn = 0;
};

class MeshDrawer
{
public:
    LightSettings light;

    // Sorts `items` and appends their triangles to the list.
    MeshDrawStats Draw(DrawList& list, const CameraView& camera, std::span<const MeshDrawItem> items);

    // Camera-space depth of an item's centre (what the mesh sort uses).
    static float ItemDepth(const CameraView& camera, const MeshDrawItem& item);

private:
    struct Tri
    {
        Vertex v[3];
        float depth;
    };
    void DrawOne(const CameraView& camera, const MeshDrawItem& item, MeshDrawStats& stats);

    std::vector<size_t> mOrder;
    std::vector<float> mDepths;
    std::vector<Vec3> mCam;
    std::vector<Tri> mTris;
    std::vector<Vertex> mOut;
    std::vector<int> mIdx;
};

// Flat 2-D geometry (local xy plane, y up) placed in the world by `model` and
// projected through the camera; triangles reaching behind the near plane are
// dropped. For world-space sprites, lines and particles.
void AddWorldGeometry(DrawList& list, const TexturePtr& texture, BlendMode blend, const Geometry& geometry,
                      const Mat4& model, const CameraView& camera);

} // namespace engine
