#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine
{

Vec3 Mesh::BoundsCenter() const
{
    if (positions.empty())
        return {};
    Vec3 lo = positions[0], hi = positions[0];
    for (const auto& p : positions)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return (lo + hi) * 0.5f;
}

bool Mesh::Validate()
{
    bool ok = indices.size() % 3 == 0;
    std::vector<int> kept;
    kept.reserve(indices.size());
    int n = int(positions.size());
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
    return ok;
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
        int base = int(m.positions.size());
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
    m.positions = {{-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}};
    m.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m.indices = {0, 1, 2, 0, 2, 3};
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

Color Material::Tint() const { return GetColor("_Color") * GetColor("_MainTint") * GetColor("_TintColor"); }

} // namespace engine
