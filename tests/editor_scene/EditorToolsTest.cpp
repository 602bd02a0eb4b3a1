// The grid tools through pointer events on "mapGrid", and the map-editing
// operations beneath them.

#include <algorithm>
#include <cmath>

#include "editor/EditorGroupPanel.h"
#include "editor/EditorTools.h"
#include "editor/MapEditing.h"
#include "game/EditorParams.h"
#include "tests/editor_scene/EditorSceneFixture.h"

using namespace engine;

namespace
{
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kWhite{1, 1, 1, 1};
const Color kGrey{0.5f, 0.5f, 0.5f, 1};

float TurnOf(BrekkaBlock* b)
{
    float z = std::fmod(b->GetTransform()->LocalEulerAngles().z, 360.0f);
    if (z < 0)
        z += 360.0f;
    if (z > 359.5f)
        z -= 360.0f;
    return z;
}

EditorParams* LayerParams(BrekkaMap& map, int group)
{
    for (GameObject* layer : map.LiveGroupLayers())
        if (layer->Name() == "groupLayer" + std::to_string(group))
            return layer->GetComponent<EditorParams>();
    return nullptr;
}
} // namespace

class EditorToolsTest : public EditorSceneTest
{
protected:
    void SetUp() override
    {
        EditorSceneTest::SetUp();
        mScene = Open();
        ASSERT_NE(mScene, nullptr);
        ASSERT_NE(Map(), nullptr);
    }

    // A block of the kind in the colour at a cell, through the map itself.
    BrekkaBlock* Put(int x, int y, int type = 0, Color c = kWhite)
    {
        return Map()->Replace(x, y, type, c, true);
    }

    // A press at one cell, then drag events over the others, then a release.
    void DragCells(std::initializer_list<std::pair<float, float>> cells,
                   PointerButton b = PointerButton::Left)
    {
        auto it = cells.begin();
        Press(ScreenOfCell(*Map(), it->first, it->second), b);
        Vec2 last = ScreenOfCell(*Map(), it->first, it->second);
        for (++it; it != cells.end(); ++it)
        {
            last = ScreenOfCell(*Map(), it->first, it->second);
            Move(last);
        }
        Release(last);
    }
};

TEST_F(EditorToolsTest, PointToCellRoundsHalvesUp)
{
    struct Case
    {
        float x, y;
        Point cell;
    };
    // In the space of a transform at the origin, world points are local points.
    GameObject* origin = GameObject::Create("origin");
    for (const Case& c : {Case{2.5f, 3.5f, {3, 4}}, Case{-0.5f, 0, {0, 0}}, Case{-0.6f, 0, {-1, 0}},
                          Case{-0.51f, 0, {-1, 0}}, Case{2.49f, 3.51f, {2, 4}}, Case{17.4f, 17.4f, {17, 17}}})
        EXPECT_EQ(MapEditing::CalcGridPointInWorld({c.x, c.y, 5}, *origin->GetTransform()), c.cell)
            << c.x << "," << c.y;
    // Through the map's placement on screen.
    EXPECT_EQ(MapEditing::CalcGridPointInWorld(Map()->GetTransform()->TransformPoint({2.4f, 3.6f, 0}),
                                               *Map()->GetTransform()),
              Point(2, 4));
    // Outside the grid nothing is placed.
    EXPECT_EQ(MapEditing::ReplaceInWorld(*Map(), Map()->GetTransform()->TransformPoint({-0.6f, 0, 0}), 0,
                                         kWhite, true),
              nullptr);
    EXPECT_EQ(BlockCount(), 0);
}

