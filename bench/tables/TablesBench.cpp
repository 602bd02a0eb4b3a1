// Loading every packaged configuration table: reading the twelve texts from
// disk and parsing each table, as a run does over its first screens.

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "framework/BallTemplate.h"
#include "framework/ConfigManager.h"
#include "framework/DeskTemplate.h"
#include "framework/GiftTemplate.h"
#include "framework/GlobalTemplate.h"
#include "framework/LevelInfoTemplate.h"
#include "framework/LevelTemplate.h"
#include "framework/MessageTemplate.h"
#include "framework/SkinStoreTemplate.h"
#include "framework/SoundTemplate.h"
#include "framework/SpinTemplate.h"
#include "framework/StringTemplate.h"

namespace
{

// Calls Dic() on each table, which is what gets it loaded after a reset, and adds up the sizes so
// that the work has a result.
size_t ParseEveryTable()
{
    return BallTemplate::Dic().Size() + DeskTemplate::Dic().Size() + GiftTemplate::Dic().Size() +
           GlobalTemplate::Dic().Size() + LevelInfoTemplate::Dic().Size() + LevelTemplate::Dic().Size() +
           MessageTemplate::Dic().Size() + SkinStoreTemplate::Dic().Size() + SoundTemplate::Dic().Size() +
           SpinTemplate::Dic().Size() + StringTemplate::Dic().Size();
}

// Argument 0 loads with English as the system language, 1 with Chinese. Each iteration resets
// first, so the tables are parsed again rather than found in memory, and the cost of the reset is
// part of the figure.
void BM_LoadAllTables(benchmark::State& state)
{
    ConfigManager::SetSystemLanguage(state.range(0) ? "chinese" : "english");
    size_t rows = 0;
    for (auto _ : state)
    {
        ConfigManager::Reset();
        rows = ParseEveryTable();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LoadAllTables)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reset happens once, before the loop, so at most the first lookup pays for loading; the rest
// measure finding one key in a loaded table.
void BM_StringLookup(benchmark::State& state)
{
    ConfigManager::SetSystemLanguage("english");
    ConfigManager::Reset();
    for (auto _ : state)
        benchmark::DoNotOptimize(StringTemplate::Tem("@1004"));
}
BENCHMARK(BM_StringLookup);

} // namespace
