#pragma once

// Display: the screen side of a run. It opens the render device (a portrait
// window, or the headless software target), the fonts, text, texture and
// atlas caches, and installs the loop's input and render stages: each frame
// draws the world (through the registered world renderer), then the UI
// canvases, takes the screenshots the input script asked for, and presents.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace engine
{

class FontLibrary;
class TextRenderer;
class TextureCache;
class AtlasCache;

struct DisplayOptions
{
    bool headless = false;
    AspectPreset aspect = AspectPreset::Portrait9x16;
    std::string title = "Brekka";
    // Where scripted screenshots go ("" = the working folder).
    std::string screenshotDir;
    Color clearColor = Color::FromHex(0x3A86E8);
};

class Display
{
public:
    static Display& Instance();

    // Opens everything and installs the loop stages. False (logged) when the
    // device cannot open.
    bool Open(const DisplayOptions& options);
    void Close();
    bool IsOpen() const { return mDevice != nullptr; }

    RenderDevice& Device() { return *mDevice; }
    TextRenderer& Text() { return *mText; }
    TextureCache& Textures() { return *mTextures; }
    AtlasCache& Atlases() { return *mAtlases; }
    Vec2 ScreenSize() const;

    // Draws the 3D world before the UI (cameras, meshes, sprites, particles).
    void SetWorldRenderer(std::function<void(RenderDevice&)> renderer) { mWorldRenderer = std::move(renderer); }
    // The render stage: world, UI, pending screenshots, present.
    void RenderFrame();
    // Saves the frame being drawn as <screenshotDir>/<name>.png at the next render.
    void RequestScreenshot(const std::string& name);

private:
    Display() = default;
    void TakeScreenshots();

    DisplayOptions mOptions;
    std::unique_ptr<RenderDevice> mDevice;
    std::unique_ptr<FontLibrary> mFonts;
    std::unique_ptr<TextRenderer> mText;
    std::unique_ptr<TextureCache> mTextures;
    std::unique_ptr<AtlasCache> mAtlases;
    std::function<void(RenderDevice&)> mWorldRenderer;
    std::vector<std::string> mScreenshots;
};

} // namespace engine
