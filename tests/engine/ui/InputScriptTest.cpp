#include <gtest/gtest.h>

#include "engine/ui/InputScript.h"

using namespace engine;

namespace
{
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
    auto at5 = s.ActionsAt(5);
    ASSERT_EQ(at5.size(), 1u);
    EXPECT_EQ(at5[0].kind, ScriptActionKind::Down);
    EXPECT_EQ(s.ActionsAt(7)[0].kind, ScriptActionKind::Up);
    EXPECT_EQ(s.ActionsAt(7)[0].position, Vec2(7, 8));

    EXPECT_EQ(s.ActionsAt(10)[0].kind, ScriptActionKind::Down);
    auto mid = s.ActionsAt(12);
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_EQ(mid[0].kind, ScriptActionKind::Move);
    EXPECT_EQ(mid[0].position, Vec2(50, 25));
    EXPECT_EQ(s.ActionsAt(14)[0].position, Vec2(100, 50));
    EXPECT_EQ(s.ActionsAt(15)[0].kind, ScriptActionKind::Up);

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
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.text << " -> " << error;
    }
}