TEST_F(EditorToolsTest, LeftPaintsTheSelectedKindAndColourReplacingAGroupedBlock)
{
    mScene->SelectedType = 3;
    mScene->SelectedColor = kRed;
    TapCell(5, 6);
    ASSERT_NE(Block(5, 6), nullptr);
    EXPECT_EQ(int(Block(5, 6)->type()), 3);
    EXPECT_EQ(Block(5, 6)->blockColor(), kRed);
    EXPECT_TRUE(Block(5, 6)->IsEditorMode);

    MapEditing::Grouping(*Map(), 5, 6, 2);
    ASSERT_EQ(Block(5, 6)->GroupIndex(), 2);
    ASSERT_NE(LayerParams(*Map(), 2), nullptr);
    mScene->SelectedType = 0;
    TapCell(5, 6);
    ASSERT_NE(Block(5, 6), nullptr);
    EXPECT_EQ(int(Block(5, 6)->type()), 0);
    EXPECT_EQ(Block(5, 6)->GroupIndex(), 0);
    EXPECT_EQ(Block(5, 6)->GetTransform()->Parent(), Map()->GetTransform());
    // That was the group's last block: its layer went with it.
    EXPECT_EQ(LayerParams(*Map(), 2), nullptr);
    EXPECT_TRUE(Map()->LiveGroupLayers().empty());
}

TEST_F(EditorToolsTest, ModesTakeTurnsInTheirOrderOnPressAndDrag)
{
    enum Mode
    {
        Recolour = 1,
        Group = 2,
        Turn = 4,
        Retype = 8
    };
    struct Case
    {
        int modes;
        bool drag;
        const char* expect; // what happened at the target cell
    };
    const Case cases[] = {
        {0, false, "paint"},
        {0, true, "paint"},
        {Recolour, false, "recolour"},
        {Recolour | Group | Turn | Retype, true, "recolour"},
        {Group, false, "group"},
        {Group | Turn | Retype, true, "group"},
        {Turn, false, "turn"},
        {Turn, true, "none"},
        {Retype, false, "retype"},
        {Retype, true, "retype"},
        {Recolour | Retype, true, "recolour"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "modes " << c.modes << (c.drag ? " drag" : " press"));
        mScene->CreateMap(18, 18);
        // Cell (3, 3) is where the press lands; cell (4, 3) is dragged over.
        Put(3, 3, 1, kBlue);
        Put(4, 3, 1, kBlue);
        BrekkaBlock* original = Block(c.drag ? 4 : 3, 3);
        mScene->IsChangeBlockColor = c.modes & Recolour;
        mScene->IsSettingGroup = c.modes & Group;
        mScene->IsRotateBlock = c.modes & Turn;
        mScene->IsChangeBlock = c.modes & Retype;
        mScene->SelectedType = 5;
        mScene->SelectedColor = kRed;
        Type("GroupInput", "4");
        if (c.drag)
            DragCells({{3, 3}, {4, 3}});
        else
            TapCell(3, 3);
        BrekkaBlock* b = Block(c.drag ? 4 : 3, 3);
        ASSERT_NE(b, nullptr);
        const std::string expect = c.expect;
        const bool replaced = b != original;
        EXPECT_EQ(replaced, expect == "paint" || expect == "retype");
        EXPECT_EQ(int(b->type()), expect == "paint" || expect == "retype" ? 5 : 1);
        EXPECT_EQ(b->blockColor(), expect == "paint" || expect == "recolour" ? kRed : kBlue);
        EXPECT_EQ(b->GroupIndex(), expect == "group" ? 4 : 0);
        EXPECT_FLOAT_EQ(TurnOf(b), expect == "turn" ? 90.0f : 0.0f);
        mScene->IsChangeBlockColor = mScene->IsSettingGroup = mScene->IsRotateBlock = mScene->IsChangeBlock =
            false;
        Frames(1);
    }
}

TEST_F(EditorToolsTest, RightButtonErasesInEveryModeAndADragErasesATrail)
{
    for (int x = 0; x < 6; ++x)
        Put(x, 2);
    mScene->IsChangeBlockColor = true;
    mScene->IsSettingGroup = true;
    Type("GroupInput", "3");
    TapCell(0, 2, PointerButton::Right);
    EXPECT_EQ(Block(0, 2), nullptr);
    DragCells({{1, 2}, {2, 2}, {3, 2}}, PointerButton::Right);
    EXPECT_EQ(Block(1, 2), nullptr);
    EXPECT_EQ(Block(2, 2), nullptr);
    EXPECT_EQ(Block(3, 2), nullptr);
    EXPECT_NE(Block(4, 2), nullptr);
    // The right button neither recoloured nor grouped anything left.
    EXPECT_EQ(Block(4, 2)->GroupIndex(), 0);
    EXPECT_EQ(Block(4, 2)->blockColor(), kWhite);
    // The middle button does nothing at all.
    mScene->IsChangeBlockColor = mScene->IsSettingGroup = false;
    TapCell(4, 2, PointerButton::Middle);
    TapCell(7, 7, PointerButton::Middle);
    EXPECT_NE(Block(4, 2), nullptr);
    EXPECT_EQ(Block(7, 7), nullptr);
}

TEST_F(EditorToolsTest, TurnModeTurnsAQuarterPerPressAndFourComeBack)
{
    Put(6, 6, 1);
    Click("BlockRotateBtn");
    ASSERT_TRUE(mScene->IsRotateBlock);
    const float expected[] = {90, 180, 270, 0};
    for (float e : expected)
    {
        TapCell(6, 6);
        EXPECT_NEAR(TurnOf(Block(6, 6)), e, 0.01f);
    }
    TapCell(7, 7); // an empty cell stays empty
    EXPECT_EQ(Block(7, 7), nullptr);
    // A long drag over the turned block does not spin it further.
    TapCell(6, 6);
    DragCells({{6, 6}, {6.2f, 6.1f}, {6.3f, 5.8f}, {5.9f, 6.2f}});
    EXPECT_NEAR(TurnOf(Block(6, 6)), 180.0f, 0.01f);
}

TEST_F(EditorToolsTest, RetypeKeepsOnlyTheColour)
{
    BrekkaBlock* b = Put(2, 2, 0, kRed);
    MapEditing::RotateBlock(*Map(), 2, 2);
    MapEditing::Grouping(*Map(), 2, 2, 7);
    ASSERT_NE(LayerParams(*Map(), 7), nullptr);
    Click("BlockChangeBtn");
    mScene->SelectedType = 12;
    mScene->SelectedColor = kBlue;
    TapCell(2, 2);
    BrekkaBlock* n = Block(2, 2);
    ASSERT_NE(n, nullptr);
    EXPECT_NE(n, b);
    EXPECT_EQ(int(n->type()), 12);
    EXPECT_EQ(n->blockColor(), kRed);
    EXPECT_FLOAT_EQ(TurnOf(n), 0.0f);
    EXPECT_EQ(n->GroupIndex(), 0);
    EXPECT_EQ(LayerParams(*Map(), 7), nullptr);
    TapCell(3, 3); // nothing to retype
    EXPECT_EQ(Block(3, 3), nullptr);
}

TEST_F(EditorToolsTest, ModeSwitchesExcludeTurnAndRetypeAndShowTheirState)
{
    auto tint = [&](const char* n) { return mScene->Find<Image>(n)->GetColor(); };
    Click("BlockRotateBtn");
    EXPECT_TRUE(mScene->IsRotateBlock);
    EXPECT_EQ(tint("BlockRotateBtn"), kGrey);
    Click("BlockChangeBtn");
    EXPECT_FALSE(mScene->IsRotateBlock);
    EXPECT_TRUE(mScene->IsChangeBlock);
    EXPECT_EQ(tint("BlockRotateBtn"), kWhite);
    EXPECT_EQ(tint("BlockChangeBtn"), kGrey);
    Click("BlockChangeBtn");
    EXPECT_FALSE(mScene->IsChangeBlock);
    EXPECT_FALSE(mScene->IsRotateBlock);
    EXPECT_EQ(tint("BlockChangeBtn"), kWhite);
    // Recolour is independent of both.
    Click("BlockRotateBtn");
    Click("ChangerColorBtn");
    EXPECT_TRUE(mScene->IsChangeBlockColor);
    EXPECT_TRUE(mScene->IsRotateBlock);
    EXPECT_EQ(tint("ChangerColorBtn"), kGrey);
    Click("ChangerColorBtn");
    EXPECT_FALSE(mScene->IsChangeBlockColor);
    EXPECT_EQ(tint("ChangerColorBtn"), kWhite);
    // The modes outlive a new map.
    Click("SaveGridBtn");
    EXPECT_TRUE(mScene->IsRotateBlock);
}

