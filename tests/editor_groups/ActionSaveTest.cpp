/*
 * Drives the group panel's action sections through their buttons, inputs, drop-downs and sliders,
 * then checks the fields in the selected group's EditorParams, its place and angle, and the info
 * labels. The usual path is to open a map, select a group, open a section, place or turn the
 * group, and press a record or save button. A save sets the action kind first and then reads its
 * inputs in a fixed order, stopping at the first text it cannot read, so earlier fields may
 * already have changed. One-way saves also record where the group stands as the end, while
 * back-and-forth saves leave positions and angles to their own buttons. MoveActionType uses 1 for
 * one-way and 2 for back-and-forth, and RotateActionType adds 3 for a spin, with 0 meaning no
 * action.
 */
#include "GroupPanelFixture.h"

#include "editor/NumberInput.h"

using engine::Vec2;

namespace
{

// Compares each axis with gtest's float tolerance, so a failure names the axis that is off.
void ExpectPos(Vec2 actual, Vec2 expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
}

} // namespace

TEST_F(GroupPanelTest, NumberTextsOfTheInputs)
{
    // An empty value means that the text must be refused. A comma is dropped when digits stand on
    // both sides, as in 1,000.5, but refused at either end of the text.
    struct Case
    {
        const char* text;
        std::optional<float> value;
    } decimals[] = {
        {"0.5", 0.5f},        {" 2.25 ", 2.25f}, {"+3", 3.0f}, {"-1.5", -1.5f}, {"1e3", 1000.0f},
        {"1,000.5", 1000.5f}, {"", {}},          {"abc", {}},  {"1.2.3", {}},   {",5", {}},
        {"5,", {}},           {"1e99", {}},      {"inf", {}},  {"nan", {}},
    };
    for (const Case& c : decimals)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDecimalInput(c.text), c.value);
    }
    EXPECT_EQ(ParseWholeInput(" -1 "), -1);
    // A whole number may have spaces and a sign but no decimal point, even when the fraction is
    // zero.
    EXPECT_EQ(ParseWholeInput("1.0"), std::nullopt);
    // This is one more than the largest 32-bit int, so it has to be refused and not wrap round to
    // a negative count.
    EXPECT_EQ(ParseWholeInput("2147483648"), std::nullopt);
    EXPECT_EQ(EditorGroupPanel::FormatPos({3, -2.5f}), "(3.0, -2.5)");
    // -0.04 rounds to zero at one decimal and must then lose its sign, so the label never shows
    // -0.0.
    EXPECT_EQ(EditorGroupPanel::FormatPos({0.04f, -0.04f}), "(0.0, 0.0)");
    EXPECT_EQ(EditorGroupPanel::FormatPos({1.24f, 10.96f}), "(1.2, 11.0)");
}

TEST_F(GroupPanelTest, OneWayMoveSaveRecordsWhereTheGroupStandsAsItsEnd)
{
    OpenMap({Group(1)});
    Select(1);
    Click("MoveOnceBtn");
    PutAt(1, {0, 0});
    Click("MOSPSaveBtn");
    PutAt(1, {1, 1});
    Click("MOEPSaveBtn");
    ExpectPos(Params(1).MOEndPos, {1, 1});
    EXPECT_EQ(Label("MOInfoLabel"), "start:(0.0, 0.0)\nend:(1.0, 1.0)");

    // The save below has to replace the recorded end (1, 1) with this place, while the start stays
    // at (0, 0).
    PutAt(1, {3, -2.5f}); // dragged on after the end was recorded
    Type("MODelayInput", " 0.5 ");
    Type("MOPlayInput", "1,000.5");
    Choose("MOEase", 4);
    Click("MOSaveBtn");
    EditorParams& p = Params(1);
    EXPECT_EQ(p.MoveActionType, 1);
    EXPECT_FLOAT_EQ(p.MODelayTime, 0.5f);
    EXPECT_FLOAT_EQ(p.MOPlayTime, 1000.5f);
    EXPECT_EQ(p.MOEase, 4);
    ExpectPos(p.MOStartPos, {0, 0});
    ExpectPos(p.MOEndPos, {3, -2.5f});
    EXPECT_EQ(Label("MOInfoLabel"), "start:(0.0, 0.0)\nend:(3.0, -2.5)");

    // Loading moves the group to a recorded place but records nothing, so the label reads the same
    // after both loads.
    Click("MOSPLoadBtn");
    ExpectPos(Pos(1), {0, 0});
    Click("MOEPLoadBtn");
    ExpectPos(Pos(1), {3, -2.5f});
    EXPECT_EQ(Label("MOInfoLabel"), "start:(0.0, 0.0)\nend:(3.0, -2.5)");
}

