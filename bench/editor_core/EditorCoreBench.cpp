// The editor's heaviest map paths: filling a whole map of the largest size
// the editor takes (one block per cell, as a picture import or a painted
// map does), and writing a full map's level record (every save and play).

#include <benchmark/benchmark.h>

#include "editor/EditorFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UIKinds.h"
#include "framework/FrameworkKinds.h"
#include "game/BoardKinds.h"
#include "game/BrekkaMap.h"

using namespace engine;

namespace
{
void Setup()
{
    Engine::Instance().ResetForTests();
    UIKinds::RegisterAll();
    RegisterRenderKinds();
    RegisterFrameworkKinds();
    RegisterBoardKinds();
}

BrekkaMap* FullMap(int side)
{
    BrekkaMap* map = BrekkaMap::Create(nullptr, side, side, 0, 0, 0, nullptr);
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            map->Replace(x, y, (x + y) % 17, Color{float(x) / side, float(y) / side, 0.5f, 1}, true);
    return map;
}
} // namespace

static void BM_FillMap(benchmark::State& state)
{
    Setup();
    const int side = int(state.range(0));
    for (auto _ : state)
    {
        BrekkaMap* map = FullMap(side);
        benchmark::DoNotOptimize(map);
        state.PauseTiming();
        DestroyImmediate(map->GetGameObject());
        Engine::Instance().Tick(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    Engine::Instance().ResetForTests();
}
BENCHMARK(BM_FillMap)->Arg(18)->Arg(128)->Unit(benchmark::kMillisecond);

static void BM_RecordOfFullMap(benchmark::State& state)
{
    Setup();
    const int side = int(state.range(0));
    BrekkaMap* map = FullMap(side);
    for (auto _ : state)
    {
        nlohmann::ordered_json jd = EditorFiles::RecordOf(*map);
        benchmark::DoNotOptimize(jd.dump().size());
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    Engine::Instance().ResetForTests();
}
BENCHMARK(BM_RecordOfFullMap)->Arg(18)->Arg(128)->Unit(benchmark::kMillisecond);
