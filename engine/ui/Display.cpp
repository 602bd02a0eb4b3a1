/*
 * Owns the render device with its font, text, texture and atlas caches, and drives one frame from
 * clear to present. Open builds the device first, then the caches that refer to it, then hands raw
 * pointers and callbacks to the UI, input and render systems and hooks into the engine loop. Close
 * withdraws those pointers before it frees what they point to. RenderFrame draws the world, then
 * the UI, then saves queued screenshots.
 */
#include "engine/ui/Display.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/UIKinds.h"
#include "engine/ui/UIRenderer.h"

namespace engine
{

Display& Display::Instance()
{
    static Display display;
    return display;
}

Vec2 Display::ScreenSize() const
{
    // Without a device, the size held by Canvas stands in.
    if (!mDevice)
        return Canvas::ScreenSize();
    return {static_cast<float>(mDevice->Width()), static_cast<float>(mDevice->Height())};
}

bool Display::Open(const DisplayOptions& options)
{
    // Opening again first tears down the previous device and caches.
    Close();
    mOptions = options;
    // Held in a local until it has opened, so a failure leaves mDevice null and IsOpen false.
    auto device = std::make_unique<RenderDevice>();
    RenderDeviceOptions ro;
    ro.headless = options.headless;
    ro.size = LogicalSizeFor(options.aspect);
    ro.title = options.title;
    if (!device->Open(ro))
    {
        Log::Error("Display: the render device did not open");
        return false;
    }
    mDevice = std::move(device);
    std::string root = Resources::DataRoot().string();
    mFonts = std::make_unique<FontLibrary>();
    mText = std::make_unique<TextRenderer>(*mDevice, *mFonts);
    mTextures = std::make_unique<TextureCache>(*mDevice, root);
    mAtlases = std::make_unique<AtlasCache>(*mDevice, root);

    Canvas::SetScreenSize(ScreenSize());
    UIRenderer::SetTextRenderer(mText.get());
    // The callbacks capture this and test the member on each call, so they still give an answer
    // once the caches or device are gone: no sprite here, the unchanged point below.
    UIKinds::SetSpriteResolver([this](std::string_view atlas, std::string_view name) -> const Sprite* {
        return mAtlases ? mAtlases->GetSprite(atlas, name) : nullptr;
    });
    InputSystem::Instance().SetWindowToLogical([this](Vec2 p) { return mDevice ? mDevice->WindowToLogical(p) : p; });

    // The world is drawn by the scene's cameras.
    RenderSystem::Instance().SetTextureCache(mTextures.get());
    RenderSystem::Instance().SetAtlasCache(mAtlases.get());
    // A renderer set before Open is kept. Close does not clear it either, so it carries over to
    // the next Open.
    if (!mWorldRenderer)
        mWorldRenderer = [](RenderDevice& device) { RenderSystem::Instance().Render(device); };

    Engine& engine = Engine::Instance();
    engine.AddHook(LoopStage::Input, "input", [] { InputSystem::Instance().Update(); });
    engine.AddHook(LoopStage::Render, "display", [this] { RenderFrame(); });
    Log::Info("Display: {0}x{1} {2}", mDevice->Width(), mDevice->Height(), options.headless ? "headless" : "window");
    return true;
}

// Must also work with nothing open, because Open calls it first. The outside pointers are cleared
// before the caches go, and the caches go before the device they were built on.
void Display::Close()
{
    Engine::Instance().RemoveHook(LoopStage::Render, "display");
    UIRenderer::SetTextRenderer(nullptr);
    UIKinds::SetSpriteResolver(nullptr);
    InputSystem::Instance().SetWindowToLogical(nullptr);
    RenderSystem::Instance().SetTextureCache(nullptr);
    RenderSystem::Instance().SetAtlasCache(nullptr);
    mAtlases.reset();
    mTextures.reset();
    mText.reset();
    mFonts.reset();
    if (mDevice)
        mDevice->Close();
    mDevice.reset();
}

void Display::RequestScreenshot(const std::string& name) { mScreenshots.push_back(name); }

void Display::RenderFrame()
{
    if (!mDevice)
        return;
    // Requests from the input script join those made through RequestScreenshot and are saved in
    // this same frame.
    for (std::string& name : InputSystem::Instance().TakeScreenshotRequests())
        mScreenshots.push_back(std::move(name));
    mDevice->BeginFrame(mOptions.clearColor);
    if (mWorldRenderer)
        mWorldRenderer(*mDevice);
    // The device's pre-scaled copies, where scaled blits are done pixel by pixel.
    UIRenderer::Draw(mDevice->Renderer(), mDevice->Copies(), mDevice->FrameSurface());
    // Has to come after the UI is drawn and before EndFrame, so the picture holds the complete
    // frame.
    TakeScreenshots();
    mDevice->EndFrame();
}

void Display::TakeScreenshots()
{
    if (mScreenshots.empty())
        return;
    std::filesystem::path dir = mOptions.screenshotDir.empty() ? std::filesystem::path(".")
                                                               : std::filesystem::path(mOptions.screenshotDir);
    // The error_code overload reports failure without throwing. Success is judged per file by
    // SavePng below.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const std::string& name : mScreenshots)
    {
        std::filesystem::path file = dir / (name + ".png");
        if (mDevice->SavePng(file.string()))
            Log::Info("Screenshot {0}", file.string());
        else
            Log::Error("Screenshot {0} could not be written", file.string());
    }
    // Failed names are dropped too, so a bad path is logged once and not retried each frame.
    mScreenshots.clear();
}

} // namespace engine
