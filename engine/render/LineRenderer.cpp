/*
 * Projects a list of 3-D points to pixels and hands them to the 2-D polyline builder, so the
 * ribbon faces the camera whatever its direction. Drawing and sorting both take their points from
 * WorldPositions, which keeps them in agreement. A texture path read from JSON waits as a string
 * until a draw has a texture cache.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Geometry.h"
#include "engine/render/RenderJson.h"

namespace engine
{

std::vector<Vec3> LineRenderer::WorldPositions() const
{
    if (useWorldSpace || !GetTransform())
        return positions;
    Mat4 m = GetTransform()->LocalToWorldMatrix();
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (const auto& p : positions)
        out.push_back(m.MultiplyPoint(p));
    return out;
}

Vec3 LineRenderer::SortPoint() const
{
    auto pts = WorldPositions();
    if (pts.empty())
        return Renderer::SortPoint();
    Vec3 sum;
    for (const auto& p : pts)
        sum += p;
    return sum / float(pts.size());
}

void LineRenderer::Draw(RenderContext& ctx)
{
    if (!texture && !texturePath.empty() && ctx.textures)
    {
        // Clearing the path below keeps a failed lookup from being repeated on every draw.
        texture = ctx.textures->Get(texturePath);
        texturePath.clear();
    }
    auto world = WorldPositions();
    if (world.size() < 2)
        return;
    std::vector<LinePoint> pts;
    pts.reserve(world.size());
    float pixelsPerUnit = 0;
    for (size_t i = 0; i < world.size(); ++i)
    {
        Vec3 c = ctx.camera.WorldToCamera(world[i]);
        if (c.z < ctx.camera.nearClip)
            continue; // points behind the camera have no place on screen
        // Taken from the index in the full list, so skipped points don't shift the blend: the
        // third of five is at 0.5.
        float t = world.size() > 1 ? float(i) / float(world.size() - 1) : 0;
        float upp = ctx.camera.WorldUnitsPerPixel(c.z);
        if (!(upp > 0))
            continue;
        // The first point kept sets the tiling scale for the whole line.
        if (pixelsPerUnit == 0)
            pixelsPerUnit = 1.0f / upp;
        Vec3 s = ctx.camera.CameraToScreen(c);
        // World width over units per pixel gives pixels: 0.1 at 0.01 is 10. The floor keeps
        // distant lines at half a pixel.
        pts.push_back({{s.x, s.y}, Color::Lerp(startColor, endColor, t), std::max(0.5f, Lerp(startWidth, endWidth, t) / upp)});
    }
    Geometry g;
    float repeat = textureMode == LineTextureMode::Tile && pixelsPerUnit > 0 ? pixelsPerUnit : 0.0f;
    BuildLine(g, pts, std::max(0.5f, startWidth * pixelsPerUnit), repeat);
    AddGeometry(ctx.list, texture, blend, g, Affine2D::Identity());
}

void LineRenderer::Deserialize(const nlohmann::json& p)
{
    using namespace renderjson;
    ReadCommon(p);
    if (auto it = p.find("positions"); it != p.end() && it->is_array())
    {
        positions.clear();
        for (const auto& v : *it)
        {
            Vec3 pt;
            if (ReadVec3Value(v, pt))
                positions.push_back(pt);
        }
    }
    ReadBool(p, "useWorldSpace", useWorldSpace);
    ReadFloat(p, "startWidth", startWidth);
    ReadFloat(p, "endWidth", endWidth);
    ReadColor(p, "startColor", startColor);
    ReadColor(p, "endColor", endColor);
    if (auto it = p.find("texture"); it != p.end() && it->is_string())
        texturePath = it->get<std::string>();
    // Any string other than "Tile" selects Stretch.
    if (auto it = p.find("textureMode"); it != p.end() && it->is_string())
        textureMode = it->get<std::string>() == "Tile" ? LineTextureMode::Tile : LineTextureMode::Stretch;
    ReadBlend(p, "blend", blend);
}

} // namespace engine
