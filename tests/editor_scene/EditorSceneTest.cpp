// The editor screen: its first map, new maps from the typed grid count, maps
// reopened from a level record and the preview block.

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "engine/core/Template.h"

#include "tests/editor_scene/EditorSceneFixture.h"

using namespace engine;

namespace
{

// Builds a level record with no blocks. Both lists are created explicitly as arrays, because a key
// that is merely touched would hold null instead of an empty list.
nlohmann::ordered_json Record(int w, int h, int balls, int light, int bounce)
{
    nlohmann::ordered_json jd;
    jd["w"] = w;
    jd["h"] = h;
    jd["ballCount"] = balls;
    jd["lightGourp"] = light;
    jd["bounceType"] = bounce;
    jd["groups"] = nlohmann::ordered_json::array();
    jd["blocks"] = nlohmann::ordered_json::array();
    return jd;
}

// One entry for a record's block list, placed by its integer cell (x, y). The nested pairs become
// a JSON object because each starts with a string. The offsets and the rotation are strings, while
// the cell and colour are numbers.
nlohmann::ordered_json BlockEntry(int type, int x, int y, float r, float g, float b, int group = 0)
{
    return {{"type", type}, {"groupIdx", group}, {"mesh", ""}, {"px", x}, {"py", y}, {"locPx", "0"},
            {"locPy", "0"}, {"rz", "0"},         {"cr", r},    {"cg", g}, {"cb", b}};
}

} // namespace

// Checks the state Open() leaves when no record was handed over. At 64 units a cell the grid
// measures 18 * 64 = 1152 units a side at scale 1, which is the width the other grid counts are
// scaled to match.
TEST_F(EditorSceneTest, StartsWithAnEmptyEighteenByEighteenMapFillingTheGrid)
{
    mScene = Open();
    ASSERT_NE(mScene, nullptr);
    BrekkaMap* map = Map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->width(), 18);
    EXPECT_EQ(map->height(), 18);
    EXPECT_EQ(BlockCount(), 0);
    EXPECT_EQ(map->EditorScene(), mScene);

    const float cell = mScene->CellSize();
    EXPECT_FLOAT_EQ(cell, 64.0f); // the grid sprite's width
    RectTransform* grid = mScene->Node("mapGrid")->GetRectTransform();
    EXPECT_FLOAT_EQ(grid->Size().x, 18 * cell);
    EXPECT_FLOAT_EQ(grid->Size().y, 18 * cell);
    EXPECT_FLOAT_EQ(grid->LocalScale().x, 1.0f);
    EXPECT_EQ(map->GetTransform()->Parent(), grid);
    // The map is scaled by the cell size, so one map-local unit is one cell and block coordinates
    // can be used directly as local positions.
    EXPECT_FLOAT_EQ(map->GetTransform()->LocalScale().x, cell);
    // The preview block is the first kind, in white.
    ASSERT_NE(mScene->ShowBlock(), nullptr);
    EXPECT_EQ(int(mScene->ShowBlock()->type()), 0);
    EXPECT_FLOAT_EQ(mScene->ShowBlock()->GetTransform()->LocalScale().x, 100.0f);
    // The three property inputs were not written by the new map's build.
    EXPECT_EQ(mScene->Find<InputField>("BallCountInput")->GetText(), "0");
    EXPECT_EQ(mScene->Find<InputField>("GridCountInput")->GetText(), "18");
}

