/*
 * Builds triangle lists for rectangles, sprites, partial fills and lines, and hands them to a
 * DrawList through a transform. The builders append to the Geometry they are given, offsetting
 * indices by the vertices already there, so several shapes can share one Geometry. They work in
 * local space with y up and wind triangles counter-clockwise for rectangles of positive size,
 * while texture v runs down from the top of the sprite, hence the repeated 1 - fy. AddGeometry
 * comes last: it maps the positions to the screen and leaves the source unchanged, so it can be
 * drawn again with another transform.
 */
#include "engine/render/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine
{

// Adds half the absolute cross product per triangle, so winding does not matter and overlapping
// triangles count twice. Trailing indices that do not complete a triangle are ignored.
float Geometry::Area() const
{
    float sum = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        Vec2 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
             c = vertices[indices[i + 2]].position;
        sum += std::fabs(Vec2::Cross(b - a, c - a)) * 0.5f;
    }
    return sum;
}

// Positive angles turn the x axis toward the y axis: at 90 degrees (1, 0) maps to (0, 1), which is
// counter-clockwise with y up.
Affine2D Affine2D::Rotate(float degrees)
{
    float r = degrees * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

// The product applies o first and this transform second, so o's translation is rotated and scaled
// before tx and ty are added. Swapping the operands generally gives another result.
Affine2D Affine2D::operator*(const Affine2D& o) const
{
    return {a * o.a + c * o.b,         b * o.a + d * o.b,         a * o.c + c * o.d,
            b * o.c + d * o.d,         a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

void AddGeometry(DrawList& list, const TexturePtr& texture, BlendMode blend, const Geometry& geometry,
                 const Affine2D& toScreen)
{
    if (geometry.indices.empty())
        return;
    // Reused between calls: most geometry is a handful of vertices.
    thread_local std::vector<Vertex> mapped;
    // assign replaces the previous contents but keeps the capacity, so repeated calls rarely
    // allocate.
    mapped.assign(geometry.vertices.begin(), geometry.vertices.end());
    for (auto& v : mapped)
        v.position = toScreen.Apply(v.position);
    list.AddTriangles(texture, blend, mapped, geometry.indices);
}

namespace
{

// Maps a point given as a fraction of rect (fy from the bottom) to its
// position and its texture coordinate in the sprite.
struct RectMapper
{
    Rect rect;
    Rect uv;
    Rgba8 color;

    Vertex At(float fx, float fy) const
    {
        return {{rect.x + fx * rect.width, rect.y + fy * rect.height}, color,
                {uv.x + fx * uv.width, uv.y + (1.0f - fy) * uv.height}};
    }
};

// Takes corners counter-clockwise from bottom-left and splits the quad along the bottom-left to
// top-right diagonal.
void PushQuad(Geometry& out, const Vertex& bl, const Vertex& br, const Vertex& tr, const Vertex& tl)
{
    int base = int(out.vertices.size());
    out.vertices.push_back(bl);
    out.vertices.push_back(br);
    out.vertices.push_back(tr);
    out.vertices.push_back(tl);
    for (int i : {0, 1, 2, 0, 2, 3})
        out.indices.push_back(base + i);
}

// A sub-rectangle [x0, x1] x [y0, y1] of local positions with the matching
// texture sub-rectangle [u0, u1] x [t0, t1] given as fractions of the sprite
// (t measured from the bottom).
void PushPatch(Geometry& out, const Rect& uv, Rgba8 color, float x0, float y0, float x1, float y1, float u0,
               float t0, float u1, float t1)
{
    // Empty or reversed patches are dropped, so callers can pass zero-width columns, such as a
    // sliced sprite with no left border, without checking.
    if (x1 - x0 <= 0 || y1 - y0 <= 0)
        return;
    auto tex = [&](float fu, float ft) { return Vec2{uv.x + fu * uv.width, uv.y + (1.0f - ft) * uv.height}; };
    PushQuad(out, {{x0, y0}, color, tex(u0, t0)}, {{x1, y0}, color, tex(u1, t0)}, {{x1, y1}, color, tex(u1, t1)},
             {{x0, y1}, color, tex(u0, t1)});
}

} // namespace

void BuildRect(Geometry& out, const Rect& rect, const Color& color)
{
    Color c[4] = {color, color, color, color};
    BuildRect(out, rect, c);
}

// Corner colours run bottom-left, bottom-right, top-right, top-left. The texture coordinates span
// the whole texture, not a sprite's part of it.
void BuildRect(Geometry& out, const Rect& rect, const Color (&corners)[4])
{
    PushQuad(out, {{rect.x, rect.y}, Rgba8::From(corners[0]), {0, 1}},
             {{rect.XMax(), rect.y}, Rgba8::From(corners[1]), {1, 1}},
             {{rect.XMax(), rect.YMax()}, Rgba8::From(corners[2]), {1, 0}},
             {{rect.x, rect.YMax()}, Rgba8::From(corners[3]), {0, 0}});
}

// Stretches the whole sprite over the rectangle; the sliced and tiled builders fall back on it.
void BuildSimple(Geometry& out, const Sprite& sprite, const Rect& rect, const Color& color)
{
    RectMapper m{rect, sprite.UvRect(), Rgba8::From(color)};
    PushQuad(out, m.At(0, 0), m.At(1, 0), m.At(1, 1), m.At(0, 1));
}

void BuildSliced(Geometry& out, const Sprite& sprite, const Rect& rect, const Color& color, bool fillCenter,
                 float borderScale)
{
    Vec2 size = sprite.Size();
    if (!sprite.HasBorder() || size.x <= 0 || size.y <= 0)
    {
        BuildSimple(out, sprite, rect, color);
        return;
    }
    // Border components are left, bottom, right and top, in sprite pixels before scaling.
    float l = sprite.border.x * borderScale, b = sprite.border.y * borderScale;
    float r = sprite.border.z * borderScale, t = sprite.border.w * borderScale;
    float w = std::fabs(rect.width), h = std::fabs(rect.height);
    // Borders too wide for the rectangle shrink in proportion. With 10 + 10 on a width of 15, k is
    // 0.75, both become 7.5 and the middle column vanishes. The two axes shrink independently.
    if (l + r > w && l + r > 0)
    {
        float k = w / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > h && b + t > 0)
    {
        float k = h / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {rect.x, rect.x + l, rect.XMax() - r, rect.XMax()};
    const float ys[4] = {rect.y, rect.y + b, rect.YMax() - t, rect.YMax()};
    // Texture cuts use the unscaled border, so a shrunken border still shows its full artwork. A
    // left border of 8 on a 32-pixel sprite cuts at 0.25.
    const float us[4] = {0, sprite.border.x / size.x, 1 - sprite.border.z / size.x, 1};
    const float ts[4] = {0, sprite.border.y / size.y, 1 - sprite.border.w / size.y, 1};
    Rect uv = sprite.UvRect();
    Rgba8 c = Rgba8::From(color);
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix)
        {
            if (ix == 1 && iy == 1 && !fillCenter)
                continue;
            PushPatch(out, uv, c, xs[ix], ys[iy], xs[ix + 1], ys[iy + 1], us[ix], ts[iy], us[ix + 1], ts[iy + 1]);
        }
}

void BuildTiled(Geometry& out, const Sprite& sprite, const Rect& rect, const Color& color, float tileScale)
{
    Vec2 tile = sprite.Size() * tileScale;
    if (tile.x <= 0 || tile.y <= 0 || rect.width <= 0 || rect.height <= 0)
        return;
    // A pathological tile size would emit millions of quads; stretch instead.
    constexpr float kMaxTiles = 4096;
    // The division estimates the tile count before any quad is made, counting partial tiles as
    // fractions.
    if ((rect.width / tile.x) * (rect.height / tile.y) > kMaxTiles)
    {
        BuildSimple(out, sprite, rect, color);
        return;
    }
    Rect uv = sprite.UvRect();
    Rgba8 c = Rgba8::From(color);
    // Tiling starts at the bottom-left, so cut tiles fall on the right and top edges. The small
    // slack stops rounding in the running sum from adding a sliver tile at the end.
    for (float y = rect.y; y < rect.YMax() - 1e-4f; y += tile.y)
    {
        float y1 = std::min(y + tile.y, rect.YMax());
        for (float x = rect.x; x < rect.XMax() - 1e-4f; x += tile.x)
        {
            float x1 = std::min(x + tile.x, rect.XMax());
            // A cut tile shows the matching part of the sprite instead of squeezing it: a width of
            // 80 with 32-pixel tiles gives 32, 32 and 16, the last ending at u = 0.5.
            PushPatch(out, uv, c, x, y, x1, y1, 0, 0, (x1 - x) / tile.x, (y1 - y) / tile.y);
        }
    }
}

namespace
{

// Distance along dir from c (inside or on the border of rect) to the border.
float RayToBorder(Vec2 c, Vec2 dir, const Rect& rect)
{
    // Takes the nearest of the vertical and horizontal sides the ray heads for. The 1e-6 threshold
    // matters when the centre lies on a side: cos of 90 degrees comes out near -4e-8 in float, and
    // dividing by it would give distance 0 from the left edge and collapse the fan. A zero
    // direction returns 0.
    float t = 1e30f;
    if (dir.x > 1e-6f)
        t = std::min(t, (rect.XMax() - c.x) / dir.x);
    else if (dir.x < -1e-6f)
        t = std::min(t, (rect.x - c.x) / dir.x);
    if (dir.y > 1e-6f)
        t = std::min(t, (rect.YMax() - c.y) / dir.y);
    else if (dir.y < -1e-6f)
        t = std::min(t, (rect.y - c.y) / dir.y);
    return t < 1e29f ? std::max(0.0f, t) : 0.0f;
}

// A fan from `centre` covering the part of rect between the directions
// start and start + sweep (degrees, counter-clockwise positive).
void BuildRadialFan(Geometry& out, const Rect& rect, const Rect& uv, Rgba8 color, Vec2 centre, float start,
                    float sweep)
{
    if (std::fabs(sweep) < 1e-4f || rect.width <= 0 || rect.height <= 0)
        return;
    float sign = sweep < 0 ? -1.0f : 1.0f;
    float span = std::fabs(sweep);
    // Holds angles measured from start along the sweep, so both directions sort in ascending
    // order. Rectangle corners strictly inside the sweep are added, or the fan would cut straight
    // across them. On a square, half a turn from the bottom about the centre gives 0, 45, 135 and
    // 180, hence three triangles.
    std::vector<float> steps{0.0f};
    const Vec2 corners[4] = {rect.Min(), {rect.XMax(), rect.y}, rect.Max(), {rect.x, rect.YMax()}};
    for (Vec2 k : corners)
    {
        Vec2 d = k - centre;
        // A corner that coincides with the centre, as in a quarter fill, has no direction to
        // measure.
        if (d.SqrLength() < 1e-8f)
            continue;
        float angle = std::atan2(d.y, d.x) * kRad2Deg;
        // fmod keeps the sign of its input, so a negative result is lifted into 0 to 360: a corner
        // at -135 with start -90 gives -45, then 315.
        float rel = std::fmod((angle - start) * sign, 360.0f);
        if (rel < 0)
            rel += 360.0f;
        // Corners lying on either end of the sweep are skipped, since the end steps already cover
        // them and would form zero-area triangles.
        if (rel > 1e-3f && rel < span - 1e-3f)
            steps.push_back(rel);
    }
    steps.push_back(span);
    std::sort(steps.begin(), steps.end());

    // Texture coordinates come from the position within the rectangle, so the fill uncovers a
    // fixed image rather than bending it.
    auto vertexAt = [&](Vec2 p) {
        float fx = (p.x - rect.x) / rect.width, fy = (p.y - rect.y) / rect.height;
        return Vertex{p, color, {uv.x + fx * uv.width, uv.y + (1.0f - fy) * uv.height}};
    };
    auto borderAt = [&](float rel) {
        float a = (start + sign * rel) * kDeg2Rad;
        Vec2 dir{std::cos(a), std::sin(a)};
        return centre + dir * RayToBorder(centre, dir, rect);
    };
    int base = int(out.vertices.size());
    out.vertices.push_back(vertexAt(centre));
    for (float s : steps)
        out.vertices.push_back(vertexAt(borderAt(s)));
    for (size_t i = 0; i + 1 < steps.size(); ++i)
    {
        int a = base + 1 + int(i), b = a + 1;
        // Counter-clockwise in y-up space whatever the sweep direction.
        if (sign > 0)
            out.indices.insert(out.indices.end(), {base, a, b});
        else
            out.indices.insert(out.indices.end(), {base, b, a});
    }
}

} // namespace

void BuildFilled(Geometry& out, const Sprite& sprite, const Rect& rect, const Color& color, const FillSettings& fill)
{
    float amount = Clamp01(fill.amount);
    // A zero amount adds nothing; the negated comparison would also stop a NaN.
    if (!(amount > 0))
        return;
    Rect uv = sprite.UvRect();
    Rgba8 c = Rgba8::From(color);
    int origin = fill.origin;
    switch (fill.method)
    {
    case FillMethod::Horizontal:
    {
        // Origin 1 fills from the right, any other value from the left. An amount of 0.25 from the
        // right covers 0.75 to 1, and the same fractions cut the texture.
        float f0 = origin == 1 ? 1 - amount : 0, f1 = origin == 1 ? 1 : amount;
        PushPatch(out, uv, c, rect.x + f0 * rect.width, rect.y, rect.x + f1 * rect.width, rect.YMax(), f0, 0, f1, 1);
        return;
    }
    case FillMethod::Vertical:
    {
        // The same scheme upwards: origin 1 fills from the top, other values from the bottom.
        float f0 = origin == 1 ? 1 - amount : 0, f1 = origin == 1 ? 1 : amount;
        PushPatch(out, uv, c, rect.x, rect.y + f0 * rect.height, rect.XMax(), rect.y + f1 * rect.height, 0, f0, 1,
                  f1);
        return;
    }
    case FillMethod::Radial90:
    {
        // Corner and the counter-clockwise start of its quadrant.
        static constexpr float kQuadrantStart[4] = {0, -90, 180, 90};
        int o = std::clamp(origin, 0, 3);
        // Origins go clockwise from bottom-left: top-left, top-right, bottom-right. The order must
        // match kQuadrantStart, so that the quadrant opens into the rectangle.
        const Vec2 corner[4] = {rect.Min(), {rect.x, rect.YMax()}, rect.Max(), {rect.XMax(), rect.y}};
        float a0 = kQuadrantStart[o];
        // A clockwise fill starts at the far end of the same quadrant and sweeps back, so both
        // directions cover the same area at amount 1.
        float startAngle = fill.clockwise ? a0 + 90 : a0;
        BuildRadialFan(out, rect, uv, c, corner[o], startAngle, (fill.clockwise ? -90.0f : 90.0f) * amount);
        return;
    }
    case FillMethod::Radial180:
    {
        static constexpr float kHalfStart[4] = {0, -90, 180, 90};
        int o = std::clamp(origin, 0, 3);
        Vec2 mid = rect.Center();
        // Pivots are the midpoints of the bottom, left, top and right sides, paired by index with
        // kHalfStart so the half turn faces inward.
        const Vec2 edge[4] = {{mid.x, rect.y}, {rect.x, mid.y}, {mid.x, rect.YMax()}, {rect.XMax(), mid.y}};
        float a0 = kHalfStart[o];
        float startAngle = fill.clockwise ? a0 + 180 : a0;
        BuildRadialFan(out, rect, uv, c, edge[o], startAngle, (fill.clockwise ? -180.0f : 180.0f) * amount);
        return;
    }
    case FillMethod::Radial360:
    {
        // The sweep starts at the bottom, right, top or left for origins 0 to 3; clockwise flips
        // only its sign, because a full turn ends where it began.
        static constexpr float kStart[4] = {-90, 0, 90, 180};
        int o = std::clamp(origin, 0, 3);
        BuildRadialFan(out, rect, uv, c, rect.Center(), kStart[o], (fill.clockwise ? -360.0f : 360.0f) * amount);
        return;
    }
    }
}

void BuildLine(Geometry& out, std::span<const LinePoint> points, float width, float textureRepeat)
{
    // Consecutive duplicate points have no direction; drop them.
    std::vector<LinePoint> pts;
    pts.reserve(points.size());
    for (const auto& p : points)
        if (pts.empty() || (p.position - pts.back().position).SqrLength() > 1e-10f)
            pts.push_back(p);
    // The default width must be positive even when the points carry widths of their own.
    if (pts.size() < 2 || !(width > 0))
        return;
    float hw = width * 0.5f;
    // Running distance from the first point, which places the texture along the line; a dropped
    // duplicate adds no length.
    std::vector<float> along(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + Vec2::Distance(pts[i].position, pts[i - 1].position);
    float total = along.back();

    auto normalOf = [&](size_t i) {
        Vec2 d = (pts[i + 1].position - pts[i].position).Normalized();
        // The direction turned 90 degrees counter-clockwise, so it points to the left of travel
        // with y up. Valid up to the second last point.
        return Vec2{-d.y, d.x};
    };
    struct Edge
    {
        Vec2 left, right;
        Color color;
    };
    std::vector<Edge> edges;
    edges.reserve(pts.size());
    for (size_t i = 0; i < pts.size(); ++i)
    {
        Vec2 n;
        float scale = 1.0f;
        if (i == 0)
            n = normalOf(0);
        else if (i + 1 == pts.size())
            n = normalOf(i - 1);
        else
        {
            Vec2 n0 = normalOf(i - 1), n1 = normalOf(i);
            Vec2 m = (n0 + n1).Normalized();
            // Cosine of half the turn. Moving along the averaged normal by 1 / cosHalf keeps the
            // segments at full width: a 90-degree turn gives 0.707 and a factor of 1.414. The 0.5
            // limit caps the factor at 2.
            float cosHalf = Vec2::Dot(m, n1);
            if (m.SqrLength() < 0.5f || cosHalf < 0.5f)
            {
                // Turns sharper than 120 degrees: keep the width instead of a long spike.
                n = n1;
            }
            else
            {
                n = m;
                scale = 1.0f / cosHalf;
            }
        }
        // A positive width on the point overrides the line's width, so the line can taper between
        // points.
        float h = (pts[i].width > 0 ? pts[i].width * 0.5f : hw) * scale;
        edges.push_back({pts[i].position + n * h, pts[i].position - n * h, pts[i].color});
    }
    auto push = [&](const Vertex& v) {
        out.vertices.push_back(v);
        return int(out.vertices.size()) - 1;
    };
    // Pieces do not share vertices, because u may end at 1 on one piece and restart at 0 on the
    // next at the same place. v runs from 0 on the left to 1 on the right.
    auto quad = [&](const Edge& e0, float u0, const Edge& e1, float u1) {
        Rgba8 c0 = Rgba8::From(e0.color), c1 = Rgba8::From(e1.color);
        int l0 = push({e0.left, c0, {u0, 0}}), r0 = push({e0.right, c0, {u0, 1}});
        int l1 = push({e1.left, c1, {u1, 0}}), r1 = push({e1.right, c1, {u1, 1}});
        out.indices.insert(out.indices.end(), {l0, r0, r1, l0, r1, l1});
    };
    auto lerpEdge = [](const Edge& a, const Edge& b, float t) {
        return Edge{Vec2::Lerp(a.left, b.left, t), Vec2::Lerp(a.right, b.right, t), Color::Lerp(a.color, b.color, t)};
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i)
    {
        // Without a repeat length the texture stretches once over the whole line, by distance
        // rather than by point count.
        if (!(textureRepeat > 0))
        {
            float u0 = total > 0 ? along[i] / total : 0, u1 = total > 0 ? along[i + 1] / total : 0;
            quad(edges[i], u0, edges[i + 1], u1);
            continue;
        }
        // Textures clamp at their edges, so a repeating line is cut wherever u
        // crosses a whole number and each piece maps into [0, 1].
        float s0 = along[i] / textureRepeat, s1 = along[i + 1] / textureRepeat;
        float len = s1 - s0;
        float a = s0;
        int guard = 0;
        // With a repeat of 10, a first segment 25 long spans 0 to 2.5 and is cut into pieces
        // ending at 1, 2 and 2.5. The guard bounds the pieces per segment and ends the loop if a
        // is too large for float to advance by 1.
        while (a < s1 - 1e-6f && guard++ < 10000)
        {
            // The nudge before floor treats a value just under a whole number as having reached
            // it, avoiding a sliver piece. ua can then be slightly negative, which the clamp below
            // absorbs.
            float b = std::min(s1, std::floor(a + 1e-6f) + 1.0f);
            float ua = a - std::floor(a + 1e-6f);
            float ub = ua + (b - a);
            // Positions and colours are interpolated between the segment's two edges, so cuts keep
            // the taper, the colour gradient and the mitred ends.
            Edge ea = lerpEdge(edges[i], edges[i + 1], len > 0 ? (a - s0) / len : 0);
            Edge eb = lerpEdge(edges[i], edges[i + 1], len > 0 ? (b - s0) / len : 1);
            quad(ea, std::clamp(ua, 0.0f, 1.0f), eb, std::clamp(ub, 0.0f, 1.0f));
            a = b;
        }
    }
}

} // namespace engine
