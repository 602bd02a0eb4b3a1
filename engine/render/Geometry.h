#pragma once

// Geometry builders for the 2-D primitives: sprite quads (simple, 9-slice,
// tiled, filled), rectangles and polylines.
//
// Builders work in a local space with y up, the layout convention of the UI
// (a rect's (x, y) is its bottom-left corner, fill origins and 9-slice borders
// read bottom-up). The result is mapped to the screen by an Affine2D (or, via
// the camera, per vertex) when it is added to a DrawList.

#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"

namespace engine
{

struct Geometry
{
    std::vector<Vertex> vertices; // positions in local space until mapped
    std::vector<int> indices;

    void Clear()
    {
        vertices.clear();
        indices.clear();
    }
    size_t TriangleCount() const { return indices.size() / 3; }
    // Signed area of every triangle summed, in local units (positive for
    // counter-clockwise triangles in y-up space).
    float Area() const;
};

// p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D
{
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    static Affine2D Identity() { return {}; }
    static Affine2D Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2D Rotate(float degrees);
    // Local y-up space whose origin sits at screen point `origin`, one unit per pixel.
    static Affine2D YUpToScreen(Vec2 origin) { return {1, 0, 0, -1, origin.x, origin.y}; }
    // this after other: (this * other)(p) = this(other(p)).
    Affine2D operator*(const Affine2D& o) const;
};

// Maps local positions and appends the geometry to the list.
void AddGeometry(DrawList& list, const TexturePtr& texture, BlendMode blend, const Geometry& geometry,
                 const Affine2D& toScreen);

// A solid rectangle.
void BuildRect(Geometry& out, const Rect& rect, const Color& color);
// Four corner colours: bottom-left, bottom-right, top-right, top-left.
void BuildRect(Geometry& out, const Rect& rect, const Color (&corners)[4]);

// The whole sprite stretched over rect.
void BuildSimple(Geometry& out, const Sprite& sprite, const Rect& rect, const Color& color);
// 9-slice: corners keep their pixel size (times borderScale), edges stretch
// along one axis and the centre along both. When the rect is smaller than the
// borders, the borders shrink in proportion.
void BuildSliced(Geometry& out, const Sprite& sprite, const Rect& rect, const Color& color, bool fillCenter = true,
                 float borderScale = 1.0f);
// Repeats the sprite at its own size (times tileScale) from the bottom-left;
// the last row and column are cut.
void BuildTiled(Geometry& out, const Sprite& sprite, const Rect& rect, const Color& color, float tileScale = 1.0f);

enum class FillMethod
{
    Horizontal,
    Vertical,
    Radial90,
    Radial180,
    Radial360,
};

// Origins by method: Horizontal 0 = left, 1 = right. Vertical 0 = bottom,
// 1 = top. Radial90: the corner 0 = bottom-left, 1 = top-left, 2 = top-right,
// 3 = bottom-right. Radial180: the edge centre 0 = bottom, 1 = left, 2 = top,
// 3 = right. Radial360: the start direction 0 = bottom, 1 = right, 2 = top,
// 3 = left.
struct FillSettings
{
    FillMethod method = FillMethod::Radial360;
    int origin = 0;
    float amount = 1.0f; // 0..1
    bool clockwise = true;
};

// The visible part of a filled image: the sprite over rect, cut to `amount`.
void BuildFilled(Geometry& out, const Sprite& sprite, const Rect& rect, const Color& color,
                 const FillSettings& fill);

struct LinePoint
{
    Vec2 position;
    Color color = Color::White();
    float width = 0; // > 0 overrides the line's width at this point
};

// A polyline of the given width with mitred joins (a mitre longer than
// twice the half-width is cut back to a bevel-like limit). With
// textureRepeat > 0 the u coordinate advances by length / textureRepeat
// (tiled along the line); otherwise u runs 0..1 over the whole line.
void BuildLine(Geometry& out, std::span<const LinePoint> points, float width, float textureRepeat = 0.0f);

} // namespace engine
