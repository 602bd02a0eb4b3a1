/*
 * Checks the motion that the play and stop buttons give the selected group's layer. Each test
 * stores move and turn values in a group, presses play, steps the clock and compares the layer's
 * position or angle with hand-worked numbers. The looping moves and turns run under fixed tween
 * ids shared by all groups, which the tests use to see what is still running and which the stop
 * buttons use to end it. The last tests cover what ends a preview from outside: the loss of its
 * layer and the game's time scale.
 */
#include "GroupPanelFixture.h"

using engine::TweenManager;

namespace
{

// One-way move from (0, 0) to (4, 0) in 1 s without delay.
LevelGroup OneWayMove(int ease)
{
    LevelGroup g;
    g.name = LevelGroup::NameFor(1);
    g.MoveActionType = 1;
    g.MOEndPosX = 4;
    g.MOPlayTime = 1;
    g.MOEase = ease;
    return g;
}

} // namespace

TEST_F(GroupPanelTest, OneWayMovePreviewStartsFromItsStartWaitsThenTravelsAndStays)
{
    LevelGroup g = Group(1);
    g.MoveActionType = 1;
    g.MOStartPosX = 1;
    g.MOStartPosY = 1;
    g.MOEndPosX = 5;
    g.MOEndPosY = 1;
    g.MODelayTime = 0.5f;
    g.MOPlayTime = 2;
    g.MOEase = 1; // linear
    OpenMap({g});
    Select(1);
    // Placed away from the start so the checks right after the click prove that play poses the
    // group at once, before any step.
    PutAt(1, {3, 3});
    Click("MOPlayActionBtn");
    EXPECT_FLOAT_EQ(Pos(1).x, 1);
    EXPECT_FLOAT_EQ(Pos(1).y, 1);
    Advance(0.5f);
    EXPECT_NEAR(Pos(1).x, 1, 0.05f);
    // Now at 1.5 s: after the 0.5 s wait, 1 s of the 2 s move has passed, so x = 1 + 4 * 0.5 = 3.
    Advance(1.0f);
    EXPECT_NEAR(Pos(1).x, 3, 0.1f);
    // A one-way move does not run under the looping move's id.
    EXPECT_FALSE(TweenManager::Instance().IsTweening(EditorParams::kMoveCircleId));
    // Now at 3 s, past the end at 2.5 s: the group stays at the end position and the finished
    // tween is gone.
    Advance(1.5f);
    EXPECT_FLOAT_EQ(Pos(1).x, 5);
    EXPECT_FLOAT_EQ(Pos(1).y, 1);
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0);
}

TEST_F(GroupPanelTest, PreviewEaseNumbers)
{
    // The move covers 4 units in 1 s, so x at half time is 4 times the eased value: linear 0.5
    // gives 2, InQuad 0.5 * 0.5 = 0.25 gives 1, and OutQuad 1 - 0.25 = 0.75 gives 3. Ease 36 is
    // read after only two steps and is already at 4.
    struct Case
    {
        int ease;
        float at;
        float x;
    } cases[] = {
        {1, 0.5f, 2.0f},   // linear
        {5, 0.5f, 1.0f},   // InQuad
        {0, 0.5f, 3.0f},   // unset: OutQuad
        {6, 0.5f, 3.0f},   // OutQuad
        {99, 0.5f, 3.0f},  // beyond the table: OutQuad
        {-3, 0.5f, 3.0f},  // below it: OutQuad
        {37, 0.5f, 3.0f},  // the custom curve, which the editor never supplies
        {36, 0.04f, 4.0f}, // jumps to the end at once
    };
    OpenMap({OneWayMove(1)});
    Select(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ease " << c.ease);
        // Drops the tween of the case before, which would otherwise go on moving the same layer.
        TweenManager::Instance().Clear();
        // Written straight into the stored values, past the dropdown, which could not hold 99, -3,
        // 36 or 37.
        Params(1).MOEase = c.ease;
        Click("MOPlayActionBtn");
        Advance(c.at);
        EXPECT_NEAR(Pos(1).x, c.x, 0.1f);
    }
}

