/*
 * Builds the bubble's mesh from a pull offset and a ball radius. Outline lays the closed contour
 * along the positive x axis, using only the pull's length; the contour is then smoothed, welded,
 * triangulated and finally turned towards the pull. Nothing is kept between calls.
 */
#include "game/DynamicBubbleHelper.h"

#include <algorithm>
#include <cmath>

#include "framework/VornUtilsGeometry.h"

using engine::Vec2;
using engine::Vec3;

Vec3 DynamicBubbleHelper::calcPoint(Vec2 offset, float angle, float r)
{
    const float rad = angle * float(M_PI) / 180.0f;
    return {offset.x + std::cos(rad) * r, offset.y + std::sin(rad) * r, 0};
}

std::vector<Vec3> DynamicBubbleHelper::Outline(Vec2 offset, float size)
{
    const float d = offset.Length();
    // The head shrinks from size to half of it as the pull grows: with size 40, a pull of 60 gives
    // 26.7 and one of 160 gives 20. The 0.01 floor avoids a division by zero when there is no
    // pull.
    const float a = std::clamp(size / std::max(0.01f, d), 0.5f, 1.0f) * size;
    // k leaves the neck half of the gap between the circles: for size 40 and pull 160 the gap is
    // 100, k is 1.83 and the neck runs from 36.7 to 86.7.
    const float k = std::max(1.0f, (d - size - a) / (a + size) * pullFactor + 1.0f);

    std::vector<Vec3> points;
    points.reserve(30);
    for (int angle = 180; angle >= 90; angle -= 15)
        points.push_back(calcPoint(float(angle), a));
    if (d < a + size)
    {
        const float h = (a + size - d) * 0.5f;
        points.push_back({a - h, h, 0});
    }
    else
    {
        points.push_back({a * k, size * neckHeight, 0});
        points.push_back({d - k * size, size * neckHeight, 0});
    }
    for (int angle = 90; angle >= 0; angle -= 15)
        points.push_back(calcPoint({d, 0}, float(angle), size));
    // The two points on the axis are not repeated.
    for (int i = int(points.size()) - 2; i >= 1; --i)
        points.push_back({points[size_t(i)].x, -points[size_t(i)].y, 0});
    return points;
}

namespace
{

void WeldRepeats(std::vector<Vec3>& points, float size)
{
    const float eps = 1e-5f * std::max(1.0f, std::fabs(size));
    auto same = [eps](const Vec3& a, const Vec3& b)
    { return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps; };
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (const Vec3& p : points)
        if (out.empty() || !same(out.back(), p))
            out.push_back(p);
    // The contour is closed, so its end can also repeat its start.
    while (out.size() > 1 && same(out.back(), out.front()))
        out.pop_back();
    points = std::move(out);
}

} // namespace

void DynamicBubbleHelper::RebuildMesh(engine::Mesh& mesh, Vec2 offset, float size, const engine::Color& color)
{
    mesh.positions.clear();
    mesh.colors.clear();
    mesh.uvs.clear();
    mesh.indices.clear();
    mesh.subMeshes.clear();

    std::vector<Vec3> points = VornUtilsGeometry::SmoothingPolygon2D(Outline(offset, size), 1.0f, 4, true);
    // Neighbouring corner arcs meet at each edge's midpoint, so every meeting
    // point comes twice; one copy is enough, and a repeated point only gives
    // the triangulation empty triangles.
    WeldRepeats(points, size);
    std::vector<int> triangles;
    VornUtilsGeometry::Polygon2Triangles2D(points, triangles);

    // Turning keeps the order of the points, so the triangles cut before it stay valid.
    const float angle = VornUtilsGeometry::CalcIncludedAngle2D({1, 0}, offset) * float(M_PI) / 180.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (Vec3& p : points)
        p = {p.x * c - p.y * s, p.x * s + p.y * c, 0};

    mesh.positions = std::move(points);
    mesh.uvs.assign(mesh.positions.size(), Vec2{});
    mesh.colors.assign(mesh.positions.size(), color);
    mesh.indices = std::move(triangles);
}
