// Every packaged level can be won with its own balls by the solver, playing
// the real level screen. One test per level, so ctest runs them side by side.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Text.h"
#include "tools/level-solver/LevelSolver.h"

using namespace LevelSolver;

namespace
{

std::filesystem::path DataRoot()
{
    const char* env = std::getenv("BREKKA_DATA_ROOT");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(BREKKA_DEFAULT_DATA_ROOT);
}

// The level table's rows: one per level number.
int LevelCount()
{
    std::ifstream in(DataRoot() / "Tables" / "LevelTemplate.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    int n = 0;
    for (const std::string& row : engine::Split(text, "%-%"))
        n += !engine::Trim(row).empty();
    return n;
}

SearchOptions DataTestSearch()
{
    SearchOptions o;
    // ctest runs many levels at once; each keeps a few simulations going.
    o.workers = 3;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers make every simulation several times slower.
    o.breadth = 0.6f;
    o.beamWidth = 2;
#endif
    if (const char* b = std::getenv("BREKKA_SOLVER_BREADTH"))
        if (const auto f = engine::ParseFloat(b); f && *f > 0)
            o.breadth = *f;
    return o;
}

class PackagedLevel : public ::testing::TestWithParam<int>
{
};

TEST_P(PackagedLevel, CanBeWonWithItsBalls)
{
    const int level = GetParam();
    const LevelReport r = SolveLevel(level, "", DataTestSearch());
    ASSERT_TRUE(r.loaded) << "level " << level << " could not be played: " << r.error;
    EXPECT_TRUE(r.won) << "level " << level << " cannot be won with its " << r.ballsAvailable
                       << " balls: " << FormatReport(r);
    // A simulation that died is a crash in the game's own code.
    EXPECT_EQ(r.failedSimulations, 0) << "level " << level << ": " << FormatReport(r);
}

INSTANTIATE_TEST_SUITE_P(Levels, PackagedLevel, ::testing::Range(1, LevelCount() + 1),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "Level" + std::to_string(info.param); });

TEST(PackagedLevels, TheLevelTableIsRead)
{
    EXPECT_GE(LevelCount(), 1);
}

} // namespace