TEST_F(GroupPanelTest, BackAndForthPreviewLoopCounts)
{
    LevelGroup g = Group(1);
    g.MoveActionType = 2;
    g.MCEndPosX = 4;
    g.MCEase1 = 1;
    g.MCEase2 = 1;
    OpenMap({g});
    Select(1);
    // The times below take each leg as 1 s, so one round lasts 2 s and x is 2 halfway through
    // either leg. Three loops end at 6 s: 4.5 s is 0.5 s into the third round, and 6.5 s is past
    // the end, back at 0. At 100.5 s a finite count would be long over, so x = 2 shows that any
    // negative number tried here loops on.
    struct Case
    {
        int loops;
        float at;
        float x;
        bool running;
    } cases[] = {
        {1, 0.5f, 2, true},    {1, 1.5f, 2, true},    {1, 2.5f, 0, false}, // out and back once
        {0, 0.5f, 2, true},    {0, 2.5f, 0, false},                        // 0 plays once
        {3, 4.5f, 2, true},    {3, 6.5f, 0, false},                        // three times
        {-1, 100.5f, 2, true}, {-5, 100.5f, 2, true},                      // without end
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "loops " << c.loops << " at " << c.at);
        TweenManager::Instance().Clear();
        Params(1).MCLoopCount = c.loops;
        Click("MCPlayActionBtn");
        Advance(c.at);
        EXPECT_NEAR(Pos(1).x, c.x, 0.1f);
        EXPECT_EQ(TweenManager::Instance().IsTweening(EditorParams::kMoveCircleId), c.running);
    }
}

TEST_F(GroupPanelTest, TurnPreviewsFollowTheirRotateModeAndDirection)
{
    OpenMap({Group(1)});
    Select(1);
    // The short way from 0 to 270 is -90, so halfway is -45, read as 315; the full difference
    // passes 135 instead. For back-and-forth turns, 3 s is halfway through the second leg, which
    // crosses the same angle again. A spin covers a quarter turn in 1 s of its 4 s: 90 forwards,
    // or -90, read as 270, backwards.
    struct Case
    {
        const char* what;
        int type;
        int mode;
        float at;
        float angle;
        const char* id;
    } cases[] = {
        // one-way 0 -> 270 in 2 s
        {"one-way, short way", 1, 0, 1.0f, 315, nullptr},
        {"one-way, full difference", 1, 1, 1.0f, 135, nullptr},
        {"one-way, unknown mode is the short way", 1, 7, 1.0f, 315, nullptr},
        // back-and-forth 0 -> 270 -> 0, 2 s each way: the mode holds for both legs
        {"back-and-forth out, short way", 2, 0, 1.0f, 315, EditorParams::kRotateCircleId},
        {"back-and-forth back, short way", 2, 0, 3.0f, 315, EditorParams::kRotateCircleId},
        {"back-and-forth out, full difference", 2, 1, 1.0f, 135, EditorParams::kRotateCircleId},
        {"back-and-forth back, full difference", 2, 1, 3.0f, 135, EditorParams::kRotateCircleId},
        // spin: a full turn in 4 s, +360 for any non-zero direction, -360 for 0
        {"spin, direction 1", 3, 1, 1.0f, 90, EditorParams::kRotateSelfId},
        {"spin, direction 5", 3, 5, 1.0f, 90, EditorParams::kRotateSelfId},
        {"spin, direction 0", 3, 0, 1.0f, 270, EditorParams::kRotateSelfId},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TweenManager::Instance().Clear();
        EditorParams& p = Params(1);
        // The fields of all three turn kinds are filled in each case, and the type alone decides
        // which of them play.
        p.RotateActionType = c.type;
        p.ROEndAgl = p.RCEndAgl = 270;
        p.ROPlayTime = p.RCPlayTime1 = p.RCPlayTime2 = 2;
        p.RSPlayTime = 4;
        p.ROEase = p.RCEase1 = p.RCEase2 = p.RSEase = 1;
        p.ROClockwise = p.RCClockwise = p.RSClockwise = c.mode;
        TurnTo(1, 45); // the preview poses the group first
        // This one button serves all three turn types, because play goes by the stored type and
        // not by the button's layer.
        Click("ROPlayActionBtn");
        EXPECT_LT(AngleDiff(Angle(1), 0), 1e-3f);
        Advance(c.at);
        EXPECT_LT(AngleDiff(Angle(1), c.angle), 2.0f) << Angle(1);
        // A null id marks a one-way turn, which must run under neither of the looping turn ids.
        if (c.id)
            EXPECT_TRUE(TweenManager::Instance().IsTweening(c.id));
        else
            EXPECT_FALSE(TweenManager::Instance().IsTweening(EditorParams::kRotateCircleId) ||
                         TweenManager::Instance().IsTweening(EditorParams::kRotateSelfId));
    }
}

