#pragma once

// DrawList: a frame's coloured, textured triangles in submission order, merged
// into commands that share texture, blend mode and clip rect, and flushed with
// SDL_RenderGeometry. Geometry is in logical screen pixels, y down.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine
{

class ScaledCopyCache;

struct Rgba8
{
    uint8_t r = 255, g = 255, b = 255, a = 255;
    static Rgba8 From(const Color& c) { return {Color::To8(c.r), Color::To8(c.g), Color::To8(c.b), Color::To8(c.a)}; }
    bool operator==(const Rgba8&) const = default;
};

// Same layout as SDL_Vertex, so a vertex array is handed to SDL as it is.
struct Vertex
{
    Vec2 position;
    Rgba8 color;
    Vec2 uv; // texture coordinates, (0, 0) = top-left of the texture
};

enum class BlendMode
{
    None,
    Alpha,
    Additive,
    Multiply,
};

// Integer pixel rectangle used for clipping.
struct PixelRect
{
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
    static PixelRect FromRect(const Rect& r);
    static PixelRect Intersect(const PixelRect& a, const PixelRect& b);
};

struct DrawCommand
{
    TexturePtr texture;
    BlendMode blend = BlendMode::Alpha;
    std::optional<PixelRect> clip;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class DrawList
{
public:
    void Clear();

    // Clip masks nest: each push intersects with the current clip.
    void PushClip(const Rect& screenRect);
    void PopClip();
    std::optional<PixelRect> CurrentClip() const;
    size_t ClipDepth() const { return mClipStack.size(); }

    // Appends triangles; `indices` refer to `vertices` (0-based). Nothing is
    // added when the current clip is empty.
    void AddTriangles(const TexturePtr& texture, BlendMode blend, std::span<const Vertex> vertices,
                      std::span<const int> indices);
    // Convenience for a single quad given in order top-left, top-right,
    // bottom-right, bottom-left.
    void AddQuad(const TexturePtr& texture, BlendMode blend, const Vertex (&corners)[4]);

    const std::vector<Vertex>& Vertices() const { return mVertices; }
    const std::vector<int>& Indices() const { return mIndices; }
    const std::vector<DrawCommand>& Commands() const { return mCommands; }
    size_t TriangleCount() const { return mIndices.size() / 3; }

    // Renders every command in order; restores the renderer's clip afterwards.
    // Software-renderer shortcuts: with a copy cache, scaled textured
    // rectangles are drawn from pre-scaled copies; with the frame surface,
    // textured triangles are drawn into it directly (the same pixels as SDL's),
    // and with flatFills too, flat opaque untextured triangles are filled
    // into it by scanline.
    void Flush(SDL_Renderer* renderer, ScaledCopyCache* copies = nullptr, SDL_Surface* frame = nullptr,
               bool flatFills = true) const;

private:
    static bool AsUprightQuad(std::span<const Vertex> vertices, std::span<const int> six, bool textured,
                              Vertex (&out)[4]);

    std::vector<Vertex> mVertices;
    std::vector<int> mIndices;
    std::vector<DrawCommand> mCommands;
    std::vector<PixelRect> mClipStack;
};

} // namespace engine
