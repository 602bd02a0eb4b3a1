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

} // namespace engine
