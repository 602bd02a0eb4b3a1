#pragma once

// A scanline filler for flat-coloured opaque triangles on the headless
// frame surface. SDL's software triangle tests every pixel of a triangle's
// bounding box; filling spans is several times faster for the 3-D board's
// faces. Pixel centres on the left and top edges are in, on the right and
// bottom edges out, so triangles sharing an edge never overlap or leave gaps.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

struct SDL_Surface;

namespace engine
{

// Fills the triangle with one 32-bit pixel value, inside clip and the surface
// (which must be unlocked and 32 bits per pixel). Returns the pixels written.
int FillFlatTriangle(SDL_Surface* surface, const PixelRect& clip, Vec2 a, Vec2 b, Vec2 c, uint32_t pixel);

// A textured triangle drawn into an ARGB8888 surface from ARGB8888 texels
// with exactly the pixels SDL's software renderer gives the same triangle
// (its coverage rule, nearest texel, vertex colours and integer blend
// arithmetic), several times faster: SDL's per-pixel path is generic over
// formats and divides in 64 bits. `srcPoints` are texel positions as SDL
// takes them from the texture coordinates, `dstPoints` whole logical pixels.
// A rectangle of one colour blended over an ARGB8888 surface (or written, at
// full alpha) exactly as SDL blends a tinted opaque white picture over it.
void FillBlendedRect(SDL_Surface* surface, const PixelRect& rect, Rgba8 color);

struct TrianglePoint
{
    int x = 0, y = 0;
};
void BlitTexturedTriangle(SDL_Surface* surface, const PixelRect& clip, const uint32_t* texels, int texelPitch,
                          int texWidth, int texHeight, const TrianglePoint (&srcPoints)[3],
                          const TrianglePoint (&dstPoints)[3], const Rgba8 (&colors)[3], bool blend);

} // namespace engine