TEST_F(GroupPanelTest, MoveAndTurnPlayTogetherEachAfterItsOwnWait)
{
    LevelGroup g = OneWayMove(1);
    g.MODelayTime = 1;
    g.RotateActionType = 3;
    g.RSPlayTime = 2;
    g.RSEase = 1;
    g.RSClockwise = 1;
    g.RSDelayTime = 0.5f;
    OpenMap({g});
    Select(1);
    Click("RSPlayActionBtn");
    // At 1 s the move's wait is just over, so x is still 0, while the spin has run 0.5 s of its 2
    // s turn: 90 degrees.
    Advance(1.0f);
    EXPECT_NEAR(Pos(1).x, 0, 0.05f);
    EXPECT_LT(AngleDiff(Angle(1), 90), 2.0f);
    // At 1.5 s the move is halfway, at 2, and the spin has run 1 s: 180 degrees.
    Advance(0.5f);
    EXPECT_NEAR(Pos(1).x, 2, 0.1f);
    EXPECT_LT(AngleDiff(Angle(1), 180), 2.0f);
}

TEST_F(GroupPanelTest, EveryPlayButtonPlaysTheStoredKindsWhateverItsLayer)
{
    LevelGroup g = Group(1);
    g.MoveActionType = 2;
    g.MCEndPosX = 4;
    g.MCLoopCount = -1;
    g.RotateActionType = 2;
    g.RCEndAgl = 90;
    g.RCLoopCount = -1;
    OpenMap({g});
    Select(1);
    for (const char* play :
         {"MOPlayActionBtn", "MCPlayActionBtn", "ROPlayActionBtn", "RCPlayActionBtn", "RSPlayActionBtn"})
    {
        SCOPED_TRACE(play);
        TweenManager::Instance().Clear();
        Click(play);
        Advance(0.1f);
        EXPECT_TRUE(TweenManager::Instance().IsTweening(EditorParams::kMoveCircleId));
        EXPECT_TRUE(TweenManager::Instance().IsTweening(EditorParams::kRotateCircleId));
        // One tween for the move and one for the turn.
        EXPECT_EQ(TweenManager::Instance().ActiveCount(), 2);
    }
    // The last pass of the loop left its pair running, so this press makes four; play does not
    // stop what is already running.
    Click("MCPlayActionBtn"); // a second press starts a second pair beside the first
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 4);
}

TEST_F(GroupPanelTest, StopButtonsEndOnlyTheirOwnPreviewAndPoseTheGroup)
{
    LevelGroup g = Group(1);
    g.MoveActionType = 2;
    g.MCStartPosX = 1;
    g.MCEndPosX = 5;
    g.MCEase1 = g.MCEase2 = 1;
    g.MCLoopCount = -1;
    g.RotateActionType = 2;
    g.RCStartAgl = 10;
    g.RCEndAgl = 100;
    g.RCEase1 = g.RCEase2 = 1;
    g.RCLoopCount = -1;
    OpenMap({g});
    Select(1);
    Click("MCPlayActionBtn");
    Advance(0.5f);

    // Must leave the move alone: x is 3 here, and 0.25 s at 4 units a second takes it to about 4,
    // well past the x + 0.5 checked below.
    Click("RCStopActionBtn");
    EXPECT_FALSE(TweenManager::Instance().IsTweening(EditorParams::kRotateCircleId));
    EXPECT_LT(AngleDiff(Angle(1), 10), 1e-3f);
    const float x = Pos(1).x;
    Advance(0.25f);
    EXPECT_GT(Pos(1).x, x + 0.5f) << "the move preview goes on";
    EXPECT_LT(AngleDiff(Angle(1), 10), 1e-3f) << "the turn stays stopped";

    Click("MCStopActionBtn");
    EXPECT_FALSE(TweenManager::Instance().IsTweening(EditorParams::kMoveCircleId));
    // Stopping puts the group back at the start of its move instead of leaving it where it was.
    EXPECT_FLOAT_EQ(Pos(1).x, 1);
    Advance(0.5f);
    EXPECT_FLOAT_EQ(Pos(1).x, 1);

    // With nothing running, a stop only poses.
    PutAt(1, {3, 3});
    TurnTo(1, 50);
    Click("MCStopActionBtn");
    Click("RCStopActionBtn");
    EXPECT_FLOAT_EQ(Pos(1).x, 1);
    EXPECT_LT(AngleDiff(Angle(1), 10), 1e-3f);

    // Swaps the stored turn for an endless spin. Play starts the move as well, so the last check
    // can show that stopping the spin leaves the move running.
    Params(1).RotateActionType = 3;
    Params(1).RSLoopCount = -1;
    Click("RSPlayActionBtn");
    Advance(0.3f);
    Click("RSStopActionBtn");
    EXPECT_FALSE(TweenManager::Instance().IsTweening(EditorParams::kRotateSelfId));
    // A stopped spin is posed at 0, not at the RCStartAgl of 10 that the back-and-forth turn used.
    EXPECT_LT(AngleDiff(Angle(1), 0), 1e-3f);
    EXPECT_TRUE(TweenManager::Instance().IsTweening(EditorParams::kMoveCircleId));
}

