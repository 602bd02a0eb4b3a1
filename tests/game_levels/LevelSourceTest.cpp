/*
 * Feeds short level descriptions to ParseLevelSource and compares the records or errors that come
 * out. A description has a level line, settings such as balls and light, a board drawn with two
 * characters to a cell, an optional groups board of the same size, and lines that give groups a
 * pivot and motion. One serves the tests that expect a level, while the mistakes call the parser
 * directly because they expect none. The group test also sends its record through the validator
 * and the reader, so all three must agree on where blocks start.
 */
#include "tools/level-gen/LevelSource.h"
#include "tools/level-validator/LevelChecks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// Errors are recorded as failures but do not stop the test, and without a level a default record
// comes back. Tests that index blocks or groups therefore assert the size first.
LevelRecord One(const std::string& text)
{
    LevelSourceResult result = ParseLevelSource(text, "test.txt");
    EXPECT_TRUE(result.errors.empty()) << (result.errors.empty() ? "" : result.errors.front());
    return result.levels.empty() ? LevelRecord{} : result.levels.front().record;
}

} // namespace

TEST(LevelSource, CellsGiveKindsAndTurns)
{
    struct Case
    {
        const char* cell;
        int type;
        float rz;
    };
    // The first character picks the shape and the second its variant: "oo", "og" and "o#" are
    // kinds 9, 10 and 11. Some shapes also take their turn from the first character, so J, 7, F
    // and L stand for 0, 90, 180 and 270 degrees, and "Lg" is kind 4 at 270.
    const Case cases[] = {
        {"[]", 0, 0},   {"[g", 1, 0},  {"##", 2, 0},   {"[#", 2, 0},   {"JJ", 3, 0},  {"77", 3, 90},
        {"FF", 3, 180}, {"LL", 3, 270}, {"Lg", 4, 270}, {"J#", 5, 0},  {"^^", 6, 0},  {"<<", 6, 90},
        {"vv", 6, 180}, {">>", 6, 270}, {"vg", 7, 180}, {"^#", 8, 0},  {"oo", 9, 0},  {"og", 10, 0},
        {"o#", 11, 0},  {"TT", 12, 0}, {"**", 13, 0},  {"*g", 14, 0}, {"*#", 15, 0}, {"$$", 16, 0},
    };
    for (const Case& c : cases)
    {
        // The leading ".." is one empty cell, so the tested cell must land in column 1.
        LevelRecord r = One(std::string("level 1 x\nballs 1\nart\n..") + c.cell + "\n");
        ASSERT_EQ(r.blocks.size(), 1u) << c.cell;
        EXPECT_EQ(r.blocks[0].type, c.type) << c.cell;
        EXPECT_FLOAT_EQ(r.blocks[0].rz, c.rz) << c.cell;
        EXPECT_EQ(r.blocks[0].px, 1) << c.cell;
    }
}

TEST(LevelSource, BoardsBecomeCellsFromTheBottomRowColumnByColumn)
{
    // The first art line is the top row, so its block has y = 1 and the second line is row 0. Six
    // characters make three cells.
    LevelRecord r = One("level 3 Two rows\nballs 2\nart\n[]....\n..oo[]\n");
    EXPECT_EQ(r.w, 3);
    EXPECT_EQ(r.h, 2);
    EXPECT_EQ(r.ballCount, 2);
    ASSERT_EQ(r.blocks.size(), 3u);
    // Column order starts with (0, 1); going row by row from the bottom would start with (1, 0).
    EXPECT_EQ(std::make_pair(r.blocks[0].px, r.blocks[0].py), std::make_pair(0, 1));
    EXPECT_EQ(std::make_pair(r.blocks[1].px, r.blocks[1].py), std::make_pair(1, 0));
    EXPECT_EQ(r.blocks[1].type, 9);
    EXPECT_EQ(std::make_pair(r.blocks[2].px, r.blocks[2].py), std::make_pair(2, 0));
}