TEST_F(EditorToolsTest, GroupModeTakesTheTypedNumber)
{
    mScene->IsSettingGroup = true;
    Put(1, 1);
    struct Case
    {
        const char* typed;
        int group;
    };
    for (const Case& c :
         {Case{"4", 4}, Case{"0", 4}, Case{"", 4}, Case{"x", 4}, Case{" 6", 6}, Case{"-2", 6}})
    {
        SCOPED_TRACE(c.typed);
        Type("GroupInput", c.typed);
        TapCell(1, 1);
        EXPECT_EQ(Block(1, 1)->GroupIndex(), c.group);
    }
    // A drag groups every block it passes over; empty cells stay empty.
    Put(2, 1);
    Put(4, 1);
    Type("GroupInput", "4");
    DragCells({{2, 1}, {3, 1}, {4, 1}});
    EXPECT_EQ(Block(2, 1)->GroupIndex(), 4);
    EXPECT_EQ(Block(4, 1)->GroupIndex(), 4);
    EXPECT_EQ(Block(3, 1), nullptr);
    EXPECT_EQ(LayerParams(*Map(), 4)->userTag, 2);
    EXPECT_EQ(LayerParams(*Map(), 6)->userTag, 1);
}

TEST_F(EditorToolsTest, RegroupingMovesTheCountAndDropsTheEmptiedLayer)
{
    Put(1, 1);
    Put(2, 1);
    const Vec3 shown = Block(1, 1)->GetTransform()->Position();
    MapEditing::Grouping(*Map(), 1, 1, 3);
    MapEditing::Grouping(*Map(), 2, 1, 3);
    EXPECT_EQ(LayerParams(*Map(), 3)->userTag, 2);
    // Regrouping into its own group leaves the count as it was.
    MapEditing::Grouping(*Map(), 1, 1, 3);
    EXPECT_EQ(LayerParams(*Map(), 3)->userTag, 2);
    MapEditing::Grouping(*Map(), 1, 1, 5);
    EXPECT_EQ(LayerParams(*Map(), 3)->userTag, 1);
    EXPECT_EQ(LayerParams(*Map(), 5)->userTag, 1);
    MapEditing::Grouping(*Map(), 2, 1, 5);
    EXPECT_EQ(LayerParams(*Map(), 3), nullptr);
    EXPECT_EQ(LayerParams(*Map(), 5)->userTag, 2);
    // The block keeps its place on screen and in the grid.
    EXPECT_NEAR((Block(1, 1)->GetTransform()->Position() - shown).Length(), 0.0f, 1e-4f);
    EXPECT_EQ(Block(1, 1)->GetTransform()->Parent()->GetGameObject()->Name(), "groupLayer5");
    // An empty group layer of a record stays when another group is edited.
    GameObject* empty = Map()->CreateGroupLayer("groupLayer9");
    MapEditing::Grouping(*Map(), 1, 1, 6);
    EXPECT_FALSE(empty->IsDestroyed());
}

