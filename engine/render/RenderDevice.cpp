/*
 * Owns the SDL renderer and the frame that draw lists are flushed into, at a fixed logical size
 * whatever the window's size. In headless mode the frame is a plain surface behind a software
 * renderer; otherwise it is a target texture that EndFrame stretches over the window. A frame runs
 * BeginFrame, Submit, EndFrame, and ReadPixels can fetch the image afterwards because the frame
 * outlives presentation. Open closes what was there first, and Close takes everything down in
 * dependency order.
 */
#include "engine/render/RenderDevice.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/ScaledCopyCache.h"

namespace engine
{

LogicalSize LogicalSizeFor(AspectPreset preset)
{
    // The width stays at 768 and the height follows the ratio: 768 * 16 / 9 is 1365.3, rounded up
    // to 1366, and 768 * 19.5 / 9 is 1664.
    switch (preset)
    {
    case AspectPreset::Portrait9x16: return {768, 1366};
    case AspectPreset::Portrait9x19_5: return {768, 1664};
    case AspectPreset::Portrait3x4: return {768, 1024};
    case AspectPreset::Portrait3x5: return {768, 1280};
    }
    // Reached for a value outside the enumerators, which is treated as 9:16.
    return {768, 1366};
}

std::optional<AspectPreset> ParseAspectPreset(std::string_view text)
{
    if (text == "9:16")
        return AspectPreset::Portrait9x16;
    if (text == "9:19.5")
        return AspectPreset::Portrait9x19_5;
    if (text == "3:4")
        return AspectPreset::Portrait3x4;
    if (text == "3:5")
        return AspectPreset::Portrait3x5;
    // The match is exact, so spaces or another spelling of the ratio give no preset.
    return std::nullopt;
}

LogicalSize FitWindowToDisplay(LogicalSize logical, int displayWidth, int displayHeight)
{
    if (displayWidth <= 0 || displayHeight <= 0 || logical.width <= 0 || logical.height <= 0)
        return logical;
    // One scale for both axes keeps the aspect ratio, and the 1.0 stops enlargement. A 768 x 1024
    // frame on a 1000 x 512 display gets scale 0.5 and a 384 x 512 window.
    double scale = std::min({1.0, double(displayWidth) / logical.width, double(displayHeight) / logical.height});
    return {std::max(1, int(std::floor(logical.width * scale))), std::max(1, int(std::floor(logical.height * scale)))};
}

RenderDevice::RenderDevice() = default;

RenderDevice::~RenderDevice() { Close(); }

bool RenderDevice::Open(const RenderDeviceOptions& options)
{
    // Lets an open device be opened again without leaking the earlier window or renderer.
    Close();
    mHeadless = options.headless;
    mSize = options.size;
    if (mSize.width <= 0 || mSize.height <= 0)
    {
        Log::Error("RenderDevice: invalid logical size {0}x{1}", mSize.width, mSize.height);
        return false;
    }

    if (mHeadless)
    {
        // Video is only needed for the event queue here; the frame lives in a
        // plain surface, so a missing display can never stop a headless run.
        if (!SDL_WasInit(SDL_INIT_VIDEO))
        {
            // SDL reads this hint while the video subsystem starts, so it has to be set before the
            // call below.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
            // mOwnsVideo records that this device started the subsystem; Close leaves it running
            // when someone else did.
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
                mOwnsVideo = true;
            else
                Log::Warning("RenderDevice: no video subsystem in headless mode: {0}", SDL_GetError());
        }
        mSurface = SDL_CreateRGBSurfaceWithFormat(0, mSize.width, mSize.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!mSurface)
        {
            Log::Error("RenderDevice: cannot create the headless surface: {0}", SDL_GetError());
            Close();
            return false;
        }
        // Draws straight into mSurface, which therefore has to live at least as long as the
        // renderer.
        mRenderer = SDL_CreateSoftwareRenderer(mSurface);
        if (!mRenderer)
        {
            Log::Error("RenderDevice: cannot create the software renderer: {0}", SDL_GetError());
            Close();
            return false;
        }
    }
    else
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO))
        {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            {
                Log::Error("RenderDevice: SDL video init failed: {0}", SDL_GetError());
                return false;
            }
            mOwnsVideo = true;
        }
        LogicalSize windowSize = mSize;
        SDL_Rect usable;
        // Leaves a 5 percent margin of the usable area. If the bounds can't be read, the window
        // keeps the logical size.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            windowSize = FitWindowToDisplay(mSize, usable.w * 95 / 100, usable.h * 95 / 100);
        mWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   windowSize.width, windowSize.height, SDL_WINDOW_SHOWN);
        if (!mWindow)
        {
            Log::Error("RenderDevice: cannot create the window: {0}", SDL_GetError());
            Close();
            return false;
        }
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (options.vsync)
            flags |= SDL_RENDERER_PRESENTVSYNC;
        mRenderer = SDL_CreateRenderer(mWindow, -1, flags);
        if (!mRenderer)
        {
            Log::Warning("RenderDevice: no accelerated renderer ({0}); using software", SDL_GetError());
            // The software fallback also asks for target textures, because the frame is drawn into
            // one here too.
            mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        }
        if (!mRenderer)
        {
            Log::Error("RenderDevice: cannot create a renderer: {0}", SDL_GetError());
            Close();
            return false;
        }
        // SDL takes the scale quality when a texture is created, so this must precede mTarget for
        // the stretch in EndFrame to be smooth.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        mTarget = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, mSize.width,
                                    mSize.height);
        if (!mTarget)
        {
            Log::Error("RenderDevice: cannot create the frame target: {0}", SDL_GetError());
            Close();
            return false;
        }
    }
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    mRendererLife = std::make_unique<Lifetime>();
    SDL_RendererInfo info;
    // Asks the renderer itself, so the cache exists in headless mode and also when a window fell
    // back to software.
    if (SDL_GetRendererInfo(mRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        mCopies = std::make_unique<ScaledCopyCache>(mRenderer);
    return true;
}

void RenderDevice::Close()
{
    // Textures made on this renderer see the watch expire and skip their own destroy.
    mRendererLife.reset();
    // The cache and the target were made on the renderer, so both go before it; the surface and
    // the window it draws to go after. Nulling each pointer makes a second Close harmless, which
    // matters as the destructor and Open's failure paths call it too.
    mCopies.reset();
    if (mTarget)
        SDL_DestroyTexture(mTarget);
    mTarget = nullptr;
    if (mRenderer)
        SDL_DestroyRenderer(mRenderer);
    mRenderer = nullptr;
    if (mSurface)
        SDL_FreeSurface(mSurface);
    mSurface = nullptr;
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
    if (mOwnsVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    mOwnsVideo = false;
}

void RenderDevice::BeginFrame(const Color& clear)
{
    if (!mRenderer)
        return;
    if (mTarget)
        SDL_SetRenderTarget(mRenderer, mTarget);
    // A clip rectangle left from earlier drawing would otherwise cut off parts of the new frame.
    SDL_RenderSetClipRect(mRenderer, nullptr);
    ++mFrame;
    if (mCopies)
        mCopies->NextFrame();
    Clear(clear);
}

void RenderDevice::Clear(const Color& clear)
{
    if (!mRenderer)
        return;
    SDL_SetRenderDrawColor(mRenderer, Color::To8(clear.r), Color::To8(clear.g), Color::To8(clear.b),
                           Color::To8(clear.a));
    SDL_RenderClear(mRenderer);
}

void RenderDevice::EndFrame()
{
    if (!mRenderer)
        return;
    if (mTarget)
    {
        // A null target selects the window. mTarget keeps its content, so it can still be read
        // after this.
        SDL_SetRenderTarget(mRenderer, nullptr);
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        SDL_RenderClear(mRenderer);
        // Null rectangles stretch the whole frame over the whole window.
        SDL_RenderCopy(mRenderer, mTarget, nullptr, nullptr);
    }
    SDL_RenderPresent(mRenderer);
}

void RenderDevice::Submit(const DrawList& list)
{
    // Direct fills only where the frame is a plain surface (headless).
    list.Flush(mRenderer, mCopies.get(), mHeadless ? mSurface : nullptr);
}

std::vector<uint8_t> RenderDevice::ReadPixels() const
{
    std::vector<uint8_t> out;
    if (!mRenderer)
        return out;
    // Four bytes per pixel with no row padding: 768 x 1024 takes 3145728 bytes.
    out.resize(size_t(mSize.width) * mSize.height * 4);
    // EndFrame leaves the window selected, so the frame has to be selected again. It stays
    // selected afterwards, although the method is const.
    if (mTarget)
        SDL_SetRenderTarget(mRenderer, mTarget);
    SDL_Rect all{0, 0, mSize.width, mSize.height};
    // ABGR8888 is R, G, B, A in memory order on little-endian machines.
    if (SDL_RenderReadPixels(mRenderer, &all, SDL_PIXELFORMAT_RGBA32, out.data(), mSize.width * 4) != 0)
    {
        Log::Error("RenderDevice: read-back failed: {0}", SDL_GetError());
        // Callers such as SavePng take an empty vector as failure.
        out.clear();
    }
    return out;
}

std::vector<uint8_t> RenderDevice::RenderOffscreen(const DrawList& list, int width, int height)
{
    std::vector<uint8_t> out;
    if (!mRenderer || width <= 0 || height <= 0)
        return out;
    SDL_Texture* target =
        SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target)
    {
        Log::Error("RenderDevice: no {0} x {1} picture to draw into: {2}", width, height, SDL_GetError());
        return out;
    }
    // Saved so that a call in the middle of a frame can put the renderer back as it was.
    SDL_Texture* previous = SDL_GetRenderTarget(mRenderer);
    SDL_Rect previousClip{};
    SDL_RenderGetClipRect(mRenderer, &previousClip);
    if (SDL_SetRenderTarget(mRenderer, target) == 0)
    {
        SDL_RenderSetClipRect(mRenderer, nullptr);
        // Clears to transparent, so pixels the list doesn't touch come back with alpha 0.
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 0);
        SDL_RenderClear(mRenderer);
        // Through the renderer only: the direct fills write the frame surface.
        list.Flush(mRenderer, mCopies.get(), nullptr);
        out.resize(size_t(width) * height * 4);
        SDL_Rect all{0, 0, width, height};
        if (SDL_RenderReadPixels(mRenderer, &all, SDL_PIXELFORMAT_RGBA32, out.data(), width * 4) != 0)
        {
            Log::Error("RenderDevice: read-back of a {0} x {1} picture failed: {2}", width, height, SDL_GetError());
            out.clear();
        }
    }
    else
        Log::Error("RenderDevice: cannot draw into a {0} x {1} picture: {2}", width, height, SDL_GetError());
    SDL_SetRenderTarget(mRenderer, previous);
    // SDL reports an empty rectangle when clipping is off, and setting that as a clip would hide
    // everything, so null is passed instead. This follows the target switch because changing
    // targets can change the clip.
    SDL_RenderSetClipRect(mRenderer, SDL_RectEmpty(&previousClip) ? nullptr : &previousClip);
    SDL_DestroyTexture(target);
    return out;
}

bool RenderDevice::SavePng(const std::string& path) const
{
    auto pixels = ReadPixels();
    if (pixels.empty())
        return false;
    return SaveRgbaPng(path, pixels, mSize.width, mSize.height);
}

Vec2 RenderDevice::WindowToLogical(Vec2 p) const
{
    // Headless there is no window, so points are taken as logical already.
    if (!mWindow)
        return p;
    int w = 0, h = 0;
    SDL_GetWindowSize(mWindow, &w, &h);
    if (w <= 0 || h <= 0)
        return p;
    // The axes scale separately: in a 384 x 512 window with a 768 x 1024 frame, (100, 50) becomes
    // (200, 100).
    return {p.x * mSize.width / float(w), p.y * mSize.height / float(h)};
}

bool SaveRgbaPng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    // A larger buffer is accepted and the excess ignored; a shorter one would be read past its
    // end.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4)
        return false;
    // The surface borrows the pixels without copying them, so rgba must stay alive until it is
    // freed, and freeing it leaves them alone. SDL wants a non-const pointer, but saving just
    // reads.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    // The error is logged before the surface is freed, while SDL's message still belongs to the
    // failed save.
    if (!ok)
        Log::Error("Cannot write PNG {0}: {1}", path, SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

} // namespace engine
