/*
 * Times TweenManager::Update over 1,000 or 10,000 live animations, first as single float tweens,
 * then as sequences on Vec3 values. Each benchmark clears the shared manager, fills it with
 * endless loops and advances it by 1/60 s per iteration. The getters and setters hold pointers
 * into a local vector, so that vector must not grow, and the manager is cleared again before the
 * vector dies.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Tween.h"
#include "engine/core/TweenManager.h"

using namespace engine;

namespace
{
// Live tweens advanced by one 60 Hz frame. Endless loops keep the count
// constant across iterations.
void BM_AdvanceFloatTweens(benchmark::State& state)
{
    auto& mgr = TweenManager::Instance();
    mgr.Clear();
    const int count = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        float* v = &values[static_cast<size_t>(i)];
        // Durations spread from 0.5 s to 0.999 s and 31 ease numbers take turns, so the loops do
        // not all end on the same frame; odd tweens yoyo, even ones restart.
        Tween::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f,
                         0.5f + 0.001f * static_cast<float>(i % 500))
            .SetLoops(-1, (i % 2) ? LoopType::Yoyo : LoopType::Restart)
            .SetEase(EaseFromNumber(1 + i % 31));
    }
    // A tiny first update lets any start-up work happen before the timing.
    mgr.Update(0.0001f, 0.0001f);
    for (auto _ : state)
        mgr.Update(1.0f / 60.0f, 1.0f / 60.0f);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * count);
    mgr.Clear();
}
BENCHMARK(BM_AdvanceFloatTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same count as group actions: endless sequences of two moves and two
// waits, each on a Vec3.
void BM_AdvanceSequences(benchmark::State& state)
{
    auto& mgr = TweenManager::Instance();
    mgr.Clear();
    const int count = static_cast<int>(state.range(0));
    std::vector<Vec3> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        Vec3* v = &values[static_cast<size_t>(i)];
        auto get = [v] { return *v; };
        auto set = [v](const Vec3& x) { *v = x; };
        Sequence s = Sequence::Create();
        // One loop lasts 0.2 + 1 + 0.3 + 1 = 2.5 s, or 150 frames; the second move goes back to
        // zero, where the values began.
        s.AppendInterval(0.2f)
            .Append(Tween::To<Vec3>(get, set, Vec3{1, 2, 0}, 1.0f))
            .AppendInterval(0.3f)
            .Append(Tween::To<Vec3>(get, set, Vec3{0, 0, 0}, 1.0f).SetEase(Ease::InOutSine));
        s.SetLoops(-1).SetId("MoveCircleAction");
    }
    mgr.Update(0.0001f, 0.0001f);
    for (auto _ : state)
        mgr.Update(1.0f / 60.0f, 1.0f / 60.0f);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * count);
    mgr.Clear();
}
BENCHMARK(BM_AdvanceSequences)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace
