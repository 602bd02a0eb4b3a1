#pragma once

// What the level screen needs before it can be built headless, shared by
// the level-screen tests and the level-screen benchmarks: the component and
// scene registrations, and the headless display wired to the world renderer.
// No test framework here, so benchmarks can use it too.

#include <string>

#include "engine/physics/Physics2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Display.h"
#include "engine/ui/UIKinds.h"
#include "framework/FrameworkKinds.h"
#include "framework/LoadingScene.h"
#include "game/GameScenes.h"

// The kinds and scenes the level screen's template and loading use.
inline void RegisterLevelScreen()
{
    engine::UIKinds::RegisterAll();
    engine::RegisterRenderKinds();
    RegisterFrameworkKinds();
    RegisterLoadingScenes();
    engine::Physics2D::Install();
    RegisterLevelScene();
}

// The headless display at its default size (768 x 1366), drawing the 3D
// world under the UI. False when it cannot open.
inline bool OpenHeadlessDisplay(const std::string& screenshotDir = {})
{
    engine::DisplayOptions options;
    options.headless = true;
    options.screenshotDir = screenshotDir;
    engine::Display& display = engine::Display::Instance();
    if (!display.Open(options))
        return false;
    auto& rs = engine::RenderSystem::Instance();
    rs.SetTextureCache(&display.Textures());
    rs.SetAtlasCache(&display.Atlases());
    display.SetWorldRenderer([](engine::RenderDevice& d) { engine::RenderSystem::Instance().Render(d); });
    return true;
}

inline void CloseHeadlessDisplay()
{
    engine::Display::Instance().SetWorldRenderer({});
    engine::Display::Instance().Close();
}
