// The whole round trip through the real program, headless: the home screen,
// Play, three shots that clear level 1, the win popup, and home again with
// the level advanced. Screenshots go to <build>/screenshots/roundtrip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store/Preferences.h"

namespace
{
namespace fs = std::filesystem;

int RunGame(const fs::path& dataDir, const fs::path& script, const fs::path& shots)
{
    std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                      (fs::path(BREKKA_BINARY_ROOT) / "app" / "brekka").string() + "' --headless --seed 1 --data-dir '" +
                      dataDir.string() + "' --script '" + script.string() + "' --screenshot-dir '" + shots.string() +
                      "' >/dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
} // namespace

TEST(RoundTrip, WinTheFirstLevelAndComeHomeWithTheLevelAdvanced)
{
    fs::path root = fs::path(BREKKA_BINARY_ROOT) / "e2e-data" / "roundtrip";
    fs::path shots = fs::path(BREKKA_BINARY_ROOT) / "screenshots" / "roundtrip";
    fs::remove_all(root);
    fs::remove_all(shots);
    fs::create_directories(root);
    fs::path script = root / "script.txt";
    std::ofstream(script) << "60   screenshot 1-home\n"
                             "100  tap 384 860             # Play\n"
                             "220  screenshot 2-level\n"
                             "230  drag 384 1150 360 1320 30\n"
                             "420  drag 384 1150 410 1320 30\n"
                             "610  drag 384 1150 384 1320 30\n"
                             "1000 screenshot 3-win\n"
                             "1010 tap 384 1055            # home\n"
                             "1150 screenshot 4-home-again\n"
                             "1151 quit\n";
    ASSERT_EQ(RunGame(root / "data", script, shots), 0);
    for (const char* shot : {"1-home", "2-level", "3-win", "4-home-again"})
        EXPECT_TRUE(fs::exists(shots / (std::string(shot) + ".png"))) << shot;

    ASSERT_TRUE(engine::Preferences::OpenInstance((root / "data" / "prefs.sqlite3").string()));
    EXPECT_EQ(engine::Preferences::Instance().GetInt("LevelIndex", 0), 2);
    EXPECT_GT(engine::Preferences::Instance().GetInt("MaxScore", 0), 0);
    ASSERT_TRUE(engine::Preferences::OpenInstance((root / "other.sqlite3").string()));
    std::string log;
    {
        std::ifstream in(root / "data" / "brekka.log");
        log.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(log.find("LoadingScene: scene \"GameScene\" loaded"), std::string::npos);
    EXPECT_NE(log.rfind("LoadingScene: scene \"HomeScene\" loaded"), log.find("LoadingScene: scene \"HomeScene\" loaded"));
}
