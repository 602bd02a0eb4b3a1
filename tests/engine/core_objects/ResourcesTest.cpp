/*
 * Checks how resources are found, read and cached, against real files written into a temporary
 * directory for each test. The fixture points the static data root at that directory's data folder
 * and leaves one file beside it, so that attempts to climb out have a real target. Loads return an
 * empty result on failure, which the tests tell apart from loaded content. The cache and user
 * directory tests work on process-wide state, so they clear or restore it themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Probe.h"
#include "TempDir.h"
#include "engine/core/Paths.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace
{
class ResourcesTest : public probe::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Resources::SetDataRoot(mRoot.Path() / "data");
        mRoot.Write("data/Levels/12.json", "\xEF\xBB\xBF{\"w\": 9}");
        mRoot.Write("data/Tables/Sound.txt", "a%^%b");
        // Exact exists both with and without an extension, so loading "Exact" shows that the bare
        // name wins over an extension guess.
        mRoot.Write("data/Exact", "exact");
        mRoot.Write("data/Exact.json", "with extension");
        mRoot.Write("data/StreamingAssets/ChannelProfile/x/productInfo.json", "[1]");
        mRoot.Write("data/StreamingAssets/empty.txt", "");
        mRoot.Write("data/Broken.json", "{not json");
        mRoot.Write("secret.txt", "outside");
    }
    void TearDown() override
    {
        // The root is static and would otherwise still name this test's directory after mRoot is
        // gone.
        Resources::SetDataRoot({});
        EngineTest::TearDown();
    }
    TempDir mRoot;
};

TEST_F(ResourcesTest, PathsAreConfinedToTheDataRoot)
{
    struct Case
    {
        const char* path;
        bool safe;
    };
    // Only a whole ".." segment is refused: "..hidden/ok" passes although it starts with two dots,
    // and so does the single dot in "a/./b". Backslashes, control characters and absolute paths
    // are rejected.
    const Case cases[] = {
        {"Levels/12", true},     {"a/b.c/d", true},         {"..", false},          {"../secret", false},
        {"Levels/../../secret.txt", false}, {"/etc/passwd", false}, {"", false}, {"a\\..\\b", false},
        {"a/\n", false},         {"..hidden/ok", true},     {"a/./b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Resources::IsSafeRelativePath(c.path), c.safe) << c.path;
    EXPECT_FALSE(Resources::LoadText("../secret.txt"));
    EXPECT_FALSE(Resources::LoadText((mRoot.Path() / "secret.txt").string()));
}

TEST_F(ResourcesTest, TextLoadsTryTheExactNameThenKnownExtensions)
{
    EXPECT_EQ(Resources::LoadText("Levels/12"), "{\"w\": 9}"); // BOM stripped
    EXPECT_EQ(Resources::LoadText("Tables/Sound"), "a%^%b");
    EXPECT_EQ(Resources::LoadText("Exact"), "exact");
    EXPECT_FALSE(Resources::LoadText("Levels/13"));
    EXPECT_FALSE(Resources::LoadText("Levels")); // a folder is not a resource
    EXPECT_TRUE(Resources::Exists("Levels/12"));
    EXPECT_FALSE(Resources::Exists("Levels/13"));

    auto json = Resources::LoadJson("Levels/12");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["w"], 9);
    // The file exists and reads as text, so this failure comes from parsing and is reported as an
    // empty result.
    EXPECT_FALSE(Resources::LoadJson("Broken"));
    EXPECT_EQ(Resources::LoadBytes("Tables/Sound.txt")->size(), 5u);
}

TEST_F(ResourcesTest, StreamingAssetsAreReadByExactName)
{
    EXPECT_EQ(Resources::ReadStreamingAsset("ChannelProfile/x/productInfo.json"), "[1]");
    EXPECT_EQ(Resources::ReadStreamingAsset("empty.txt"), "");
    EXPECT_FALSE(Resources::ReadStreamingAsset("missing.json"));
    // This path leads to a file that exists inside the data root, so the refusal shows that
    // streaming assets are confined to their own folder.
    EXPECT_FALSE(Resources::ReadStreamingAsset("../Levels/12.json"));
}

TEST_F(ResourcesTest, UnloadUnusedDropsOnlyUnreferencedEntries)
{
    auto& cache = ResourceCache::Instance();
    cache.Clear();
    // Keeping the returned pointer is what marks this entry as in use. The result for "loose" is
    // discarded, leaving the cache as its sole owner.
    auto held = cache.GetOrLoad<std::string>("held", [] { return std::make_shared<std::string>("h"); });
    cache.GetOrLoad<std::string>("loose", [] { return std::make_shared<std::string>("l"); });
    int loads = 0;
    // A second request for a cached key must not run its loader, hence the count of 0.
    cache.GetOrLoad<std::string>("held", [&] {
        ++loads;
        return std::make_shared<std::string>("again");
    });
    EXPECT_EQ(loads, 0);
    SceneManager::UnloadUnusedAssets();
    EXPECT_TRUE(cache.Find<std::string>("held"));
    EXPECT_FALSE(cache.Find<std::string>("loose"));
    held.reset();
    cache.UnloadUnused();
    EXPECT_EQ(cache.Size(), 0u);
}

// Each stage adds a source of higher priority while the lower ones stay set: XDG_DATA_HOME first,
// then BREKKA_DATA_DIR, then the explicit setter. Only the XDG path gets a "brekka" subfolder.
TEST(PathsTest, UserDataDirIsChosenInOrderAndCreated)
{
    TempDir tmp;
    auto setEnv = [](const char* k, const std::filesystem::path& v) { ::setenv(k, v.c_str(), 1); };
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because later setenv calls may invalidate the pointer from getenv. The pointer itself
    // then serves only to tell a variable that was unset from one that was set.
    std::string savedXdg = oldXdg ? oldXdg : "";
    ::unsetenv("BREKKA_DATA_DIR");

    setEnv("XDG_DATA_HOME", tmp.Path() / "xdg");
    EXPECT_EQ(Paths::UserDataDir(), tmp.Path() / "xdg" / "brekka");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.Path() / "xdg" / "brekka"));

    setEnv("BREKKA_DATA_DIR", tmp.Path() / "env");
    EXPECT_EQ(Paths::UserDataDir(), tmp.Path() / "env");

    Paths::SetUserDataDir(tmp.Path() / "option" / "nested");
    EXPECT_EQ(Paths::PersistentDataPath(), tmp.Path() / "option" / "nested");
    EXPECT_TRUE(std::filesystem::is_directory(tmp.Path() / "option" / "nested"));

    Paths::SetUserDataDir({});
    ::unsetenv("BREKKA_DATA_DIR");
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}
} // namespace
