// The developer entry through the real program: "--scene EditorScene" opens
// the editor and keeps it, so button presses reach the editor (here: paint a
// cell and save) instead of the start-up's switch to the home screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace
{
std::string ReadText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(EditorEntryTest, SceneOptionOpensTheEditorAndItsButtonsWork)
{
    const fs::path root = fs::path(BREKKA_BINARY_ROOT) / "e2e-data" / "editor_entry";
    fs::remove_all(root);
    fs::create_directories(root / "data");
    // The grid's centre cell, then the save button of the top bar.
    std::ofstream(root / "script.txt") << "10 tap 260 440\n20 tap 421 36\n40 quit\n";
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                            (fs::path(BREKKA_BINARY_ROOT) / "app" / "brekka").string() +
                            "' --headless --scene EditorScene --data-dir '" + (root / "data").string() +
                            "' --script '" + (root / "script.txt").string() + "' >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    const std::string log = ReadText(root / "data" / "brekka.log");
    EXPECT_NE(log.find("Start: scene 'EditorScene'"), std::string::npos);
    EXPECT_EQ(log.find("HomeScene"), std::string::npos) << log;
    const fs::path saved = root / "data" / "Levels" / "1.json";
    ASSERT_TRUE(fs::is_regular_file(saved)) << log;
    auto jd = nlohmann::json::parse(ReadText(saved));
    EXPECT_EQ(jd["w"], 18);
    ASSERT_EQ(jd["blocks"].size(), 1u);
    EXPECT_EQ(jd["blocks"][0]["px"], 9);
    EXPECT_EQ(jd["blocks"][0]["py"], 9);
}
