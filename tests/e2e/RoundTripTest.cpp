// The whole round trip through the real program, headless: the home screen,
// Play, three shots that clear level 1, the win popup, and home again with
// the level advanced. Screenshots go to <build>/screenshots/roundtrip.

#include <gtest/gtest.h>

#include "tests/e2e/RunGame.h"

TEST(RoundTrip, WinTheFirstLevelAndComeHomeWithTheLevelAdvanced)
{
    e2e::GameRun run("roundtrip");
    ASSERT_EQ(run.Run("60   screenshot 1-home\n"
                      "100  tap 384 938             # Play\n"
                      "220  screenshot 2-level\n"
                      "230  drag 384 1150 360 1320 30\n"
                      "420  drag 384 1150 410 1320 30\n"
                      "610  drag 384 1150 384 1320 30\n"
                      "1000 screenshot 3-win\n"
                      "1010 tap 384 1055            # home\n"
                      "1150 screenshot 4-home-again\n"
                      "1151 quit\n"),
              0);
    for (const char* shot : {"1-home", "2-level", "3-win", "4-home-again"})
        EXPECT_TRUE(e2e::fs::exists(run.Shot(shot))) << shot;
    EXPECT_TRUE(run.Shows("3-win", 250, 830, e2e::colours::kGreenButton));

    EXPECT_EQ(run.PrefInt("LevelIndex"), 2);
    EXPECT_GT(run.PrefInt("MaxScore").value_or(0), 0);
    EXPECT_TRUE(run.LogHasInOrder({"LoadingScene: scene \"HomeScene\" loaded", "LoadingScene: scene \"GameScene\" loaded",
                                   "3-win.png", "LoadingScene: scene \"HomeScene\" loaded"}));
}
