/*
 * Writes pixels straight into the memory of a 32-bit SDL surface: flat triangles, single-colour
 * rectangles and textured triangles. The three functions share no state and can be called in any
 * order. Each cuts its area to the surface before it computes an address, and none locks the
 * surface. The flat filler finds each row's span from float edges, while the textured one works in
 * integers, since its coverage and rounding have to agree with SDL's bit for bit. Both blending
 * paths use the same truncating /255 arithmetic.
 */
#include "engine/render/SoftwareRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine
{

int FillFlatTriangle(SDL_Surface* surface, const PixelRect& clip, Vec2 a, Vec2 b, Vec2 c, uint32_t pixel)
{
    // Only the pixel size is checked, because the value is stored as given; the caller packs it in
    // the surface's own format.
    if (!surface || surface->format->BytesPerPixel != 4)
        return 0;
    // NaN or infinity would break the sort by y and make the float-to-int conversions below
    // undefined.
    for (Vec2 p : {a, b, c})
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return 0;
    // Three conditional swaps leave a at the top, b in the middle and c at the bottom: y values 5,
    // 3, 1 become 3, 5, 1, then 3, 1, 5, then 1, 3, 5.
    if (a.y > b.y)
        std::swap(a, b);
    if (b.y > c.y)
        std::swap(b, c);
    if (a.y > b.y)
        std::swap(a, b);
    PixelRect bounds = PixelRect::Intersect(clip, {0, 0, surface->w, surface->h});
    // A triangle without height covers no row centre, and leaving here keeps the division for
    // longDx away from zero.
    if (bounds.Empty() || c.y - a.y <= 0)
        return 0;
    // Rows whose centre y + 0.5 lies in [a.y, c.y).
    int y0 = std::max(bounds.y, int(std::ceil(a.y - 0.5f)));
    // ceil(v - 0.5) is the first row whose centre is not above v. With a.y = 1.5 the first row is
    // 1, and with c.y = 3.5 the end is 3, so row 3, centred on 3.5, is left out.
    int y1 = std::min(bounds.y + bounds.h, int(std::ceil(c.y - 0.5f)));
    auto* base = static_cast<uint8_t*>(surface->pixels);
    int written = 0;
    // The edge from a to c spans every row, so it bounds one side throughout; the other side
    // changes from a-b to b-c at b.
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
        // The long edge may lie on either side, so ordering the two crossings makes both windings
        // fill.
        float xl = std::min(xLong, xShort), xr = std::max(xLong, xShort);
        // The same rounding as for rows: crossings at 2.5 and 5.5 fill pixels 2, 3 and 4. A
        // neighbour starting at 5.5 begins with pixel 5.
        int x0 = std::max(bounds.x, int(std::ceil(xl - 0.5f)));
        int x1 = std::min(bounds.x + bounds.w, int(std::ceil(xr - 0.5f)));
        if (x1 <= x0)
            continue;
        // The pitch counts bytes, so the row is found on the byte pointer before the cast.
        auto* row = reinterpret_cast<uint32_t*>(base + size_t(y) * surface->pitch);
        std::fill(row + x0, row + x1, pixel);
        written += x1 - x0;
    }
    return written;
}

