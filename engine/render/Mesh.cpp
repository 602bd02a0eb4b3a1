/*
 * Builds triangle meshes from JSON or from simple shapes, and keeps the named colours and textures
 * they are drawn with. Mesh data from JSON passes through Validate before it is handed out, while
 * the shape builders produce matching lists and clockwise front faces directly. Materials load in
 * two steps: parsing stores texture paths, and ResolveTextures later turns them into textures once
 * a cache is at hand. Colour lookups fall back to white, so a property that was not set leaves the
 * tint product unchanged.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/RenderJson.h"
#include "engine/render/Texture.h"

namespace engine
{

Vec3 Mesh::BoundsCenter() const
{
    if (positions.empty())
        return {};
    // Seeded from a real vertex, not zero, so a mesh far from the origin doesn't have the origin
    // pulled into its bounds.
    Vec3 lo = positions[0], hi = positions[0];
    for (const auto& p : positions)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return (lo + hi) * 0.5f;
}

// Repairs the mesh in place and returns false if anything had to change. Indices are filtered
// first, because the sub-mesh ranges are clamped against the length of the filtered list.
bool Mesh::Validate()
{
    bool ok = indices.size() % 3 == 0;
    std::vector<int> kept;
    kept.reserve(indices.size());
    int n = int(positions.size());
    // The i + 2 bound leaves out a trailing one or two indices that don't make a triangle.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n)
        {
            ok = false;
            continue;
        }
        kept.insert(kept.end(), {a, b, c});
    }
    indices = std::move(kept);
    // An empty list is valid and stays empty; only a partly filled or overlong one is fitted.
    if (!colors.empty() && colors.size() != positions.size())
    {
        colors.resize(positions.size(), Color::White());
        ok = false;
    }
    if (!uvs.empty() && uvs.size() != positions.size())
    {
        uvs.resize(positions.size(), Vec2{});
        ok = false;
    }
    int total = int(indices.size());
    for (auto& sm : subMeshes)
    {
        // Both numbers are rounded down to whole triangles before clamping. With 9 indices, {4, 7}
        // becomes {3, 6}. As total is a multiple of three, the clamped values are too.
        int start = std::clamp(sm.start - sm.start % 3, 0, total);
        int count = std::clamp(sm.count - sm.count % 3, 0, total - start);
        if (start != sm.start || count != sm.count)
            ok = false;
        sm = {start, count};
    }
    return ok;
}

SubMesh Mesh::SubMeshRange(int index) const
{
    if (subMeshes.empty())
        return index == 0 ? SubMesh{0, int(indices.size())} : SubMesh{};
    // An index out of range yields an empty range, so a caller looping over count draws nothing.
    if (index < 0 || index >= int(subMeshes.size()))
        return {};
    return subMeshes[index];
}

// Entries of the wrong shape reject the whole mesh, while well-formed numbers that are out of
// range are left for Validate to repair with a warning.
std::shared_ptr<Mesh> Mesh::FromJson(const nlohmann::json& doc, std::string_view source)
{
    auto fail = [&](const char* what) {
        Log::Error("Mesh \"{0}\": {1}", source, what);
        return std::shared_ptr<Mesh>();
    };
    if (!doc.is_object() || !doc.contains("positions") || !doc["positions"].is_array() || !doc.contains("indices") ||
        !doc["indices"].is_array())
        return fail("needs \"positions\" and \"indices\" arrays");
    auto mesh = std::make_shared<Mesh>();
    for (const auto& p : doc["positions"])
    {
        Vec3 v;
        if (!renderjson::ReadVec3Value(p, v))
            return fail("a position is not [x, y, z]");
        mesh->positions.push_back(v);
    }
    for (const auto& i : doc["indices"])
    {
        if (!i.is_number_integer())
            return fail("an index is not an integer");
        // Clamping in 64 bits stops a huge value from wrapping into a valid index when narrowed.
        // Both limits, -1 and INT32_MAX, lie outside every vertex list, so Validate drops the
        // triangle.
        mesh->indices.push_back(int(std::clamp<int64_t>(i.get<int64_t>(), -1, INT32_MAX)));
    }
    if (auto it = doc.find("colors"); it != doc.end() && it->is_array())
        for (const auto& c : *it)
        {
            Color col;
            if (!renderjson::ReadColorValue(c, col))
                return fail("a colour is not [r, g, b(, a)]");
            mesh->colors.push_back(col);
        }
    if (auto it = doc.find("uvs"); it != doc.end() && it->is_array())
        for (const auto& uv : *it)
        {
            Vec3 v;
            if (!renderjson::ReadVec3Value(uv, v))
                return fail("a uv is not [u, v]");
            mesh->uvs.push_back(v.XY());
        }
    if (auto it = doc.find("subMeshes"); it != doc.end() && it->is_array())
        for (const auto& sm : *it)
        {
            if (!sm.is_array() || sm.size() != 2 || !sm[0].is_number_integer() || !sm[1].is_number_integer())
                return fail("a sub-mesh is not [start, count]");
            mesh->subMeshes.push_back({int(std::clamp<int64_t>(sm[0].get<int64_t>(), 0, INT32_MAX)),
                                       int(std::clamp<int64_t>(sm[1].get<int64_t>(), 0, INT32_MAX))});
        }
    if (!mesh->Validate())
        Log::Warning("Mesh \"{0}\": broken triangles or lists were dropped or fitted", source);
    return mesh;
}

Mesh Mesh::Box(const Vec3& size, const Color& color)
{
    Mesh m;
    Vec3 h = size * 0.5f;
    // Each face: outward normal n and the right (u) and up (v) axes as seen
    // from outside; corners run bottom-left, top-left, top-right,
    // bottom-right, clockwise from outside.
    struct Face
    {
        Vec3 n, u, v;
    };
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  // front (towards a camera looking +z)
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  // back
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   // right
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, // left
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   // top
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, // bottom
    };
    for (const auto& f : faces)
    {
        // Vertices are not shared between faces, so each face has its own uvs and flat normal;
        // base offsets the indices to its four corners.
        int base = int(m.positions.size());
        // Scaling by the half size leaves one axis in each vector. For size (2, 4, 6) the front
        // face has c = (0, 0, -3), u = (1, 0, 0) and v = (0, 2, 0), so its first corner is (-1,
        // -2, -3).
        Vec3 c = Vec3::Scale(f.n, h);
        Vec3 u = Vec3::Scale(f.u, h), v = Vec3::Scale(f.v, h);
        m.positions.push_back(c - u - v);
        m.positions.push_back(c - u + v);
        m.positions.push_back(c + u + v);
        m.positions.push_back(c + u - v);
        m.uvs.insert(m.uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m.SetColor(color);
    return m;
}

Mesh Mesh::Quad(float width, float height, const Color& color)
{
    Mesh m;
    float w = width * 0.5f, h = height * 0.5f;
    // Same corner order as a Box face: clockwise seen from -z, which makes the normal point to -z.
    m.positions = {{-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}};
    m.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m.indices = {0, 1, 2, 0, 2, 3};
    m.SetColor(color);
    return m;
}

Mesh Mesh::Sphere(float radius, int segments, int rings, const Color& color)
{
    Mesh m;
    // Fewer than three segments or two rings would enclose no volume.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    const float pi = 3.14159265358979f;
    // Both loops include their end value. The last column repeats the positions of the first but
    // has u = 1 instead of 0, so the texture closes at the seam without running backwards. The
    // defaults give 25 x 13 = 325 vertices.
    for (int j = 0; j <= rings; ++j)
        for (int i = 0; i <= segments; ++i)
        {
            const float u = float(i) / float(segments), v = float(j) / float(rings);
            const float a = 2 * pi * (u - 0.5f), lat = pi * (v - 0.5f);
            m.positions.push_back({radius * std::cos(lat) * std::sin(a), radius * std::sin(lat),
                                   -radius * std::cos(lat) * std::cos(a)});
            m.uvs.push_back({u, v});
        }
    // Rows are segments + 1 long because of the seam column: with 24 segments, at(2, 1) is 27.
    auto at = [&](int i, int j) { return j * (segments + 1) + i; };
    auto addTriangle = [&](int a, int b, int c) {
        const Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
        // The cross product grows with the square of the radius and its squared length with the
        // fourth power, hence the four factors in the threshold below, which keep the test
        // independent of the sphere's size.
        const Vec3 n = Vec3::Cross(pb - pa, pc - pa);
        // The pole rows collapse one triangle of each cell to a point.
        if (Vec3::Dot(n, n) < 1e-12f * radius * radius * radius * radius)
            return;
        // Front faces point away from the centre.
        if (Vec3::Dot(n, pa + pb + pc) < 0)
            std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    };
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i)
        {
            addTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            addTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    m.SetColor(color);
    return m;
}

Color Material::GetColor(const std::string& property) const
{
    auto it = mColors.find(property);
    return it == mColors.end() ? Color::White() : it->second;
}

TexturePtr Material::GetTexture(const std::string& property) const
{
    auto it = mTextures.find(property);
    return it == mTextures.end() ? nullptr : it->second;
}

bool Material::HasUnresolvedTextures() const
{
    for (const auto& [prop, path] : texturePaths)
        if (!GetTexture(prop))
            return true;
    return false;
}

// Afterwards texturePaths is empty and HasUnresolvedTextures returns false, even if a lookup gave
// null.
void Material::ResolveTextures(TextureCache& cache)
{
    for (auto it = texturePaths.begin(); it != texturePaths.end();)
    {
        // A texture already set under this property wins, and its path is discarded without a
        // lookup.
        if (!GetTexture(it->first))
            SetTexture(it->first, cache.Get(it->second));
        // A path that failed is not tried again every frame (the cache logged it).
        it = texturePaths.erase(it);
    }
}

// Never returns null: a document that is not an object is logged and gives a material with default
// settings, and a bad colour is skipped with a warning.
std::shared_ptr<Material> Material::FromJson(const nlohmann::json& doc, std::string name)
{
    auto m = std::make_shared<Material>(std::move(name));
    if (!doc.is_object())
    {
        Log::Error("Material \"{0}\" is not an object", m->Name());
        return m;
    }
    if (auto it = doc.find("colors"); it != doc.end() && it->is_object())
        for (const auto& [prop, value] : it->items())
        {
            Color c;
            if (renderjson::ReadColorValue(value, c))
                m->SetColor(prop, c);
            else
                Log::Warning("Material \"{0}\": colour \"{1}\" is not [r, g, b(, a)]", m->Name(), prop);
        }
    if (auto it = doc.find("textures"); it != doc.end() && it->is_object())
        for (const auto& [prop, value] : it->items())
            if (value.is_string())
                m->texturePaths[prop] = value.get<std::string>();
    renderjson::ReadBlend(doc, "blend", m->blend);
    renderjson::ReadBool(doc, "lit", m->lit);
    renderjson::ReadBool(doc, "cullBackFaces", m->cullBackFaces);
    return m;
}

// With red 0.5 in both _Color and _TintColor and no _MainTint, the red result is 0.5 x 1 x 0.5 =
// 0.25.
Color Material::Tint() const { return GetColor("_Color") * GetColor("_MainTint") * GetColor("_TintColor"); }

} // namespace engine
