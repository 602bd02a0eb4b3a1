#pragma once

// Pre-scaled copies of texture regions for the software renderer. Its
// scaled, blended blit works pixel by pixel and dominates a UI frame; a
// region scaled once (without blending) and then blitted at 1:1 is several
// times faster and shows the same picture.
//
// A copy used in one frame only (a size in the middle of an animation) is
// dropped after the next frame; one used again in a later frame is kept until
// it has gone unused for a while or the byte budget needs its room, oldest
// first. Entries sit in use order, so a frame's upkeep touches only the
// copies it drops; a copy whose source is gone is never handed out and ages
// out like any other.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine
{

class ScaledCopyCache
{
public:
    explicit ScaledCopyCache(SDL_Renderer* renderer, size_t maxBytes = size_t(32) << 20);
    ~ScaledCopyCache();
    ScaledCopyCache(const ScaledCopyCache&) = delete;
    ScaledCopyCache& operator=(const ScaledCopyCache&) = delete;

    // The region (x, y, w, h in texels) of source scaled to width x height;
    // null when it cannot be made. Changes the render target for a moment
    // when a copy is made, so callers re-apply their clip afterwards.
    // opaque (when given) tells whether every pixel of the copy is opaque,
    // as far as the source knows (Texture::IsOpaque); white whether every
    // pixel is opaque white (a plain colour once tinted).
    SDL_Texture* Get(const TexturePtr& source, int x, int y, int w, int h, int width, int height, bool& created,
                     bool* opaque = nullptr, bool* white = nullptr);

    // Starts a frame: drops the copies of the frame before last that were
    // used in no later frame, kept copies unused for `keepFrames` frames,
    // then the oldest while over the byte budget.
    void NextFrame(uint64_t keepFrames = 240);

    size_t Count() const { return mIndex.size(); }
    size_t Bytes() const { return mBytes; }

private:
    struct Key
    {
        const Texture* source;
        int x, y, w, h, width, height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const;
    };
    struct Entry
    {
        Key key;
        std::weak_ptr<Texture> source;
        SDL_Texture* copy = nullptr;
        uint64_t lastUsed = 0;
        size_t bytes = 0;
        bool opaque = false;
        bool white = false;
        bool kept = false; // used in more than one frame
    };
    using List = std::list<Entry>; // most recently used first
    void Drop(List& list, List::iterator it);

    SDL_Renderer* mRenderer;
    size_t mMaxBytes;
    size_t mBytes = 0;
    uint64_t mFrame = 0;
    List mFresh; // used in one frame so far
    List mKept;
    std::unordered_map<Key, List::iterator, KeyHash> mIndex;
};

} // namespace engine
