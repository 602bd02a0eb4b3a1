/*
 * Takes one valid level, breaks one rule at a time and looks for the exact problem text that
 * should come back. BaseLevel supplies the level, CheckLevelRecord judges the record and
 * CheckLevelText its serialized text; both return a list of lines that start with the key passed
 * in, and an empty list means the level passed. The last test covers how level numbers are taken
 * from names and how level files are collected, using a scratch folder that it creates and
 * removes.
 */
#include "tools/level-validator/LevelChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace
{

// A valid play level: a spinning group around (4, 6) and two ungrouped cubes.
LevelRecord BaseLevel()
{
    LevelRecord r;
    r.w = 9;
    r.h = 12;
    r.ballCount = 4;
    r.lightGourp = 1;
    LevelGroup g;
    g.name = "groupLayer1";
    g.px = 4;
    g.py = 6;
    g.RotateActionType = 3;
    g.RSPlayTime = 4;
    // -1 repeats forever, which is accepted only because RSPlayTime gives the cycle a length; the
    // zero-length case below sets just that time to 0.
    g.RSLoopCount = -1;
    r.groups.push_back(g);
    // The values are type, groupIdx, px, py, locPx, locPy, rz, cr, cg and cb. An ungrouped block's
    // local position must equal its cell, so 1, 2 appears twice. The list goes up column 1 and
    // then on to columns 3 and 5, the order the column check wants.
    r.blocks.push_back({0, 0, 1, 2, 1, 2, 0, 1, 0.5f, 0.5f});
    r.blocks.push_back({0, 0, 1, 3, 1, 3, 0, 1, 0.5f, 0.5f});
    // Grouped blocks hold their offset from the group: (4, 6) plus (-1, 0) lands on cell (3, 6),
    // and the next block's (1, 0) lands on (5, 6).
    r.blocks.push_back({12, 1, 3, 6, -1, 0, 0, 1, 1, 1});
    r.blocks.push_back({9, 1, 5, 6, 1, 0, 0, 1, 1, 1});
    return r;
}

// Matches a substring in any line, so a case still passes when its edit brings further problems
// besides the one it names.
bool AnyContains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

} // namespace

TEST(LevelChecks, AValidLevelHasNoProblem)
{
    EXPECT_TRUE(CheckLevelRecord(BaseLevel(), "Levels/7", 7).empty());
    EXPECT_TRUE(CheckLevelText(BaseLevel().ToText(), "Levels/7", 7).empty());
}

TEST(LevelChecks, EachBrokenRuleIsReportedOnItsEntry)
{
    struct Case
    {
        const char* name;
        std::function<void(LevelRecord&)> edit;
        // Selects the number rules: 7 is a play level, 10 is a gift level that needs a reward, and
        // 11 refuses one.
        std::optional<int> levelNumber;
        const char* problem;
    };
    const Case cases[] = {
        {"duplicate cell", [](LevelRecord& r) { r.blocks.insert(r.blocks.begin() + 1, r.blocks[0]); }, 7,
         "blocks[1]: cell (1, 2) is already taken by blocks[0]"},
        {"out of column order", [](LevelRecord& r) { std::swap(r.blocks[0], r.blocks[1]); }, 7,
         "blocks[1]: cell (1, 2) comes after (1, 3)"},
        {"group that does not exist", [](LevelRecord& r) { r.blocks[3].groupIdx = 2; }, 7,
         "blocks[3]: groupIdx 2 names no group record"},
        {"negative group", [](LevelRecord& r) { r.blocks[0].groupIdx = -1; }, 7, "blocks[0]: groupIdx -1 is negative"},
        {"ungrouped block off its cell", [](LevelRecord& r) { r.blocks[0].locPx = 1.5f; }, 7,
         "blocks[0]: an ungrouped block's local position (1.5, 2) is not its cell (1, 2)"},
        {"grouped block off its cell", [](LevelRecord& r) { r.blocks[3].locPx = 2; }, 7,
         "blocks[3]: starts at (6, 6) inside groupLayer1, outside its cell (5, 6)"},
        {"rotated layer moves its blocks", [](LevelRecord& r) {
             // Turning by 90 degrees takes the first grouped block's offset (-1, 0) to (0, -1), so
             // from the pivot (4, 6) it starts at (4, 5) and no longer on its cell (3, 6).
             r.groups[0].RotateActionType = 2;
             r.groups[0].rz = r.groups[0].RCStartAgl = 90;
         }, 7, "blocks[2]: starts at (4, 5) inside groupLayer1, outside its cell (3, 6)"},
        {"gift level without reward", [](LevelRecord&) {}, 10,
         "bounceType: level 10 is a gift level and needs a hanging reward"},
        {"reward on a play level", [](LevelRecord& r) { r.bounceType = 1; }, 11,
         "bounceType: level 11 is not a gift level"},
        {"colour above 1", [](LevelRecord& r) { r.blocks[1].cg = 1.5f; }, 7, "blocks[1]: cg 1.5 is outside 0 to 1"},
        {"rotation of 360", [](LevelRecord& r) { r.blocks[1].rz = 360; }, 7, "blocks[1]: rz 360 is outside [0, 360)"},
        {"light names no group", [](LevelRecord& r) { r.lightGourp = 3; }, 7,
         "lightGourp: group 3 has no group record"},
        {"bad group name", [](LevelRecord& r) { r.groups[0].name = "layer1"; }, 7,
         "groups[0]: name \"layer1\" is not groupLayer<n>"},
        {"repeated group name", [](LevelRecord& r) { r.groups.push_back(r.groups[0]); }, 7,
         "groups[1]: name \"groupLayer1\" repeats groups[0]"},
        {"empty group", [](LevelRecord& r) {
             // The copy is renamed so that it does not repeat groups[0]; no block has groupIdx 2,
             // which leaves it empty.
             r.groups.push_back(r.groups[0]);
             r.groups[1].name = "groupLayer2";
         }, 7, "groups[1]: groupLayer2 holds no block"},
        {"open ease", [](LevelRecord& r) { r.groups[0].RSEase = 33; }, 7,
         "groups[0]: RSEase 33 is not a defined ease"},
        {"undefined rotate mode", [](LevelRecord& r) {
             r.groups[0].RotateActionType = 1;
             r.groups[0].ROClockwise = 5;
         }, 7, "groups[0]: ROClockwise 5 is not a rotate mode"},
        {"unknown move type", [](LevelRecord& r) { r.groups[0].MoveActionType = 3; }, 7,
         "groups[0]: MoveActionType 3 is not 0, 1 or 2"},
        {"move starting elsewhere", [](LevelRecord& r) {
             // MOStartPosY keeps its default of 0, so the reported start is (0, 0) while the layer
             // stands at (4, 6).
             r.groups[0].MoveActionType = 1;
             r.groups[0].MOStartPosX = 0;
         }, 7, "groups[0]: the move starts at (0, 0) but the layer begins at (4, 6)"},
        {"zero-length endless loop", [](LevelRecord& r) { r.groups[0].RSPlayTime = 0; }, 7,
         "groups[0]: RSLoopCount repeats forever a cycle of no length"},
        {"negative time", [](LevelRecord& r) {
             // The start is put on the layer's own (4, 6), so the move begins where it should and
             // the negative delay is what is left to report.
             r.groups[0].MoveActionType = 2;
             r.groups[0].MCStartPosX = 4;
             r.groups[0].MCStartPosY = 6;
             r.groups[0].MCDelayTime2 = -1;
         }, 7, "groups[0]: MCDelayTime2 -1 is negative"},
        {"no ball", [](LevelRecord& r) { r.ballCount = 0; }, 7, "ballCount: 0 leaves the player no ball"},
        {"no normal block", [](LevelRecord& r) {
             // Kinds change but the blocks stay, so the level is reported for what its four blocks
             // are and not for being empty.
             for (LevelBlock& b : r.blocks)
                 if (IsNormalBlockKind(b.type))
                     b.type = 16;
         }, 7, "blocks: no normal block"},
    };
    for (const Case& c : cases)
    {
        LevelRecord r = BaseLevel();
        c.edit(r);
        // The key stays Levels/7 even in the cases numbered 10 and 11, which shows that the number
        // is taken from the argument and not from the key.
        std::vector<std::string> problems = CheckLevelRecord(r, "Levels/7", c.levelNumber);
        EXPECT_TRUE(AnyContains(problems, std::string("Levels/7: ") + c.problem))
            << c.name << ":\n  " << (problems.empty() ? "(none)" : problems.front());
    }
}