TEST_F(GroupPanelTest, BackAndForthMoveSaveTakesTheInputsAndNoPosition)
{
    OpenMap({Group(1)});
    Select(1);
    Click("MoveCircleBtn");
    PutAt(1, {2, 0});
    Click("MCSPSaveBtn");
    PutAt(1, {2, 4});
    Click("MCEPSaveBtn");
    EXPECT_EQ(Label("MCInfoLabel"), "start:(2.0, 0.0)\nend:(2.0, 4.0)");

    // Neither recorded point is at (5, 5). If the save took the group's current place, as the
    // one-way save does, the end would no longer be (2, 4).
    PutAt(1, {5, 5});
    Type("MCDelayInput1", "0.25");
    Type("MCPlayInput1", "1.5");
    Choose("MCEase1", 9);
    Type("MCDelayInput2", "0");
    Type("MCPlayInput2", "-2"); // stored as typed
    Choose("MCEase2", 30);
    // A negative loop count is stored as typed, like the negative play time above.
    Type("MCLoopInput", "-1");
    Click("MCSaveBtn");
    EditorParams& p = Params(1);
    EXPECT_EQ(p.MoveActionType, 2);
    EXPECT_FLOAT_EQ(p.MCDelayTime1, 0.25f);
    EXPECT_FLOAT_EQ(p.MCPlayTime1, 1.5f);
    EXPECT_EQ(p.MCEase1, 9);
    EXPECT_FLOAT_EQ(p.MCDelayTime2, 0);
    EXPECT_FLOAT_EQ(p.MCPlayTime2, -2);
    EXPECT_EQ(p.MCEase2, 30);
    EXPECT_EQ(p.MCLoopCount, -1);
    ExpectPos(p.MCStartPos, {2, 0});
    ExpectPos(p.MCEndPos, {2, 4});
    EXPECT_EQ(Label("MCInfoLabel"), "start:(2.0, 0.0)\nend:(2.0, 4.0)");

    Click("MCEPLoadBtn");
    ExpectPos(Pos(1), {2, 4});
    Click("MCSPLoadBtn");
    ExpectPos(Pos(1), {2, 0});
}