// The scale makes up for the count: 9 cells * 64 * 2.0, 36 * 64 * 0.5 and 12 * 64 * 1.5 all give
// 1152 units, the same as 18 cells at scale 1. The padded " 12 " shows that spaces around the
// number do not stop it from being accepted.
TEST_F(EditorSceneTest, TypedGridCountMakesANewSquareMapScaledToTheSameWidth)
{
    mScene = Open();
    struct Case
    {
        const char* typed;
        int side;
        float scale;
    };
    for (const Case& c :
         {Case{"9", 9, 2.0f}, Case{"36", 36, 0.5f}, Case{" 12 ", 12, 1.5f}, Case{"18", 18, 1.0f}})
    {
        SCOPED_TRACE(c.typed);
        // Leaves a block on the old map, so the zero block count below proves that the map was
        // replaced and not merely resized.
        TapCell(3, 3); // something to be discarded
        Type("GridCountInput", c.typed);
        Click("SaveGridBtn");
        BrekkaMap* map = Map();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->width(), c.side);
        EXPECT_EQ(map->height(), c.side);
        EXPECT_EQ(BlockCount(), 0);
        const float cell = mScene->CellSize();
        RectTransform* grid = mScene->Node("mapGrid")->GetRectTransform();
        EXPECT_FLOAT_EQ(grid->Size().x, c.side * cell);
        EXPECT_FLOAT_EQ(grid->LocalScale().x, c.scale);
        // Cell (x, y) is centred on column x and row y of the grid, around its pivot.
        const Vec3 corner = map->GetTransform()->LocalPosition();
        // The map's origin is the centre of cell (0, 0), half a cell in from the grid's lower left
        // corner. For 9 cells that is 32 - 288 = -256, and for 18 it is 32 - 576 = -544.
        EXPECT_FLOAT_EQ(corner.x, cell / 2 - c.side * cell / 2);
        EXPECT_FLOAT_EQ(corner.y, cell / 2 - c.side * cell / 2);
        EXPECT_FLOAT_EQ(corner.z, cell / 2 - 1);
        // The grid spans the same screen width whatever the count.
        const Vec2 left = ScreenOfCell(*map, -0.5f, 0);
        const Vec2 right = ScreenOfCell(*map, c.side - 0.5f, 0);
        // Measured from the outer edge of the first column to the outer edge of the last, -0.5 to
        // side - 0.5, so exactly side cells are covered.
        EXPECT_NEAR(right.x - left.x, 440.0f, 0.5f);
        Frames(1); // the replaced map goes at the end of the frame
    }
}

// Accepted sides run from 1 to 128. A refused text must leave the same map object, its blocks and
// the grid scale alone, so each pass compares the pointer as well as the content.
TEST_F(EditorSceneTest, GridCountsOutsideTheRangeOrNotWholeNumbersKeepTheMap)
{
    mScene = Open();
    TapCell(4, 5);
    BrekkaMap* before = Map();
    ASSERT_NE(Block(4, 5), nullptr);
    // The input holds at most three characters of a whole number.
    for (const char* typed : {"0", "-3", "129", "999", "", "-", "00"})
    {
        SCOPED_TRACE(typed);
        Type("GridCountInput", typed);
        // Confirms that the field kept the text as typed; otherwise the refusal could come from
        // the input filtering it rather than from the editor's range check.
        ASSERT_EQ(mScene->Find<InputField>("GridCountInput")->GetText(), typed);
        Click("SaveGridBtn");
        EXPECT_EQ(Map(), before);
        EXPECT_NE(Block(4, 5), nullptr);
        EXPECT_FLOAT_EQ(mScene->Node("mapGrid")->GetRectTransform()->LocalScale().x, 1.0f);
    }
    // The edges of the range are taken.
    EXPECT_TRUE(mScene->CreateMap(1, 1));
    // Called directly, because the edge sizes only need the range check and not the typed path.
    EXPECT_TRUE(mScene->CreateMap(128, 128));
    EXPECT_EQ(Map()->width(), 128);
}

// Covers the way back into the editor with a level. The record is 12 wide and 20 high, so a mix-up
// of width and height would show in the map, the grid size and the grid count input, which takes
// the width.
TEST_F(EditorSceneTest, HandedOverRecordOpensWithItsPropertiesThenANewGridLeavesTheInputs)
{
    nlohmann::ordered_json jd = Record(12, 20, 7, 3, 0);
    // The blocks sit in the last cell, (11, 19), and the first, (0, 0), so both ends of the valid
    // range are loaded.
    jd["blocks"].push_back(BlockEntry(2, 11, 19, 1, 0, 0));
    jd["blocks"].push_back(BlockEntry(0, 0, 0, 0, 0, 1));
    // Must come before Open(), as the scene picks the record up while it loads.
    EditorPlayScene::LastEditLevel = jd;
    mScene = Open();
    BrekkaMap* map = Map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->width(), 12);
    EXPECT_EQ(map->height(), 20);
    ASSERT_NE(Block(11, 19), nullptr);
    EXPECT_EQ(int(Block(11, 19)->type()), 2);
    EXPECT_NE(Block(0, 0), nullptr);
    EXPECT_EQ(mScene->Find<InputField>("GridCountInput")->GetText(), "12");
    EXPECT_EQ(mScene->Find<InputField>("BallCountInput")->GetText(), "7");
    EXPECT_EQ(mScene->Find<InputField>("LightInput")->GetText(), "3");
    EXPECT_EQ(mScene->Find<Dropdown>("BounceTypes")->Value(), 0);
    const float cell = mScene->CellSize();
    RectTransform* grid = mScene->Node("mapGrid")->GetRectTransform();
    EXPECT_FLOAT_EQ(grid->Size().x, 12 * cell);
    EXPECT_FLOAT_EQ(grid->Size().y, 20 * cell);
    // The record is not cleared: it opens again on the next visit.
    EXPECT_EQ(EditorPlayScene::LastEditLevel, jd);

    // A new grid's build does not touch the three inputs; the new map holds 0s.
    Click("SaveGridBtn");
    // No frame has run since the click, so the replaced map still exists and its address cannot
    // have been reused; a different pointer really means a new map. The count input still reads
    // 12, which makes the new map 12 by 12.
    ASSERT_NE(Map(), map);
    EXPECT_EQ(Map()->width(), 12);
    EXPECT_EQ(Map()->BallCount, 0);
    EXPECT_EQ(Map()->LightGroup, 0);
    EXPECT_EQ(mScene->Find<InputField>("BallCountInput")->GetText(), "7");
    EXPECT_EQ(mScene->Find<InputField>("LightInput")->GetText(), "3");
}

