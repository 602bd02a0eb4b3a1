/*
 * Checks how a group gets selected in the panel and what the panel then shows. The tests follow
 * the user's path: GroupBtn turns group mode on, a number and the select button pick a group, an
 * action button opens its layer, and cancel or GroupBtn drops the selection. They compare widget
 * visibility with the scene's mEditGroup and mEditActionBtn. Later tests cover how stored values
 * fill the inputs, how out-of-range dropdown numbers are clamped, and what the buttons do once the
 * selected layer is destroyed.
 */
#include "GroupPanelFixture.h"

using engine::GameObject;

namespace
{
// Shown while group mode is on, whether or not a group is selected; the action buttons need a
// selection as well.
const char* const kGroupWidgets[] = {"GroupCancelBtn", "GroupInput", "GroupSelectedBtn"};
const char* const kLayers[] = {"MoveOnceLayer", "MoveCircleLayer", "RotateOnceLayer", "RotateCircleLayer",
                               "RotateSelfLayer"};
} // namespace

TEST_F(GroupPanelTest, OpensWithGroupModeOffAndTheActionPanelHidden)
{
    EXPECT_FALSE(mScene->IsSettingGroup);
    EXPECT_EQ(mScene->Find<engine::Image>("GroupBtn")->color, engine::Color(1, 1, 1, 1));
    for (const char* w : kGroupWidgets)
        EXPECT_FALSE(Shown(w)) << w;
    // With no map opened, each action button must still resolve to its layer, and both must start
    // hidden.
    for (const char* b : EditorGroupPanel::kActionButtons)
    {
        EXPECT_FALSE(Shown(b)) << b;
        GameObject* layer = Panel().LayerOf(Node(b));
        ASSERT_NE(layer, nullptr) << b;
        EXPECT_FALSE(layer->ActiveSelf()) << b;
    }
    EXPECT_EQ(mScene->mEditGroup.Get(), nullptr);
    EXPECT_EQ(mScene->mEditActionBtn.Get(), nullptr);
}

