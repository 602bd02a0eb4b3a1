#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include <cmath>
#include <cstddef>

#include "engine/render/ScaledCopyCache.h"
#include "engine/render/SoftwareRaster.h"

namespace engine
{

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

PixelRect PixelRect::FromRect(const Rect& r)
{
    int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
    int x1 = int(std::ceil(r.XMax())), y1 = int(std::ceil(r.YMax()));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelRect PixelRect::Intersect(const PixelRect& a, const PixelRect& b)
{
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void DrawList::Clear()
{
    mVertices.clear();
    mIndices.clear();
    mCommands.clear();
    mClipStack.clear();
}

void DrawList::PushClip(const Rect& screenRect)
{
    PixelRect r = PixelRect::FromRect(screenRect);
    if (!mClipStack.empty())
        r = PixelRect::Intersect(mClipStack.back(), r);
    mClipStack.push_back(r);
}

void DrawList::PopClip()
{
    if (!mClipStack.empty())
        mClipStack.pop_back();
}

std::optional<PixelRect> DrawList::CurrentClip() const
{
    if (mClipStack.empty())
        return std::nullopt;
    return mClipStack.back();
}

bool DrawList::AsUprightQuad(std::span<const Vertex> vertices, std::span<const int> six, bool textured,
                             Vertex (&out)[4])
{
    // Two triangles sharing exactly one pair of indices, which must be a diagonal.
    int a[3] = {six[0], six[1], six[2]}, b[3] = {six[3], six[4], six[5]};
    int shared[2], sharedCount = 0, onlyA = -1, onlyB = -1;
    for (int x : a)
    {
        bool inB = x == b[0] || x == b[1] || x == b[2];
        if (inB)
        {
            if (sharedCount == 2)
                return false;
            shared[sharedCount++] = x;
        }
        else
            onlyA = x;
    }
    if (sharedCount != 2 || shared[0] == shared[1])
        return false;
    for (int x : b)
        if (x != shared[0] && x != shared[1])
            onlyB = x;
    if (onlyA < 0 || onlyB < 0 || onlyA == onlyB)
        return false;
    const Vertex& p = vertices[shared[0]];
    const Vertex& q = vertices[shared[1]];
    const Vertex& r = vertices[onlyA];
    const Vertex& s = vertices[onlyB];
    if (!(p.color == q.color && p.color == r.color && p.color == s.color))
        return false;
    // p and q opposite corners; r and s the other two.
    float x0 = std::min(p.position.x, q.position.x), x1 = std::max(p.position.x, q.position.x);
    float y0 = std::min(p.position.y, q.position.y), y1 = std::max(p.position.y, q.position.y);
    if (!(x0 < x1 && y0 < y1))
        return false;
    const Vertex* corner[4] = {nullptr, nullptr, nullptr, nullptr}; // TL, TR, BR, BL
    for (const Vertex* v : {&p, &q, &r, &s})
    {
        bool left = v->position.x == x0, right = v->position.x == x1;
        bool top = v->position.y == y0, bottom = v->position.y == y1;
        if (!(left || right) || !(top || bottom))
            return false;
        int slot = top ? (left ? 0 : 1) : (left ? 3 : 2);
        if (corner[slot])
            return false;
        corner[slot] = v;
    }
    // Texture coordinates must be upright too (no mirroring, no rotation).
    const Vertex &tl = *corner[0], &tr = *corner[1], &br = *corner[2], &bl = *corner[3];
    if (textured)
    {
        if (!(tl.uv.y == tr.uv.y && bl.uv.y == br.uv.y && tl.uv.x == bl.uv.x && tr.uv.x == br.uv.x))
            return false;
        if (!(tl.uv.x < tr.uv.x && tl.uv.y < bl.uv.y))
            return false;
    }
    out[0] = tl;
    out[1] = tr;
    out[2] = br;
    out[3] = bl;
    return true;
}

void DrawList::AddTriangles(const TexturePtr& texture, BlendMode blend, std::span<const Vertex> vertices,
                            std::span<const int> indices)
{
    if (vertices.empty() || indices.size() < 3)
        return;
    auto clip = CurrentClip();
    if (clip && clip->Empty())
        return;
    if (mCommands.empty() || mCommands.back().texture != texture || mCommands.back().blend != blend ||
        mCommands.back().clip != clip)
    {
        DrawCommand cmd;
        cmd.texture = texture;
        cmd.blend = blend;
        cmd.clip = clip;
        cmd.firstIndex = uint32_t(mIndices.size());
        mCommands.push_back(std::move(cmd));
    }
    // SDL's software renderer takes two consecutive triangles that share two
    // indices for a rectangle and blits it, and checks that only loosely.
    // So every real upright rectangle is handed over in the one layout it
    // recognises (fast and exact), and every other triangle gets vertices of
    // its own, so that no neighbours share indices and nothing is taken for
    // a rectangle that is not one.
    size_t whole = indices.size() - indices.size() % 3;
    int n = int(vertices.size());
    auto finite = [](const Vertex& v) {
        return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.uv.x) &&
               std::isfinite(v.uv.y);
    };
    auto valid = [&](size_t t) {
        for (size_t k = 0; k < 3; ++k)
            if (indices[t + k] < 0 || indices[t + k] >= n || !finite(vertices[indices[t + k]]))
                return false;
        return true;
    };
    // SDL's software rasteriser reads outside the texture for texture
    // coordinates past its edges and overflows its fixed-point maths for
    // huge positions (both crash it), so both are kept in range.
    constexpr float kMaxCoord = 32767.0f;
    auto sane = [&](Vertex v) {
        v.uv.x = std::clamp(v.uv.x, 0.0f, 1.0f);
        v.uv.y = std::clamp(v.uv.y, 0.0f, 1.0f);
        v.position.x = std::clamp(v.position.x, -kMaxCoord, kMaxCoord);
        v.position.y = std::clamp(v.position.y, -kMaxCoord, kMaxCoord);
        return v;
    };
    // Blended over the frame, a triangle of zero alpha at every corner changes
    // no pixel (a full-screen touch catcher is one); it is not drawn at all.
    const bool blendsByAlpha = blend == BlendMode::Alpha || blend == BlendMode::Additive;
    auto invisible = [&](size_t t) {
        return blendsByAlpha && vertices[indices[t]].color.a == 0 && vertices[indices[t + 1]].color.a == 0 &&
               vertices[indices[t + 2]].color.a == 0;
    };
    uint32_t added = 0;
    for (size_t t = 0; t < whole; t += 3)
    {
        if (!valid(t) || invisible(t))
            continue;
        Vertex quad[4];
        if (t + 3 < whole && valid(t + 3) && AsUprightQuad(vertices, indices.subspan(t, 6), texture != nullptr, quad))
        {
            int base = int(mVertices.size());
            for (const Vertex& v : quad)
                mVertices.push_back(sane(v));
            for (int k : {0, 1, 2, 0, 2, 3})
                mIndices.push_back(base + k);
            added += 6;
            t += 3;
            continue;
        }
        for (size_t k = 0; k < 3; ++k)
        {
            mIndices.push_back(int(mVertices.size()));
            mVertices.push_back(sane(vertices[indices[t + k]]));
        }
        added += 3;
    }
    mCommands.back().indexCount += added;
}

void DrawList::AddQuad(const TexturePtr& texture, BlendMode blend, const Vertex (&corners)[4])
{
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(texture, blend, std::span<const Vertex>(corners, 4), kQuad);
}

static SDL_BlendMode ToSdl(BlendMode b)
{
    switch (b)
    {
    case BlendMode::None: return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
    }
    return SDL_BLENDMODE_BLEND;
}

namespace
{
constexpr int kMaxSoftwareTriangleTexture = 1024;

// The texel region (x, y, w, h) a triangle's texture coordinates cover.
PixelRect TexelRegion(const Texture& texture, const Vertex* verts, const int* tri)
{
    const float tw = float(texture.Width()), th = float(texture.Height());
    float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
    for (int k = 0; k < 3; ++k)
    {
        const Vertex& v = verts[tri[k]];
        u0 = std::min(u0, v.uv.x);
        u1 = std::max(u1, v.uv.x);
        v0 = std::min(v0, v.uv.y);
        v1 = std::max(v1, v.uv.y);
    }
    const int rx = std::clamp(int(std::floor(u0 * tw)), 0, texture.Width() - 1);
    const int ry = std::clamp(int(std::floor(v0 * th)), 0, texture.Height() - 1);
    return {rx, ry, std::clamp(int(std::ceil(u1 * tw)), rx + 1, texture.Width()) - rx,
            std::clamp(int(std::ceil(v1 * th)), ry + 1, texture.Height()) - ry};
}

// Draws one triangle of a large texture from an unscaled copy of the texel
// region its texture coordinates cover.
template <typename ApplyClip>
void DrawFromRegionCopy(SDL_Renderer* renderer, ScaledCopyCache& copies, const DrawCommand& cmd, const Vertex* verts,
                        const int* tri, SDL_BlendMode blend, ApplyClip&& applyClip)
{
    float tw = float(cmd.texture->Width()), th = float(cmd.texture->Height());
    const PixelRect region = TexelRegion(*cmd.texture, verts, tri);
    const int rx = region.x, ry = region.y, rw = region.w, rh = region.h;
    if (rw > kMaxSoftwareTriangleTexture || rh > kMaxSoftwareTriangleTexture)
        return; // a region that large cannot be drawn safely by the software blit
    bool created = false;
    SDL_Texture* copy = copies.Get(cmd.texture, rx, ry, rw, rh, rw, rh, created);
    if (!copy)
        return;
    if (created)
        applyClip(cmd.clip);
    SDL_Vertex local[3];
    for (int k = 0; k < 3; ++k)
    {
        const Vertex& v = verts[tri[k]];
        local[k].position = {v.position.x, v.position.y};
        local[k].color = {v.color.r, v.color.g, v.color.b, v.color.a};
        local[k].tex_coord = {std::clamp((v.uv.x * tw - float(rx)) / float(rw), 0.0f, 1.0f),
                              std::clamp((v.uv.y * th - float(ry)) / float(rh), 0.0f, 1.0f)};
    }
    // The copy may carry the modulation of an earlier blit; the vertex colours rule here.
    SDL_SetTextureColorMod(copy, 255, 255, 255);
    SDL_SetTextureAlphaMod(copy, 255);
    SDL_SetTextureBlendMode(copy, blend);
    SDL_RenderGeometry(renderer, copy, local, 3, nullptr, 0);
}
// One lone triangle drawn into the frame as SDL would draw it: its points
// truncated as SDL takes them, and for a texture past 1024 texels a side the
// texels of the region copy SDL would have been given (DrawFromRegionCopy).
void DrawTriangleDirect(SDL_Surface* frame, const DrawCommand& cmd, const Vertex* verts, const int* tri,
                        const uint32_t* texels, int texelPitch, const PixelRect& clip)
{
    const int texW = cmd.texture->Width(), texH = cmd.texture->Height();
    const float tw = float(texW), th = float(texH);
    TrianglePoint src[3], dst[3];
    Rgba8 colors[3];
    for (int k = 0; k < 3; ++k)
    {
        const Vertex& v = verts[tri[k]];
        dst[k] = {int(v.position.x), int(v.position.y)};
        colors[k] = v.color;
    }
    if (texW > kMaxSoftwareTriangleTexture || texH > kMaxSoftwareTriangleTexture)
    {
        const PixelRect region = TexelRegion(*cmd.texture, verts, tri);
        const int rx = region.x, ry = region.y, rw = region.w, rh = region.h;
        if (rw > kMaxSoftwareTriangleTexture || rh > kMaxSoftwareTriangleTexture)
            return; // as DrawFromRegionCopy, which draws nothing then
        for (int k = 0; k < 3; ++k)
        {
            const Vertex& v = verts[tri[k]];
            const float lu = std::clamp((v.uv.x * tw - float(rx)) / float(rw), 0.0f, 1.0f);
            const float lv = std::clamp((v.uv.y * th - float(ry)) / float(rh), 0.0f, 1.0f);
            src[k] = {int(lu * float(rw)), int(lv * float(rh))};
        }
        BlitTexturedTriangle(frame, clip, texels + size_t(ry) * texelPitch + rx, texelPitch, rw, rh, src, dst, colors,
                             cmd.blend == BlendMode::Alpha);
        return;
    }
    for (int k = 0; k < 3; ++k)
    {
        const Vertex& v = verts[tri[k]];
        src[k] = {int(v.uv.x * tw), int(v.uv.y * th)};
    }
    BlitTexturedTriangle(frame, clip, texels, texelPitch, texW, texH, src, dst, colors, cmd.blend == BlendMode::Alpha);
}
} // namespace

void DrawList::Flush(SDL_Renderer* renderer, ScaledCopyCache* copies, SDL_Surface* frame, bool flatFills) const
{
    if (!renderer || mCommands.empty())
        return;
    const auto* verts = reinterpret_cast<const SDL_Vertex*>(mVertices.data());
    std::optional<PixelRect> applied;
    auto applyClip = [&](const std::optional<PixelRect>& clip) {
        if (clip)
        {
            SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
            SDL_RenderSetClipRect(renderer, &r);
        }
        else
            SDL_RenderSetClipRect(renderer, nullptr);
        applied = clip;
    };
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer, &outW, &outH) != 0)
        outW = outH = 0;
    bool first = true;
    // Whether SDL may hold queued draws that must land before a direct fill.
    bool sdlQueued = true;
    for (const auto& cmd : mCommands)
    {
        if (cmd.indexCount == 0)
            continue;
        if (first || cmd.clip != applied)
        {
            applyClip(cmd.clip);
            first = false;
        }
        SDL_Texture* tex = cmd.texture ? cmd.texture->Handle() : nullptr;
        SDL_BlendMode blend = ToSdl(cmd.blend);
        // Untextured geometry takes its blend mode from the renderer's draw blend mode.
        if (tex)
            SDL_SetTextureBlendMode(tex, blend);
        else
            SDL_SetRenderDrawBlendMode(renderer, blend);
        const int* idx = mIndices.data() + cmd.firstIndex;
        uint32_t runStart = 0;
        auto flushRun = [&](uint32_t end) {
            if (end > runStart)
            {
                SDL_RenderGeometry(renderer, tex, verts, int(mVertices.size()), idx + runStart, int(end - runStart));
                sdlQueued = true;
            }
        };
        if (frame && flatFills && !tex && cmd.blend == BlendMode::None)
        {
            PixelRect clip = cmd.clip ? *cmd.clip : PixelRect{0, 0, frame->w, frame->h};
            for (uint32_t i = 0; i + 3 <= cmd.indexCount; i += 3)
            {
                const Vertex& a = mVertices[idx[i]];
                const Vertex& b = mVertices[idx[i + 1]];
                const Vertex& c = mVertices[idx[i + 2]];
                if (!(a.color == b.color && a.color == c.color))
                    continue; // gradients stay with SDL
                flushRun(i);
                if (sdlQueued)
                {
                    SDL_RenderFlush(renderer);
                    sdlQueued = false;
                }
                FillFlatTriangle(frame, clip, a.position, b.position, c.position,
                                 SDL_MapRGBA(frame->format, a.color.r, a.color.g, a.color.b, a.color.a));
                runStart = i + 3;
            }
        }
        if (frame && !tex && cmd.blend == BlendMode::Alpha)
        {
            // Plain blended rectangles on whole pixels (a fading cover) are
            // filled straight into the frame as SDL's blended fill does them.
            const PixelRect clip = cmd.clip ? *cmd.clip : PixelRect{0, 0, frame->w, frame->h};
            for (uint32_t i = 0; i + 6 <= cmd.indexCount;)
            {
                const int b = idx[i];
                const bool quad = idx[i + 1] == b + 1 && idx[i + 2] == b + 2 && idx[i + 3] == b &&
                                  idx[i + 4] == b + 2 && idx[i + 5] == b + 3;
                if (!quad)
                {
                    i += 3;
                    continue;
                }
                const Vertex& tl = mVertices[b];
                const Vertex& br = mVertices[b + 2];
                const bool whole = tl.position.x == std::floor(tl.position.x) &&
                                   tl.position.y == std::floor(tl.position.y) &&
                                   br.position.x == std::floor(br.position.x) &&
                                   br.position.y == std::floor(br.position.y);
                if (!whole)
                {
                    i += 6;
                    continue;
                }
                flushRun(i);
                if (sdlQueued)
                {
                    SDL_RenderFlush(renderer);
                    sdlQueued = false;
                }
                const PixelRect rect{int(tl.position.x), int(tl.position.y), int(br.position.x - tl.position.x),
                                     int(br.position.y - tl.position.y)};
                FillBlendedRect(frame, PixelRect::Intersect(rect, clip), tl.color);
                i += 6;
                runStart = i;
            }
        }
        if (copies && tex)
        {
            float tw = float(cmd.texture->Width()), th = float(cmd.texture->Height());
            // SDL's software triangle blit crashes on textures past 1024 texels
            // a side; such triangles are drawn from a copy of the region they use.
            bool bigTexture = cmd.texture->Width() > kMaxSoftwareTriangleTexture ||
                              cmd.texture->Height() > kMaxSoftwareTriangleTexture;
            // Lone triangles in the blend modes SDL's software path is slowest at
            // are drawn straight into the frame, pixel for pixel as SDL would.
            const uint32_t* texels = nullptr;
            int texelPitch = 0;
            const bool directTexels = frame && (cmd.blend == BlendMode::Alpha || cmd.blend == BlendMode::None) &&
                                      cmd.texture->ReadTexels(texels, texelPitch);
            const PixelRect frameClip = frame ? (cmd.clip ? *cmd.clip : PixelRect{0, 0, frame->w, frame->h})
                                              : PixelRect{};
            for (uint32_t i = 0; i + 3 <= cmd.indexCount;)
            {
                int b = idx[i];
                // Rectangles are stored as b, b+1, b+2, b, b+2, b+3 (corners TL, TR, BR, BL);
                // lone triangles never repeat an index.
                bool quad = i + 6 <= cmd.indexCount && idx[i + 1] == b + 1 && idx[i + 2] == b + 2 &&
                            idx[i + 3] == b && idx[i + 4] == b + 2 && idx[i + 5] == b + 3;
                if (!quad && directTexels)
                {
                    flushRun(i);
                    if (sdlQueued)
                    {
                        SDL_RenderFlush(renderer);
                        sdlQueued = false;
                    }
                    DrawTriangleDirect(frame, cmd, &mVertices[0], idx + i, texels, texelPitch, frameClip);
                    runStart = i + 3;
                    i += 3;
                    continue;
                }
                if (!quad)
                {
                    if (bigTexture)
                    {
                        flushRun(i);
                        DrawFromRegionCopy(renderer, *copies, cmd, &mVertices[0], idx + i, blend, applyClip);
                        sdlQueued = true;
                        runStart = i + 3;
                    }
                    i += 3;
                    continue;
                }
                Vertex tl = mVertices[b];
                Vertex br = mVertices[b + 2];
                // A rectangle far larger than the frame (a mesh right in front of
                // the camera) is mostly off screen: it is cut to the part the
                // frame shows, on whole texels so that its picture stays put,
                // rather than scaled (or copied) whole.
                if (outW > 0 && outH > 0 &&
                    (tl.position.x < -outW || tl.position.y < -outH || br.position.x > 2 * outW ||
                     br.position.y > 2 * outH))
                {
                    auto cut = [](float& p0, float& p1, float& t0, float& t1, float size, float texels) {
                        const float lo = std::max(p0, 0.0f), hi = std::min(p1, size);
                        if (!(hi > lo) || !(p1 > p0) || !(t1 > t0))
                            return false;
                        const float k = (t1 - t0) / (p1 - p0);
                        const float a = std::max(t0, std::floor((t0 + (lo - p0) * k) * texels) / texels);
                        const float b = std::min(t1, std::ceil((t0 + (hi - p0) * k) * texels) / texels);
                        const float q0 = p0 + (a - t0) / k, q1 = p0 + (b - t0) / k;
                        p0 = q0;
                        p1 = q1;
                        t0 = a;
                        t1 = b;
                        return p1 > p0;
                    };
                    if (!cut(tl.position.x, br.position.x, tl.uv.x, br.uv.x, float(outW), tw) ||
                        !cut(tl.position.y, br.position.y, tl.uv.y, br.uv.y, float(outH), th))
                    {
                        flushRun(i); // nothing of it is on screen
                        i += 6;
                        runStart = i;
                        continue;
                    }
                }
                const bool cutDown =
                    !(tl.position == mVertices[b].position && br.position == mVertices[b + 2].position);
                int sx = int(std::lround(tl.uv.x * tw)), sy = int(std::lround(tl.uv.y * th));
                int sw = int(std::lround(br.uv.x * tw)) - sx, sh = int(std::lround(br.uv.y * th)) - sy;
                // Both edges are rounded, not the corner and the size, so pieces
                // that share an edge (the slices of a 9-slice) meet without a gap.
                int x0 = int(std::lround(tl.position.x)), y0 = int(std::lround(tl.position.y));
                int dw = int(std::lround(br.position.x)) - x0, dh = int(std::lround(br.position.y)) - y0;
                SDL_FRect dst{float(x0), float(y0), float(dw), float(dh)};
                // The rectangle copied straight from its texture, in its colour.
                auto copyAsItIs = [&] {
                    flushRun(i);
                    Uint8 r, g, b, a;
                    SDL_GetTextureColorMod(tex, &r, &g, &b);
                    SDL_GetTextureAlphaMod(tex, &a);
                    SDL_SetTextureColorMod(tex, tl.color.r, tl.color.g, tl.color.b);
                    SDL_SetTextureAlphaMod(tex, tl.color.a);
                    SDL_Rect src{sx, sy, sw, sh};
                    SDL_RenderCopyF(renderer, tex, &src, &dst);
                    SDL_SetTextureColorMod(tex, r, g, b);
                    SDL_SetTextureAlphaMod(tex, a);
                    sdlQueued = true;
                    i += 6;
                    runStart = i;
                };
                // SDL does not take every upright rectangle for one (a row one
                // texel high is drawn as triangles), and its triangle path cannot
                // read textures this large: copied as it is.
                if (bigTexture && dw == sw && dh == sh && dw > 0 && dh > 0)
                {
                    copyAsItIs();
                    continue;
                }
                if (((dw == sw && dh == sh) || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) && !cutDown)
                {
                    i += 6; // drawn as it is by SDL's own rectangle path
                    continue;
                }
                bool created = false, opaque = false, white = false;
                SDL_Texture* copy = copies->Get(cmd.texture, sx, sy, sw, sh, dw, dh, created, &opaque, &white);
                if (!copy)
                {
                    // A cut rectangle is never handed to SDL whole.
                    if (cutDown && dw > 0 && dh > 0 && sw > 0 && sh > 0)
                        copyAsItIs();
                    else
                    {
                        if (cutDown)
                        {
                            flushRun(i);
                            runStart = i + 6;
                        }
                        i += 6;
                    }
                    continue;
                }
                flushRun(i);
                if (created)
                    applyClip(cmd.clip);
                // A tinted white copy (a veil, a plain panel) is one colour: filled
                // straight into the frame with the same pixels as SDL's tinted blit.
                if (frame && white && blend == SDL_BLENDMODE_BLEND)
                {
                    if (sdlQueued)
                    {
                        SDL_RenderFlush(renderer);
                        sdlQueued = false;
                    }
                    FillBlendedRect(frame, PixelRect::Intersect({x0, y0, dw, dh}, frameClip), tl.color);
                    i += 6;
                    runStart = i;
                    continue;
                }
                // Opaque pixels under an opaque colour blend to a plain copy,
                // which the software blit does several times faster.
                const bool plain = blend == SDL_BLENDMODE_BLEND && opaque && tl.color.a == 255;
                SDL_SetTextureBlendMode(copy, plain ? SDL_BLENDMODE_NONE : blend);
                SDL_SetTextureColorMod(copy, tl.color.r, tl.color.g, tl.color.b);
                SDL_SetTextureAlphaMod(copy, tl.color.a);
                SDL_RenderCopyF(renderer, copy, nullptr, &dst);
                sdlQueued = true;
                i += 6;
                runStart = i;
            }
        }
        flushRun(cmd.indexCount);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

} // namespace engine
