/*
 * Checks the move and rotate actions that a play map runs on its group layers, by reading a
 * layer's local position and z angle after a set amount of game time. Each test fills a
 * LevelGroup, has Rig build a one-block map around it, steps the engine with Advance and compares.
 * Wherever a midpoint is checked the easing is linear, so the expected values are plain
 * proportions. The table tests call SetUp again for each case, so that objects and tweens of the
 * case before do not carry over.
 */
#include <cmath>

#include "BoardFixture.h"
#include "engine/core/TweenManager.h"
#include "game/BrekkaMap.h"
#include "game/EditorParams.h"

using namespace engine;

namespace
{

// A play map with one block in group 1 whose layer carries `g`.
struct GroupRig
{
    BrekkaMap* map = nullptr;
    Transform* layer = nullptr;

    float X() const { return layer->LocalPosition().x; }
    // Angle in [0, 360).
    float Z() const
    {
        // fmod keeps the sign of its input, so -90 stays -90 here and the next line lifts it to
        // 270.
        float z = std::fmod(layer->LocalEulerAngles().z, 360.0f);
        return z < 0 ? z + 360 : z;
    }
};

// The layer name and the block's groupIdx must agree, since blocks find their layer by the name
// built from their group number. The false argument asks for a play map; in an editor map the
// layer would stay at its start pose.
GroupRig Rig(GameObject* root, LevelGroup g)
{
    LevelRecord r;
    r.w = 3;
    r.h = 3;
    g.name = "groupLayer1";
    r.groups = {g};
    LevelBlock b;
    b.groupIdx = 1;
    r.blocks = {b};
    GroupRig rig;
    rig.map = BrekkaMap::CreateByJson(root->GetTransform(), r.ToJson(), nullptr, false, "test", nullptr);
    rig.layer = rig.map->LiveGroupLayers().at(0)->GetTransform();
    return rig;
}

// Angular distance, for angles near 0/360.
float AngleDiff(float a, float b)
{
    // Goes the shorter way round: 359 against 1 differs by 358, and min(358, 2) gives 2.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

} // namespace

TEST_F(BoardTest, MoveOnceWaitsThenTravelsOnGameTime)
{
    LevelGroup g;
    g.px = 9; // start pose, overridden by the move's own start
    g.MoveActionType = 1;
    g.MOStartPosX = 0;
    g.MOEndPosX = 4;
    g.MODelayTime = 1;
    g.MOPlayTime = 2;
    g.MOEase = 1; // linear
    GroupRig rig = Rig(mRoot, g);
    EXPECT_FLOAT_EQ(rig.X(), 0.0f);
    Advance(0.5f);
    EXPECT_NEAR(rig.X(), 0.0f, 1e-4f);
    Advance(1.5f); // t = 2: halfway
    // One of the two seconds of travel has passed, so x = 4 * 1/2 = 2. A frame covers 0.1, so the
    // tolerance still catches a move that is a whole frame off.
    EXPECT_NEAR(rig.X(), 2.0f, 0.06f);
    Advance(2.0f);
    EXPECT_NEAR(rig.X(), 4.0f, 1e-4f);
}

// One cycle is a second out and a second back, so time modulo 2 gives the position: 100.5 and
// 101.5 both land on x = 2, heading opposite ways. Three loops end at 6 s, so 6.5 finds the layer
// back at 0.
TEST_F(BoardTest, ThereAndBackLoopCounts)
{
    struct Case
    {
        int loops;
        float at;
        float x;
    } cases[] = {
        {-1, 0.5f, 2.0f},                       // forever: still running after many cycles
        {-1, 100.5f, 2.0f}, {-1, 101.5f, 2.0f}, // on the way back
        {0, 0.5f, 2.0f},                        // 0 plays once
        {0, 5.0f, 0.0f},    {3, 4.5f, 2.0f},    // third cycle
        {3, 6.5f, 0.0f},                        // done after three
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "loops " << c.loops << " at " << c.at);
        SetUp();
        LevelGroup g;
        g.MoveActionType = 2;
        g.MCEndPosX = 4;
        g.MCEase1 = 1;
        g.MCEase2 = 1;
        g.MCLoopCount = c.loops;
        GroupRig rig = Rig(mRoot, g);
        Advance(c.at);
        EXPECT_NEAR(rig.X(), c.x, 0.06f);
        // Kill's result shows whether the loop was still running: three loops live until 6 s, and
        // 0 loops counts as one and is over after 2 s.
        EXPECT_EQ(TweenManager::Instance().Kill(EditorParams::kMoveCircleId) > 0,
                  c.at < 2.0f * std::max(1, c.loops) || c.loops < 0);
    }
}