TEST_F(GroupPanelTest, PreviewsOutliveTheSelectionButAStopKillsThemByIdOnAnyGroup)
{
    LevelGroup a = Group(1);
    a.MoveActionType = 2;
    a.MCEndPosX = 4;
    a.MCEase1 = a.MCEase2 = 1;
    a.MCLoopCount = -1;
    // Sets only a start position for the MC move, to show that the MC stop poses the selected
    // group even though it has no such preview running.
    LevelGroup b = Group(2);
    b.MCStartPosX = 2;
    b.MCStartPosY = 2;
    OpenMap({a, b});
    Select(1);
    Click("MCPlayActionBtn");
    Advance(0.5f);
    Click("GroupCancelBtn");
    Advance(0.25f);
    const float x = Pos(1).x;
    EXPECT_NEAR(x, 3, 0.1f) << "unselecting does not stop the preview";

    Select(2);
    // The id is the same for every group, so a stop pressed with group 2 selected ends group 1's
    // move. Only the selected group is posed, so group 1 stays near 3 and group 2 goes to (2, 2).
    Click("MCStopActionBtn");
    EXPECT_FALSE(TweenManager::Instance().IsTweening(EditorParams::kMoveCircleId));
    Advance(0.5f);
    EXPECT_FLOAT_EQ(Pos(1).x, x) << "the first group stays where its move stopped";
    EXPECT_FLOAT_EQ(Pos(2).x, 2);
    EXPECT_FLOAT_EQ(Pos(2).y, 2);
}

TEST_F(GroupPanelTest, APreviewDiesWithTheLayerItDrives)
{
    LevelGroup g = Group(1);
    g.MoveActionType = 2;
    g.MCEndPosX = 4;
    // Both loops are endless, so the count can fall to 0 only because the layer is gone, not
    // because a preview ran out.
    g.MCLoopCount = -1;
    g.RotateActionType = 3;
    g.RSLoopCount = -1;
    OpenMap({g});
    Select(1);
    Click("MCPlayActionBtn");
    // Two presses give two pairs, so the check covers several tweens on one layer.
    Click("MCPlayActionBtn");
    Advance(0.3f);
    ASSERT_EQ(TweenManager::Instance().ActiveCount(), 4);

    engine::Destroy(Layer(1)); // its last block left the group
    // Destroys are carried out in whole engine frames; Advance alone steps only the tweens.
    Frames(2);
    Advance(0.5f);
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0);

    // The same when the whole map is replaced.
    OpenMap({g});
    // Starts from no selection, so that the select below is not ignored.
    Click("GroupCancelBtn");
    Select(1);
    Click("MCPlayActionBtn");
    Advance(0.2f);
    ASSERT_EQ(TweenManager::Instance().ActiveCount(), 2);
    ASSERT_TRUE(mScene->CreateMap(6, 6));
    Frames(2);
    Advance(0.5f);
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0);
}

TEST_F(GroupPanelTest, PreviewsFollowTheGamesTimeScale)
{
    OpenMap({OneWayMove(1)});
    Select(1);
    // This test needs Frames, because Advance hands its fixed step straight to the tween manager,
    // past the engine's clock.
    engine::Time::SetTimeScale(0);
    Click("MOPlayActionBtn");
    Frames(10);
    EXPECT_FLOAT_EQ(Pos(1).x, 0);
    engine::Time::SetTimeScale(1);
    // Ten frames are 0.2 s, which takes a linear move of 4 units a second to about 0.8; the limit
    // of 0.5 leaves room for a few frames.
    Frames(10);
    EXPECT_GT(Pos(1).x, 0.5f);
}
