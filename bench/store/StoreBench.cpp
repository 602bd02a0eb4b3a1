/*
 * Times the preference store in two ways: batches of 10,000 mixed writes to a file, and repeated
 * reads of one integer held in memory. The write run works in a temporary folder of its own, which
 * it removes at the end. Set-up and clean-up stay outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Text.h"
#include "engine/store/Preferences.h"

using namespace engine;
namespace fs = std::filesystem;

namespace
{
// Write-through writes to a real file in WAL mode, as the game makes them.
// Each iteration is 10,000 writes spread over 100 keys of the three types.
void BM_PreferenceWrites(benchmark::State& state)
{
    std::string templ = (fs::temp_directory_path() / "brekka-bench-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so templ names the real folder from here on.
    if (!mkdtemp(templ.data()))
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    Preferences prefs;
    if (!prefs.Open((fs::path(templ) / Preferences::kDefaultFileName).string()))
    {
        state.SkipWithError("cannot open the store");
        return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i)
        keys.push_back(Format("BallAdsTimes{0}", i));
    const int writes = 10000;
    for (auto _ : state)
    {
        for (int i = 0; i < writes; ++i)
        {
            // 100 and 3 share no factor, so a key changes type from write to write: key 0 gets an
            // int at i = 0, a float at i = 100 and a string at i = 200.
            const std::string& key = keys[static_cast<size_t>(i % 100)];
            switch (i % 3)
            {
            case 0:
                prefs.SetInt(key, i);
                break;
            case 1:
                prefs.SetFloat(key, static_cast<float>(i) * 0.5f);
                break;
            default:
                prefs.SetString(key, "638400000000000000");
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * writes);
    // Rate and invert together give time divided by writes: 2 s for 100,000 writes comes out as 20
    // microseconds.
    state.counters["us_per_write"] =
        benchmark::Counter(static_cast<double>(state.iterations() * writes),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Closed first, so the store is done with its files before the folder goes.
    prefs.Close();
    std::error_code ec;
    fs::remove_all(templ, ec);
}
BENCHMARK(BM_PreferenceWrites)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreferenceReads(benchmark::State& state)
{
    Preferences prefs; // in memory: the read path without the file
    prefs.SetInt("DiamondCount", 120);
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.GetInt("DiamondCount"));
}
BENCHMARK(BM_PreferenceReads);
} // namespace