void FillBlendedRect(SDL_Surface* surface, const PixelRect& rect, Rgba8 color)
{
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        return;
    const PixelRect r = PixelRect::Intersect(rect, {0, 0, surface->w, surface->h});
    if (r.Empty())
        return;
    auto* base = static_cast<uint8_t*>(surface->pixels);
    const uint32_t a = color.a, inv = 255 - a;
    // At full alpha nothing of the old pixel remains, so rows are filled without being read.
    if (a == 255)
    {
        const uint32_t pixel = 0xFF000000u | (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b;
        for (int y = r.y; y < r.y + r.h; ++y)
        {
            auto* row = reinterpret_cast<uint32_t*>(base + size_t(y) * surface->pitch);
            std::fill(row + r.x, row + r.x + r.w, pixel);
        }
        return;
    }
    // The colour premultiplied by its alpha, then over the frame, in whole /255 steps.
    const uint32_t pr = color.r * a / 255, pg = color.g * a / 255, pb = color.b * a / 255;
    for (int y = r.y; y < r.y + r.h; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*>(base + size_t(y) * surface->pitch);
        for (int x = r.x; x < r.x + r.w; ++x)
        {
            // No channel can carry into the next, since the premultiplied colour is at most a and
            // the rest at most 255 - a. Red 200 at alpha 128 over red 100 gives 100 + 127 * 100 /
            // 255 = 100 + 49 = 149.
            const uint32_t d = row[x];
            row[x] = ((a + inv * (d >> 24) / 255) << 24) | ((pr + inv * ((d >> 16) & 0xFF) / 255) << 16) |
                     ((pg + inv * ((d >> 8) & 0xFF) / 255) << 8) | (pb + inv * (d & 0xFF) / 255);
        }
    }
}

namespace
{

// The sign convention of SDL's rasteriser: AB x AC.
inline int Cross(const TrianglePoint& a, const TrianglePoint& b, int cx, int cy)
{
    // In 32 bits as SDL computes it, wrapping where it would.
    return int(uint32_t(b.x - a.x) * uint32_t(cy - a.y) - uint32_t(b.y - a.y) * uint32_t(cx - a.x));
}

// Decides who owns a pixel centre lying exactly on an edge. For the clockwise triangle (0,0),
// (4,0), (0,4), the top edge and the left edge count as inside and the slanted one does not. The
// other winding walks its edges backwards, so the comparisons are mirrored.
inline bool IsTopLeft(const TrianglePoint& a, const TrianglePoint& b, bool clockwise)
{
    if (clockwise)
        return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// n / d for 0 < d, as 64-bit integer division truncates. A reciprocal
// multiply under-estimates a quotient of a 32-bit numerator by at most one,
// which the remainder check puts right.
struct Divider
{
    // d must be at least 2, as 2^32 / 1 does not fit the 32-bit reciprocal. The area passed in is
    // a multiple of 4, because all its coordinates are doubled.
    explicit Divider(int d) : d(uint32_t(d)), reciprocal(uint32_t((uint64_t(1) << 32) / uint32_t(d))) {}
    int operator()(int64_t n) const
    {
        if (n >= 0 && n <= int64_t(UINT32_MAX))
        {
            const uint32_t u = uint32_t(n);
            // For 36 / 12 the reciprocal is 357913941 and the product's high half gives 2; the
            // remainder 12 is not below d, so q becomes 3.
            uint32_t q = uint32_t((uint64_t(u) * reciprocal) >> 32);
            q += (u - q * d) >= d;
            return int(q);
        }
        return int(n / int64_t(d));
    }
    uint32_t d, reciprocal;
};

} // namespace

// Each edge function gives the weight of the vertex opposite that edge, and the three weights add
// up to the area. A texel position or colour is therefore a weighted sum divided by the area. Rows
// are solved for their covered span first; then only the numerators are stepped from pixel to
// pixel.
void BlitTexturedTriangle(SDL_Surface* surface, const PixelRect& clip, const uint32_t* texels, int texelPitch,
                          int texWidth, int texHeight, const TrianglePoint (&srcPoints)[3],
                          const TrianglePoint (&dstPoints)[3], const Rgba8 (&colors)[3], bool blend)
{
    if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888 || !texels || texWidth <= 0 ||
        texHeight <= 0)
        return;
    // Positions in SDL's fixed point: one fractional bit.
    TrianglePoint d0{dstPoints[0].x * 2, dstPoints[0].y * 2}, d1{dstPoints[1].x * 2, dstPoints[1].y * 2},
        d2{dstPoints[2].x * 2, dstPoints[2].y * 2};
    TrianglePoint s0 = srcPoints[0], s1 = srcPoints[1], s2 = srcPoints[2];
    const Rgba8 c0 = colors[0], c1 = colors[1], c2 = colors[2];
    // The sign gives the winding, and zero means the corners lie on one line and there is nothing
    // to divide by.
    int area = Cross(d0, d1, d2.x, d2.y);
    if (area == 0)
        return;
    const bool uniform = c0 == c1 && c1 == c2;
    // The bounding box in whole pixels.
    const int minX = std::min({d0.x, d1.x, d2.x}), maxX = std::max({d0.x, d1.x, d2.x});
    const int minY = std::min({d0.y, d1.y, d2.y}), maxY = std::max({d0.y, d1.y, d2.y});
    PixelRect box{minX >> 1, minY >> 1, (maxX - minX) >> 1, (maxY - minY) >> 1};
    // Texel positions reach the far edge of the box included, so that edge is pulled in by one.
    {
        const int sx0 = std::min({s0.x, s1.x, s2.x}), sx1 = std::max({s0.x, s1.x, s2.x});
        const int sy0 = std::min({s0.y, s1.y, s2.y}), sy1 = std::max({s0.y, s1.y, s2.y});
        // Texel columns 0, 8, 8 become 0, 7, 7. When all three are equal they stay, as moving them
        // would select the column before.
        if (sx1 - sx0 > 0)
            for (TrianglePoint* s : {&s0, &s1, &s2})
                if (s->x == sx1)
                    --s->x;
        if (sy1 - sy0 > 0)
            for (TrianglePoint* s : {&s0, &s1, &s2})
                if (s->y == sy1)
                    --s->y;
    }
    box = PixelRect::Intersect(box, {0, 0, surface->w, surface->h});
    box = PixelRect::Intersect(box, clip);
    if (box.Empty())
        return;
    const bool clockwise = area > 0;
    area = std::abs(area);
    // One pixel is two fixed-point units, hence the factor 2. The _y differences are the change of
    // an edge value one pixel to the right, the _x differences one row down.
    int d2d1_y = (d1.y - d2.y) * 2, d0d2_y = (d2.y - d0.y) * 2, d1d0_y = (d0.y - d1.y) * 2;
    int d1d2_x = (d2.x - d1.x) * 2, d2d0_x = (d0.x - d2.x) * 2, d0d1_x = (d1.x - d0.x) * 2;
    // With w2 = area - w0 - w1, positions taken relative to s2 need only two weights plus the
    // constant s2 * area.
    const int s2s0_x = s0.x - s2.x, s2s1_x = s1.x - s2.x, s2s0_y = s0.y - s2.y, s2s1_y = s1.y - s2.y;
    // Taken after clipping, so the edge values start at the first visible pixel and clipping does
    // not shift the texture.
    const int px = box.x * 2 + 1, py = box.y * 2 + 1; // the first pixel's centre
    int w0Row = Cross(d1, d2, px, py), w1Row = Cross(d2, d0, px, py), w2Row = Cross(d0, d1, px, py);
    // Flipping every value and step makes inside mean non-negative for both windings.
    if (!clockwise)
    {
        for (int* v : {&d2d1_y, &d0d2_y, &d1d0_y, &d1d2_x, &d2d0_x, &d0d1_x, &w0Row, &w1Row, &w2Row})
            *v = -*v;
    }
    // On integers a bias of -1 turns >= 0 into > 0, so a centre exactly on a right or bottom edge
    // is out. It is used for coverage only and never enters the interpolation.
    const int bias0 = IsTopLeft(d1, d2, clockwise) ? 0 : -1;
    const int bias1 = IsTopLeft(d2, d0, clockwise) ? 0 : -1;
    const int bias2 = IsTopLeft(d0, d1, clockwise) ? 0 : -1;
    // SDL keeps these in int; so must we, wrap-around included.
    const int s2xArea = int(uint32_t(s2.x) * uint32_t(area)), s2yArea = int(uint32_t(s2.y) * uint32_t(area));
    const bool modulateColor = c0.r != 255 || c1.r != 255 || c2.r != 255 || c0.g != 255 || c1.g != 255 ||
                               c2.g != 255 || c0.b != 255 || c1.b != 255 || c2.b != 255;
    const bool modulateAlpha = c0.a != 255 || c1.a != 255 || c2.a != 255;
    const bool plainCopy = !blend && uniform && !modulateColor && !modulateAlpha;
    const Divider divide(area);
    // Along a row every edge value and every interpolated numerator grows by
    // a constant, so the covered span is solved for and then stepped through.
    const int64_t sxStep = int64_t(d2d1_y) * s2s0_x + int64_t(d0d2_y) * s2s1_x;
    const int64_t syStep = int64_t(d2d1_y) * s2s0_y + int64_t(d0d2_y) * s2s1_y;
    auto colourStep = [&](uint8_t a, uint8_t b, uint8_t c) {
        return int64_t(d2d1_y) * a + int64_t(d0d2_y) * b + int64_t(d1d0_y) * c;
    };
    const int64_t rStep = colourStep(c0.r, c1.r, c2.r), gStep = colourStep(c0.g, c1.g, c2.g);
    const int64_t bStep = colourStep(c0.b, c1.b, c2.b), aStep = colourStep(c0.a, c1.a, c2.a);
    // x in [lo, hi) where value + x * step + bias >= 0.
    auto limit = [](int64_t value, int64_t step, int& lo, int& hi) {
        // A zero step means the edge is horizontal, so the whole row is in or out. For a falling
        // edge with value 5 and step -2, hi becomes 5 / 2 + 1 = 3: x = 0, 1, 2 give 5, 3, 1.
        if (step == 0)
        {
            if (value < 0)
                hi = lo;
        }
        else if (step > 0)
        {
            // Rounded up to the first x inside: value -5 with step 2 gives 3, where the edge value
            // is 1; at 2 it is still -1.
            if (value < 0)
                lo = int(std::max<int64_t>(lo, (-value + step - 1) / step));
        }
        else if (value < 0)
            hi = lo;
        else
            hi = int(std::min<int64_t>(hi, value / -step + 1));
    };
    auto* base = static_cast<uint8_t*>(surface->pixels);
    // The edge values advance in the loop header, so a row skipped by continue still moves them
    // on.
    for (int y = 0; y < box.h; ++y, w0Row += d1d2_x, w1Row += d2d0_x, w2Row += d0d1_x)
    {
        int lo = 0, hi = box.w;
        limit(int64_t(w0Row) + bias0, d2d1_y, lo, hi);
        limit(int64_t(w1Row) + bias1, d0d2_y, lo, hi);
        limit(int64_t(w2Row) + bias2, d1d0_y, lo, hi);
        if (lo >= hi)
            continue;
        auto* row = reinterpret_cast<uint32_t*>(base + size_t(box.y + y) * surface->pitch) + box.x;
        // The values at x = lo, as SDL's running sums (32-bit) would hold them.
        const int w0 = int(uint32_t(w0Row) + uint32_t(lo) * uint32_t(d2d1_y));
        const int w1 = int(uint32_t(w1Row) + uint32_t(lo) * uint32_t(d0d2_y));
        const int w2 = int(uint32_t(w2Row) + uint32_t(lo) * uint32_t(d1d0_y));
        int64_t nx = int64_t(w0) * s2s0_x + int64_t(w1) * s2s1_x + s2xArea;
        int64_t ny = int64_t(w0) * s2s0_y + int64_t(w1) * s2s1_y + s2yArea;
        int64_t nr = int64_t(w0) * c0.r + int64_t(w1) * c1.r + int64_t(w2) * c2.r;
        int64_t ng = int64_t(w0) * c0.g + int64_t(w1) * c1.g + int64_t(w2) * c2.g;
        int64_t nb = int64_t(w0) * c0.b + int64_t(w1) * c1.b + int64_t(w2) * c2.b;
        int64_t na = int64_t(w0) * c0.a + int64_t(w1) * c1.a + int64_t(w2) * c2.a;
        for (int x = lo; x < hi; ++x, nx += sxStep, ny += syStep)
        {
            const int sx = divide(nx), sy = divide(ny);
            uint32_t mr = c0.r, mg = c0.g, mb = c0.b, ma = c0.a;
            if (!uniform)
            {
                mr = uint32_t(divide(nr));
                mg = uint32_t(divide(ng));
                mb = uint32_t(divide(nb));
                ma = uint32_t(divide(na));
                // The colour sums advance before any continue below, as nx and ny do in the
                // header; otherwise a skipped pixel would shift the colours of the rest of the
                // row.
                nr += rStep;
                ng += gStep;
                nb += bStep;
                na += aStep;
            }
            if (sx < 0 || sy < 0 || sx >= texWidth || sy >= texHeight)
                continue; // SDL would read outside the texture; never for coordinates in [0, 1]
            // texelPitch counts texels, unlike the surface's pitch in bytes.
            const uint32_t texel = texels[size_t(sy) * texelPitch + sx];
            if (plainCopy)
            {
                row[x] = texel;
                continue;
            }
            uint32_t srcA = texel >> 24, srcR = (texel >> 16) & 0xFF, srcG = (texel >> 8) & 0xFF, srcB = texel & 0xFF;
            if (modulateColor)
            {
                srcR = srcR * mr / 255;
                srcG = srcG * mg / 255;
                srcB = srcB * mb / 255;
            }
            if (modulateAlpha)
                srcA = srcA * ma / 255;
            // Without blending the colour is stored as it is, not multiplied by its alpha.
            if (!blend)
            {
                row[x] = (srcA << 24) | (srcR << 16) | (srcG << 8) | srcB;
                continue;
            }
            if (srcA == 0)
                continue; // premultiplied to nothing over 255/255 of the frame: no change
            if (srcA < 255)
            {
                srcR = srcR * srcA / 255;
                srcG = srcG * srcA / 255;
                srcB = srcB * srcA / 255;
            }
            const uint32_t d = row[x];
            const uint32_t inv = 255 - srcA;
            const uint32_t dstA = srcA + inv * (d >> 24) / 255;
            const uint32_t dstR = srcR + inv * ((d >> 16) & 0xFF) / 255;
            const uint32_t dstG = srcG + inv * ((d >> 8) & 0xFF) / 255;
            const uint32_t dstB = srcB + inv * (d & 0xFF) / 255;
            row[x] = (dstA << 24) | (dstR << 16) | (dstG << 8) | dstB;
        }
    }
}

} // namespace engine