// Reopened maps may be oblong, so the longer side decides the scale. Starting from a grid at scale
// 2 shows that the fit is worked out anew and does not build on the previous scale.
TEST_F(EditorSceneTest, ReopenedMapFitsTheGridAreaWhateverItsSize)
{
    mScene = Open();
    Type("GridCountInput", "9");
    Click("SaveGridBtn"); // grid scale 2
    ASSERT_TRUE(mScene->CreateMapByJson(Record(36, 24, 0, 0, 0)));
    BrekkaMap* map = Map();
    const Vec2 left = ScreenOfCell(*map, -0.5f, 0);
    const Vec2 right = ScreenOfCell(*map, 35.5f, 0);
    // Thirty-six columns share 440 pixels, about 12.2 each; the 24 rows then need less than that
    // and fit as well.
    EXPECT_NEAR(right.x - left.x, 440.0f, 0.5f);
    // Taller than wide: the height fits.
    ASSERT_TRUE(mScene->CreateMapByJson(Record(10, 20, 0, 0, 0)));
    const Vec2 bottom = ScreenOfCell(*Map(), 0, -0.5f);
    const Vec2 top = ScreenOfCell(*Map(), 0, 19.5f);
    // Screen y grows downwards, so the bottom edge has the larger value. Twenty rows at 22 pixels
    // each make up the 440.
    EXPECT_NEAR(bottom.y - top.y, 440.0f, 0.5f);
}

// The map area takes the height the top bar and the tool panel leave, at
// every window shape, and the square grid fills it within its margin.
TEST_F(EditorSceneTest, TheGridFillsTheMapAreaAtEveryWindowShape)
{
    struct Shape
    {
        engine::AspectPreset aspect;
        float scale; // screen pixels per canvas unit
    };
    for (const Shape& shape :
         {Shape{engine::AspectPreset::Portrait9x16, 1366.0f / 1365.0f},
          Shape{engine::AspectPreset::Portrait9x19_5, 1.0f}, Shape{engine::AspectPreset::Portrait3x4, 0.8f},
          Shape{engine::AspectPreset::Portrait3x5, 1.0f}})
    {
        SCOPED_TRACE(int(shape.aspect));
        // SetUp has already opened the display in its default shape, and the aspect is an option
        // of Open, so it has to be closed and opened again for each shape.
        engine::Display::Instance().Close();
        engine::DisplayOptions options;
        options.headless = true;
        options.aspect = shape.aspect;
        ASSERT_TRUE(engine::Display::Instance().Open(options));
        // The scene is loaded again after the display change, so its layout is computed for the
        // new window; the pointer from the previous pass is replaced here.
        mScene = Open();
        ASSERT_NE(mScene, nullptr);
        const engine::LogicalSize screen = engine::LogicalSizeFor(shape.aspect);
        Vec3 corners[4];
        mScene->Node("mapRegion")->GetRectTransform()->GetWorldCorners(corners);
        auto* canvas = mScene->Node("mapRegion")->GetComponentInParent<engine::Canvas>();
        // Corners 0 and 2 are diagonally opposite, which is enough for the area's extent.
        // Differences are taken as absolute values because the y axis flips between world and
        // screen.
        const Vec3 a = canvas->WorldToScreen(corners[0]), b = canvas->WorldToScreen(corners[2]);
        const float areaW = std::abs(b.x - a.x), areaH = std::abs(b.y - a.y);
        EXPECT_GE(std::min(a.y, b.y), 0.0f);
        EXPECT_LE(std::max(a.y, b.y), float(screen.height));
        const Vec2 lo = ScreenOfCell(*Map(), -0.5f, -0.5f), hi = ScreenOfCell(*Map(), 17.5f, 17.5f);
        const float gridW = std::abs(hi.x - lo.x), gridH = std::abs(hi.y - lo.y);
        EXPECT_NEAR(gridW, gridH, 0.5f);
        // The shorter side of the area limits the square grid, less one margin on each side. The
        // margin is in canvas units and the areas are in pixels, hence the factor: at scale 0.8 a
        // margin of 10 units would take 8 pixels per side.
        EXPECT_NEAR(gridW, std::min(areaW, areaH) - 2 * EditorScene::kGridMargin * shape.scale, 1.0f);
        // Matching centres rule out a grid of the right size that is pushed towards one edge.
        EXPECT_NEAR((lo.x + hi.x) / 2, (a.x + b.x) / 2, 1.0f);
        EXPECT_NEAR((lo.y + hi.y) / 2, (a.y + b.y) / 2, 1.0f);
    }
}

