// The packaged levels: each one passes the validator, is in the writer's form,
// is what the generator makes from its descriptions, and together they use the
// whole range of the format.

#include "tools/level-gen/LevelSource.h"
#include "tools/level-validator/LevelChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

// Levels are numbered from 1 to this without gaps. Adding a description means raising it, because
// the generator test compares the count exactly, while the folder may hold more files.
constexpr int kPackagedLevels = 40;

fs::path DataRoot()
{
    const char* env = std::getenv("BREKKA_DATA_ROOT");
    // A variable that is set but empty counts as unset and falls back to the compiled-in path.
    return env && *env ? fs::path(env) : fs::path(BREKKA_DEFAULT_DATA_ROOT);
}

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps line endings as stored, which matters because texts are compared byte for
    // byte. A file that cannot be opened gives an empty string, which the reader then refuses as
    // invalid JSON.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path LevelFile(int n) { return DataRoot() / "Levels" / (std::to_string(n) + ".json"); }

const std::vector<LevelRecord>& Packaged()
{
    // Read once and shared between tests, with level n at index n - 1. A level that cannot be read
    // is stored as a default record to keep the indexes aligned; the round-trip test reports the
    // failure itself.
    static const std::vector<LevelRecord> levels = [] {
        std::vector<LevelRecord> out;
        for (int n = 1; n <= kPackagedLevels; ++n)
        {
            LevelReadResult read = LevelRecord::Read(ReadFile(LevelFile(n)), "Levels/" + std::to_string(n));
            out.push_back(read ? *read.record : LevelRecord{});
        }
        return out;
    }();
    return levels;
}

int Breakable(const LevelRecord& r)
{
    int n = 0;
    for (const LevelBlock& b : r.blocks)
        n += IsNormalBlockKind(b.type) ? 1 : 0;
    return n;
}

} // namespace

TEST(PackagedLevels, EveryLevelPassesTheValidatorAndRoundTrips)
{
    std::vector<std::string> problems;
    std::vector<fs::path> files = CollectLevelFiles({DataRoot() / "Levels"}, problems);
    EXPECT_GE(files.size(), static_cast<size_t>(kPackagedLevels));
    for (int n = 1; n <= kPackagedLevels; ++n)
    {
        // A missing or unreadable level ends the test here, since the steps after it need the text
        // and the record.
        ASSERT_TRUE(fs::is_regular_file(LevelFile(n))) << LevelFile(n);
        const std::string text = ReadFile(LevelFile(n));
        LevelReadResult read = LevelRecord::Read(text, "Levels/" + std::to_string(n));
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(read.record->ToText(), text) << "level " << n;
    }
    // Goes over every file found and not just the numbered ones, so additional levels in the
    // folder are validated too.
    for (const fs::path& file : files)
        for (std::string& line : CheckLevelFile(file))
            problems.push_back(std::move(line));
    for (const std::string& line : problems)
        ADD_FAILURE() << line;
}

TEST(PackagedLevels, FilesAreWhatTheGeneratorMakesFromTheDescriptions)
{
    // The descriptions come from the source tree, while the packaged files come from the data
    // root, which the environment can redirect.
    const fs::path source = fs::path(BREKKA_SOURCE_ROOT) / "tools" / "level-gen" / "levels.txt";
    LevelSourceResult result = ParseLevelSource(ReadFile(source), "levels.txt");
    for (const std::string& e : result.errors)
        ADD_FAILURE() << e;
    ASSERT_EQ(result.levels.size(), static_cast<size_t>(kPackagedLevels));
    for (size_t i = 0; i < result.levels.size(); ++i)
    {
        const LevelDesign& level = result.levels[i];
        // Descriptions must stand in number order, so index 0 is level 1.
        EXPECT_EQ(level.number, static_cast<int>(i) + 1);
        EXPECT_FALSE(level.title.empty()) << "level " << level.number;
        // An exact comparison fails both when a packaged file was edited by hand and when a
        // description changed without the generator being run.
        EXPECT_EQ(level.record.ToText(), ReadFile(LevelFile(level.number)))
            << "data/Levels/" << level.number << ".json is stale: run level-gen";
    }
}

TEST(PackagedLevels, TogetherTheyUseEveryKindAndEveryAction)
{
    std::set<int> kinds, moves, rotations;
    bool endless = false, counted = false, light = false;
    for (const LevelRecord& r : Packaged())
    {
        for (const LevelBlock& b : r.blocks)
            kinds.insert(b.type);
        for (const LevelGroup& g : r.groups)
        {
            moves.insert(g.MoveActionType);
            rotations.insert(g.RotateActionType);
            // Takes one loop count per group. A type 2 move comes first, so a rotation's count is
            // not looked at in a group that has both. Actions that are not listed count as 1,
            // which is neither endless nor counted.
            int loops = g.MoveActionType == 2 ? g.MCLoopCount
                        : g.RotateActionType == 2 ? g.RCLoopCount
                        : g.RotateActionType == 3 ? g.RSLoopCount
                                                  : 1;
            endless = endless || loops <= -1;
            counted = counted || loops > 1;
            // Number is empty for a name that is not in the writer's form, so it is tested before
            // it is dereferenced.
            light = light || (g.Number() && *g.Number() == r.lightGourp);
        }
    }
    for (int k = 0; k < kBlockKindCount; ++k)
        EXPECT_TRUE(kinds.count(k)) << "no level uses block kind " << k;
    EXPECT_EQ(moves, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(rotations, (std::set<int>{0, 1, 2, 3}));
    EXPECT_TRUE(endless);
    EXPECT_TRUE(counted);
    EXPECT_TRUE(light);
}

TEST(PackagedLevels, DifficultyRisesAndGiftAndBossLevelsFitTheirNumbers)
{
    const std::vector<LevelRecord>& levels = Packaged();
    for (int n = 1; n <= kPackagedLevels; ++n)
    {
        const LevelRecord& r = levels[static_cast<size_t>(n - 1)];
        // A gift level is only its reward, so the size and block rules below do not apply to it.
        if (IsGiftLevelNumber(n))
        {
            EXPECT_TRUE(IsKnownBounceType(r.bounceType)) << "level " << n;
            continue;
        }
        EXPECT_GE(r.w, 9) << "level " << n;
        EXPECT_LE(r.w, 13) << "level " << n;
        // Multiplying before the integer division keeps the half: width 9 allows a height of 13
        // and width 13 a height of 19.
        EXPECT_LE(r.h, r.w * 3 / 2) << "level " << n << " is too tall for a portrait screen";
        // Index n - 2 holds level n - 1, so this relies on level 1 not being a boss level.
        if (IsBossLevelNumber(n))
        {
            // A boss outgrows the level before it.
            const LevelRecord& before = levels[static_cast<size_t>(n - 2)];
            EXPECT_GT(Breakable(r), Breakable(before)) << "level " << n;
            EXPECT_GE(r.w, before.w) << "level " << n;
        }
    }
    // The first levels are plainly winnable: a few blocks, no obstacles, no motion.
    for (int n = 1; n <= 3; ++n)
    {
        const LevelRecord& r = levels[static_cast<size_t>(n - 1)];
        // An upper limit only; that these levels have a normal block at all is left to the
        // validator test.
        EXPECT_LE(r.blocks.size(), 20u) << "level " << n;
        EXPECT_TRUE(r.groups.empty()) << "level " << n;
        EXPECT_GE(r.ballCount, 3) << "level " << n;
        for (const LevelBlock& b : r.blocks)
            EXPECT_TRUE(IsNormalBlockKind(b.type)) << "level " << n;
    }
}