TEST_F(GroupPanelTest, ASaveStopsAtTheFirstTextThatIsNotANumber)
{
    OpenMap({Group(1)});
    Select(1);
    Click("MoveOnceBtn");
    Click("MoveCircleBtn");

    // Back-and-forth, letters in the first delay: only the kind changes.
    for (const char* in : {"MCDelayInput1", "MCPlayInput1", "MCDelayInput2", "MCPlayInput2"})
        Type(in, "2");
    Type("MCLoopInput", "3");
    Choose("MCEase1", 4);
    // Replaces the valid 2 typed by the loop above, so the first text the save reads is the bad
    // one.
    Type("MCDelayInput1", "abc");
    Click("MCSaveBtn");
    {
        EditorParams& p = Params(1);
        // The kind is written before any input is read, so it is already 2 although the save
        // stopped at once. The fields below keep their starting values and not the typed 2, 3 and
        // ease 4.
        EXPECT_EQ(p.MoveActionType, 2);
        EXPECT_FLOAT_EQ(p.MCDelayTime1, 0);
        EXPECT_FLOAT_EQ(p.MCPlayTime1, 1);
        EXPECT_EQ(p.MCEase1, 0);
        EXPECT_EQ(p.MCLoopCount, 1);
    }
    // A fractional loop count: everything before it is taken.
    Type("MCDelayInput1", "2");
    // The loop count is read last and must be whole, so 1.5 stops the save only after the times
    // and eases are stored.
    Type("MCLoopInput", "1.5");
    Click("MCSaveBtn");
    {
        EditorParams& p = Params(1);
        EXPECT_FLOAT_EQ(p.MCDelayTime1, 2);
        EXPECT_FLOAT_EQ(p.MCPlayTime2, 2);
        EXPECT_EQ(p.MCEase1, 4);
        EXPECT_EQ(p.MCLoopCount, 1);
    }

    // One-way, a bad duration: the delay is taken, the end is not recorded.
    Click("MOClearBtn");
    PutAt(1, {4, 4});
    Type("MODelayInput", "0.75");
    // An empty input counts as unreadable. It comes after the delay and before the ease and the
    // end position, so 0.75 is kept while the ease stays 0.
    Type("MOPlayInput", "");
    Choose("MOEase", 3);
    Click("MOSaveBtn");
    {
        EditorParams& p = Params(1);
        EXPECT_EQ(p.MoveActionType, 1);
        EXPECT_FLOAT_EQ(p.MODelayTime, 0.75f);
        EXPECT_FLOAT_EQ(p.MOPlayTime, 1);
        EXPECT_EQ(p.MOEase, 0);
        // The group stands at (4, 4), so an end with x = 4 would mean that the position was
        // recorded despite the failed save.
        EXPECT_NE(p.MOEndPos.x, 4.0f);
    }

    // Turns: a one-way save with a bad delay takes no angle; a spin save with
    // a bad loop count takes everything before it.
    TurnTo(1, 90);
    // The delay is the first text read, so the save sets the kind to 1 and stops. The group's 90
    // degrees are not taken and the end angle stays 0.
    Type("RODelayInput", "x");
    Click("ROSaveBtn");
    EXPECT_EQ(Params(1).RotateActionType, 1);
    EXPECT_FLOAT_EQ(Params(1).ROEndAgl, 0);
    Type("RSDelayInput", "1");
    Type("RSPlayInput", "3");
    Choose("RSEase", 6);
    Choose("RSClockwise", 1);
    Type("RSLoopInput", "many");
    Click("RSSaveBtn");
    {
        EditorParams& p = Params(1);
        EXPECT_EQ(p.RotateActionType, 3);
        EXPECT_FLOAT_EQ(p.RSDelayTime, 1);
        EXPECT_FLOAT_EQ(p.RSPlayTime, 3);
        EXPECT_EQ(p.RSEase, 6);
        EXPECT_EQ(p.RSClockwise, 1);
        // The typed word is not a number, so the count keeps its earlier 1 while the four fields
        // read before it are already stored.
        EXPECT_EQ(p.RSLoopCount, 1);
    }
}

TEST_F(GroupPanelTest, ClearDropsOnlyTheKindAndASaveBringsTheRecordedPositionsBack)
{
    OpenMap({Group(1)});
    Select(1);
    Click("MoveCircleBtn");
    PutAt(1, {1, 0});
    Click("MCSPSaveBtn");
    PutAt(1, {1, 3});
    Click("MCEPSaveBtn");
    for (const char* in : {"MCDelayInput1", "MCPlayInput1", "MCDelayInput2", "MCPlayInput2", "MCLoopInput"})
        Type(in, "2");
    Click("MCSaveBtn");
    ASSERT_EQ(Params(1).MoveActionType, 2);

    Click("MOClearBtn"); // either clear drops the move
    EXPECT_EQ(Params(1).MoveActionType, 0);
    ExpectPos(Params(1).MCStartPos, {1, 0});
    EXPECT_EQ(Params(1).MCLoopCount, 2);
    ExpectPos(Pos(1), {1, 3}); // clearing does not move the group

    // Nothing is recorded again before this save, so the start and end it brings back can only be
    // the ones that outlived the clear.
    Click("MCSaveBtn");
    EXPECT_EQ(Params(1).MoveActionType, 2);
    ExpectPos(Params(1).MCStartPos, {1, 0});
    ExpectPos(Params(1).MCEndPos, {1, 3});

    Click("MCClearBtn");
    EXPECT_EQ(Params(1).MoveActionType, 0);

    // The three turn sections share one RotateActionType, so the clear button of any of them drops
    // whichever turn is set.
    for (const char* clear : {"ROClearBtn", "RCClearBtn", "RSClearBtn"})
    {
        SCOPED_TRACE(clear);
        // Set directly on each pass, because the click before has put the kind back to 0 and the
        // next clear would have nothing to drop.
        Params(1).RotateActionType = 2;
        Params(1).RCEndAgl = 45;
        Click(clear);
        EXPECT_EQ(Params(1).RotateActionType, 0);
        EXPECT_FLOAT_EQ(Params(1).RCEndAgl, 45);
    }
}

