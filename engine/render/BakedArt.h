#pragma once

// Pictures rasterised ahead of time. Rasterising the atlases' SVGs is most of
// a start, so the build does it once (tools/bake-art) and writes each atlas's
// sheet to a file named by a hash of everything that decides its pixels: the
// source files' bytes, the sprites' sizes and order, and the rasteriser's
// version. A load hashes its sources and takes the file of that name, so a
// changed or new picture is never shown stale: without a matching file it is
// rasterised as before. The SVGs stay the source of the art.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

struct SDL_Surface;

namespace engine
{

class RenderDevice;

// 64-bit FNV-1a: a name for content, not a defence against forgery.
class ContentHash
{
public:
    void Add(const void* data, size_t size);
    void AddU64(uint64_t value);
    // Length first, so that ("ab", "c") and ("a", "bc") differ.
    void AddString(std::string_view text);
    uint64_t Value() const { return mValue; }

private:
    uint64_t mValue = 0xcbf29ce484222325ull;
};

// Starts the hash of baked pixels with the format and the rasteriser's version.
ContentHash BakedArtHash();

// $BREKKA_BAKED_ROOT, else the build's folder of baked pictures.
std::string DefaultBakedRoot();
// <root>/<hash as 16 hex digits>.art
std::string BakedFilePath(std::string_view root, uint64_t hash);

// Writes an ARGB8888 sheet and its sprite rectangles (atomically: a reader
// never sees half a file). False (logged) when it cannot be written.
bool WriteBakedSheet(const std::string& path, uint64_t hash, SDL_Surface* sheet, std::span<const PixelRect> rects);

// The texture of a baked sheet with the given hash and rectangle count, and its
// rectangles; null (and rects empty) when there is no such file or it is
// damaged. The pixels go straight from the file into the texture.
TexturePtr LoadBakedSheet(const RenderDevice& device, const std::string& path, uint64_t hash, size_t rectCount,
                          std::vector<PixelRect>& rects);

} // namespace engine
