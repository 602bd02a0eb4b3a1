#pragma once

// MeshFilter holds the mesh of an object; MeshRenderer draws it with one
// material per sub-mesh. Materials are shared (loaded once by path) until
// GetMaterial asks for this object's own copy, as tints and tweens need.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine
{

// Meshes by packaged path ("Entities/Models/Fillet block" is
// data/Entities/Models/Fillet block.json), cached; null (logged once) when missing.
std::shared_ptr<const Mesh> LoadMesh(const std::string& path);
// Materials by packaged path, cached and shared; a missing one is a plain white material (logged once).
std::shared_ptr<Material> LoadMaterial(const std::string& path);

class MeshFilter : public Component
{
public:
    std::shared_ptr<const Mesh> sharedMesh;

    // This object's own editable copy (made on first use), e.g. for vertex colours.
    Mesh* GetMesh();

    // "mesh": packaged path, or "primitive": "Cube" | "Quad" | "Sphere" (unit size).
    void Deserialize(const nlohmann::json& props);

protected:
    bool TakesFrameCallbacks() const override { return false; }

private:
    std::shared_ptr<Mesh> mOwn;
};

class MeshRenderer : public Renderer
{
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    std::shared_ptr<Material> SharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of material `index` (made on first use).
    Material* GetMaterial(int index = 0);

    Vec3 SortPoint() const override;
    void Draw(RenderContext& ctx) override;

    // "materials": [path or inline material object, ...] (see Material::FromJson),
    // "sortingOrder".
    void Deserialize(const nlohmann::json& props);

private:
    std::vector<bool> mOwned;
};

} // namespace engine
