#pragma once

// Meshes and materials for the CPU-projected 3-D renderer.
//
// Winding: a triangle is a front face when its corners run clockwise as seen
// by the viewer; its normal is Cross(b - a, c - a). Mesh uvs put (0, 0) at
// the bottom-left of the texture.
//
// Colour of a drawn vertex:
//   vertex colour x _Color x _MainTint x _TintColor x light (rgb only)
// where missing properties count as white and light = ambient + diffuse *
// max(0, N.L) for lit materials (1 otherwise).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine
{

// A range of a mesh's index list drawn with one material.
struct SubMesh
{
    int start = 0; // first index
    int count = 0; // number of indices
};

class Mesh
{
public:
    std::vector<Vec3> positions;
    std::vector<Color> colors; // per vertex; empty = white
    std::vector<Vec2> uvs;     // per vertex; empty = (0, 0)
    std::vector<int> indices;  // three per triangle
    std::vector<SubMesh> subMeshes; // empty: the whole index list is one

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    // Centre of the axis-aligned bounds (origin for an empty mesh).
    Vec3 BoundsCenter() const;
    void SetColor(const Color& color) { colors.assign(positions.size(), color); }
    // Drops triangles whose indices point outside the vertices, fits the
    // colour and uv lists to the vertices and clamps sub-mesh ranges.
    bool Validate();
    int SubMeshCount() const { return subMeshes.empty() ? 1 : int(subMeshes.size()); }
    // Index range of a sub-mesh (the whole list for 0 when there are none).
    SubMesh SubMeshRange(int index) const;

    // From JSON: {"positions": [[x, y, z], ...], "colors": [[r, g, b, a], ...],
    // "uvs": [[u, v], ...], "indices": [...], "subMeshes": [[start, count], ...]}.
    // Null (logged) when malformed.
    static std::shared_ptr<Mesh> FromJson(const nlohmann::json& doc, std::string_view source);

    // An axis-aligned box centred on the origin with 24 vertices (flat faces).
    static Mesh Box(const Vec3& size, const Color& color = Color::White());
    // A quad in the xy plane facing -z, centred on the origin.
    static Mesh Quad(float width, float height, const Color& color = Color::White());
    // A sphere centred on the origin with a latitude-longitude uv wrap: v runs
    // from the bottom pole (0) to the top (1), u = 0.5 faces -z.
    static Mesh Sphere(float radius, int segments = 24, int rings = 12, const Color& color = Color::White());
};

class Material
{
public:
    Material() = default;
    explicit Material(std::string name) : mName(std::move(name)) {}

    const std::string& Name() const { return mName; }

    void SetColor(const std::string& property, const Color& color) { mColors[property] = color; }
    // White when the property was never set.
    Color GetColor(const std::string& property) const;
    bool HasColor(const std::string& property) const { return mColors.count(property) != 0; }

    void SetTexture(const std::string& property, TexturePtr texture) { mTextures[property] = std::move(texture); }
    TexturePtr GetTexture(const std::string& property) const;
    // Texture paths from data files, resolved to textures by whoever has a
    // texture cache (the render system does it before drawing).
    std::unordered_map<std::string, std::string> texturePaths;
    bool HasUnresolvedTextures() const;
    void ResolveTextures(class TextureCache& cache);

    // From JSON: {"colors": {"_MainTint": [r, g, b, a], ...}, "textures":
    // {"_MainTex": "Entities/Textures/Ball_01"}, "blend": "alpha", "lit": true,
    // "cullBackFaces": true}.
    static std::shared_ptr<Material> FromJson(const nlohmann::json& doc, std::string name);
    // "_MainTex".
    TexturePtr MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr texture) { SetTexture("_MainTex", std::move(texture)); }

    // _Color x _MainTint x _TintColor.
    Color Tint() const;

    BlendMode blend = BlendMode::Alpha;
    bool lit = true;
    bool cullBackFaces = true;

private:
    std::string mName;
    std::unordered_map<std::string, Color> mColors;
    std::unordered_map<std::string, TexturePtr> mTextures;
};

} // namespace engine