TEST(LevelChecks, GiftLevelsCarryTheirRewardAlone)
{
    LevelRecord gift;
    gift.w = gift.h = 18;
    gift.ballCount = 10;
    gift.bounceType = 2;
    EXPECT_TRUE(CheckLevelRecord(gift, "Levels/15", 15).empty());
    // Without a level number only the record itself is judged.
    EXPECT_TRUE(CheckLevelRecord(gift, "custom", std::nullopt).empty());
    EXPECT_TRUE(CheckLevelRecord(BaseLevel(), "custom", std::nullopt).empty());
}

TEST(LevelChecks, TextMustBeTheWritersForm)
{
    const std::string canonical = BaseLevel().ToText();
    // ordered_json keeps the key order and dump(1) only adds line breaks and indents, so the
    // values are equal and just the form differs.
    std::string pretty = nlohmann::ordered_json::parse(canonical).dump(1);
    std::vector<std::string> problems = CheckLevelText(pretty, "Levels/7", 7);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("not the writer's form"), std::string::npos);

    // A reader failure is the one problem reported.
    problems = CheckLevelText("{\"w\":1", "Levels/7", 7);
    ASSERT_EQ(problems.size(), 1u);
    // rfind from position 0 can match only at the start, so this is a prefix test; the parser's
    // own detail after it is left open.
    EXPECT_EQ(problems[0].rfind("Levels/7: not valid JSON", 0), 0u);
}

TEST(LevelChecks, LevelNumbersAndFilesComeFromNames)
{
    EXPECT_EQ(LevelNumberFromPath("data/Levels/12.json"), 12);
    EXPECT_EQ(LevelNumberFromPath("5"), 5);
    EXPECT_EQ(LevelNumberFromPath("0.json"), std::nullopt);
    EXPECT_EQ(LevelNumberFromPath("07.json"), std::nullopt);
    EXPECT_EQ(LevelNumberFromPath("castle.json"), std::nullopt);

    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / "level_checks_collect";
    // Files left by an interrupted run would upset the count below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // As text 10.json sorts before 2.json, so the expected order proves sorting by number.
    // mine.json has no number and comes last, and notes.txt is not a level file.
    for (const char* name : {"10.json", "2.json", "mine.json", "notes.txt"})
        std::ofstream(dir / name) << "{}";
    std::vector<std::string> problems;
    // The missing path gives a problem line without stopping the collection of the others.
    std::vector<fs::path> files = CollectLevelFiles({dir, dir / "missing.json"}, problems);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].filename(), "2.json");
    EXPECT_EQ(files[1].filename(), "10.json");
    EXPECT_EQ(files[2].filename(), "mine.json");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("missing.json: no such file"), std::string::npos);
    fs::remove_all(dir);
}