// A record is taken whole or not at all. The five cases are a missing width, a block outside the
// grid, a width and a height over 128, and JSON that is not an object; each must report an error
// text and leave the screen as it was.
TEST_F(EditorSceneTest, MalformedOrOversizedRecordKeepsTheMapOnScreen)
{
    mScene = Open();
    TapCell(2, 2);
    BrekkaMap* before = Map();
    nlohmann::ordered_json noWidth = Record(10, 10, 0, 0, 0);
    noWidth.erase("w");
    nlohmann::ordered_json badBlock = Record(10, 10, 0, 0, 0);
    // Columns of a map 10 wide run from 0 to 9, so x = 10 is the first one outside.
    badBlock["blocks"].push_back(BlockEntry(0, 10, 0, 1, 1, 1)); // outside the grid
    for (const nlohmann::ordered_json& jd : {noWidth, badBlock, Record(200, 10, 5, 0, 0),
                                             Record(10, 129, 5, 0, 0), nlohmann::ordered_json("not a level")})
    {
        std::string error;
        EXPECT_FALSE(mScene->CreateMapByJson(jd, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Map(), before);
        EXPECT_NE(Block(2, 2), nullptr);
        // The oversized records carry a ball count of 5, so a 5 here would mean that the
        // properties were written before the record was rejected.
        EXPECT_EQ(mScene->Find<InputField>("BallCountInput")->GetText(), "0");
    }
    // Replaced maps are removed at the end of a frame, so one is run to make sure that the refused
    // loads did not leave the current map marked for removal.
    Frames(1);
    EXPECT_EQ(Map(), before);
}

// Choosing in the list and using the choice are separate steps: the dropdown value alone does not
// change what a tap paints. Only the button copies it to SelectedType and refreshes the preview.
TEST_F(EditorSceneTest, KindIsTakenFromTheListOnlyByUseKind)
{
    mScene = Open();
    auto* stuffs = mScene->Find<Dropdown>("BlockStuffs");
    ASSERT_NE(stuffs, nullptr);
    EXPECT_EQ(stuffs->options.size(), 17u);
    stuffs->SetValue(9);
    TapCell(1, 1);
    ASSERT_NE(Block(1, 1), nullptr);
    // The list already shows 9, but the tap still paints the initial kind 0.
    EXPECT_EQ(int(Block(1, 1)->type()), 0);
    // Set before the click, because the preview built by the click takes its colour from here.
    mScene->SelectedColor = Color{1, 0, 0, 1};
    Click("BlockSaveInfosBtn");
    EXPECT_EQ(mScene->SelectedType, 9);
    ASSERT_NE(mScene->ShowBlock(), nullptr);
    EXPECT_EQ(int(mScene->ShowBlock()->type()), 9);
    EXPECT_EQ(mScene->ShowBlock()->blockColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(mScene->ShowBlock()->GetTransform()->Parent(), mScene->Node("CurrentBlock")->GetTransform());
    TapCell(2, 1);
    EXPECT_EQ(int(Block(2, 1)->type()), 9);
    // One preview at a time.
    EXPECT_EQ(mScene->Node("CurrentBlock")->GetTransform()->ChildCount(), 1);
}

// Paints both diagonals in a colour ramp. With 18 columns, i and 17 - i are never equal, so the
// two taps in a pass hit different cells and 36 blocks are placed.
TEST_F(EditorSceneTest, ScreenshotOfAPaintedMap)
{
    mScene = Open();
    for (int i = 0; i < 18; ++i)
    {
        // Red rises from 0 to 1 while blue falls from 1 to 0, so i = 0 gives (0, 0.6, 1) and i =
        // 17 gives (1, 0.6, 0).
        mScene->SelectedColor = Color{float(i) / 17.0f, 0.6f, 1.0f - float(i) / 17.0f, 1};
        TapCell(float(i), float(i));
        TapCell(float(17 - i), float(i));
    }
    // This only files a request; the image is written while the following frames run, into the
    // folder SetUp gave the display.
    Display::Instance().RequestScreenshot("editor_painted");
    Frames(2);
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / "editor_painted.png"));
}

