#include "engine/render/ScaledCopyCache.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace engine
{

ScaledCopyCache::ScaledCopyCache(SDL_Renderer* renderer, size_t maxBytes) : mRenderer(renderer), mMaxBytes(maxBytes)
{
}

ScaledCopyCache::~ScaledCopyCache()
{
    for (auto& [key, e] : mEntries)
        if (e.copy)
            SDL_DestroyTexture(e.copy);
}

void ScaledCopyCache::Drop(std::map<Key, Entry>::iterator it)
{
    if (it->second.copy)
        SDL_DestroyTexture(it->second.copy);
    mBytes -= it->second.bytes;
    mEntries.erase(it);
}

SDL_Texture* ScaledCopyCache::Get(const TexturePtr& source, int x, int y, int w, int h, int width, int height,
                                  bool& created, bool* opaque)
{
    created = false;
    if (opaque)
        *opaque = false;
    // A copy larger than the whole budget would only push everything else out.
    if (!source || !source->Handle() || w <= 0 || h <= 0 || width <= 0 || height <= 0 ||
        size_t(width) * size_t(height) * 4 > mMaxBytes)
        return nullptr;
    Key key{source.get(), x, y, w, h, width, height};
    auto it = mEntries.find(key);
    if (it != mEntries.end())
    {
        if (it->second.source.lock() == source)
        {
            it->second.lastUsed = mFrame;
            if (opaque)
                *opaque = it->second.opaque;
            return it->second.copy;
        }
        Drop(it); // another texture now lives at the old address
    }
    SDL_Texture* copy = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy)
        return nullptr;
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
    SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(src, 255, 255, 255);
    SDL_SetTextureAlphaMod(src, 255);
    SDL_Rect srcRect{x, y, w, h};
    SDL_RenderCopy(mRenderer, src, &srcRect, nullptr);
    // Read back once, so that callers may blit an opaque copy without blending.
    bool allOpaque = false;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    if (SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0)
        allOpaque = std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
    SDL_SetRenderTarget(mRenderer, previousTarget);
    SDL_SetTextureBlendMode(src, srcBlend);
    SDL_SetTextureColorMod(src, r, g, b);
    SDL_SetTextureAlphaMod(src, a);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    Entry e;
    e.source = source;
    e.copy = copy;
    e.lastUsed = mFrame;
    e.bytes = size_t(width) * height * 4;
    e.opaque = allOpaque;
    mBytes += e.bytes;
    mEntries.emplace(key, std::move(e));
    created = true;
    if (opaque)
        *opaque = allOpaque;
    return copy;
}

void ScaledCopyCache::NextFrame(uint64_t keepFrames)
{
    ++mFrame;
    for (auto it = mEntries.begin(); it != mEntries.end();)
    {
        auto next = std::next(it);
        if (it->second.source.expired() || mFrame - it->second.lastUsed > keepFrames)
            Drop(it);
        it = next;
    }
    if (mBytes <= mMaxBytes)
        return;
    std::vector<std::pair<uint64_t, Key>> byAge;
    for (const auto& [key, e] : mEntries)
        byAge.emplace_back(e.lastUsed, key);
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [age, key] : byAge)
    {
        if (mBytes <= mMaxBytes)
            break;
        Drop(mEntries.find(key));
    }
}

} // namespace engine
