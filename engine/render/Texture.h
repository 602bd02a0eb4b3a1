#pragma once

// Textures on the renderer: loaded from packaged PNG/SVG files, created from
// RGBA pixels (streaming textures for video frames), and a cache by path that
// can drop entries nobody else holds.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Lifetime.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine
{

class RenderDevice;

// Which texels of a texture are fully opaque, one bit each, so that an opaque
// region can be copied without blending (its pixels are the same either way).
class OpacityMap
{
public:
    OpacityMap(int width, int height);
    // One row of ARGB8888 pixels.
    void SetRow(int y, const uint32_t* argb);
    bool AllOpaque(int x, int y, int w, int h) const;

private:
    int mWidth, mHeight, mWords;
    std::vector<uint64_t> mBits;
};

class Texture
{
public:
    Texture(SDL_Texture* handle, int width, int height, bool streaming, Watch rendererAlive);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    SDL_Texture* Handle() const { return mHandle; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    bool IsStreaming() const { return mStreaming; }

    // Replaces the pixels of a streaming texture (RGBA8 rows, `pitch` bytes apart).
    bool Update(const uint8_t* rgba, int pitch);

    // Whether every texel of the region is opaque; false when not known.
    bool IsOpaque(int x, int y, int w, int h) const
    {
        return mOpacity && !mStreaming && mOpacity->AllOpaque(x, y, w, h);
    }
    void SetOpacity(std::shared_ptr<const OpacityMap> opacity) { mOpacity = std::move(opacity); }

    // Whether every texel of the region is opaque white (readable textures only).
    bool IsOpaqueWhite(int x, int y, int w, int h) const;

    // The texels (ARGB8888 rows, pitch in pixels) of a picture texture on the
    // software renderer, which keeps them in memory; false elsewhere.
    bool ReadTexels(const uint32_t*& texels, int& pitchPixels) const;
    void SetReadable(bool readable) { mReadable = readable; }

private:
    std::shared_ptr<const OpacityMap> mOpacity;
    bool mReadable = false;
    SDL_Texture* mHandle;
    int mWidth, mHeight;
    bool mStreaming;
    Watch mRendererAlive;
};

using TexturePtr = std::shared_ptr<Texture>;

// Checks a packaged resource path: relative, no "..", no empty segments, no
// backslashes or control characters. Returns the joined path under root.
std::optional<std::string> ResolveDataPath(std::string_view root, std::string_view resourcePath);
// The packaged data root: $BREKKA_DATA_ROOT, else the build's default.
std::string DefaultDataRoot();

// Decodes an image file into an RGBA32 surface; SVG is rasterised at
// width x height when both are positive (else at its own size). The caller frees it.
SDL_Surface* LoadImageSurface(const std::string& filePath, int width = 0, int height = 0);
// The same from the file's bytes; filePath only tells the kind of image.
SDL_Surface* DecodeImageSurface(const std::string& filePath, const void* bytes, size_t size, int width = 0,
                                int height = 0);

TexturePtr CreateTextureFromSurface(const RenderDevice& device, SDL_Surface* surface);
// An empty ARGB8888 picture texture as CreateTextureFromSurface makes them:
// on the software renderer one whose texels can be read (ReadTexels).
SDL_Texture* CreatePictureTexture(const RenderDevice& device, int width, int height, bool& readable);
// RGBA8 pixels, tightly packed unless pitch is given; streaming textures can be Update()d.
TexturePtr CreateTextureFromPixels(const RenderDevice& device, const uint8_t* rgba, int width, int height,
                                   int pitch = 0, bool streaming = false);
TexturePtr CreateStreamingTexture(const RenderDevice& device, int width, int height);

class TextureCache
{
public:
    TextureCache(const RenderDevice& device, std::string dataRoot);

    // A texture by packaged path with its extension ("Entities/Textures/Ball_01.png",
    // "UI/home/play.svg"). Without an extension ".png" then ".svg" are tried.
    // SVGs are rasterised at width x height (0 = natural size); each size is a
    // separate entry. A failed load is logged once and cached as a miss.
    TexturePtr Get(std::string_view path, int width = 0, int height = 0);

    // Drops every entry that only the cache still holds (and all cached misses).
    size_t ReleaseUnused();
    size_t Size() const { return mEntries.size(); }
    const std::string& DataRoot() const { return mDataRoot; }

private:
    const RenderDevice& mDevice;
    std::string mDataRoot;
    std::unordered_map<std::string, TexturePtr> mEntries;
};

} // namespace engine
