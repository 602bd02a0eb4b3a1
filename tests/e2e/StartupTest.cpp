// Runs the real program headless and checks the start-up from its log and
// its analytics file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/Preferences.h"

namespace
{
namespace fs = std::filesystem;

// The path is fixed at build time: BREKKA_BINARY_ROOT is a macro naming the build tree, so the
// program must be built before these tests run.
std::string Program() { return (fs::path(BREKKA_BINARY_ROOT) / "app" / "brekka").string(); }

std::string ReadFile(const fs::path& p)
{
    // A missing file is not an error here: the stream fails to open and the result is an empty
    // string, so the caller's search for a text fails and reports it.
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The exit status; what the program writes to stderr goes to errors when
// a path is given.
int RunProgram(const std::string& args, const fs::path& errors = {})
{
    // The arguments go to the shell as they stand, which is why callers put paths in single
    // quotes. Without an errors path the tail becomes "2>&1", and since stdout already points at
    // /dev/null, stderr is dropped too.
    std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + Program() + "' " + args +
                      " >/dev/null 2>" + (errors.empty() ? std::string("&1") : "'" + errors.string() + "'");
    int rc = std::system(cmd.c_str());
    // A program ended by a signal has no exit status. It gives -1, which matches neither the 0 nor
    // the 2 that the tests expect.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

fs::path FreshDir(const std::string& name)
{
    fs::path dir = fs::path(BREKKA_BINARY_ROOT) / "e2e-data" / name;
    // Files of an earlier test run would make the player no longer fresh, so the folder is emptied
    // first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}
} // namespace

TEST(Startup, BootsInOrderIntoTheHomeSceneAndReportsTheLogin)
{
    fs::path dir = FreshDir("startup");
    ASSERT_EQ(RunProgram("--headless --frames 120 --data-dir '" + dir.string() + "'"), 0);

    std::string log = ReadFile(dir / "brekka.log");
    std::vector<std::string> steps = {
        "Start-up: application object \"__vornapplication__\" created",
        "Start-up: one pointer, 60 frames a second",
        "Start-up: catalogue of 40 levels",
        "Start-up: switching to \"HomeScene\"",
        "Start-up done: level 1, 0 diamonds",
        "Loading Blank Scene: release resources.",
        "LoadingScene: scene \"HomeScene\" loaded",
    };
    size_t at = 0;
    for (const std::string& step : steps)
    {
        // Each search starts behind the previous match, so a step that is logged too early counts
        // as missing.
        size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << log;
        at = found + step.size();
    }

    // A fresh player: level 1 and no diamonds.
    std::string analytics = ReadFile(dir / "analytics.jsonl");
    EXPECT_NE(analytics.find(R"({"event":"UEvent_Login","params":{"levelid":1,"jewel":0}})"), std::string::npos)
        << analytics;
}

TEST(Startup, BadOptionsPrintTheUsageAndFail)
{
    fs::path dir = FreshDir("bad-options");
    // A script that is not a regular file (one that never ends, a folder) is refused at once.
    const std::string folder = "--script '" + dir.string() + "'";
    // The folder case is passed as c_str() so that all entries of the braced list have the same
    // type, which the loop needs to deduce it.
    for (const std::string args : {"--frames", "--frames ten", "--platform ios", "--aspect 2:1",
                                   "--no-such-option", "--script /dev/zero", folder.c_str()})
        EXPECT_EQ(RunProgram(args + " --headless --data-dir '" + dir.string() + "'"), 2) << args;
    EXPECT_EQ(RunProgram("--help"), 0);
}

// A mistyped developer entry says which scenes there are.
TEST(Startup, AnUnknownSceneListsTheScenesTheProgramKnows)
{
    fs::path dir = FreshDir("unknown-scene");
    const fs::path err = dir / "stderr.txt";
    // The shell opens stderr.txt before the program starts, so the folder must already exist.
    EXPECT_EQ(RunProgram("--headless --frames 5 --scene NoSuchScene --data-dir '" + dir.string() + "'", err),
              2);
    const std::string text = ReadFile(err);
    EXPECT_NE(text.find("'NoSuchScene'"), std::string::npos) << text;
    for (const char* scene : {"EditorScene", "EditorPlayScene", "GameScene", "HomeScene"})
        EXPECT_NE(text.find(scene), std::string::npos) << scene << " is not listed in: " << text;
}

TEST(Startup, ProgressIsKeptInTheUserDataFolderAcrossRuns)
{
    fs::path dir = FreshDir("progress");
    ASSERT_EQ(RunProgram("--headless --frames 5 --data-dir '" + dir.string() + "'"), 0);
    fs::path prefs = dir / "prefs.sqlite3";
    ASSERT_TRUE(fs::exists(prefs));

    // The wallet as a previous session left it.
    ASSERT_TRUE(engine::Preferences::OpenInstance(prefs.string()));
    engine::Preferences::Instance().SetInt("DiamondCount", 37);
    engine::Preferences::Instance().SetInt("LevelIndex", 6);
    // Opening a second file moves this process's shared instance away from prefs.sqlite3 before
    // the program uses that file again.
    ASSERT_TRUE(engine::Preferences::OpenInstance((dir / "other.sqlite3").string()));

    // The first run logged a login as well; with its file gone, the match below can only come from
    // the second run.
    fs::remove(dir / "analytics.jsonl");
    ASSERT_EQ(RunProgram("--headless --frames 5 --data-dir '" + dir.string() + "'"), 0);
    std::string analytics = ReadFile(dir / "analytics.jsonl");
    EXPECT_NE(analytics.find(R"({"event":"UEvent_Login","params":{"levelid":6,"jewel":37}})"), std::string::npos)
        << analytics;
}
