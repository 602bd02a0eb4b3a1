/*
 * Tests the key-value store both in memory and on an SQLite file. The main rule checked is that
 * the game can go on after any storage trouble: values stay readable and writable in memory, the
 * trouble is logged once, and the file keeps its last good content. Files are damaged, locked or
 * edited behind the store's back, then compared byte for byte or read row by row. Some checks run
 * in a forked child, to end without cleanup or to drop root's rights.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Preferences.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/StoreFailures.h"

using namespace engine;
namespace fs = std::filesystem;

namespace
{
// Gives each test a fresh temporary folder and a store path inside it. The file itself does not
// exist until a test creates it.
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the six X characters, so it needs this mutable
        // string, and the folder path is taken from it afterwards.
        std::string templ = (fs::temp_directory_path() / "brekka-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        path = (dir / Preferences::kDefaultFileName).string();
    }
    void TearDown() override
    {
        // Tests point the sink at a local Captured. A failed assertion can leave a test before it
        // resets the sink, which would then refer to an object that is gone.
        Log::SetSink(nullptr, nullptr);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing during teardown.
        fs::remove_all(dir, ec);
    }
    static std::string ReadAll(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
    std::string path;
};

// Receives the messages that Capture sorts by level, errors and worse apart from warnings. Lower
// levels are dropped.
struct Captured
{
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};
void Capture(LogLevel level, std::string_view message, void* user)
{
    if (level >= LogLevel::Error)
        static_cast<Captured*>(user)->errors.emplace_back(message);
    else if (level == LogLevel::Warning)
        static_cast<Captured*>(user)->warnings.emplace_back(message);
}

// Edits a store file with SQLite itself, as another program would.
void Sql(const std::string& path, const std::string& sql)
{
    // The assertions in this helper return only from the helper, not from the calling test.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "") << "\n" << sql;
    sqlite3_free(msg);
    sqlite3_close(db);
}

// Runs check in a child process that cannot write files it does not own
// (as root, it becomes "nobody"); returns the check's result, -1 when
// the child could not run.
int RunUnprivileged(const fs::path& dir, const std::function<int()>& check)
{
    constexpr uid_t kNobody = 65534;
    // The folder stays the child's own, as a player's data folder is.
    if (geteuid() == 0 && chown(dir.c_str(), kNobody, kNobody) != 0)
        return -1;
    // The child works on a copy of the parent's memory, so nothing that check changes comes back.
    // Its result travels as the exit status, which holds 0 to 255.
    pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
    {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. Code 100 sets this failure apart from the results of check.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(100);
        // Ends the child here, so that it does not return into the test and run the rest of the
        // suite a second time.
        _exit(check());
    }
    int status = 0;
    // A child ended by a signal has no exit status and counts as not run.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
} // namespace

TEST_F(PreferencesTest, TypedValuesDefaultsAndDeletes)
{
    Preferences p;
    // A store that was never opened works in memory, so every call below is valid without a file.
    EXPECT_FALSE(p.IsPersistent());
    EXPECT_EQ(p.GetInt("LevelIndex", 1), 1);
    EXPECT_EQ(p.GetString("GiftPool", "none"), "none");
    p.SetInt("DiamondCount", -42);
    p.SetFloat("Volume", 0.3f);
    p.SetString("NextSpinTime", "638400000000000000");
    p.SetString("Empty", "");
    p.SetInt("DiamondCount", 7); // overwrite
    EXPECT_EQ(p.GetInt("DiamondCount"), 7);
    // Exact comparison is right here: widening a float to a double and narrowing it again gives
    // the same float.
    EXPECT_EQ(p.GetFloat("Volume"), 0.3f);
    EXPECT_EQ(p.GetString("NextSpinTime"), "638400000000000000");
    // A stored empty string is a value, so the key exists and the default is not used.
    EXPECT_TRUE(p.HasKey("Empty"));
    EXPECT_EQ(p.GetString("Empty", "x"), "");
    p.DeleteKey("DiamondCount");
    EXPECT_FALSE(p.HasKey("DiamondCount"));
    EXPECT_EQ(p.GetInt("DiamondCount", 5), 5);
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("Volume"));
    EXPECT_FALSE(p.HasKey("NextSpinTime"));
}

TEST_F(PreferencesTest, AValueReadAsAnotherTypeGivesTheDefault)
{
    Preferences p;
    p.SetInt("i", 3);
    p.SetFloat("f", 2.5f);
    p.SetString("s", "12");
    // Each row gives the three results of reading one key with the defaults -1, -1.0 and "def". At
    // most one column differs from its default, since nothing is converted: the text "12" does not
    // read as the number 12.
    struct Case
    {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"i", 3, -1.0f, "def"},
        {"f", -1, 2.5f, "def"},
        {"s", -1, -1.0f, "12"},
        {"missing", -1, -1.0f, "def"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(p.GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(p.GetFloat(c.key, -1.0f), c.asFloat) << c.key;
        EXPECT_EQ(p.GetString(c.key, "def"), c.asString) << c.key;
    }
    // Writing another type under a key replaces the value and its type.
    p.SetString("i", "now text");
    EXPECT_EQ(p.GetInt("i", -1), -1);
    EXPECT_EQ(p.GetString("i"), "now text");
}

TEST_F(PreferencesTest, KeysAndTextsAreDataNeverSql)
{
    Preferences p;
    // Pasted into a statement, this key would end the string literal and drop the table. It comes
    // back intact only if it is passed as data.
    const std::string key = "x'); DROP TABLE prefs; --";
    // The null byte is added separately because a plain literal would end there. The text survives
    // only if its length is stored and read as well.
    const std::string text = std::string("line\nquote' \"double\" \xE6\xB2\x83 nul:") + '\0' + "end";
    p.SetString(key, text);
    p.SetInt("BallUnlockState_3", 1);
    EXPECT_EQ(p.GetString(key), text);
    EXPECT_EQ(p.GetInt("BallUnlockState_3"), 1);
    // The percent sign would match the key above in a LIKE pattern. Keys are compared as they are.
    EXPECT_FALSE(p.HasKey("BallUnlockState_%"));
}

TEST_F(PreferencesTest, ValuesSurviveClosingAndReopening)
{
    {
        // The inner scope destroys this store before the next one opens the same file.
        Preferences p;
        ASSERT_TRUE(p.Open(path)) << p.LastError();
        EXPECT_TRUE(p.IsPersistent());
        p.SetInt("LevelIndex", 12);
        p.SetFloat("CrazyEnergy", 0.75f);
        p.SetString("[AdsDisable]", "1");
        p.Save();
    }
    Preferences again;
    ASSERT_TRUE(again.Open(path));
    EXPECT_EQ(again.GetInt("LevelIndex"), 12);
    EXPECT_EQ(again.GetFloat("CrazyEnergy"), 0.75f);
    EXPECT_EQ(again.GetString("[AdsDisable]"), "1");
}

TEST_F(PreferencesTest, WritesAreOnDiskWithoutAnOrderlyShutdown)
{
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        Preferences p;
        // The child reports by exit code, since a failed assertion would return into a second copy
        // of the test run.
        if (!p.Open(path))
            _exit(2);
        p.SetInt("DiamondCount", 250);
        p.SetString("BeginGameTime", "638400000000000000");
        _exit(0); // no close, no destructors: like a process that is killed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    Preferences p;
    ASSERT_TRUE(p.Open(path));
    EXPECT_EQ(p.GetInt("DiamondCount"), 250);
    EXPECT_EQ(p.GetString("BeginGameTime"), "638400000000000000");
}

TEST_F(PreferencesTest, ACorruptFileIsReportedAndLeftUntouched)
{
    // A fixed formula makes the same bytes on every run. The first one is 13, so the file cannot
    // begin with SQLite's header text.
    std::string garbage(4096, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919u + 13u) % 251u);
    {
        std::ofstream out(path, std::ios::binary);
        out << garbage;
    }
    Captured captured;
    Log::SetSink(&Capture, &captured);
    Preferences p;
    EXPECT_FALSE(p.Open(path));
    Log::SetSink(nullptr, nullptr);
    EXPECT_FALSE(p.IsPersistent());
    EXPECT_FALSE(p.LastError().empty());
    ASSERT_EQ(captured.errors.size(), 1u);
    // The one error has to name the file, the reason and the consequence for the player.
    EXPECT_NE(captured.errors[0].find(path), std::string::npos);
    EXPECT_NE(captured.errors[0].find(p.LastError()), std::string::npos);
    EXPECT_NE(captured.errors[0].find("will not be kept"), std::string::npos);

    // The game goes on in memory; the file is never rewritten.
    p.SetInt("LevelIndex", 3);
    EXPECT_EQ(p.GetInt("LevelIndex"), 3);
    p.Close();
    // Compared inside EXPECT_TRUE so that a failure does not print the whole file.
    EXPECT_TRUE(ReadAll(path) == garbage);
    EXPECT_FALSE(fs::exists(path + "-wal"));
}

TEST_F(PreferencesTest, AnUnreachablePathFallsBackToMemory)
{
    Captured captured;
    Log::SetSink(&Capture, &captured);
    Preferences p;
    // SQLite creates a file that does not exist, but not the folder it should lie in.
    std::string missing = (dir / "no-such-folder" / "prefs.sqlite3").string();
    EXPECT_FALSE(p.Open(missing));
    Log::SetSink(nullptr, nullptr);
    ASSERT_EQ(captured.errors.size(), 1u);
    EXPECT_NE(captured.errors[0].find(missing), std::string::npos);
    p.SetString("k", "v");
    EXPECT_EQ(p.GetString("k"), "v");
}

TEST_F(PreferencesTest, TheSharedInstanceOpensAFile)
{
    ASSERT_TRUE(Preferences::OpenInstance(path));
    Preferences::Instance().SetInt("HeartCount", 4);
    // The shared instance outlives this test, so it is closed before its folder is deleted and
    // before the file is opened again.
    Preferences::Instance().Close();
    Preferences reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.GetInt("HeartCount"), 4);
}

TEST_F(PreferencesTest, ADamagedPageIsReportedAndLeftUntouched)
{
    {
        Preferences p;
        ASSERT_TRUE(p.Open(path));
        // 400 values of 200 characters are 80000 bytes, enough to fill many pages.
        for (int i = 0; i < 400; ++i)
            p.SetString("Key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    } // closing checkpoints the log into the main file
    std::string bytes = ReadAll(path);
    // Makes sure that the bytes overwritten below lie inside the file, with further pages after
    // them.
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Scribble over the b-tree header of the table's root page; the file
    // header stays valid, so only the store's own check can notice.
    for (size_t i = 4096; i < 4096 + 64; ++i)
        bytes[i] = static_cast<char>(0xA5);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    Captured captured;
    Log::SetSink(&Capture, &captured);
    Preferences p;
    EXPECT_FALSE(p.Open(path));
    Log::SetSink(nullptr, nullptr);
    EXPECT_EQ(captured.errors.size(), 1u);
    EXPECT_FALSE(p.IsPersistent());
    p.SetInt("LevelIndex", 9);
    p.Close();
    EXPECT_TRUE(ReadAll(path) == bytes);
}

TEST_F(PreferencesTest, StoredValuesOutsideTheirTypeAreClampedNotCut)
{
    {
        // Opening and closing once creates the table, so the SQL below only has to insert rows.
        Preferences p;
        ASSERT_TRUE(p.Open(path));
    }
    // Values another program wrote, wider than the game's own.
    Sql(path, "INSERT INTO prefs VALUES ('Wide', 0, 4294967796), ('WideNegative', 0, -4294967296), "
              "('Largest', 0, 9223372036854775807), ('Real', 0, 5.0), ('Text', 0, '12'), "
              "('Huge', 1, 1e300), ('Tiny', 1, -1e300), ('Whole', 1, 3), ('Number', 2, 500)");
    // The middle column of the rows above is the kind: 0 is read by GetInt, 1 by GetFloat and 2 by
    // GetString.
    Preferences p;
    ASSERT_TRUE(p.Open(path)) << p.LastError();
    // 4294967796 is 2^32 + 500. Keeping only the low 32 bits would give 500, which looks like a
    // real amount, while clamping gives the nearest int.
    EXPECT_EQ(p.GetInt("Wide"), INT32_MAX);
    EXPECT_EQ(p.GetInt("WideNegative"), INT32_MIN);
    EXPECT_EQ(p.GetInt("Largest"), INT32_MAX);
    // An integer key holding another kind of value reads as the default.
    EXPECT_EQ(p.GetInt("Real", -1), -1);
    EXPECT_EQ(p.GetInt("Text", -1), -1);
    // 1e300 is far above the largest float, about 3.4e38, so it stops at that limit instead of
    // becoming infinite.
    EXPECT_EQ(p.GetFloat("Huge"), FLT_MAX);
    EXPECT_EQ(p.GetFloat("Tiny"), -FLT_MAX);
    // A whole number under a float key is accepted and widened, and a number under a text key
    // reads as its digits. The integer kind is stricter, as the two reads above show.
    EXPECT_EQ(p.GetFloat("Whole"), 3.0f);
    EXPECT_EQ(p.GetString("Number"), "500");

    // The stored value counts, not the default of 7: it is clamped to INT32_MIN first and then
    // raised to the lower bound.
    EXPECT_EQ(p.GetIntInRange("WideNegative", 7, 0, INT32_MAX), 0);
    EXPECT_EQ(p.GetIntInRange("Wide", 7, 1, 100), 100);
    EXPECT_EQ(p.GetIntInRange("Missing", 7, 1, 100), 7);
    // The default goes through the same range, so -7 comes back as 0.
    EXPECT_EQ(p.GetIntInRange("Missing", -7, 0, 100), 0);
}

TEST_F(PreferencesTest, ATableThatDoesNotFitIsRefusedWithItsReasonAndLeftUntouched)
{
    struct Case
    {
        const char* name;
        const char* schema;
        const char* reason; // in the error
    };
    // Each schema lacks one thing the store relies on. The last has all three columns, but an ON
    // CONFLICT upsert needs a unique key.
    const Case cases[] = {
        {"no kind column", "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value)",
         "no such column: kind"},
        {"no value column", "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER)",
         "no such column: value"},
        {"key not unique", "CREATE TABLE prefs (key TEXT, kind INTEGER, value)", "ON CONFLICT"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        // Only the key is inserted, because it is the one column that all three schemas have.
        Sql(path, std::string(c.schema) + "; INSERT INTO prefs (key) VALUES ('DiamondCount')");
        const std::string before = ReadAll(path);
        Captured captured;
        Log::SetSink(&Capture, &captured);
        Preferences p;
        EXPECT_FALSE(p.Open(path));
        Log::SetSink(nullptr, nullptr);
        EXPECT_NE(p.LastError().find("prefs"), std::string::npos) << p.LastError();
        EXPECT_NE(p.LastError().find(c.reason), std::string::npos) << p.LastError();
        // "not an error" is SQLite's text for success. Finding it would mean that the message was
        // fetched when the failing call's error was no longer current.
        EXPECT_EQ(p.LastError().find("not an error"), std::string::npos) << p.LastError();
        ASSERT_EQ(captured.errors.size(), 1u);
        EXPECT_NE(captured.errors[0].find(p.LastError()), std::string::npos);
        EXPECT_TRUE(p.CannotSave());
        p.SetInt("DiamondCount", 5);
        p.Close();
        // Not even the journal mode in the header changed.
        EXPECT_TRUE(ReadAll(path) == before);
        EXPECT_FALSE(fs::exists(path + "-wal"));
    }
}

TEST_F(PreferencesTest, AReadOnlyFileIsReadAndChangesStayInMemory)
{
    struct Case
    {
        const char* name;
        bool folderReadOnly; // else the file itself
        const char* reason;
    };
    for (const Case& c : {Case{"read-only file", false, "the file is read-only"},
                          Case{"read-only folder", true, "the file cannot be written"}})
    {
        SCOPED_TRACE(c.name);
        // The round before may have left the folder closed to writing, and then the old file could
        // not be removed.
        chmod(dir.c_str(), 0700);
        fs::remove(path);
        {
            Preferences p;
            ASSERT_TRUE(p.Open(path));
            p.SetInt("DiamondCount", 480);
            p.SetString("NextSpinTime", "638400000000000000");
        }
        // In the folder case the file keeps its owner's write permission, and the child closes the
        // folder itself.
        ASSERT_EQ(chmod(path.c_str(), c.folderReadOnly ? 0644 : 0444), 0);
        const std::string before = ReadAll(path);
        // Root ignores permission bits, so the checks run as an ordinary user. Each step returns
        // its own number, and a failure of the comparison with 0 below shows which one went wrong.
        const int result = RunUnprivileged(
            dir,
            [&]() -> int
            {
                if (c.folderReadOnly && chmod(dir.c_str(), 0555) != 0)
                    return 10;
                Captured captured;
                Log::SetSink(&Capture, &captured);
                Preferences p;
                // Open succeeds here because the values can be read. Whether changes are kept is a
                // separate question, answered by IsPersistent and CannotSaveReason.
                const bool opened = p.Open(path);
                Log::SetSink(nullptr, nullptr);
                if (!opened)
                    return 1;
                if (p.IsPersistent() || p.CannotSaveReason().find(c.reason) == std::string::npos)
                    return 2;
                // The progress the file holds is the player's.
                if (p.GetInt("DiamondCount") != 480 || p.GetString("NextSpinTime") != "638400000000000000")
                    return 3;
                p.SetInt("DiamondCount", 500);
                {
                    // Transactions have to work on the in-memory copy too. This one ends with the
                    // scope, before the values are read back.
                    Preferences::Transaction both(p);
                    p.SetInt("LevelIndex", 3);
                    p.DeleteKey("NextSpinTime");
                }
                if (p.GetInt("DiamondCount") != 500 || p.GetInt("LevelIndex") != 3 ||
                    p.HasKey("NextSpinTime"))
                    return 4;
                // A file that can still be read is worth one warning, not an error, and the
                // warning has to say that changes last for this run only.
                if (!captured.errors.empty() || captured.warnings.size() != 1 ||
                    captured.warnings[0].find(c.reason) == std::string::npos ||
                    captured.warnings[0].find("this run") == std::string::npos)
                    return 5;
                return 0;
            });
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(ReadAll(path) == before);
        // SQLite may leave an empty log beside a file it could only read.
        EXPECT_TRUE(!fs::exists(path + "-wal") || fs::file_size(path + "-wal") == 0);
        const auto rows = testsupport::StoredRows(path);
        ASSERT_EQ(rows.count("DiamondCount"), 1u);
        // StoredRows gives each value as kind and value joined by a colon. The file still holds
        // 480 although the child went on with 500.
        EXPECT_EQ(rows.at("DiamondCount"), "0:480");
        EXPECT_EQ(rows.count("LevelIndex"), 0u);
    }
    // Opens the folder again so that teardown can delete it.
    chmod(dir.c_str(), 0700);
}

TEST_F(PreferencesTest, ATransactionReachesTheFileWholeOrNotAtAll)
{
    testsupport::FailingWrites disk;
    const std::map<std::string, std::string> before = {{"BallUnlockState_2", "0:0"},
                                                       {"DiamondCount", "0:500"}};
    const std::map<std::string, std::string> after = {
        {"BallUnlockState_2", "0:1"}, {"BallUseIdx", "0:2"}, {"DiamondCount", "0:300"}};
    // Takes 200 from the balance, unlocks a ball and selects it, with the last write in a nested
    // transaction. From 500 diamonds this leads from before to after, and no mixture of the two
    // may reach the file.
    auto purchase = [](Preferences& p)
    {
        Preferences::Transaction purchase(p);
        p.SetInt("DiamondCount", p.GetInt("DiamondCount") - 200);
        p.SetInt("BallUnlockState_2", 1);
        {
            Preferences::Transaction inner(p); // joins the purchase
            p.SetInt("BallUseIdx", 2);
        }
    };
    int failures = 0;
    // Repeats the purchase with the disk failing from its first write, then from its second, and
    // so on, so that each write of the commit is once the first to fail. The loop ends at the
    // first n that is never reached.
    for (int n = 1;; ++n)
    {
        SCOPED_TRACE("refusing writes from the " + std::to_string(n) + "th");
        fs::remove(path);
        // A log left by the last round belongs to the deleted file and must not meet the new one.
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
        Captured captured;
        Log::SetSink(&Capture, &captured);
        int refused = 0;
        {
            Preferences p;
            ASSERT_TRUE(p.Open(path));
            p.SetInt("DiamondCount", 500);
            p.SetInt("BallUnlockState_2", 0);
            // Armed only after the starting values are stored, so that n counts from the
            // purchase's own writes.
            disk.FailFrom(n);
            purchase(p);
            refused = disk.Refused();
            // The disk works again from here on. That HeartCount still does not reach the file
            // after a refusal is therefore the store's own decision.
            disk.FailFrom(0);
            // The run goes on with the purchase made, whatever the file did.
            EXPECT_EQ(p.GetInt("DiamondCount"), 300);
            EXPECT_EQ(p.GetInt("BallUnlockState_2"), 1);
            EXPECT_EQ(p.GetInt("BallUseIdx"), 2);
            // A single refused write is enough to end saving, and with none refused the store must
            // stay persistent.
            EXPECT_EQ(p.CannotSave(), refused > 0);
            EXPECT_EQ(p.IsPersistent(), refused == 0);
            // Later writes stay in memory, the file keeps its last commit.
            p.SetInt("HeartCount", 4);
            EXPECT_EQ(p.GetInt("HeartCount"), 4);
        }
        Log::SetSink(nullptr, nullptr);
        std::map<std::string, std::string> rows = testsupport::StoredRows(path);
        if (refused == 0)
        {
            EXPECT_EQ(rows.at("HeartCount"), "0:4");
            // Written after the purchase, so it is taken out before the rows are compared with the
            // purchase's result.
            rows.erase("HeartCount");
            EXPECT_EQ(rows, after);
            EXPECT_TRUE(captured.errors.empty());
            EXPECT_GT(failures, 0); // the loop met the commit's writes
            break;
        }
        ++failures;
        // Equality with the starting rows rules out both a partial purchase and a late HeartCount.
        EXPECT_EQ(rows, before);
        // Said once, with the reason, however many writes were refused.
        ASSERT_EQ(captured.errors.size(), 1u);
        EXPECT_NE(captured.errors[0].find("this run only"), std::string::npos) << captured.errors[0];
        // Keeps the loop from running for ever if every round had a write refused.
        ASSERT_LT(n, 50);
    }
}

TEST_F(PreferencesTest, ATransactionLeftByAnExceptionIsUndone)
{
    // Undoing has to work the same way with a file and without one.
    for (bool file : {false, true})
    {
        SCOPED_TRACE(file ? "file" : "memory");
        Preferences p;
        if (file)
        {
            ASSERT_TRUE(p.Open(path));
        }
        p.SetInt("DiamondCount", 500);
        // The inner transaction has already ended normally when the exception is thrown. Because
        // it joined the outer one, its write is undone along with the rest.
        EXPECT_THROW(
            {
                Preferences::Transaction purchase(p);
                p.SetInt("DiamondCount", 300);
                {
                    Preferences::Transaction inner(p);
                    p.SetInt("BallUnlockState_2", 1);
                }
                throw std::runtime_error("the grant failed");
            },
            std::runtime_error);
        EXPECT_EQ(p.GetInt("DiamondCount"), 500);
        EXPECT_FALSE(p.HasKey("BallUnlockState_2"));
        // An undone transaction is the caller's choice and not a storage failure, so saving goes
        // on.
        EXPECT_FALSE(p.CannotSave());
        // The store goes on taking writes.
        p.SetInt("DiamondCount", 250);
        EXPECT_EQ(p.GetInt("DiamondCount"), 250);
    }
    // Only the second round used a file, and its store is closed by now, so this reads what was
    // really kept.
    EXPECT_EQ(testsupport::StoredRows(path).at("DiamondCount"), "0:250");
}

TEST_F(PreferencesTest, AValueTheTableRefusesDoesNotStopTheFile)
{
    Preferences p;
    ASSERT_TRUE(p.Open(path));
    Captured captured;
    Log::SetSink(&Capture, &captured);
    // SQLite stores a NaN as NULL, so the value is refused by the table while the disk itself is
    // in order.
    p.SetFloat("Volume", std::numeric_limits<float>::quiet_NaN());
    Log::SetSink(nullptr, nullptr);
    EXPECT_EQ(captured.errors.size(), 1u);
    // Unlike a refused disk write, one bad value costs only itself: the store keeps its file and
    // the next write lands there.
    EXPECT_TRUE(p.IsPersistent());
    EXPECT_FALSE(p.CannotSave());
    p.SetInt("LevelIndex", 2);
    // The file is read while the store is still open, so the write must have been committed by the
    // time SetInt returned.
    EXPECT_EQ(testsupport::StoredRows(path).at("LevelIndex"), "0:2");
}
