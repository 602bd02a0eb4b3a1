#pragma once

// RenderDevice: the SDL window (or a headless surface) and its renderer.
// Everything is drawn at a fixed logical resolution; in a window the frame is
// rendered into a target texture of that size and scaled to the window at
// present, so read-back and screenshots always have the logical size.
// Headless runs use SDL's software renderer on a plain surface, whose output
// is byte-identical under every video driver.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine
{

class DrawList;
class ScaledCopyCache;

// Portrait window shapes; the logical width is always 768.
enum class AspectPreset
{
    Portrait9x16,   // 768 x 1366 (default)
    Portrait9x19_5, // 768 x 1664
    Portrait3x4,    // 768 x 1024
    Portrait3x5,    // 768 x 1280
};

struct LogicalSize
{
    int width = 768;
    int height = 1366;
    bool operator==(const LogicalSize&) const = default;
};

LogicalSize LogicalSizeFor(AspectPreset preset);
// "9:16", "9:19.5", "3:4", "3:5"; anything else is none.
std::optional<AspectPreset> ParseAspectPreset(std::string_view text);

// The largest window of the logical aspect that fits in the usable display
// area (never larger than the logical size itself).
LogicalSize FitWindowToDisplay(LogicalSize logical, int displayWidth, int displayHeight);

struct RenderDeviceOptions
{
    bool headless = false;
    LogicalSize size{};
    std::string title = "Brekka";
    bool vsync = true;
};

class RenderDevice
{
public:
    RenderDevice();
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Initialises SDL video and creates the window/renderer. Returns false
    // (and logs) on failure; headless mode never needs a display.
    bool Open(const RenderDeviceOptions& options);
    void Close();

    bool IsOpen() const { return mRenderer != nullptr; }
    bool IsHeadless() const { return mHeadless; }
    SDL_Renderer* Renderer() const { return mRenderer; }
    SDL_Window* Window() const { return mWindow; }
    int Width() const { return mSize.width; }
    int Height() const { return mSize.height; }
    LogicalSize Size() const { return mSize; }
    // Dies with the renderer; textures check it before destroying themselves.
    Watch RendererWatch() const { return mRendererLife ? mRendererLife->GetWatch() : Watch{}; }

    // Starts a frame: binds the logical target and clears it.
    void BeginFrame(const Color& clear);
    void Clear(const Color& clear);
    // Shows the frame (windowed: scales the logical target into the window).
    void EndFrame();
    // Draws a list on this device (with the software renderer's copy cache).
    void Submit(const DrawList& list);
    uint64_t FrameCount() const { return mFrame; }
    // The software renderer's pre-scaled copies (null on other renderers),
    // shared by everything drawn on this device.
    ScaledCopyCache* Copies() const { return mCopies.get(); }
    // The headless frame buffer, which draws may write directly; null in a window.
    SDL_Surface* FrameSurface() const { return mHeadless ? mSurface : nullptr; }

    // The current frame as tightly packed RGBA8 rows, top row first. Call it
    // before EndFrame: the back buffer is undefined after present.
    std::vector<uint8_t> ReadPixels() const;
    bool SavePng(const std::string& path) const;

    // Draws list into a width x height picture off the frame (cleared to
    // transparent black) and reads it back as tightly packed RGBA8 rows, top
    // row first; empty when the renderer cannot. The frame in progress and
    // its target are left as they were.
    std::vector<uint8_t> RenderOffscreen(const DrawList& list, int width, int height);

    // Converts a window pixel position (mouse events) to logical pixels.
    Vec2 WindowToLogical(Vec2 windowPoint) const;

private:
    bool mHeadless = false;
    bool mOwnsVideo = false;
    LogicalSize mSize{};
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Surface* mSurface = nullptr; // headless frame buffer
    SDL_Texture* mTarget = nullptr;  // windowed logical frame
    std::unique_ptr<Lifetime> mRendererLife;
    std::unique_ptr<ScaledCopyCache> mCopies;
    uint64_t mFrame = 0;
};

// Writes RGBA8 pixels (top row first) as a PNG.
bool SaveRgbaPng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

} // namespace engine