TEST_F(GroupPanelTest, GroupModeSwitchShowsItsWidgetsAndSwitchingOffUnselects)
{
    OpenMap({Group(3)});
    Click("GroupBtn");
    EXPECT_TRUE(mScene->IsSettingGroup);
    EXPECT_EQ(mScene->Find<engine::Image>("GroupBtn")->color, engine::Color(0.5f, 0.5f, 0.5f, 1));
    for (const char* w : kGroupWidgets)
        EXPECT_TRUE(Shown(w)) << w;
    // The mode alone does not bring up the action buttons.
    EXPECT_FALSE(Shown("MoveOnceBtn"));

    Type("GroupInput", "3");
    Click("GroupSelectedBtn");
    ASSERT_EQ(mScene->mEditGroup.Get(), Layer(3));
    for (const char* b : EditorGroupPanel::kActionButtons)
        EXPECT_TRUE(Shown(b)) << b;
    for (const char* l : kLayers)
        EXPECT_FALSE(Shown(l)) << "no layer opens on selection: " << l;

    Click("RotateCircleBtn");
    EXPECT_TRUE(Shown("RotateCircleLayer"));

    // Switching off with a layer open must clear the scene's selection and the map's own
    // SelectedGroup together, and hide that layer too.
    Click("GroupBtn"); // off
    EXPECT_FALSE(mScene->IsSettingGroup);
    EXPECT_EQ(mScene->Find<engine::Image>("GroupBtn")->color, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(mScene->mEditGroup.Get(), nullptr);
    EXPECT_EQ(mScene->Map()->SelectedGroup.Get(), nullptr);
    for (const char* w : kGroupWidgets)
        EXPECT_FALSE(Shown(w)) << w;
    for (const char* b : EditorGroupPanel::kActionButtons)
        EXPECT_FALSE(Shown(b)) << b;
    for (const char* l : kLayers)
        EXPECT_FALSE(Shown(l)) << l;
    EXPECT_EQ(mScene->mEditActionBtn.Get(), Node("RotateCircleBtn")) << "the last opened button is kept";

    Click("GroupBtn"); // on again: no reselection
    for (const char* w : kGroupWidgets)
        EXPECT_TRUE(Shown(w)) << w;
    EXPECT_EQ(mScene->mEditGroup.Get(), nullptr);
    EXPECT_FALSE(Shown("MoveOnceBtn"));
}

TEST_F(GroupPanelTest, SelectTakesOnlyTheNumberOfAnExistingGroup)
{
    OpenMap({Group(3)});
    Click("GroupBtn");
    // The text must be a whole number, with spaces around it or a plus sign allowed, and must name
    // a group on the map. 4294967299 is 2^32 + 3, so a parser that wrapped to 32 bits would
    // wrongly take it for 3. 7, -3 and 0 are whole numbers, but no such group exists here.
    struct Case
    {
        const char* text;
        bool selects;
    } cases[] = {
        {"3", true}, {" 3 ", true},         {"+3", true}, {"3.0", false}, {"3.", false},   {"abc", false},
        {"", false}, {"4294967299", false}, {"7", false}, {"-3", false},  {"3abc", false}, {"0", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "'");
        // A selection left by the previous case would make the next select be ignored, so each
        // case starts from none.
        Click("GroupCancelBtn");
        ASSERT_EQ(mScene->mEditGroup.Get(), nullptr);
        Type("GroupInput", c.text);
        Click("GroupSelectedBtn");
        EXPECT_EQ(mScene->mEditGroup.Get(), c.selects ? Layer(3) : nullptr);
        EXPECT_EQ(Shown("MoveOnceBtn"), c.selects);
    }
}

TEST_F(GroupPanelTest, SelectWhileOneIsSelectedIsIgnoredUntilCancel)
{
    OpenMap({Group(2), Group(3)});
    Select(2);
    ASSERT_EQ(mScene->mEditGroup.Get(), Layer(2));
    // The mode is already on, so this only types 3 and presses select; group 2 must stay.
    Select(3);
    EXPECT_EQ(mScene->mEditGroup.Get(), Layer(2));

    Click("GroupCancelBtn");
    EXPECT_EQ(mScene->mEditGroup.Get(), nullptr);
    EXPECT_FALSE(Shown("RotateSelfBtn"));
    Select(3);
    EXPECT_EQ(mScene->mEditGroup.Get(), Layer(3));
}

TEST_F(GroupPanelTest, AnActionButtonOpensItsLayerAndClosesTheOneOpenBefore)
{
    OpenMap({Group(1)});
    Select(1);
    Click("MoveOnceBtn");
    EXPECT_TRUE(Shown("MoveOnceLayer"));
    Click("RotateSelfBtn");
    EXPECT_FALSE(Shown("MoveOnceLayer"));
    EXPECT_TRUE(Shown("RotateSelfLayer"));
    // An action button is not a toggle, unlike GroupBtn.
    Click("RotateSelfBtn");
    EXPECT_TRUE(Shown("RotateSelfLayer")) << "pressing the open layer's button leaves it open";
    EXPECT_EQ(mScene->mEditActionBtn.Get(), Node("RotateSelfBtn"));
    for (const char* l : kLayers)
        EXPECT_EQ(Shown(l), std::string(l) == "RotateSelfLayer") << l;
}

TEST_F(GroupPanelTest, SelectingFillsOnlyTheInputsOfTheStoredKinds)
{
    // The three groups together use each kind once: move type 1 goes with the MO fields and 2 with
    // MC; turn type 1 goes with RO, 2 with RC and 3 with RS. Values outside a dropdown's range are
    // mixed in to show the clamping.
    LevelGroup three = Group(3); // back-and-forth move, spin
    three.MoveActionType = 2;
    three.MCDelayTime1 = 0.5f;
    three.MCDelayTime2 = 1.0f / 3.0f;
    three.MCPlayTime1 = 2.25f;
    three.MCPlayTime2 = 1;
    three.MCEase1 = 5;
    three.MCEase2 = 99; // beyond the options: the last one
    three.MCLoopCount = -1;
    three.RotateActionType = 3;
    three.RSDelayTime = 0.25f;
    three.RSPlayTime = 4;
    three.RSEase = 0;
    three.RSClockwise = 1;
    three.RSLoopCount = 7;
    LevelGroup four = Group(4); // one-way move, one-way turn
    four.MoveActionType = 1;
    four.MODelayTime = 1.5f;
    four.MOPlayTime = 1e-6f; // shown in the scientific form
    four.MOEase = 36;
    four.RotateActionType = 1;
    four.RODelayTime = 0;
    four.ROPlayTime = 0.1f;
    four.ROEase = 2;
    four.ROClockwise = 3;
    LevelGroup five = Group(5); // back-and-forth turn only
    five.RotateActionType = 2;
    five.RCDelayTime1 = 1;
    five.RCDelayTime2 = 2;
    five.RCPlayTime1 = 3;
    five.RCPlayTime2 = 4;
    five.RCEase1 = 7;
    five.RCEase2 = -4; // below the options: the first one
    five.RCLoopCount = 0;
    five.RCClockwise = 9;
    OpenMap({three, four, five});

    // Marker text shows which inputs a selection writes. Group 3 has no MO, RO or RC kind, so
    // those three keep it, while MCLoopInput must be overwritten with -1.
    for (const char* input : {"MODelayInput", "RODelayInput", "RCDelayInput1", "MCLoopInput"})
        Type(input, "keep");
    Select(3);
    EXPECT_EQ(InputText("MCDelayInput1"), "0.5");
    // One third comes out with seven significant digits.
    EXPECT_EQ(InputText("MCDelayInput2"), "0.3333333");
    EXPECT_EQ(InputText("MCPlayInput1"), "2.25");
    EXPECT_EQ(InputText("MCPlayInput2"), "1");
    EXPECT_EQ(Chosen("MCEase1"), 5);
    // The ease dropdown's options run from 0 to 35, so 99 lands on 35.
    EXPECT_EQ(Chosen("MCEase2"), 35);
    EXPECT_EQ(InputText("MCLoopInput"), "-1");
    EXPECT_EQ(InputText("RSDelayInput"), "0.25");
    EXPECT_EQ(InputText("RSPlayInput"), "4");
    EXPECT_EQ(Chosen("RSEase"), 0);
    EXPECT_EQ(Chosen("RSClockwise"), 1);
    EXPECT_EQ(InputText("RSLoopInput"), "7");
    EXPECT_EQ(InputText("MODelayInput"), "keep");
    EXPECT_EQ(InputText("RODelayInput"), "keep");
    EXPECT_EQ(InputText("RCDelayInput1"), "keep");

    Click("GroupCancelBtn");
    Select(4);
    EXPECT_EQ(InputText("MODelayInput"), "1.5");
    EXPECT_EQ(InputText("MOPlayInput"), "1E-06");
    // 36 is just one past the last option and also shows as 35.
    EXPECT_EQ(Chosen("MOEase"), 35);
    EXPECT_EQ(InputText("RODelayInput"), "0");
    EXPECT_EQ(InputText("ROPlayInput"), "0.1");
    EXPECT_EQ(Chosen("ROEase"), 2);
    // 3 is the last direction option and is shown unchanged; group 5 stores 9 and is clamped to
    // the same 3.
    EXPECT_EQ(Chosen("ROClockwise"), 3);
    EXPECT_EQ(InputText("MCDelayInput1"), "0.5") << "the previous group's kind keeps its text";
    EXPECT_EQ(InputText("MCLoopInput"), "-1");

    Click("GroupCancelBtn");
    Select(5);
    // Group 5 has no move kind, so its selection fills the RC inputs and leaves the MO text from
    // group 4 in place, as the last check shows.
    EXPECT_EQ(InputText("RCDelayInput1"), "1");
    EXPECT_EQ(InputText("RCDelayInput2"), "2");
    EXPECT_EQ(InputText("RCPlayInput1"), "3");
    EXPECT_EQ(InputText("RCPlayInput2"), "4");
    EXPECT_EQ(Chosen("RCEase1"), 7);
    EXPECT_EQ(Chosen("RCEase2"), 0);
    EXPECT_EQ(InputText("RCLoopInput"), "0");
    EXPECT_EQ(Chosen("RCClockwise"), 3);
    EXPECT_EQ(InputText("MODelayInput"), "1.5");
}

// Selecting shows the stored 37 as option 35, and saving writes back what the dropdown shows.
// Opening and saving a group without an edit can therefore change its ease number.
TEST_F(GroupPanelTest, AnEaseBeyondTheOptionsIsSavedBackAsTheLastOption)
{
    LevelGroup g = Group(1);
    g.MoveActionType = 1;
    g.MOEase = 37;
    OpenMap({g});
    Select(1);
    Click("MoveOnceBtn");
    Click("MOSaveBtn");
    EXPECT_EQ(Params(1).MOEase, 35);
}

TEST_F(GroupPanelTest, ADestroyedSelectionCountsAsNone)
{
    OpenMap({Group(1)});
    Select(1);
    // No frame runs after this, so the selection must read as null at once, before the engine has
    // carried out the destroy.
    engine::Destroy(Layer(1));
    EXPECT_EQ(mScene->mEditGroup.Get(), nullptr);
    // With no live selection, save, play and stop must do nothing; the count of 0 shows that play
    // started no tween.
    Click("MOSPSaveBtn");
    Click("MOPlayActionBtn");
    Click("RCStopActionBtn");
    Advance(0.1f);
    EXPECT_EQ(engine::TweenManager::Instance().ActiveCount(), 0);
}