// A cycle is a 0.5 s wait plus a 1 s turn. At 2.25 s the second cycle is 0.75 s old, so 0.25 of a
// turn is done: 90 degrees.
TEST_F(BoardTest, SpinTurnsFullCirclesEachWaitingFirstAndTurnsTheWaySet)
{
    struct Case
    {
        int clockwise;
        float at;
        float z;
    } cases[] = {
        {1, 0.75f, 90.0f},  // wait 0.5, then a quarter of the first turn
        {5, 0.75f, 90.0f},  // any non-zero spins like 1
        {0, 0.75f, 270.0f}, // 0 spins the other way
        {1, 2.25f, 90.0f},  // second cycle: its own 0.5 wait again, then a quarter turn
        {1, 1.75f, 0.0f},   // waiting between turns
        {1, 5.0f, 0.0f},    // three turns, then rest
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "clockwise " << c.clockwise << " at " << c.at);
        SetUp();
        LevelGroup g;
        g.RotateActionType = 3;
        g.RSDelayTime = 0.5f;
        g.RSPlayTime = 1;
        g.RSEase = 1;
        g.RSClockwise = c.clockwise;
        g.RSLoopCount = 3;
        GroupRig rig = Rig(mRoot, g);
        Advance(c.at);
        EXPECT_LT(AngleDiff(rig.Z(), c.z), 4.0f) << rig.Z();
    }
}

TEST_F(BoardTest, MoveOnceWhileSpinningRunSideBySide)
{
    LevelGroup g;
    g.MoveActionType = 1;
    g.MOEndPosX = 4;
    g.MOPlayTime = 2;
    g.MOEase = 1;
    g.RotateActionType = 3;
    g.RSPlayTime = 1;
    g.RSEase = 1;
    g.RSClockwise = 1;
    g.RSLoopCount = -1;
    GroupRig rig = Rig(mRoot, g);
    Advance(1.25f);
    EXPECT_NEAR(rig.X(), 2.5f, 0.06f);
    EXPECT_LT(AngleDiff(rig.Z(), 90.0f), 4.0f);
}

// Mode 0 takes the short way, 20 degrees up through 0, so halfway is 360, the same as 0. Mode 1
// follows the plain numbers 340 degrees down, so halfway is 350 - 170 = 180.
TEST_F(BoardTest, RotateModesFastAndBeyond360)
{
    struct Case
    {
        int mode;
        float z; // halfway from 350 to 10
    } cases[] = {{0, 0.0f}, {1, 180.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        SetUp();
        LevelGroup g;
        g.RotateActionType = 1;
        g.ROStartAgl = 350;
        g.ROEndAgl = 10;
        g.ROPlayTime = 2;
        g.ROEase = 1;
        g.ROClockwise = c.mode;
        GroupRig rig = Rig(mRoot, g);
        Advance(1.0f);
        EXPECT_LT(AngleDiff(rig.Z(), c.z), 2.0f) << rig.Z();
        Advance(1.5f);
        EXPECT_LT(AngleDiff(rig.Z(), 10.0f), 0.01f) << rig.Z();
    }
}

TEST_F(BoardTest, GroupWithoutActionsRestsAtItsStartPose)
{
    LevelGroup g;
    g.px = 1.5f;
    g.py = -2;
    g.rz = 45;
    GroupRig rig = Rig(mRoot, g);
    Advance(1.0f);
    EXPECT_FLOAT_EQ(rig.X(), 1.5f);
    EXPECT_FLOAT_EQ(rig.layer->LocalPosition().y, -2.0f);
    EXPECT_NEAR(rig.Z(), 45.0f, 1e-3f);
}

// A cycle without length could repeat forever inside one tick, so the main check is that Advance
// returns at all. Where the layer ends up is left open within the range of the move.
TEST_F(BoardTest, ZeroLengthEndlessLoopDoesNotHang)
{
    LevelGroup g;
    g.MoveActionType = 2;
    g.MCPlayTime1 = 0;
    g.MCPlayTime2 = 0;
    g.MCEndPosX = 4;
    g.MCLoopCount = -1;
    GroupRig rig = Rig(mRoot, g);
    Advance(0.2f);
    EXPECT_GE(rig.X(), 0.0f);
    EXPECT_LE(rig.X(), 4.0f);
}
