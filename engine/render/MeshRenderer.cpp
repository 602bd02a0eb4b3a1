/*
 * Loads meshes and materials through the shared cache and draws an object's mesh, one material per
 * sub-mesh. MeshFilter supplies the mesh and MeshRenderer looks it up on the same object at each
 * draw, so a changed sharedMesh shows at the next one. Both components start from shared data and
 * copy it when an editable version is asked for; the copy then takes the shared slot, so drawing
 * needs no separate path for it.
 */
#include "engine/render/MeshRenderer.h"

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"

namespace engine
{

namespace
{
template <typename T> bool ReportOnce(const std::string& what, const std::string& path)
{
    // Each T has its own set, so a mesh and a material with the same path are each reported once.
    static std::set<std::string> reported;
    if (!reported.insert(path).second)
        return false;
    Log::Error("{0} \"{1}\" not found or malformed", what, path);
    return true;
}
} // namespace

std::shared_ptr<const Mesh> LoadMesh(const std::string& path)
{
    // The "mesh:" prefix keeps this entry apart from a material cached under the same path.
    auto mesh = ResourceCache::Instance().GetOrLoad<Mesh>("mesh:" + path, [&]() -> std::shared_ptr<Mesh> {
        auto doc = Resources::LoadJson(path);
        return doc ? Mesh::FromJson(*doc, path) : nullptr;
    });
    if (!mesh)
        ReportOnce<Mesh>("Mesh", path);
    return mesh;
}

std::shared_ptr<Material> LoadMaterial(const std::string& path)
{
    return ResourceCache::Instance().GetOrLoad<Material>("material:" + path, [&]() {
        auto doc = Resources::LoadJson(path);
        if (!doc)
        {
            ReportOnce<Material>("Material", path);
            // The loader hands back a default material instead of null, so callers can use the
            // result without a check.
            return std::make_shared<Material>(path);
        }
        return Material::FromJson(*doc, path);
    });
}

Mesh* MeshFilter::GetMesh()
{
    if (!mOwn)
    {
        // The copy protects other objects that share the mesh. Putting it into sharedMesh makes
        // edits visible, as that is the field the renderer draws.
        mOwn = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        sharedMesh = mOwn;
    }
    return mOwn.get();
}

void MeshFilter::Deserialize(const nlohmann::json& props)
{
    if (auto it = props.find("primitive"); it != props.end() && it->is_string())
    {
        std::string p = it->get<std::string>();
        if (p == "Cube")
            sharedMesh = std::make_shared<Mesh>(Mesh::Box({1, 1, 1}));
        else if (p == "Quad")
            sharedMesh = std::make_shared<Mesh>(Mesh::Quad(1, 1));
        else if (p == "Sphere")
            sharedMesh = std::make_shared<Mesh>(Mesh::Sphere(0.5f));
        else
            Log::Warning("MeshFilter on \"{0}\": unknown primitive \"{1}\"", Name(), p);
    }
    // Comes after "primitive", so "mesh" wins when both are given, even if the load yields null.
    if (auto it = props.find("mesh"); it != props.end() && it->is_string())
        sharedMesh = LoadMesh(it->get<std::string>());
    // Otherwise GetMesh would go on returning the copy of the earlier mesh.
    mOwn.reset();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m)
{
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
    // Clears the flag of every slot, so the next GetMaterial on any of them makes a new copy.
    mOwned.assign(sharedMaterials.size(), false);
}

Material* MeshRenderer::GetMaterial(int index)
{
    if (index < 0)
        return nullptr;
    // Asking for index 2 with one material present grows the list to three; slot 1 stays null and
    // Draw skips it.
    if (index >= int(sharedMaterials.size()))
        sharedMaterials.resize(index + 1);
    // sharedMaterials is public and may have changed size, so the flags are brought back in step
    // before they are indexed.
    mOwned.resize(sharedMaterials.size(), false);
    if (!mOwned[index])
    {
        // An empty slot gets a default material, so a non-negative index yields a usable pointer.
        sharedMaterials[index] =
            sharedMaterials[index] ? std::make_shared<Material>(*sharedMaterials[index]) : std::make_shared<Material>();
        mOwned[index] = true;
    }
    return sharedMaterials[index].get();
}

Vec3 MeshRenderer::SortPoint() const
{
    Transform* t = GetTransform();
    auto* filter = GetGameObject() ? GetGameObject()->GetComponent<MeshFilter>() : nullptr;
    if (!t)
        return {};
    if (!filter || !filter->sharedMesh)
        return t->Position();
    return t->TransformPoint(filter->sharedMesh->BoundsCenter());
}

void MeshRenderer::Draw(RenderContext& ctx)
{
    auto* filter = GetGameObject() ? GetGameObject()->GetComponent<MeshFilter>() : nullptr;
    Transform* t = GetTransform();
    if (!filter || !filter->sharedMesh || !t || sharedMaterials.empty())
        return;
    const Mesh& mesh = *filter->sharedMesh;
    Mat4 model = t->LocalToWorldMatrix();
    // Sub-meshes beyond the last material are not drawn, and spare materials are ignored.
    int count = std::min(mesh.SubMeshCount(), int(sharedMaterials.size()));
    for (int i = 0; i < count; ++i)
    {
        Material* m = sharedMaterials[i].get();
        if (!m)
            continue;
        if (ctx.textures && !m->texturePaths.empty())
            m->ResolveTextures(*ctx.textures);
        // A mesh without a sub-mesh list passes -1, which draws all its indices.
        MeshDrawItem item{&mesh, m, model, sortingOrder, mesh.subMeshes.empty() ? -1 : i};
        // With one item per call, the drawer sorts triangles within a sub-mesh but not between
        // them; sub-meshes go out in index order.
        ctx.meshes.Draw(ctx.list, ctx.camera, std::span(&item, 1));
    }
}

void MeshRenderer::Deserialize(const nlohmann::json& props)
{
    ReadCommon(props);
    if (auto it = props.find("materials"); it != props.end() && it->is_array())
    {
        sharedMaterials.clear();
        for (const auto& m : *it)
        {
            // A path gives a material shared through the cache, while an inline object is built
            // for this renderer alone.
            if (m.is_string())
                sharedMaterials.push_back(LoadMaterial(m.get<std::string>()));
            else
                sharedMaterials.push_back(Material::FromJson(m, Name()));
        }
        mOwned.assign(sharedMaterials.size(), false);
    }
}

} // namespace engine
