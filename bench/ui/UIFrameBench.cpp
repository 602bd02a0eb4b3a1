// One frame of the UI demo screen (background, ribbon, buttons, a masked list
// of cells with labels) drawn at 768 x 1366: on the headless software target,
// and on a window's renderer when a display is present.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Display.h"
#include "engine/ui/UIKinds.h"
#include "framework/FrameworkKinds.h"
#include "tests/support/UIDemoScreen.h"

using namespace engine;

namespace
{
void RunFrames(benchmark::State& state, bool headless)
{
    Engine::Instance().ResetForTests();
    UIKinds::RegisterAll();
    RegisterFrameworkKinds();
    DisplayOptions options;
    options.headless = headless;
    if (!Display::Instance().Open(options))
    {
        state.SkipWithError("no display");
        return;
    }
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<Canvas>();
    uidemo::Demo demo;
    uidemo::BuildDemo(demo, canvas->GetTransform());
    Display::Instance().RenderFrame(); // warm the atlas, text and scaled-copy caches
    for (auto _ : state)
        Display::Instance().RenderFrame();
    Display::Instance().Close();
    Engine::Instance().ResetForTests();
}

void BM_UIFrameSoftware(benchmark::State& state)
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    RunFrames(state, true);
}
BENCHMARK(BM_UIFrameSoftware)->Unit(benchmark::kMillisecond);

void BM_UIFrameWindow(benchmark::State& state)
{
    if (!std::getenv("DISPLAY"))
    {
        state.SkipWithError("no DISPLAY: run under xvfb-run for the window figure");
        return;
    }
    ::unsetenv("SDL_VIDEODRIVER");
    RunFrames(state, false);
}
BENCHMARK(BM_UIFrameWindow)->Unit(benchmark::kMillisecond);
} // namespace