// Nodes are looked up by name, so a duplicate would make a lookup ambiguous and a missing one
// would leave a handler without its target. The tree is counted once and the names are then
// checked by the components they need.
TEST_F(EditorSceneTest, ScreenCarriesEveryNodeTheEditorUsesOnceEach)
{
    mScene = Open();
    std::map<std::string, int> counts;
    // Held in a std::function captured by reference so that the lambda can call itself for the
    // children.
    std::function<void(Transform*)> walk = [&](Transform* t)
    {
        ++counts[t->GetGameObject()->Name()];
        for (int i = 0; i < t->ChildCount(); ++i)
            walk(t->GetChild(i));
    };
    walk(mScene->GetTransform());
    for (const char* name :
         {"Canvas", "mapRegion", "mapGrid", "Left", "CurrentBlock", "ColorsLayer", "BlockInfoLabel",
          "EventSystem", "RightDock", "OpenLevelLayer", "OpenLevelContent", "FileStatusLabel"})
        EXPECT_EQ(counts[name], 1) << name;
    for (const char* name : {"ColorPick", "ColorLoadBtn", "BlockSaveInfosBtn", "ChangerColorBtn",
                             "BlockRotateBtn", "BlockChangeBtn", "SaveMapBtn", "LoadMapBtn", "LoadImgBtn",
                             "PlayBtn", "SaveGridBtn", "OpenLevelCloseBtn"})
    {
        EXPECT_EQ(counts[name], 1) << name;
        EXPECT_NE(mScene->Find<CustomButton>(name), nullptr) << name;
        EXPECT_NE(mScene->Find<Image>(name), nullptr) << name;
    }
    for (const char* name : {"CPRInput", "CPGInput", "CPBInput", "BallCountInput", "LightInput",
                             "GridCountInput", "LevelNameInput", "PicturePathInput"})
    {
        EXPECT_EQ(counts[name], 1) << name;
        auto* field = mScene->Find<InputField>(name);
        ASSERT_NE(field, nullptr) << name;
        // An input without a text component would have nothing to show its text in.
        EXPECT_NE(field->textComponent, nullptr) << name;
    }
    EXPECT_NE(mScene->Find<UGUIEvent>("mapGrid"), nullptr);
    // The kinds in their number order, and the rewards from 0 (none) on.
    EXPECT_EQ(mScene->Find<Dropdown>("BlockStuffs")->options.size(), 17u);
    // Numbers are padded to two digits, so 1 gives a path ending in Reward_01. The path fits the
    // 64-byte buffer easily, and snprintf would cut it rather than overrun.
    auto rewardTemplate = [](int n)
    {
        char path[64];
        std::snprintf(path, sizeof path, "UI/Prefabs/GameScene/Reward_%02d", n);
        return std::string(path);
    };
    // Counts templates upwards from 1 and stops at the first number without one, so the expected
    // list follows the available rewards instead of a fixed figure. With three rewards the
    // dropdown must hold four options, the extra one being none.
    int rewards = 0;
    while (engine::Templates::IsTemplate(rewardTemplate(rewards + 1)))
        ++rewards;
    // Without this, finding no templates at all would still pass against a dropdown that holds
    // only the empty choice.
    EXPECT_GT(rewards, 0);
    EXPECT_EQ(mScene->Find<Dropdown>("BounceTypes")->options.size(), size_t(rewards + 1));
    // The open list starts closed.
    EXPECT_FALSE(mScene->Node("OpenLevelLayer")->ActiveSelf());
}
