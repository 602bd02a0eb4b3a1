/*
 * Checks how a text script becomes a per-frame list of input actions, and which texts and files
 * are refused. Parse works on a string and Load on a path; on failure both return an empty
 * optional and put the reason in the error string passed in. The parsing tests look up results by
 * frame, while the file test builds its inputs in a temporary directory and removes it at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/InputScript.h"

using namespace engine;

namespace
{
// Reports a failed parse with its message but still returns a script, an empty one, because ASSERT
// macros cannot be used in a function that returns a value.
InputScript MustParse(const char* text)
{
    std::string error;
    auto s = InputScript::Parse(text, error);
    EXPECT_TRUE(s.has_value()) << error;
    return s ? *s : InputScript{};
}
} // namespace

TEST(InputScript, ExpandsTapsAndDragsInFrameOrder)
{
    InputScript s = MustParse("# comment\n"
                              "10 drag 0 0 100 50 4\n"
                              "5 tap 7 8   # trailing comment\n"
                              "1s screenshot home\n");
    // A tap presses on its own frame and releases two later, so 5 gives Down at 5 and Up at 7,
    // even though its line comes after the drag in the text.
    auto at5 = s.ActionsAt(5);
    ASSERT_EQ(at5.size(), 1u);
    EXPECT_EQ(at5[0].kind, ScriptActionKind::Down);
    EXPECT_EQ(s.ActionsAt(7)[0].kind, ScriptActionKind::Up);
    EXPECT_EQ(s.ActionsAt(7)[0].position, Vec2(7, 8));

    EXPECT_EQ(s.ActionsAt(10)[0].kind, ScriptActionKind::Down);
    // The drag lasts 4 frames from 10: frame 12 is 2/4 of the way from (0, 0) to (100, 50), frame
    // 14 reaches the end, and Up follows at 15.
    auto mid = s.ActionsAt(12);
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_EQ(mid[0].kind, ScriptActionKind::Move);
    EXPECT_EQ(mid[0].position, Vec2(50, 25));
    EXPECT_EQ(s.ActionsAt(14)[0].position, Vec2(100, 50));
    EXPECT_EQ(s.ActionsAt(15)[0].kind, ScriptActionKind::Up);

    // The s suffix counts in seconds of 60 frames, so 1s is frame 60.
    auto shot = s.ActionsAt(60);
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_EQ(shot[0].kind, ScriptActionKind::Screenshot);
    EXPECT_EQ(shot[0].name, "home");
    EXPECT_EQ(s.LastFrame(), 60);
}

TEST(InputScript, KeepsWrittenOrderWithinAFrame)
{
    InputScript s = MustParse("3 down 1 1\n3 move 2 2\n3 up 3 3\n");
    auto a = s.ActionsAt(3);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].kind, ScriptActionKind::Down);
    EXPECT_EQ(a[1].kind, ScriptActionKind::Move);
    EXPECT_EQ(a[2].kind, ScriptActionKind::Up);
}

TEST(InputScript, RejectsBadLinesWithTheirNumber)
{
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"x tap 1 2", "line 1: bad frame"},
        {"\n-1 tap 1 2", "line 2: bad frame"},
        {"1 tap 1", "line 1: tap needs x y"},
        {"1 jump 1 2", "line 1: unknown command 'jump'"},
        {"1 screenshot ../evil", "line 1: screenshot needs a plain name"},
        {"1 screenshot a/b", "line 1: screenshot needs a plain name"},
        {"1 drag 0 0 1 1 0", "line 1: drag frames must be 1..10000"},
        {"1 quit now", "line 1: quit takes no arguments"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, error).has_value()) << c.text;
        // rfind with position 0 can match only at the start, so this is a prefix test; the message
        // may go on after the expected part.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.text << " -> " << error;
    }
}

TEST(InputScript, LoadsOnlyRegularFilesWithinTheSizeCap)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("brekka-script-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "ok.txt") << "5 tap 1 2\n";
    const fs::path fifo = dir / "fifo";
    // Opening a FIFO for reading normally blocks until something opens it for writing, so Load
    // must refuse this one without waiting on it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Sparse: no disk is used for the size.
    for (auto [name, size] : {std::pair{"at-cap.txt", InputScript::kMaxFileBytes},
                              std::pair{"over-cap.txt", InputScript::kMaxFileBytes + 1}})
    {
        std::ofstream(dir / name) << "";
        fs::resize_file(dir / name, size);
    }
    struct Case
    {
        std::string path;
        const char* error; // part of the message; "" when the script loads
    };
    const Case cases[] = {
        {(dir / "ok.txt").string(), ""},
        {(dir / "folder").string(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {fifo.string(), "not a regular file"},
        {(dir / "missing.txt").string(), "no such file"},
        {(dir / "over-cap.txt").string(), "16777217 bytes, more than the 16777216 allowed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::string error;
        std::optional<InputScript> script = InputScript::Load(c.path, error);
        if (*c.error == '\0')
        {
            ASSERT_TRUE(script) << error;
            // The one tap line expands to two actions, Down and Up.
            EXPECT_EQ(script->Actions().size(), 2u);
            continue;
        }
        EXPECT_FALSE(script);
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // A file of exactly the cap is read (it then fails as a script, being all NUL bytes).
    std::string error;
    EXPECT_FALSE(InputScript::Load((dir / "at-cap.txt").string(), error));
    EXPECT_EQ(error.find("bytes, more than"), std::string::npos) << error;
    fs::remove_all(dir);
}
