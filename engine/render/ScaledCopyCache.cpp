/*
 * Keeps textures already scaled to the size they are drawn at, so a repeated draw can reuse one.
 * Get looks a copy up by source address, region and output size, and renders it when there is
 * none. Entries start in mFresh and move to mKept when used again in a later frame; both lists run
 * from most to least recently used, and mIndex points into them. Get may push the total over the
 * byte budget, and NextFrame then trims from the tails.
 */
#include "engine/render/ScaledCopyCache.h"

#include <SDL.h>

#include <functional>

namespace engine
{

size_t ScaledCopyCache::KeyHash::operator()(const Key& k) const
{
    size_t h = std::hash<const void*>()(k.source);
    for (int v : {k.x, k.y, k.w, k.h, k.width, k.height})
        h = h * 0x9e3779b97f4a7c15ull + size_t(uint32_t(v));
    return h;
}

ScaledCopyCache::ScaledCopyCache(SDL_Renderer* renderer, size_t maxBytes) : mRenderer(renderer), mMaxBytes(maxBytes)
{
}

// Must run while the renderer still exists, because destroying an SDL renderer also frees its
// textures.
ScaledCopyCache::~ScaledCopyCache()
{
    for (List* list : {&mFresh, &mKept})
        for (Entry& e : *list)
            if (e.copy)
                SDL_DestroyTexture(e.copy);
}

// The list passed in must be the one holding the entry. Erasing comes last because the size and
// key are read from the entry.
void ScaledCopyCache::Drop(List& list, List::iterator it)
{
    if (it->copy)
        SDL_DestroyTexture(it->copy);
    mBytes -= it->bytes;
    mIndex.erase(it->key);
    list.erase(it);
}

SDL_Texture* ScaledCopyCache::Get(const TexturePtr& source, int x, int y, int w, int h, int width, int height,
                                  bool& created, bool* opaque, bool* white)
{
    created = false;
    if (opaque)
        *opaque = false;
    if (white)
        *white = false;
    // A copy larger than the whole budget would only push everything else out.
    if (!source || !source->Handle() || w <= 0 || h <= 0 || width <= 0 || height <= 0 ||
        size_t(width) * size_t(height) * 4 > mMaxBytes)
        return nullptr;
    const Key key{source.get(), x, y, w, h, width, height};
    if (auto found = mIndex.find(key); found != mIndex.end())
    {
        List::iterator it = found->second;
        List& list = it->kept ? mKept : mFresh;
        if (it->source.lock() == source)
        {
            // Used again in a later frame: it is worth keeping.
            if (!it->kept && it->lastUsed < mFrame)
            {
                it->kept = true;
                // Splicing relinks the node without moving it, so the iterator stored in mIndex
                // stays valid.
                mKept.splice(mKept.begin(), mFresh, it);
            }
            else
                list.splice(list.begin(), list, it);
            it->lastUsed = mFrame;
            if (opaque)
                *opaque = it->opaque;
            if (white)
                *white = it->white;
            return it->copy;
        }
        Drop(list, it); // another texture now lives at the old address
    }
    SDL_Texture* copy = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy)
        return nullptr;
    // The target and the source's blend and mods are saved because they belong to the drawing in
    // progress; they are put back after the copy.
    SDL_Texture* previousTarget = SDL_GetRenderTarget(mRenderer);
    SDL_Texture* src = source->Handle();
    SDL_BlendMode srcBlend;
    Uint8 r, g, b, a;
    SDL_GetTextureBlendMode(src, &srcBlend);
    SDL_GetTextureColorMod(src, &r, &g, &b);
    SDL_GetTextureAlphaMod(src, &a);
    SDL_SetRenderTarget(mRenderer, copy);
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 0);
    SDL_RenderClear(mRenderer);
    // No blending and neutral mods carry the raw texels over, alpha included, so one copy serves
    // draws with different tints.
    SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(src, 255, 255, 255);
    SDL_SetTextureAlphaMod(src, 255);
    SDL_Rect srcRect{x, y, w, h};
    SDL_RenderCopy(mRenderer, src, &srcRect, nullptr);
    SDL_SetRenderTarget(mRenderer, previousTarget);
    SDL_SetTextureBlendMode(src, srcBlend);
    SDL_SetTextureColorMod(src, r, g, b);
    SDL_SetTextureAlphaMod(src, a);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    Entry e;
    e.key = key;
    e.source = source;
    e.copy = copy;
    e.lastUsed = mFrame;
    e.bytes = size_t(width) * height * 4;
    // The linear scale reads only texels of the region, and opaque texels
    // blend to opaque ones, so the source's word is the copy's.
    e.opaque = source->IsOpaque(x, y, w, h);
    e.white = e.opaque && source->IsOpaqueWhite(x, y, w, h);
    mBytes += e.bytes;
    mFresh.push_front(std::move(e));
    mIndex.emplace(key, mFresh.begin());
    created = true;
    if (opaque)
        *opaque = mFresh.front().opaque;
    if (white)
        *white = mFresh.front().white;
    return copy;
}

void ScaledCopyCache::NextFrame(uint64_t keepFrames)
{
    // A fresh copy last used in frame 5 survives the step to 6 and is dropped at the step to 7, so
    // it has one whole frame to prove itself. Checking only the tail is enough because it is the
    // least recently used.
    ++mFrame;
    // Fresh copies not used since the frame before last were passing sizes.
    while (!mFresh.empty() && mFresh.back().lastUsed + 1 < mFrame)
        Drop(mFresh, std::prev(mFresh.end()));
    // With keepFrames 60, a copy last used in frame 100 lasts through 160. Over budget, kept
    // copies go first, and fresh ones only once mKept is empty.
    while (!mKept.empty() && (mFrame - mKept.back().lastUsed > keepFrames || mBytes > mMaxBytes))
        Drop(mKept, std::prev(mKept.end()));
    while (!mFresh.empty() && mBytes > mMaxBytes)
        Drop(mFresh, std::prev(mFresh.end()));
}

} // namespace engine