TEST_F(GroupPanelTest, TurnSavesStoreTheirFieldsAndOnlyTheOneWayTakesTheAngle)
{
    OpenMap({Group(1)});
    Select(1);
    Click("RotateOnceBtn");
    EXPECT_EQ(Label("ROInfoLabel"), "start:0\nend:0");
    TurnTo(1, 90);
    Click("ROSASaveBtn");
    EXPECT_FLOAT_EQ(Params(1).ROStartAgl, 90);
    EXPECT_EQ(Label("ROInfoLabel"), "start:90\nend:0");

    // A recorded angle is brought into the range from 0 up to 360, so -45 is stored as 315 by the
    // save below.
    TurnTo(1, -45);
    Type("RODelayInput", "0.5");
    Type("ROPlayInput", "2");
    Choose("ROEase", 7);
    Choose("ROClockwise", 1);
    Click("ROSaveBtn");
    {
        EditorParams& p = Params(1);
        EXPECT_EQ(p.RotateActionType, 1);
        EXPECT_FLOAT_EQ(p.RODelayTime, 0.5f);
        EXPECT_FLOAT_EQ(p.ROPlayTime, 2);
        EXPECT_EQ(p.ROEase, 7);
        EXPECT_EQ(p.ROClockwise, 1);
        EXPECT_FLOAT_EQ(p.ROEndAgl, 315);
    }
    EXPECT_EQ(Label("ROInfoLabel"), "start:90\nend:315");
    Click("ROSALoadBtn");
    EXPECT_NEAR(Angle(1), 90, 1e-3f);
    Click("ROEALoadBtn");
    EXPECT_NEAR(Angle(1), 315, 1e-3f);

    // Back-and-forth: the angles come only from their own buttons.
    Click("RotateCircleBtn");
    EXPECT_EQ(Label("RCInfoLabel"), "start:0\nend:0");
    TurnTo(1, 30);
    Type("RCDelayInput1", "1");
    Type("RCPlayInput1", "2");
    Choose("RCEase1", 3);
    Type("RCDelayInput2", "4");
    Type("RCPlayInput2", "5");
    Choose("RCEase2", 6);
    Choose("RCClockwise", 2);
    Type("RCLoopInput", "-1");
    Click("RCSaveBtn");
    {
        EditorParams& p = Params(1);
        EXPECT_EQ(p.RotateActionType, 2);
        EXPECT_FLOAT_EQ(p.RCDelayTime1, 1);
        EXPECT_FLOAT_EQ(p.RCPlayTime1, 2);
        EXPECT_EQ(p.RCEase1, 3);
        EXPECT_FLOAT_EQ(p.RCDelayTime2, 4);
        EXPECT_FLOAT_EQ(p.RCPlayTime2, 5);
        EXPECT_EQ(p.RCEase2, 6);
        EXPECT_EQ(p.RCClockwise, 2);
        EXPECT_EQ(p.RCLoopCount, -1);
        // The group stood at 30 degrees during the save, so zeros here show that this save takes
        // no angle from it.
        EXPECT_FLOAT_EQ(p.RCStartAgl, 0);
        EXPECT_FLOAT_EQ(p.RCEndAgl, 0);
    }
    EXPECT_EQ(Label("RCInfoLabel"), "start:0\nend:0");
    Click("RCEASaveBtn");
    EXPECT_EQ(Label("RCInfoLabel"), "start:0\nend:30");
    // Turned away from the recorded 30 first, so the load has to move the group for the next check
    // to pass.
    TurnTo(1, 10);
    Click("RCEALoadBtn");
    EXPECT_NEAR(Angle(1), 30, 1e-3f);

    // A spin saved over it keeps the back-and-forth fields.
    Click("RotateSelfBtn");
    Type("RSDelayInput", "0");
    Type("RSPlayInput", "3");
    Choose("RSEase", 1);
    Choose("RSClockwise", 0);
    Type("RSLoopInput", "4");
    Click("RSSaveBtn");
    EditorParams& p = Params(1);
    EXPECT_EQ(p.RotateActionType, 3);
    EXPECT_FLOAT_EQ(p.RSPlayTime, 3);
    EXPECT_EQ(p.RSEase, 1);
    EXPECT_EQ(p.RSClockwise, 0);
    EXPECT_EQ(p.RSLoopCount, 4);
    // Each kind of turn has its own fields and only the kind is shared, so choosing another kind
    // later loses nothing already recorded.
    EXPECT_FLOAT_EQ(p.RCEndAgl, 30);
    EXPECT_EQ(p.RCLoopCount, -1);
    EXPECT_FLOAT_EQ(p.ROEndAgl, 315);
}

