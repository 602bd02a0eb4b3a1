#pragma once

// Runs a game operation on the shared preference store, opened on a real
// file whose writes fail from the n-th on, for n = 1, 2, ... until the
// operation runs with no write refused. After every run the file must hold
// all of the operation's changes or none of them, and the run itself must
// see all of them (the store goes on in memory when the file fails).

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/store/Preferences.h"
#include "tests/support/FailingWrites.h"

namespace testsupport
{

// key -> "kind:value" of every row of a store file, read with SQLite.
inline std::map<std::string, std::string> StoredRows(const std::string& path)
{
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                    std::to_string(sqlite3_column_int(stmt, 1)) + ":" +
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// The same rows as the running store sees them (integer and text values).
inline std::map<std::string, std::string> SeenRows(const std::map<std::string, std::string>& like)
{
    std::map<std::string, std::string> seen;
    engine::Preferences& p = engine::Preferences::Instance();
    for (const auto& [key, row] : like)
    {
        if (!p.HasKey(key))
            continue;
        seen[key] = row.rfind("2:", 0) == 0 ? "2:" + p.GetString(key) : "0:" + std::to_string(p.GetInt(key));
    }
    return seen;
}

struct Operation
{
    // Builds the scene and the stored state; its writes are not counted.
    std::function<void()> prepare;
    // What must reach the file whole or not at all.
    std::function<void()> run;
    // Undoes prepare (destroys the scene).
    std::function<void()> finish;
};

// Returns how many runs had a write refused.
inline int AtEveryWrite(const Operation& op)
{
    namespace fs = std::filesystem;
    std::string templ = (fs::temp_directory_path() / "brekka-failing-XXXXXX").string();
    if (!mkdtemp(templ.data()))
    {
        ADD_FAILURE() << "no temporary folder";
        return 0;
    }
    const fs::path dir = templ;
    const std::string path = (dir / engine::Preferences::kDefaultFileName).string();
    FailingWrites disk;

    std::map<std::string, std::string> before, after;
    int failedRuns = 0;
    for (int n = 0; n < 200; ++n) // n = 0 learns the whole outcome
    {
        SCOPED_TRACE(n == 0 ? std::string("no write refused")
                            : "writes refused from the " + std::to_string(n) + "th");
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(path + suffix);
        EXPECT_TRUE(engine::Preferences::OpenInstance(path));
        op.prepare();
        const std::map<std::string, std::string> start = StoredRows(path);
        disk.FailFrom(n);
        op.run();
        const int refused = disk.Refused();
        disk.FailFrom(0);
        std::map<std::string, std::string> rows = StoredRows(path);
        std::map<std::string, std::string> seen = SeenRows(n == 0 ? rows : after);
        op.finish();
        engine::Preferences::Instance().Close();
        if (n == 0)
        {
            before = start;
            after = rows;
            EXPECT_NE(before, after) << "the operation stored nothing";
            continue;
        }
        EXPECT_EQ(start, before);
        EXPECT_EQ(seen, after) << "the run lost part of the operation";
        if (refused == 0)
        {
            EXPECT_EQ(rows, after);
            break;
        }
        ++failedRuns;
        EXPECT_EQ(rows, before) << "the file holds part of the operation";
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    EXPECT_GT(failedRuns, 0) << "no write of the operation was refused";
    return failedRuns;
}

} // namespace testsupport