TEST(LevelSource, GroupActionsPlaceBlocksOnTheirCellsAtTheStartPose)
{
    // The board is 4 x 3. Group 1 holds cells (0, 2), (1, 2), (2, 2) and (1, 1), and group 2 holds
    // (3, 0).
    const std::string text = "level 7 Moves\nballs 3\nlight 2\nart\n"
                             "[][][]..\n"
                             "..[]....\n"
                             "......oo\n"
                             "groups\n"
                             "111111..\n"
                             "..11....\n"
                             "......22\n"
                             "group 1 pivot 1 2\n"
                             "swing 1 from 30 to -30 time 2 delay 0.5 loop 3\n"
                             "move 1 dx 0 dy -1 delay 1\n"
                             "spin 2 period 3 dir cw\n"
                             "slide 2 dx -2 dy 0 time 1.5\n";
    LevelRecord r = One(text);
    ASSERT_EQ(r.groups.size(), 2u);
    const LevelGroup& g1 = r.groups[0];
    EXPECT_EQ(g1.name, "groupLayer1");
    EXPECT_FLOAT_EQ(g1.px, 1);
    EXPECT_FLOAT_EQ(g1.py, 2);
    EXPECT_EQ(g1.RotateActionType, 2);
    // The layer begins at the swing's start angle, so its blocks' local positions must allow for
    // 30 degrees to put them on their cells.
    EXPECT_FLOAT_EQ(g1.rz, 30);
    EXPECT_FLOAT_EQ(g1.RCEndAgl, -30);
    EXPECT_EQ(g1.RCLoopCount, 3);
    EXPECT_EQ(g1.MoveActionType, 1);
    // The source gives a distance and the record an end position: y 2 with dy -1 ends at 1.
    EXPECT_FLOAT_EQ(g1.MOEndPosY, 1);
    const LevelGroup& g2 = r.groups[1];
    // Without a pivot a group turns about the middle of its cells.
    EXPECT_FLOAT_EQ(g2.px, 3);
    EXPECT_FLOAT_EQ(g2.py, 0);
    EXPECT_EQ(g2.RotateActionType, 3);
    EXPECT_EQ(g2.RSClockwise, 0);
    // The spin line names no loop count, which makes it endless.
    EXPECT_EQ(g2.RSLoopCount, -1);
    EXPECT_FLOAT_EQ(g2.MCEndPosX, 1);
    // The validator's start-pose checks hold, the tilted group included.
    std::vector<std::string> problems = CheckLevelRecord(r, "moves", 7);
    // The message is evaluated only on failure, so front is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Written and read back, the record holds its form.
    LevelReadResult back = LevelRecord::Read(r.ToText(), "moves");
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back.record->ToText(), r.ToText());
}

TEST(LevelSource, RewardLevelsAreTheRewardAlone)
{
    LevelRecord r = One("level 5 Gift\nballs 10\nreward 2\nend\n");
    EXPECT_EQ(r.bounceType, 2);
    // There is no art to take a width from, so the board gets 18.
    EXPECT_EQ(r.w, 18);
    EXPECT_TRUE(r.blocks.empty());
}

TEST(LevelSource, MistakesAreReportedWithTheirLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"level 1 a\nart\n[]x]\n", "test.txt:1: unknown cell \"x]\" at (1, 0)"},
        {"level 1 a\nart\n[][]\n[]\n", "test.txt:1: board rows of level 1 differ in length"},
        {"level 1 a\nart\n[][]\ngroups\n..11\n..11\n", "differs in size from its art"},
        {"level 1 a\nart\n[]..\ngroups\n..11\n", "group cell at (1, 0) has no block"},
        {"level 1 a\nart\n[][]\ngroups\n1212\nspin 1\n", "group cell \"12\" at (0, 0)"},
        {"level 1 a\nart\n[]\nspin 4\n", "spin names group 4, which has no cells"},
        {"level 1 a\nart\n[]\ngroups\n11\nspin 1 speed 3\n", "test.txt:6: spin does not take \"speed\""},
        {"level 1 a\nart\n[]\ngroups\n11\nspin 1\nswing 1\n", "group 1 already has a rotation"},
        {"level 1 a\npalette plaid\nart\n[]\n", "test.txt:2: unknown palette \"plaid\""},
        {"level 1 a\nballs many\nart\n[]\n", "test.txt:2: \"many\" is not a whole number"},
        {"balls 3\n", "test.txt:1: \"balls\" outside a level"},
        {"level 1 a\n", "level 1 has no art"},
    };
    for (const Case& c : cases)
    {
        LevelSourceResult result = ParseLevelSource(c.text, "test.txt");
        EXPECT_TRUE(result.levels.empty()) << c.text;
        // One mistake can lead to further errors, so the expected one may stand anywhere in the
        // list.
        EXPECT_TRUE(std::any_of(result.errors.begin(), result.errors.end(),
                                [&](const std::string& e) { return e.find(c.error) != std::string::npos; }))
            << c.text << "\n  got: " << (result.errors.empty() ? "(none)" : result.errors.front());
    }
}