TEST_F(GroupPanelTest, TheRecordedActionsReachTheGroupsLevelRecord)
{
    OpenMap({Group(2)});
    Select(2);
    Click("MoveOnceBtn");
    PutAt(2, {1, 2});
    Click("MOSPSaveBtn");
    PutAt(2, {4, 2});
    Type("MODelayInput", "0.5");
    Type("MOPlayInput", "3");
    Click("MOSaveBtn");
    // ToJson builds the record from the current parameters. The end X of 4 was never recorded with
    // its own button and comes from the one-way save.
    LevelGroup g = Params(2).ToJson();
    EXPECT_EQ(g.MoveActionType, 1);
    EXPECT_FLOAT_EQ(g.MOStartPosX, 1);
    EXPECT_FLOAT_EQ(g.MOEndPosX, 4);
    EXPECT_FLOAT_EQ(g.MOPlayTime, 3);
}

TEST_F(GroupPanelTest, AngleSliderTurnsTheGroup)
{
    OpenMap({Group(1)});
    Select(1);
    Click("RotateOnceBtn");
    engine::Slider* slider = SliderOf("ROAngleSlider");
    ASSERT_NE(slider, nullptr);
    ASSERT_FLOAT_EQ(slider->Value(), 1.0f) << "the template starts the slider at no turn";
    // The slider runs backwards: the angle is (1 - value) * 360, so 0.75 gives 90 and 0.25 gives
    // 270. At 0 it gives a full turn of 360, which looks the same as no turn.
    struct Case
    {
        float value;
        float angle;
    } cases[] = {{0.75f, 90}, {0.5f, 180}, {0.25f, 270}, {0, 0}, {1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        slider->SetValue(c.value);
        // AngleDiff is used in place of a plain comparison so that 360 and 0 count as the same
        // angle.
        EXPECT_LT(AngleDiff(Angle(1), c.angle), 1e-3f);
    }
    slider->SetValue(0); // 360 degrees
    Click("ROSASaveBtn");
    // The full turn is recorded as 0 and not 360, in line with the range kept for the other
    // recorded angles.
    EXPECT_FLOAT_EQ(Params(1).ROStartAgl, 0);
    EXPECT_EQ(Label("ROInfoLabel"), "start:0\nend:0");
    EXPECT_EQ(Params(1).RotateActionType, 0) << "turning changes no record";

    // The other slider turns the group as well, and does not follow this one.
    engine::Slider* other = SliderOf("RCAngleSlider");
    ASSERT_NE(other, nullptr);
    other->SetValue(0.75f);
    EXPECT_LT(AngleDiff(Angle(1), 90), 1e-3f);
    // Each slider turns the group without moving the other, so a slider's value may not match the
    // group's real angle.
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
}

TEST_F(GroupPanelTest, TypedAngleTurnsTheGroupAndMovesTheSlider)
{
    OpenMap({Group(1)});
    Select(1);
    Click("RotateOnceBtn");
    engine::Slider* slider = SliderOf("ROAngleSlider");
    ASSERT_NE(slider, nullptr);

    // -90 asks for a slider value of 1 + 90 / 360 = 1.25, which is cut back to 1. The slider does
    // not move, so its handler does not turn the group a second time and -90 is recorded as 270.
    Type("ROSetAglInput", "-90"); // the slider is clamped at 1 already and stays quiet
    Click("ROSetAglBtn");
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
    Click("ROSASaveBtn");
    EXPECT_FLOAT_EQ(Params(1).ROStartAgl, 270);

    Type("ROSetAglInput", "45");
    Click("ROSetAglBtn");
    // 1 - 45 / 360 = 0.875, which lies inside the slider's range, so the slider and the group
    // agree.
    EXPECT_FLOAT_EQ(slider->Value(), 0.875f);
    EXPECT_LT(AngleDiff(Angle(1), 45), 1e-3f);

    // 1 - 450 / 360 = -0.25 is cut to 0. That is a real change from 0.875, so the slider's handler
    // runs and its 360 wins over the typed 450.
    Type("ROSetAglInput", "450"); // the slider moves to 0 and turns the group to 360
    Click("ROSetAglBtn");
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    EXPECT_LT(AngleDiff(Angle(1), 0), 1e-3f);

    Click("ROSetAglBtn"); // the slider stands at 0 already: the group keeps 450
    // 450 is a full turn plus 90. The same text therefore leaves a different angle depending on
    // whether the slider had to move.
    EXPECT_LT(AngleDiff(Angle(1), 90), 1e-3f);

    // Text that cannot be read leaves both the group and the slider as they were.
    Type("ROSetAglInput", "ten");
    Click("ROSetAglBtn");
    EXPECT_LT(AngleDiff(Angle(1), 90), 1e-3f);
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);

    Click("RotateCircleBtn");
    Type("RCSetAglInput", "180");
    Click("RCSetAglBtn");
    EXPECT_FLOAT_EQ(SliderOf("RCAngleSlider")->Value(), 0.5f);
    EXPECT_LT(AngleDiff(Angle(1), 180), 1e-3f);
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
}

