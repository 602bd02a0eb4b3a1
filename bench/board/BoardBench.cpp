// Loading and building the largest packaged level, and one physics step of
// the densest board with every block knocked loose.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaMap.h"

using namespace engine;

namespace
{

// The largest packaged level file (level 24 holds the most blocks).
constexpr const char* kLargest = "Levels/24";

void BM_LoadAndBuildLargestLevel(benchmark::State& state)
{
    Engine::Instance().ResetForTests();
    Physics2D::Install();
    // The file is read once here, outside the loop, so the timing covers parsing the text and
    // building the map but not the disk.
    const std::string text = *Resources::LoadText(kLargest);
    GameObject* root = GameObject::Create("Root");
    for (auto _ : state)
    {
        auto jd = nlohmann::ordered_json::parse(text);
        BrekkaMap* map = BrekkaMap::CreateByJson(root->GetTransform(), jd, nullptr, false, kLargest);
        benchmark::DoNotOptimize(map);
        // Teardown runs with the clock stopped: the map is destroyed at once and one frame passes,
        // so the next build starts with no earlier map under the root.
        state.PauseTiming();
        DestroyImmediate(map->GetGameObject());
        Engine::Instance().Tick(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAndBuildLargestLevel)->Unit(benchmark::kMillisecond);

void BM_PhysicsStepAllBlocksLoose(benchmark::State& state)
{
    Engine::Instance().ResetForTests();
    Physics2D::Install();
    const std::string text = *Resources::LoadText(kLargest);
    GameObject* root = GameObject::Create("Root");
    root->GetTransform()->SetLocalScale({1.2f, 1.2f, 1.2f});
    BrekkaMap* map = BrekkaMap::CreateByJson(root->GetTransform(), nlohmann::ordered_json::parse(text),
                                             nullptr, false, kLargest);
    map->BreakableBlocksScaleAction({});
    // Half a second of frames (30 x 1/60) passes untimed between the scale action and the
    // loosening of the blocks.
    for (int i = 0; i < 30; ++i)
        Engine::Instance().Tick(1.0f / 60.0f);
    for (BrekkaBlock* b : root->GetComponentsInChildren<BrekkaBlock>())
        b->BlockRigidBody->SetBodyType(RigidbodyType2D::Dynamic);
    // The board is not rebuilt between steps, so each step starts from where the last one left the
    // blocks. The average therefore mixes early and late stages of the fall and shifts with the
    // number of iterations.
    for (auto _ : state)
        Physics2D::Simulate(0.02f);
    state.counters["blocks"] = double(root->GetComponentsInChildren<BrekkaBlock>().size());
}
BENCHMARK(BM_PhysicsStepAllBlocksLoose)->Unit(benchmark::kMicrosecond);

} // namespace
