/*
 * Turns image files, encoded bytes and raw pixels into SDL textures, and keeps what the CPU needs
 * to know about their texels. Pictures are decoded to an RGBA32 surface, then converted to
 * ARGB8888, uploaded and scanned for opaque texels; streaming textures skip the scan and stay
 * RGBA32 for later updates. Textures carry a watch on the renderer and leave their handle alone
 * once it is gone. TextureCache ties path checks, decoding and upload together and remembers
 * failures. Surfaces returned by the loading functions belong to the caller.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/RenderDevice.h"

#ifndef BREKKA_DEFAULT_DATA_ROOT
#define BREKKA_DEFAULT_DATA_ROOT "data"
#endif

namespace engine
{

Texture::Texture(SDL_Texture* handle, int width, int height, bool streaming, Watch rendererAlive)
    : mHandle(handle), mWidth(width), mHeight(height), mStreaming(streaming), mRendererAlive(std::move(rendererAlive))
{
}

Texture::~Texture()
{
    // The renderer frees its textures itself when it goes first.
    if (mHandle && mRendererAlive.Alive())
        SDL_DestroyTexture(mHandle);
}

// Holds one bit per texel, with rows padded to whole 64-bit words: a width of 100 takes two words
// per row. Bits start at zero, so a row that was not set counts as not opaque. The later members
// are computed from the earlier ones and depend on their declaration order.
OpacityMap::OpacityMap(int width, int height)
    : mWidth(std::max(0, width)), mHeight(std::max(0, height)), mWords((mWidth + 63) / 64),
      mBits(size_t(mWords) * size_t(mHeight), 0)
{
}

// The row must hold mWidth pixels with alpha in the top byte. Texel 70 becomes bit 6 of word 1,
// and just an alpha of 0xFF sets it.
void OpacityMap::SetRow(int y, const uint32_t* argb)
{
    if (y < 0 || y >= mHeight)
        return;
    uint64_t* row = mBits.data() + size_t(y) * mWords;
    for (int w = 0; w < mWords; ++w)
    {
        const int x0 = w * 64, n = std::min(64, mWidth - x0);
        uint64_t bits = 0;
        for (int i = 0; i < n; ++i)
            bits |= uint64_t((argb[x0 + i] >> 24) == 0xFF) << i;
        row[w] = bits;
    }
}

// Compares up to 64 texels at a time; empty rectangles and those reaching outside the map give
// false. For x = 60 and w = 10 the words are 0 and 1: the head mask covers bits 60 to 63 and the
// tail mask bits 0 to 5.
bool OpacityMap::AllOpaque(int x, int y, int w, int h) const
{
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > mWidth || y + h > mHeight)
        return false;
    const int first = x / 64, last = (x + w - 1) / 64;
    const uint64_t headMask = ~uint64_t(0) << (x % 64);
    const int end = (x + w) % 64;
    // A rectangle ending on a word boundary has end 0 and needs the full last word; the shift
    // alone would give an empty mask and skip the check.
    const uint64_t tailMask = end == 0 ? ~uint64_t(0) : (uint64_t(1) << end) - 1;
    for (int yy = y; yy < y + h; ++yy)
    {
        const uint64_t* row = mBits.data() + size_t(yy) * mWords;
        for (int k = first; k <= last; ++k)
        {
            uint64_t mask = ~uint64_t(0);
            if (k == first)
                mask &= headMask;
            // Not an else: when the rectangle lies within one word, both masks apply to it.
            if (k == last)
                mask &= tailMask;
            if ((row[k] & mask) != mask)
                return false;
        }
    }
    return true;
}

bool Texture::ReadTexels(const uint32_t*& texels, int& pitchPixels) const
{
    if (!mReadable || !mHandle || !mRendererAlive.Alive())
        return false;
    // The software renderer hands out its own pixel memory here; nothing is written.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(mHandle, nullptr, &pixels, &pitch) != 0)
        return false;
    // The caller reads the pixels after this unlock, which relies on the software renderer keeping
    // them in place while the texture lives.
    SDL_UnlockTexture(mHandle);
    texels = static_cast<const uint32_t*>(pixels);
    // SDL gives the pitch in bytes; callers index 4-byte texels.
    pitchPixels = pitch / 4;
    return true;
}

bool Texture::IsOpaqueWhite(int x, int y, int w, int h) const
{
    const uint32_t* texels = nullptr;
    int pitch = 0;
    if (!IsOpaque(x, y, w, h) || !ReadTexels(texels, pitch))
        return false;
    // Opaque white has all 32 bits set, so one comparison covers alpha and the three colours.
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (texels[size_t(yy) * pitch + xx] != 0xFFFFFFFFu)
                return false;
    return true;
}

// The caller owns the handle and has to pass readable on to the Texture, since ReadTexels refuses
// textures without that flag.
SDL_Texture* CreatePictureTexture(const RenderDevice& device, int width, int height, bool& readable)
{
    readable = false;
    if (!device.IsOpen())
        return nullptr;
    SDL_RendererInfo info;
    // If the renderer cannot be queried it is treated as not software, which gives a static
    // texture that is not readable.
    const bool software = SDL_GetRendererInfo(device.Renderer(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // A streaming texture of the software renderer is a plain surface like a
    // static one, and its pixels can be reached for drawing on the CPU.
    SDL_Texture* t = SDL_CreateTexture(device.Renderer(), SDL_PIXELFORMAT_ARGB8888,
                                       software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width,
                                       height);
    if (!t)
        return nullptr;
    readable = software;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

bool Texture::Update(const uint8_t* rgba, int pitch)
{
    // mStreaming is the flag given to the constructor, not SDL's access mode. Pictures on the
    // software renderer use streaming access but are refused here, as their texels are ARGB8888
    // and not the RGBA bytes this takes.
    if (!mHandle || !mStreaming || !rgba || !mRendererAlive.Alive())
        return false;
    return SDL_UpdateTexture(mHandle, nullptr, rgba, pitch > 0 ? pitch : mWidth * 4) == 0;
}

// Checks the path as text and joins it to the root without touching the disk. "UI/home.png" under
// "data" gives "data/UI/home.png", while "/home.png", "C:home.png" and "UI/../home.png" give none.
std::optional<std::string> ResolveDataPath(std::string_view root, std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos)
        return std::nullopt;
    // Unsigned, because as signed values the bytes of non-ASCII UTF-8 would be negative and fail
    // the control character test.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7f)
            return std::nullopt;
    for (const auto& segment : Split(path, "/"))
        if (segment.empty() || segment == "." || segment == "..")
            return std::nullopt;
    std::string out(root);
    // An empty root adds no slash, which would turn the relative path into an absolute one.
    if (!out.empty() && out.back() != '/')
        out += '/';
    out += path;
    return out;
}

std::string DefaultDataRoot()
{
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("BREKKA_DATA_ROOT"); env && *env)
        return env;
    return BREKKA_DEFAULT_DATA_ROOT;
}

namespace
{
// Takes over the surface it is given: it comes back unchanged or is freed after conversion, so
// callers must use the result alone. Null passes through, and a failed conversion also gives null.
SDL_Surface* AsRgba32(SDL_Surface* loaded)
{
    if (!loaded || loaded->format->format == SDL_PIXELFORMAT_RGBA32)
        return loaded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return converted;
}
} // namespace

// The size matters just for SVG files, and then both sides must be positive; anything else loads
// at its own size.
SDL_Surface* LoadImageSurface(const std::string& filePath, int width, int height)
{
    SDL_Surface* loaded = nullptr;
    if (EndsWith(filePath, ".svg") && width > 0 && height > 0)
    {
        SDL_RWops* rw = SDL_RWFromFile(filePath.c_str(), "rb");
        if (!rw)
            return nullptr;
        loaded = IMG_LoadSizedSVG_RW(rw, width, height);
        // The sized SVG loader leaves the stream open, so it is closed here.
        SDL_RWclose(rw);
    }
    else
    {
        loaded = IMG_Load(filePath.c_str());
    }
    return AsRgba32(loaded);
}

SDL_Surface* DecodeImageSurface(const std::string& filePath, const void* bytes, size_t size, int width, int height)
{
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    if (!rw)
        return nullptr;
    SDL_Surface* loaded = nullptr;
    if (EndsWith(filePath, ".svg") && width > 0 && height > 0)
    {
        loaded = IMG_LoadSizedSVG_RW(rw, width, height);
        SDL_RWclose(rw);
    }
    else
    {
        // As IMG_Load does for a file: its extension tells the kind.
        const size_t dot = filePath.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : filePath.substr(dot + 1);
        // The 1 hands the stream over to be closed, unlike in the SVG branch. The extension
        // matters for formats without a signature, such as TGA.
        loaded = IMG_LoadTyped_RW(rw, 1, ext.empty() ? nullptr : ext.c_str());
    }
    return AsRgba32(loaded);
}

// The source surface remains the caller's to free, on success and on failure.
TexturePtr CreateTextureFromSurface(const RenderDevice& device, SDL_Surface* surface)
{
    if (!device.IsOpen() || !surface)
        return nullptr;
    // The frame is ARGB8888; textures in the same layout blit without conversion.
    SDL_Surface* converted = nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // If the conversion failed, this is the source in its old format; the next check rejects it,
    // and the error is logged below.
    SDL_Surface* argb = converted ? converted : surface;
    bool readable = false;
    SDL_Texture* t = nullptr;
    if (argb && argb->format->format == SDL_PIXELFORMAT_ARGB8888)
    {
        t = CreatePictureTexture(device, argb->w, argb->h, readable);
        SDL_LockSurface(argb);
        if (t && SDL_UpdateTexture(t, nullptr, argb->pixels, argb->pitch) != 0)
        {
            SDL_DestroyTexture(t);
            t = nullptr;
        }
        SDL_UnlockSurface(argb);
    }
    std::shared_ptr<OpacityMap> opacity;
    if (t)
    {
        opacity = std::make_shared<OpacityMap>(argb->w, argb->h);
        SDL_LockSurface(argb);
        // Rows are stepped by the pitch in bytes, since a surface may pad them beyond width * 4.
        for (int y = 0; y < argb->h; ++y)
            opacity->SetRow(y, reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                 size_t(y) * argb->pitch));
        SDL_UnlockSurface(argb);
    }
    // Freed after the opacity scan, which still reads these pixels.
    if (converted)
        SDL_FreeSurface(converted);
    if (!t)
    {
        Log::Error("Cannot create a texture: {0}", SDL_GetError());
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(t, surface->w, surface->h, false, device.RendererWatch());
    texture->SetOpacity(std::move(opacity));
    texture->SetReadable(readable);
    return texture;
}

TexturePtr CreateStreamingTexture(const RenderDevice& device, int width, int height)
{
    if (!device.IsOpen() || width <= 0 || height <= 0)
        return nullptr;
    // RGBA32 matches the byte order Update takes, so new frames need no conversion beforehand.
    SDL_Texture* t =
        SDL_CreateTexture(device.Renderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!t)
    {
        Log::Error("Cannot create a {0}x{1} streaming texture: {2}", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::make_shared<Texture>(t, width, height, true, device.RendererWatch());
}

TexturePtr CreateTextureFromPixels(const RenderDevice& device, const uint8_t* rgba, int width, int height, int pitch,
                                   bool streaming)
{
    if (!rgba || width <= 0 || height <= 0)
        return nullptr;
    if (pitch <= 0)
        pitch = width * 4;
    if (streaming)
    {
        auto t = CreateStreamingTexture(device, width, height);
        if (t)
            t->Update(rgba, pitch);
        return t;
    }
    // The surface borrows the caller's pixels without copying them, so they must stay valid until
    // the upload below; freeing the surface leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, pitch,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return nullptr;
    auto t = CreateTextureFromSurface(device, s);
    SDL_FreeSurface(s);
    return t;
}

TextureCache::TextureCache(const RenderDevice& device, std::string dataRoot)
    : mDevice(device), mDataRoot(std::move(dataRoot))
{
}

TexturePtr TextureCache::Get(std::string_view path, int width, int height)
{
    // The size is part of the key because an SVG is rasterised per size: the same path at 32x32
    // and 64x64 makes two entries.
    std::string key = Format("{0}@{1}x{2}", path, width, height);
    if (auto it = mEntries.find(key); it != mEntries.end())
        return it->second;

    TexturePtr texture;
    auto full = ResolveDataPath(mDataRoot, path);
    if (!full)
    {
        Log::Error("Texture path refused: \"{0}\"", path);
    }
    else
    {
        std::string file = *full;
        // Without an extension a PNG is preferred and SVG is assumed otherwise. If neither exists,
        // the load fails and is logged under the path as requested.
        if (std::filesystem::path(file).extension().empty())
        {
            if (std::filesystem::exists(file + ".png"))
                file += ".png";
            else
                file += ".svg";
        }
        SDL_Surface* s = LoadImageSurface(file, width, height);
        if (!s)
            Log::Error("Cannot load texture \"{0}\": {1}", path, IMG_GetError());
        texture = CreateTextureFromSurface(mDevice, s);
        if (s)
            SDL_FreeSurface(s);
    }
    // Null is stored too, so a failing path is not read or logged again while its entry remains.
    mEntries.emplace(std::move(key), texture);
    return texture;
}

size_t TextureCache::ReleaseUnused()
{
    size_t released = 0;
    for (auto it = mEntries.begin(); it != mEntries.end();)
    {
        // A count of 1 means the cache is the last owner. Null entries are dropped and counted as
        // well, which lets a failed path be tried again.
        if (!it->second || it->second.use_count() == 1)
        {
            it = mEntries.erase(it);
            ++released;
        }
        else
            ++it;
    }
    return released;
}

} // namespace engine
