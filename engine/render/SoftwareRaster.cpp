#include "engine/render/SoftwareRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine
{

int FillFlatTriangle(SDL_Surface* surface, const PixelRect& clip, Vec2 a, Vec2 b, Vec2 c, uint32_t pixel)
{
    if (!surface || surface->format->BytesPerPixel != 4)
        return 0;
    for (Vec2 p : {a, b, c})
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return 0;
    if (a.y > b.y)
        std::swap(a, b);
    if (b.y > c.y)
        std::swap(b, c);
    if (a.y > b.y)
        std::swap(a, b);
    PixelRect bounds = PixelRect::Intersect(clip, {0, 0, surface->w, surface->h});
    if (bounds.Empty() || c.y - a.y <= 0)
        return 0;
    // Rows whose centre y + 0.5 lies in [a.y, c.y).
    int y0 = std::max(bounds.y, int(std::ceil(a.y - 0.5f)));
    int y1 = std::min(bounds.y + bounds.h, int(std::ceil(c.y - 0.5f)));
    auto* base = static_cast<uint8_t*>(surface->pixels);
    int written = 0;
    float longDx = (c.x - a.x) / (c.y - a.y);
    for (int y = y0; y < y1; ++y)
    {
        float yc = float(y) + 0.5f;
        float xLong = a.x + (yc - a.y) * longDx;
        float xShort;
        if (yc < b.y)
            xShort = b.y - a.y > 0 ? a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y) : b.x;
        else
            xShort = c.y - b.y > 0 ? b.x + (yc - b.y) * (c.x - b.x) / (c.y - b.y) : b.x;
        float xl = std::min(xLong, xShort), xr = std::max(xLong, xShort);
        int x0 = std::max(bounds.x, int(std::ceil(xl - 0.5f)));
        int x1 = std::min(bounds.x + bounds.w, int(std::ceil(xr - 0.5f)));
        if (x1 <= x0)
            continue;
        auto* row = reinterpret_cast<uint32_t*>(base + size_t(y) * surface->pitch);
        std::fill(row + x0, row + x1, pixel);
        written += x1 - x0;
    }
    return written;
}

} // namespace engine
