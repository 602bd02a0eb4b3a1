#include "engine/render/DrawList.h"

#include <SDL.h>

#include <cmath>
#include <cstddef>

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
    int base = int(mVertices.size());
    mVertices.insert(mVertices.end(), vertices.begin(), vertices.end());
    size_t whole = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < whole; ++i)
    {
        int idx = indices[i];
        // An index outside the given vertices would read another draw's data.
        if (idx < 0 || idx >= int(vertices.size()))
            idx = 0;
        mIndices.push_back(base + idx);
    }
    mCommands.back().indexCount += uint32_t(whole);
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

void DrawList::Flush(SDL_Renderer* renderer) const
{
    if (!renderer || mCommands.empty())
        return;
    const auto* verts = reinterpret_cast<const SDL_Vertex*>(mVertices.data());
    std::optional<PixelRect> applied;
    bool first = true;
    for (const auto& cmd : mCommands)
    {
        if (cmd.indexCount == 0)
            continue;
        if (first || cmd.clip != applied)
        {
            if (cmd.clip)
            {
                SDL_Rect r{cmd.clip->x, cmd.clip->y, cmd.clip->w, cmd.clip->h};
                SDL_RenderSetClipRect(renderer, &r);
            }
            else
                SDL_RenderSetClipRect(renderer, nullptr);
            applied = cmd.clip;
            first = false;
        }
        SDL_Texture* tex = cmd.texture ? cmd.texture->Handle() : nullptr;
        if (tex)
            SDL_SetTextureBlendMode(tex, ToSdl(cmd.blend));
        else
            SDL_SetRenderDrawBlendMode(renderer, ToSdl(cmd.blend));
        // Untextured geometry takes its blend mode from the renderer's draw blend mode.
        SDL_RenderGeometry(renderer, tex, verts, int(mVertices.size()), mIndices.data() + cmd.firstIndex,
                           int(cmd.indexCount));
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

} // namespace engine
