#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Preferences.h"

using namespace engine;
namespace fs = std::filesystem;

namespace
{
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "brekka-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        path = (dir / Preferences::kDefaultFileName).string();
    }
    void TearDown() override
    {
        Log::SetSink(nullptr, nullptr);
        std::error_code ec;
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

struct Captured
{
    std::vector<std::string> errors;
};
void Capture(LogLevel level, std::string_view message, void* user)
{
    if (level >= LogLevel::Error)
        static_cast<Captured*>(user)->errors.emplace_back(message);
}
} // namespace

TEST_F(PreferencesTest, TypedValuesDefaultsAndDeletes)
{
    Preferences p;
    EXPECT_FALSE(p.IsPersistent());
    EXPECT_EQ(p.GetInt("LevelIndex", 1), 1);
    EXPECT_EQ(p.GetString("GiftPool", "none"), "none");
    p.SetInt("DiamondCount", -42);
    p.SetFloat("Volume", 0.3f);
    p.SetString("NextSpinTime", "638400000000000000");
    p.SetString("Empty", "");
    p.SetInt("DiamondCount", 7); // overwrite
    EXPECT_EQ(p.GetInt("DiamondCount"), 7);
    EXPECT_EQ(p.GetFloat("Volume"), 0.3f);
    EXPECT_EQ(p.GetString("NextSpinTime"), "638400000000000000");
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
    const std::string key = "x'); DROP TABLE prefs; --";
    const std::string text = std::string("line\nquote' \"double\" \xE6\xB2\x83 nul:") + '\0' + "end";
    p.SetString(key, text);
    p.SetInt("BallUnlockState_3", 1);
    EXPECT_EQ(p.GetString(key), text);
    EXPECT_EQ(p.GetInt("BallUnlockState_3"), 1);
    EXPECT_FALSE(p.HasKey("BallUnlockState_%"));
}

TEST_F(PreferencesTest, ValuesSurviveClosingAndReopening)
{
    {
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
    EXPECT_NE(captured.errors[0].find(path), std::string::npos);
    EXPECT_NE(captured.errors[0].find(p.LastError()), std::string::npos);
    EXPECT_NE(captured.errors[0].find("will not be kept"), std::string::npos);

    // The game goes on in memory; the file is never rewritten.
    p.SetInt("LevelIndex", 3);
    EXPECT_EQ(p.GetInt("LevelIndex"), 3);
    p.Close();
    EXPECT_TRUE(ReadAll(path) == garbage);
    EXPECT_FALSE(fs::exists(path + "-wal"));
}

TEST_F(PreferencesTest, AnUnreachablePathFallsBackToMemory)
{
    Captured captured;
    Log::SetSink(&Capture, &captured);
    Preferences p;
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
        for (int i = 0; i < 400; ++i)
            p.SetString("Key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    } // closing checkpoints the log into the main file
    std::string bytes = ReadAll(path);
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
