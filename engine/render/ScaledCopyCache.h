#pragma once

// Pre-scaled copies of texture regions for the software renderer. Its
// scaled, blended blit works pixel by pixel and dominates a UI frame; a
// region scaled once (without blending) and then blitted at 1:1 is several
// times faster and shows the same picture. Copies unused for a while, or
// whose source texture is gone, are dropped.

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine
{

class ScaledCopyCache
{
public:
    explicit ScaledCopyCache(SDL_Renderer* renderer, size_t maxBytes = size_t(64) << 20);
    ~ScaledCopyCache();
    ScaledCopyCache(const ScaledCopyCache&) = delete;
    ScaledCopyCache& operator=(const ScaledCopyCache&) = delete;

    // The region (x, y, w, h in texels) of source scaled to width x height;
    // null when it cannot be made. Changes the render target for a moment
    // when a copy is made, so callers re-apply their clip afterwards.
    // opaque (when given) tells whether every pixel of the copy is opaque.
    SDL_Texture* Get(const TexturePtr& source, int x, int y, int w, int h, int width, int height, bool& created,
                     bool* opaque = nullptr);

    // Starts a frame: drops copies unused for `keepFrames` frames and those
    // whose source is gone, then the oldest while over the byte budget.
    void NextFrame(uint64_t keepFrames = 240);

    size_t Count() const { return mEntries.size(); }
    size_t Bytes() const { return mBytes; }

private:
    using Key = std::tuple<const Texture*, int, int, int, int, int, int>;
    struct Entry
    {
        std::weak_ptr<Texture> source;
        SDL_Texture* copy = nullptr;
        uint64_t lastUsed = 0;
        size_t bytes = 0;
        bool opaque = false;
    };
    void Drop(std::map<Key, Entry>::iterator it);

    SDL_Renderer* mRenderer;
    size_t mMaxBytes;
    size_t mBytes = 0;
    uint64_t mFrame = 0;
    std::map<Key, Entry> mEntries;
};

} // namespace engine
