// The level solver's search pieces, and its play on the real level screen:
// a line it reports replays to the same result.

#include <gtest/gtest.h>

#include <cmath>

#include "tools/level-solver/LevelSolver.h"

using namespace LevelSolver;

namespace
{

// Negative y is a downward pull, so maxPullY = -20 means y must be -20 or lower. The tests share
// these limits, and their expected numbers depend on them.
AimLimits GameLimits()
{
    AimLimits l;
    l.maxPull = 105;
    l.maxPullY = -20;
    l.minShot = 30;
    l.velocityRatio = 1.5f;
    return l;
}

float Length(engine::Vec2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

TEST(SolverPulls, LegalPullsAreThoseTheScreenShootsUnchanged)
{
    // Each case isolates one rule. (-40, -19) is about 44 long, well over the 30 needed, so only
    // its height rejects it; (60, -80) is exactly 100 long and passes on both counts.
    const struct
    {
        engine::Vec2 pull;
        bool legal;
    } cases[] = {
        {{0, -30}, false},                       // exactly the threshold does not shoot
        {{0, -30.01f}, true}, {{0, -105}, true}, // the longest pull
        {{0, -106}, false},                      // longer: the screen would shorten it
        {{-40, -19}, false},                     // above the highest y: the screen would move it
        {{-40, -20}, true},   {{60, -80}, true}, {{0, 40}, false}, // pointing up sends the ball down
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLegalPull(c.pull, GameLimits()), c.legal) << c.pull.x << ", " << c.pull.y;
}

TEST(SolverPulls, GridCoversBothSidesStraightUpAndOnlyLegalPulls)
{
    SearchOptions o;
    // The second wait is there so the grid can be seen to pair pulls with waits other than zero.
    o.waits = {0.0f, 1.0f};
    const std::vector<Launch> grid = CandidateGrid(GameLimits(), o);
    ASSERT_FALSE(grid.empty());
    // These flags gather evidence over the whole grid and are checked together afterwards. Legal
    // pulls are longer than 30, so weak means one between 30 and 32 was offered, and full one
    // within 0.1 of the longest.
    bool left = false, right = false, up = false, weak = false, full = false, waited = false;
    for (const Launch& l : grid)
    {
        EXPECT_TRUE(IsLegalPull(l.pull, GameLimits())) << l.pull.x << ", " << l.pull.y;
        left = left || l.pull.x > 1; // the ball leaves against the pull
        right = right || l.pull.x < -1;
        up = up || (std::fabs(l.pull.x) < 1e-3f && l.pull.y < 0);
        weak = weak || Length(l.pull) < 32;
        full = full || Length(l.pull) > 104.9f;
        waited = waited || l.wait == 1.0f;
    }
    EXPECT_TRUE(left && right && up && weak && full && waited);

    o.breadth = 0.5f;
    // Half the breadth must leave fewer than half the launches, so thinning has to cut the grid by
    // more than the plain factor.
    EXPECT_LT(CandidateGrid(GameLimits(), o).size(), grid.size() / 2);
}

TEST(SolverPulls, RefinementsSurroundTheLaunchLegallyAndKeepItsWait)
{
    const SearchOptions o;
    // This pull is about 89 long and far below the highest y, so small changes around it stay
    // legal and all eight neighbours are expected to survive.
    const Launch centre{{-40, -80}, 0.8f};
    const std::vector<Launch> near = Refinements(centre, GameLimits(), o);
    EXPECT_EQ(near.size(), 8u);
    for (const Launch& l : near)
    {
        EXPECT_TRUE(IsLegalPull(l.pull, GameLimits()));
        // The centre has already been played when it is refined, so returning it would only repeat
        // a known result.
        EXPECT_FALSE(l == centre);
        EXPECT_EQ(l.wait, 0.8f);
        EXPECT_LT(Length(l.pull - centre.pull), 10.0f);
    }
    // At the longest pull the stronger neighbours stay at the longest pull.
    for (const Launch& l : Refinements({{0, -105}, 0}, GameLimits(), o))
        EXPECT_LE(Length(l.pull), 105.001f);
}

TEST(SolverPulls, AnUnsteadyHandTurnsAndScalesThePullWithinTheLongest)
{
    const Launch straight{{0, -50}, 0.8f};
    // The second argument is an angle in degrees and the third a percentage. Turning (0, -50) by
    // 90 gives (50, 0), which lies above the highest legal y, so the turned pull is not brought
    // back within that limit.
    const Launch turned = Perturbed(straight, 90, 0, GameLimits());
    EXPECT_NEAR(turned.pull.x, 50, 1e-2f); // a quarter turn counter-clockwise sends the ball left
    EXPECT_NEAR(turned.pull.y, 0, 1e-2f);
    EXPECT_EQ(turned.wait, 0.8f);
    const Launch stronger = Perturbed(straight, 0, 10, GameLimits());
    EXPECT_NEAR(stronger.pull.y, -55, 1e-2f);
    // Ten percent more than 100 would be 110, and the result is cut to the longest pull, 105.
    EXPECT_NEAR(Perturbed({{0, -100}, 0}, 0, 10, GameLimits()).pull.y, -105, 1e-2f);
}

// Each board differs from its neighbour in one respect, so a failing line names the rule that
// broke. BoardState{} has no blocks left but is not marked won, and must still rank below a win.
TEST(SolverScore, WinsBeatEverythingAndFewerBlocksOrBallsAreBetter)
{
    BoardState won{};
    won.won = true;
    won.ballsUsed = 4;
    BoardState wonSooner = won;
    wonSooner.ballsUsed = 2;
    BoardState one{};
    one.normalLeft = 1;
    BoardState oneWithGlass = one;
    oneWithGlass.breakableLeft = 3;
    BoardState many{};
    many.normalLeft = 10;
    BoardState gift{};
    gift.giftLevel = true;
    gift.rewardHits = 3;
    BoardState giftMore = gift;
    giftMore.rewardHits = 5;

    EXPECT_GT(Score(wonSooner), Score(won));
    EXPECT_GT(Score(won), Score(BoardState{}));
    EXPECT_GT(Score(one), Score(oneWithGlass));
    // Three breakable pieces beside one normal block must cost less than nine further normal
    // blocks.
    EXPECT_GT(Score(oneWithGlass), Score(many));
    EXPECT_GT(Score(giftMore), Score(gift));
}

// A beam of one and half the breadth keep the play tests short. Levels 1 and 2 are searched with
// these settings, so narrowing them further may lose the win that the first play test needs.
SearchOptions SmallSearch()
{
    SearchOptions o;
    o.workers = 2;
    o.beamWidth = 1;
    o.breadth = 0.5f;
    return o;
}

// The search and the replay must agree on the same launches. That holds only while a launch, its
// pull and its wait, fully decides what happens on the board.
TEST(SolverPlay, TheReportedLineReplaysToTheSameWin)
{
    const LevelReport solved = SolveLevel(1, "", SmallSearch());
    ASSERT_TRUE(solved.loaded) << solved.error;
    ASSERT_TRUE(solved.won) << FormatReport(solved);
    EXPECT_EQ(solved.ballsAvailable, 3);
    EXPECT_EQ(solved.blocksLeft, 0);
    EXPECT_EQ(solved.ballsUsed, static_cast<int>(solved.launches.size()));
    // Each launch has one margin, in the same order of play, so the two lists must keep equal
    // length.
    EXPECT_EQ(solved.margins.size(), solved.launches.size());
    EXPECT_GT(solved.simulations, 0);
    EXPECT_EQ(solved.failedSimulations, 0);

    const LevelReport again = ReplayLevel(1, "", solved.launches);
    EXPECT_TRUE(again.won) << FormatReport(again);
    EXPECT_EQ(again.ballsUsed, solved.ballsUsed);
}

TEST(SolverPlay, AnUnsteadyHandPlaysTheSameOnEveryRun)
{
    SearchOptions o = SmallSearch();
    o.aimNoise = 3;
    const LevelReport a = SolveLevel(2, "", o);
    const LevelReport b = SolveLevel(2, "", o);
    ASSERT_TRUE(a.loaded) << a.error;
    EXPECT_EQ(a.launches, b.launches);
    EXPECT_EQ(a.won, b.won);
    EXPECT_EQ(a.blocksLeft, b.blocksLeft);
    o.aimNoise = 0;
    // Without noise the launches must differ, which shows that the noise really reaches the
    // reported line and that the equality above is not met by ignoring it.
    EXPECT_NE(SolveLevel(2, "", o).launches, a.launches);
}

TEST(SolverPlay, ABoardNotShotAtIsNotWonAndMissesCountAsBallsUsed)
{
    const LevelReport untouched = ReplayLevel(1, "", {});
    ASSERT_TRUE(untouched.loaded) << untouched.error;
    EXPECT_FALSE(untouched.won);
    EXPECT_EQ(untouched.blocksLeft, 6);

    // Steep shots into the side wall and back down miss the lump.
    const std::vector<Launch> misses(3, Launch{{-104, -21}, 0});
    const LevelReport missed = ReplayLevel(1, "", misses);
    EXPECT_FALSE(missed.won) << FormatReport(missed);
    EXPECT_EQ(missed.ballsUsed, 3);
    EXPECT_GT(missed.blocksLeft, 0);
}

// A level that cannot be read must come back as a report with an error text, so callers check
// loaded before they trust the other fields.
TEST(SolverPlay, AMissingLevelIsReportedNotWon)
{
    const LevelReport r = ReplayLevel(1000, "/nonexistent-data-root", {});
    EXPECT_FALSE(r.loaded);
    EXPECT_FALSE(r.won);
    EXPECT_FALSE(r.error.empty());
}

} // namespace