TEST_F(GroupPanelTest, WithoutASelectedGroupOnlyTheOpenButtonsDoAnything)
{
    LevelGroup g = Group(1);
    // Gives the record a move, a spin and a few non-default values, so that a clear or save that
    // acted without a selection would show as a difference.
    g.MoveActionType = 2;
    g.MCLoopCount = -1;
    g.MCEndPosX = 3;
    g.RotateActionType = 3;
    OpenMap({g});
    PutAt(1, {2, 2});
    TurnTo(1, 30);
    // Taken after the group is moved and turned by hand, so only the inputs, buttons and slider
    // used below can cause a difference.
    const LevelGroup before = Params(1).ToJson();
    // Every input gets a number that can be read, so a save that does nothing does so for want of
    // a selected group and not because of bad text.
    for (const char* in : {"MODelayInput", "MOPlayInput", "MCDelayInput1", "MCPlayInput1", "MCDelayInput2",
                           "MCPlayInput2", "MCLoopInput", "RODelayInput", "ROPlayInput", "RCDelayInput1",
                           "RCPlayInput1", "RCDelayInput2", "RCPlayInput2", "RCLoopInput", "RSDelayInput",
                           "RSPlayInput", "RSLoopInput", "ROSetAglInput", "RCSetAglInput"})
        Type(in, "5");
    for (const char* b :
         {"MOSPSaveBtn",     "MOSPLoadBtn",     "MOEPSaveBtn",     "MOEPLoadBtn", "MOSaveBtn",
          "MOClearBtn",      "MCSPSaveBtn",     "MCSPLoadBtn",     "MCEPSaveBtn", "MCEPLoadBtn",
          "MCSaveBtn",       "MCClearBtn",      "MCStopActionBtn", "ROSetAglBtn", "ROSASaveBtn",
          "ROSALoadBtn",     "ROEASaveBtn",     "ROEALoadBtn",     "ROSaveBtn",   "ROClearBtn",
          "RCSetAglBtn",     "RCSASaveBtn",     "RCSALoadBtn",     "RCEASaveBtn", "RCEALoadBtn",
          "RCSaveBtn",       "RCClearBtn",      "RCStopActionBtn", "RSSaveBtn",   "RSClearBtn",
          "RSStopActionBtn", "MOPlayActionBtn", "RSPlayActionBtn"})
        Click(b);
    SliderOf("ROAngleSlider")->SetValue(0.5f);
    EXPECT_EQ(Params(1).ToJson(), before);
    // The list of buttons includes the two that play an action, so no tween may have been started
    // either.
    EXPECT_EQ(engine::TweenManager::Instance().ActiveCount(), 0);

    // Opening a section needs no selected group, so this button still shows its layer after all
    // the others had no effect.
    Click("MoveCircleBtn");
    EXPECT_TRUE(Shown("MoveCircleLayer"));
}