TEST_F(EditorToolsTest, RecolourFindsTheBlockShownWithinOneCellAtAnyGridSize)
{
    for (int side : {18, 9, 36})
    {
        SCOPED_TRACE(side);
        mScene->CreateMap(side, side);
        Put(3, 3);
        Put(4, 3);
        mScene->IsChangeBlockColor = true;
        mScene->SelectedColor = kRed;
        // Half a cell above misses (a hair more: the way through screen
        // pixels carries float noise); half a cell to the right hits.
        Tap(ScreenOfCell(*Map(), 3, 3.51f));
        EXPECT_EQ(Block(3, 3)->blockColor(), kWhite);
        EXPECT_EQ(Block(4, 3)->blockColor(), kWhite);
        MapEditing::ChangeOneBlockColor(*Map(), Map()->GetTransform()->TransformPoint({3.5f, 3, 0}), kRed);
        // Both blocks lie in the window: the lower column wins.
        EXPECT_EQ(Block(3, 3)->blockColor(), kRed);
        EXPECT_EQ(Block(4, 3)->blockColor(), kWhite);
        mScene->SelectedColor = kBlue;
        Tap(ScreenOfCell(*Map(), 4.2f, 2.7f));
        EXPECT_EQ(Block(4, 3)->blockColor(), kBlue);
        mScene->IsChangeBlockColor = false;
        Frames(1);
    }
}

TEST_F(EditorToolsTest, ADraggedGroupIsRecolouredWhereShownAndEditedAtItsCells)
{
    Put(2, 2);
    MapEditing::Grouping(*Map(), 2, 2, 1);
    GameObject* layer = Map()->LiveGroupLayers().front();
    layer->GetRectTransform()->SetAnchoredPosition(layer->GetRectTransform()->AnchoredPosition() +
                                                   Vec2{2, 0});
    // Shown two cells to the right: recolour finds it there...
    mScene->IsChangeBlockColor = true;
    mScene->SelectedColor = kRed;
    TapCell(4, 2);
    EXPECT_EQ(Block(2, 2)->blockColor(), kRed);
    TapCell(2, 2);
    mScene->IsChangeBlockColor = false;
    // ...while turning still addresses its cell.
    mScene->IsRotateBlock = true;
    TapCell(2, 2);
    EXPECT_NEAR(TurnOf(Block(2, 2)), 90.0f, 0.01f);
}

TEST_F(EditorToolsTest, SelectingAGroupOpensItOnceAndTheLayerTakesThePointer)
{
    Put(1, 1);
    Put(5, 5);
    MapEditing::Grouping(*Map(), 1, 1, 1);
    MapEditing::Grouping(*Map(), 5, 5, 2);
    MapEditing::SelectedOneGroup(*Map(), 7); // no such group
    EXPECT_FALSE(Map()->SelectedGroup);
    MapEditing::SelectedOneGroup(*Map(), 1);
    GameObject* one = Map()->SelectedGroup.Get();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->Name(), "groupLayer1");
    EXPECT_EQ(one->GetComponent<Image>()->GetColor(), Map()->GroupSelectedColor);
    EXPECT_TRUE(one->GetComponent<Image>()->raycastTarget);
    ASSERT_NE(Map()->SelectedPivot.Get(), nullptr);
    EXPECT_TRUE(Map()->SelectedPivot->ActiveSelf());
    // A second selection changes nothing.
    MapEditing::SelectedOneGroup(*Map(), 2);
    EXPECT_EQ(Map()->SelectedGroup.Get(), one);
    // The selected layer covers the grid: a left press there paints nothing.
    TapCell(8, 8);
    EXPECT_EQ(Block(8, 8), nullptr);
    MapEditing::UnSelectedOneGroup(*Map());
    EXPECT_FALSE(Map()->SelectedGroup);
    EXPECT_FALSE(one->GetComponent<Image>()->raycastTarget);
    EXPECT_EQ(one->GetComponent<Image>()->GetColor(), Map()->GroupUnSelectedColor);
    TapCell(8, 8);
    EXPECT_NE(Block(8, 8), nullptr);
    // Group labels never take the pointer from the grid.
    mScene->IsRotateBlock = true;
    TapCell(1, 1);
    EXPECT_NEAR(TurnOf(Block(1, 1)), 90.0f, 0.01f);
}

