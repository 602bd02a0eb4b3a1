// The real program on a preference file that another program edited before
// the start: values out of range, a far-future moment, a table that lacks a
// column, a file that may only be read. Play goes on, the file is left as it
// is when it cannot be used, and the player is told once when progress is
// not being saved.

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <string>

#include "tests/e2e/RunGame.h"

namespace
{
using e2e::GameRun;
namespace fs = std::filesystem;

constexpr const char* kPlay = "tap 384 938";
constexpr const char* kHomeWheel = "tap 384 1160";
constexpr const char* kWheelBack = "tap 84 123";
constexpr const char* kToldLine = "Told the player that progress is not being saved";
// The toast's dark plate, left of its text, at the 9:16 shape.
constexpr int kToastX = 125, kToastY = 680;
constexpr e2e::Rgb kToastPlate{45, 45, 70};

void Sql(const fs::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "") << sql;
    sqlite3_free(msg);
    sqlite3_close(db);
}

std::string Bytes(const fs::path& file)
{
    return e2e::ReadText(file);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}
} // namespace

TEST(StoredValues, EditedCountsLevelAndMomentsAreReadInRangeAndPlayGoesOn)
{
    GameRun run("stored-edited");
    run.Prefs({{"DiamondCount", 0}});
    const fs::path file = run.DataDir() / "prefs.sqlite3";
    // Wider than 32 bits, below the level range, negative counts, and the
    // next free spin set at the end of the calendar.
    Sql(file, "INSERT OR REPLACE INTO prefs VALUES ('DiamondCount', 0, 4294967796), ('LevelIndex', 0, -5), "
              "('HeartCount', 0, -7), ('CrazyEnergy', 0, 100000), ('OneLevelPlayTimes', 0, 2147483647), "
              "('BallUseIdx', 0, 2147483647), ('NextSpinTime', 2, '3155378975999999999')");
    ASSERT_EQ(run.Run("100 " + std::string(kHomeWheel) + "\n170 screenshot 1-wheel\n180 " + kWheelBack +
                      "\n260 " + kPlay + "\n460 screenshot 2-level\n470 quit\n"),
              0);

    auto login = run.Events("UEvent_Login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0]["levelid"], 1);
    EXPECT_EQ(login[0]["jewel"], 2147483647);
    EXPECT_TRUE(
        run.LogHasInOrder({"Stored moment \"NextSpinTime\"", "LoadingScene: scene \"GameScene\" loaded"}));
    EXPECT_EQ(run.Log().find("cannot be played"), std::string::npos) << run.Log();
    EXPECT_TRUE(run.Shows("2-level", 250, 830, e2e::colours::kBoardWood));
    // The level load counted on from the largest count, without overflow.
    EXPECT_EQ(run.PrefInt("OneLevelPlayTimes"), 2147483647);
    EXPECT_EQ(run.Log().find(kToldLine), std::string::npos) << "this store saves";
}

TEST(StoredValues, TheLastLevelNumberPlays)
{
    GameRun run("stored-last-level");
    run.Prefs({{"LevelIndex", 2147483647}});
    ASSERT_EQ(run.Run("100 " + std::string(kPlay) + "\n300 screenshot level\n310 quit\n"), 0);
    EXPECT_TRUE(
        run.LogHasInOrder({"Start-up done: level 2147483647", "LoadingScene: scene \"GameScene\" loaded"}));
    EXPECT_EQ(run.Log().find("cannot be played"), std::string::npos) << run.Log();
    EXPECT_TRUE(run.Shows("level", 150, 300, e2e::colours::kBoardWood));
}

TEST(StoredValues, AReadOnlyStoreShowsItsProgressAndTheToastSaysItIsNotSaved)
{
    GameRun run("stored-read-only");
    run.Prefs({{"DiamondCount", 37}, {"LevelIndex", 6}});
    const fs::path file = run.DataDir() / "prefs.sqlite3";
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const std::string before = Bytes(file);
    ASSERT_EQ(run.Unprivileged().Run("90 screenshot toast\n100 " + std::string(kPlay) + "\n400 quit\n"), 0);

    auto login = run.Events("UEvent_Login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0]["levelid"], 6);
    EXPECT_EQ(login[0]["jewel"], 37);
    const std::string log = run.Log();
    EXPECT_TRUE(
        run.LogHasInOrder({"the file is read-only", kToldLine, "LoadingScene: scene \"GameScene\" loaded"}));
    EXPECT_EQ(Count(log, kToldLine), 1u) << "once per run";
    EXPECT_TRUE(run.Shows("toast", kToastX, kToastY, kToastPlate));
    EXPECT_TRUE(Bytes(file) == before);
    // The level load of this run was kept in memory only.
    EXPECT_FALSE(run.HasPref("OneLevelPlayTimes"));
}

TEST(StoredValues, AStoreWhoseTableLacksAColumnIsLeftAsItIsAndTheToastSaysSo)
{
    GameRun run("stored-no-column");
    const fs::path file = run.DataDir() / "prefs.sqlite3";
    Sql(file, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value); "
              "INSERT INTO prefs VALUES ('DiamondCount', 40)");
    const std::string before = Bytes(file);
    ASSERT_EQ(run.Run("90 screenshot toast\n100 quit\n"), 0);

    const std::string log = run.Log();
    EXPECT_NE(log.find("its table \"prefs\" does not fit: no such column: kind"), std::string::npos) << log;
    EXPECT_EQ(log.find("not an error"), std::string::npos) << log;
    EXPECT_EQ(Count(log, kToldLine), 1u);
    EXPECT_TRUE(run.Shows("toast", kToastX, kToastY, kToastPlate));
    EXPECT_TRUE(Bytes(file) == before);
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
}