TEST_F(EditorToolsTest, LeftReleaseIsLoggedRightReleaseIsNot)
{
    std::vector<std::string> lines;
    Log::SetSink([](LogLevel, std::string_view line, void* user)
                 { static_cast<std::vector<std::string>*>(user)->emplace_back(line); },
                 &lines);
    TapCell(3, 3);
    TapCell(3, 3, PointerButton::Right);
    Log::SetSink(nullptr, nullptr);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Left End ...") != std::string::npos; }),
              1);
}

TEST_F(EditorToolsTest, SelectedGroupDragsInHalfCellsAndItsMarkerMovesTheTurningPointOnly)
{
    Put(4, 4);
    Put(5, 4);
    MapEditing::Grouping(*Map(), 4, 4, 1);
    MapEditing::Grouping(*Map(), 5, 4, 1);
    MapEditing::SelectedOneGroup(*Map(), 1);
    GameObject* layer = Map()->SelectedGroup.Get();
    ASSERT_NE(layer, nullptr);
    RectTransform* rt = layer->GetRectTransform();
    const Vec2 start = rt->AnchoredPosition();
    // The layer covers the grid: a drag anywhere on it moves the group.
    Press(ScreenOfCell(*Map(), 10, 10));
    Move(ScreenOfCell(*Map(), 11.1f, 10));
    Move(ScreenOfCell(*Map(), 12.2f, 10.1f));
    Release(ScreenOfCell(*Map(), 12.2f, 10.1f));
    EXPECT_NEAR(rt->AnchoredPosition().x - start.x, 2.0f, 1e-3f);
    EXPECT_NEAR(rt->AnchoredPosition().y - start.y, 0.0f, 1e-3f);
    EXPECT_EQ(Block(10, 10), nullptr); // no tool ran under the layer
    EXPECT_EQ(Block(12, 10), nullptr);
    ASSERT_NE(Block(4, 4), nullptr); // the grid still holds the blocks at their cells

    // The marker starts at the layer's lower-left corner and, dragged, moves
    // the turning point while every block stays where it is shown.
    GameObject* pivot = Map()->SelectedPivot.Get();
    ASSERT_NE(pivot, nullptr);
    const Vec3 a = Block(4, 4)->GetTransform()->Position();
    const Vec3 b = Block(5, 4)->GetTransform()->Position();
    const Vec3 marker = pivot->GetTransform()->Position();
    const Vec3 corner = Map()->GetTransform()->TransformPoint({-0.5f + 2.0f, -0.5f, 0});
    EXPECT_NEAR(ScreenOfWorld(marker).x, ScreenOfWorld(corner).x, 0.5f);
    EXPECT_NEAR(ScreenOfWorld(marker).y, ScreenOfWorld(corner).y, 0.5f);
    Press(ScreenOfWorld(marker));
    Move(ScreenOfCell(*Map(), 5.5f, 3.2f));
    Move(ScreenOfCell(*Map(), 6.74f, 4.26f));
    Release(ScreenOfCell(*Map(), 6.74f, 4.26f));
    EXPECT_FALSE(Map()->mIsSelectedOnePivot);
    EXPECT_NE(rt->Pivot(), Vec2(0, 0));
    EXPECT_NEAR((Block(4, 4)->GetTransform()->Position() - a).Length(), 0.0f, 1e-3f);
    EXPECT_NEAR((Block(5, 4)->GetTransform()->Position() - b).Length(), 0.0f, 1e-3f);
    // The marker sits where it was dropped, on a half-cell step.
    const Vec3 dropped = Map()->GetTransform()->InverseTransformPoint(pivot->GetTransform()->Position());
    EXPECT_NEAR(dropped.x * 2, std::round(dropped.x * 2), 1e-3f);
    EXPECT_NEAR(dropped.y * 2, std::round(dropped.y * 2), 1e-3f);
    EXPECT_NEAR(dropped.x, 6.5f, 0.51f);
    EXPECT_NEAR(dropped.y, 4.0f, 0.51f);
    Display::Instance().RequestScreenshot("editor_group_selected");
    Frames(2);
}
