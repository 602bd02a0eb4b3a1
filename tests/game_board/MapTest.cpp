/*
 * Builds boards from level records and checks what BrekkaMap makes of them in its two modes. An
 * editor map keeps blocks at full size and layers at rest, and writes itself back as JSON; a play
 * map starts its breakable blocks at scale 0 and grows them when asked. Many tests go through
 * Load, which turns a LevelRecord into JSON for CreateByJson. Tests that need broken or odd input
 * edit that JSON before the map is built. Group layers are looked up by name with Layer, and their
 * userTag is read as the number of blocks they hold.
 */
#include <filesystem>
#include <functional>

#include "BoardFixture.h"
#include "engine/core/Resources.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaMap.h"
#include "game/EditorParams.h"
#include "game/MapEditorInputs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/core/RectTransform.h"

using namespace engine;

namespace
{

// Passes no editor scene, so even an editor map built here has no input fields to fill.
BrekkaMap* Load(GameObject* parent, const LevelRecord& r, bool isEditor, std::string* error = nullptr)
{
    return BrekkaMap::CreateByJson(parent->GetTransform(), r.ToJson(), nullptr, isEditor, "test", error);
}

// Returns the first live layer with the name for group n, or null when there is none, which lets
// tests check that a layer is gone. With two layers of one name the second cannot be reached this
// way.
EditorParams* Layer(BrekkaMap* map, int n)
{
    for (GameObject* g : map->LiveGroupLayers())
        if (g->Name() == LevelGroup::NameFor(n))
            return g->GetComponent<EditorParams>();
    return nullptr;
}

} // namespace

TEST_F(BoardTest, EveryPackagedLevelReadsBuildsAndWritesBackTheSameText)
{
    const auto dir = Resources::DataRoot() / "Levels";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        if (entry.path().extension() != ".json")
            continue;
        const std::string name = "Levels/" + entry.path().stem().string();
        SCOPED_TRACE(name);
        const std::string text = *Resources::LoadText(name);
        // The ordered parser keeps the keys in file order.
        auto jd = nlohmann::ordered_json::parse(text);
        std::string error;
        BrekkaMap* map = BrekkaMap::CreateByJson(mRoot->GetTransform(), jd, nullptr, true, name, &error);
        ASSERT_NE(map, nullptr) << error;
        // Compares the whole text, so a change in key order, number format or white space fails as
        // well as a changed value. Any change to the writer has to keep the packaged files
        // reproducible byte for byte.
        EXPECT_EQ(map->ToJson(), text);
        // Destroyed at once, so that the boards of all levels do not pile up under the same root.
        DestroyImmediate(map->GetGameObject());
        // Play mode builds too (groups start moving, blocks wait at scale 0).
        BrekkaMap* play = BrekkaMap::CreateByJson(mRoot->GetTransform(), jd, nullptr, false, name, &error);
        ASSERT_NE(play, nullptr) << error;
        DestroyImmediate(play->GetGameObject());
        ++count;
    }
    // Without a lower bound, an empty directory would let the test pass with nothing checked.
    EXPECT_GE(count, 40);
}

// Each case spoils a fresh copy of one good record in a single place, so the error can only come
// from that place. The message has to carry the level name given by the caller and the key or
// block index at fault.
TEST_F(BoardTest, MalformedRecordsFailNamingFileKeyAndProblemAndLeaveNothing)
{
    LevelRecord good = Board(4, 4);
    good.blocks = {Block(0, 0, 0), Block(2, 1, 1)};
    const auto base = good.ToJson();
    struct Case
    {
        const char* what;
        std::function<void(nlohmann::ordered_json&)> spoil;
        const char* key;
    };
    // The good board is 4 wide, so px may be 0 to 3 and 4 is the first value outside. A ballCount
    // of 10.0 is refused although it is whole, because the JSON type counts. Colours are stored as
    // text and need a decimal point, so "1,5" does not parse.
    const Case cases[] = {
        {"missing ballCount", [](auto& j) { j.erase("ballCount"); }, "ballCount"},
        {"float ballCount", [](auto& j) { j["ballCount"] = 10.0; }, "ballCount"},
        {"kind 17", [](auto& j) { j["blocks"][1]["type"] = 17; }, "blocks[1]"},
        {"cell outside", [](auto& j) { j["blocks"][1]["px"] = 4; }, "blocks[1]"},
        {"bad float text", [](auto& j) { j["blocks"][0]["cr"] = "1,5"; }, "blocks[0].cr"},
        {"missing group key",
         [](auto& j)
         {
             // Takes the group JSON from the real writer, so every key is present before one is
             // erased and the test keeps up with new keys.
             LevelGroup g;
             g.name = "groupLayer1";
             LevelRecord r;
             r.w = 1;
             r.h = 1;
             r.groups = {g};
             j["groups"] = r.ToJson()["groups"];
             j["groups"][0].erase("RSLoopCount");
         },
         "RSLoopCount"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto jd = base;
        c.spoil(jd);
        std::string error;
        BrekkaMap* map =
            BrekkaMap::CreateByJson(mRoot->GetTransform(), jd, nullptr, false, "Levels/77", &error);
        EXPECT_EQ(map, nullptr);
        EXPECT_NE(error.find("Levels/77"), std::string::npos) << error;
        EXPECT_NE(error.find(c.key), std::string::npos) << error;
        // A failed load must leave no half-built map under the parent.
        EXPECT_EQ(mRoot->Children().size(), 0u);
    }
    std::string error;
    EXPECT_EQ(BrekkaMap::CreateByLevelName(mRoot->GetTransform(), "no-such-level", nullptr, &error), nullptr);
    // The caller passes the bare level name; the error shows it with the folder prefix.
    EXPECT_NE(error.find("Levels/no-such-level"), std::string::npos);
}

// Two tallies are kept apart: NormalBlocks holds every block that grows in, while the total in
// GameManager counts a smaller set. Here seven entries fill six cells; five of those blocks grow
// and two of them count.
TEST_F(BoardTest, PlayMapGrowsBreakableBlocksAndCountsNormalOnes)
{
    LevelRecord r = Board(5, 2);
    r.blocks = {Block(0, 0, 0),  Block(2, 1, 0),  Block(1, 2, 0),
                Block(12, 3, 0), Block(16, 4, 0), Block(13, 0, 1)};
    // A second entry for a cell replaces the first, which no longer counts.
    r.blocks.push_back(Block(3, 0, 0));
    BrekkaMap* map = Load(mRoot, r, false);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(GameManager::getInstance().GetTotalBlockCount(), 2); // the triangle and the rhomb
    EXPECT_EQ(map->GetBlock(0, 0)->typeNumber(), 3);
    EXPECT_EQ(map->GetBlock(1, 0)->GetTransform()->LocalScale().x, 1.0f); // unbreakable: full size
    ASSERT_EQ(map->NormalBlocks.size(), 5u); // glass, TNT, diamond, rhomb, triangle
    for (const auto& b : map->NormalBlocks)
        EXPECT_EQ(b->GetTransform()->LocalScale().x, 0.0f);

    int calls = 0;
    map->BreakableBlocksScaleAction([&] { ++calls; });
    Advance(0.15f);
    // The test treats 0.15 s as half the growth. Out-sine gives sin(45 degrees), about 0.71, where
    // linear growth would give 0.5, so the lower bound also checks the easing.
    const float mid = map->GetBlock(2, 0)->GetTransform()->LocalScale().x;
    EXPECT_GT(mid, 0.5f); // out-sine is past halfway at half time
    EXPECT_LT(mid, 1.0f);
    EXPECT_EQ(calls, 0);
    Advance(0.3f);
    // The callback runs once for the whole board, not once per block.
    EXPECT_EQ(calls, 1);
    for (const auto& b : map->NormalBlocks)
        EXPECT_FLOAT_EQ(b->GetTransform()->LocalScale().x, 1.0f);
}

// Removing a block ends its growth early. If the callback waited for that block to finish, it
// would never run and whatever waits on it would hang, so the remaining block must still bring it
// about exactly once.
TEST_F(BoardTest, ScaleInCallbackStillRunsWhenAGrowingBlockIsRemoved)
{
    LevelRecord r = Board(2, 1);
    r.blocks = {Block(0, 0, 0), Block(0, 1, 0)};
    BrekkaMap* map = Load(mRoot, r, false);
    int calls = 0;
    map->BreakableBlocksScaleAction([&] { ++calls; });
    Advance(0.1f);
    map->Remove(1, 0);
    EXPECT_EQ(map->GetBlock(1, 0), nullptr);
    Advance(0.4f);
    EXPECT_EQ(calls, 1);
}

TEST_F(BoardTest, RewardLevelAndEmptyBoardNeverCallTheScaleInCallback)
{
    LevelRecord r = Board(3, 3);
    r.bounceType = 2;
    auto jd = r.ToJson();
    // This entry has none of a block's keys, yet the map must load: with bounceType 2 the block
    // list is not read as blocks.
    jd["blocks"] = nlohmann::ordered_json::array({{{"junk", true}}});
    BrekkaMap* map = BrekkaMap::CreateByJson(mRoot->GetTransform(), jd, nullptr, false, "test", nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->BounceIndex, 2);
    EXPECT_TRUE(map->NormalBlocks.empty());
    int calls = 0;
    map->BreakableBlocksScaleAction([&] { ++calls; });
    Advance(1.0f);
    // With no block to grow there is no end of growth to report. Callers must not rely on the
    // callback to go on from such a level.
    EXPECT_EQ(calls, 0);
}

// The group has a move set so that the test can tell a resting layer from a moving one: in play
// the move's own start would replace the start pose, here x must stay at px = 1.
TEST_F(BoardTest, EditorMapKeepsBlocksFullSizeAndLabelled)
{
    LevelRecord r = Board(3, 1);
    LevelGroup g;
    g.name = "groupLayer1";
    g.MoveActionType = 1;
    g.MOEndPosX = 5;
    g.px = 1;
    g.rz = 90;
    r.groups = {g};
    r.blocks = {Block(0, 0, 0), Block(1, 1, 0, 1)};
    BrekkaMap* map = Load(mRoot, r, true);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->NormalBlocks.empty());
    for (int x = 0; x < 2; ++x)
    {
        BrekkaBlock* b = map->GetBlock(x, 0);
        EXPECT_EQ(b->GetTransform()->LocalScale().x, 1.0f);
        // The block outside any group carries a label too.
        ASSERT_NE(b->GroupLabel(), nullptr);
    }
    EditorParams* layer = Layer(map, 1);
    ASSERT_NE(layer, nullptr);
    Advance(1.0f);
    // Nothing moves in the editor: the layer rests at its start pose.
    EXPECT_FLOAT_EQ(layer->GetTransform()->LocalPosition().x, 1.0f);
    EXPECT_NEAR(layer->GetTransform()->LocalEulerAngles().z, 90.0f, 1e-3f);
    ASSERT_NE(layer->GetTransform()->Find("Pivot"), nullptr);
}

// A layer is destroyed when its block count falls to zero, not merely for being empty. Group 3
// starts with no blocks and survives each refresh, group 2 drops from two blocks to one and stays,
// and group 1 loses its only block and goes.
TEST_F(BoardTest, RefreshGroupLayersDestroysOnlyTheLayerThatEmptied)
{
    LevelRecord r = Board(4, 1);
    for (int n : {1, 2, 3})
    {
        LevelGroup g;
        g.name = LevelGroup::NameFor(n);
        r.groups.push_back(g);
    }
    // Group 3 has no blocks yet (as in the editor right after regrouping).
    r.blocks = {Block(0, 0, 0, 1), Block(0, 1, 0, 2), Block(0, 2, 0, 2), Block(0, 3, 0, 5)};
    BrekkaMap* map = Load(mRoot, r, false);
    ASSERT_EQ(map->LiveGroupLayers().size(), 3u);
    EXPECT_EQ(Layer(map, 2)->userTag, 2);
    // A block whose group has no layer stays under the map at its cell.
    EXPECT_EQ(map->GetBlock(3, 0)->GetTransform()->Parent(), map->GetTransform());

    map->Remove(1, 0);
    EXPECT_NE(Layer(map, 2), nullptr);
    EXPECT_EQ(Layer(map, 2)->userTag, 1);
    EXPECT_EQ(map->LiveGroupLayers().size(), 3u);

    // The new block does not join group 1, so replacing that group's only block empties the layer,
    // and Replace refreshes the layers itself.
    map->Replace(0, 0, 0, Color(1, 1, 1, 1), false);
    EXPECT_EQ(Layer(map, 1), nullptr);
    ASSERT_EQ(map->LiveGroupLayers().size(), 2u);
    EXPECT_NE(Layer(map, 3), nullptr);
    // GroupLayers is the raw list and LiveGroupLayers the view of it that tests read; checking the
    // raw size shows that the entry was really dropped.
    EXPECT_EQ(map->GroupLayers.size(), 2u);

    // A layer destroyed elsewhere leaves the list on the next refresh.
    DestroyImmediate(Layer(map, 3)->GetGameObject());
    map->RefreshGroupLayers();
    EXPECT_EQ(map->GroupLayers.size(), 1u);
    EXPECT_NE(Layer(map, 2), nullptr);
}

// Bad cells and unknown kinds are answered with null or ignored. On a 2 by 2 board the valid
// indices are 0 and 1, so -1 and 2 are the nearest misses on either side.
TEST_F(BoardTest, ReplaceRemoveAndGetBlockOutsideTheBoard)
{
    BrekkaMap* map = Load(mRoot, Board(2, 2), false);
    const Color c(1, 0, 0, 1);
    EXPECT_EQ(map->Replace(-1, 0, 0, c, false), nullptr);
    EXPECT_EQ(map->Replace(2, 0, 0, c, false), nullptr);
    EXPECT_EQ(map->Replace(0, 2, 0, c, false), nullptr);
    EXPECT_EQ(map->Replace(0, 0, 17, c, false), nullptr);
    EXPECT_EQ(map->GetBlock(5, 5), nullptr);
    map->Remove(1, 1); // empty cell: nothing happens
    // The float point rounds to a cell first: (0.6, 1.4) becomes (1, 1).
    BrekkaBlock* b = map->Replace(Point(0.6f, 1.4f), 2, c, false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(map->GetBlock(1, 1), b);
    EXPECT_FLOAT_EQ(b->blockColor().r, 1.0f);
}

// Halves go up, also below zero: -0.5 becomes 0 and -1.5 becomes -1. std::round would give -1 and
// -2, so it cannot be swapped in.
TEST(PointTest, RoundsHalfUp)
{
    struct Case
    {
        float x, y;
        int px, py;
    } cases[] = {{2.5f, 0.0f, 3, 0}, {-0.5f, -0.6f, 0, -1}, {1.49f, 7.0f, 1, 7}, {-1.5f, 0.5f, -1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(Point(c.x, c.y), Point(c.px, c.py)) << c.x << "," << c.y;
    EXPECT_EQ(Point(1, 2) + Point(3, 4) - Point(1, 1), Point(3, 5));
}

// The record lists cell (1, 0) before (0, 5), but the writer goes through x first and then y, so
// column 0 comes out on top. The order of the input is not kept.
TEST_F(BoardTest, WriterListsBlocksColumnByColumnWithTheMeshOfTheirKind)
{
    LevelRecord r = Board(2, 6);
    LevelBlock late = Block(0, 1, 0);
    LevelBlock early = Block(13, 0, 5);
    r.blocks = {late, early};
    auto jd = r.ToJson();
    jd["blocks"][0]["mesh"] = "Jewel"; // the kind decides the mesh
    BrekkaMap* map = BrekkaMap::CreateByJson(mRoot->GetTransform(), jd, nullptr, true, "test", nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetBlock(1, 0)->meshName(), "Obstruct_Block");
    auto out = nlohmann::ordered_json::parse(map->ToJson());
    ASSERT_EQ(out["blocks"].size(), 2u);
    EXPECT_EQ(out["blocks"][0]["px"], 0);
    EXPECT_EQ(out["blocks"][0]["py"], 5);
    EXPECT_EQ(out["blocks"][1]["mesh"], "Obstruct_Block");
}

// Layer names need not be unique. The first match takes both blocks, and the second layer stays
// alive with a count of 0.
TEST_F(BoardTest, BlocksJoinTheFirstOfTwoLayersWithOneName)
{
    LevelRecord r = Board(2, 1);
    LevelGroup g;
    g.name = "groupLayer1";
    r.groups = {g, g};
    r.blocks = {Block(0, 0, 0, 1), Block(0, 1, 0, 1)};
    BrekkaMap* map = Load(mRoot, r, false);
    auto layers = map->LiveGroupLayers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->GetComponent<EditorParams>()->userTag, 2);
    EXPECT_EQ(layers[1]->GetComponent<EditorParams>()->userTag, 0);
    // A grouped block sits inside its layer but is still found at its cell.
    EXPECT_EQ(map->GetBlock(1, 0)->GetTransform()->Parent(), layers[0]->GetTransform());
}

// Light group 1 has a layer. Group 0 stands for blocks without a group and 7 names no layer, so
// both must run the growth without creating a light.
TEST_F(BoardTest, LightSweepTurnsOnceAndFadesOnTheLightGroupOnly)
{
    RegisterRenderKinds();
    struct Case
    {
        int lightGroup;
        bool light;
    } cases[] = {{1, true}, {0, false}, {7, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lightGroup);
        SetUp();
        LevelRecord r = Board(2, 1);
        r.lightGourp = c.lightGroup;
        LevelGroup g;
        g.name = "groupLayer1";
        r.groups = {g};
        r.blocks = {Block(0, 0, 0, 1)};
        BrekkaMap* map = Load(mRoot, r, false);
        // An empty callback is allowed; the call is made for the light that comes with it.
        map->BreakableBlocksScaleAction({});
        Advance(0.35f);
        GameObject* light = GameObject::Find("Light");
        ASSERT_EQ(light != nullptr, c.light);
        if (!light)
            continue;
        EXPECT_EQ(light->GetTransform()->Parent(), map->LiveGroupLayers()[0]->GetTransform());
        Material* m = light->GetComponent<MeshRenderer>()->GetMaterial(0);
        const float a0 = m->GetColor("_TintColor").a;
        // Makes the later check meaningful: an alpha that was 0 from the start would also pass as
        // faded.
        EXPECT_GT(a0, 0.0f);
        Advance(3.0f);
        EXPECT_NEAR(m->GetColor("_TintColor").a, 0.0f, 1e-4f);
        Advance(5.0f);
        EXPECT_NE(GameObject::Find("Light"), nullptr); // it stays
    }
}

// An editor scene as the map sees it: the scene that hands over its inputs.
class FakeEditorScene : public Component, public MapEditorInputs
{
public:
    Inputs MapPropertyInputs() override
    {
        // Counts the calls, so the test can tell that the map asks for the inputs exactly once per
        // build.
        ++asked;
        return inputs;
    }
    Inputs inputs;
    int asked = 0;
};

TEST_F(BoardTest, EditorMapShowsItsPropertiesInTheEditorInputs)
{
    GameObject* editor = GameObject::CreateUI("EditorScene");
    auto* scene = editor->AddComponent<FakeEditorScene>();
    auto* ball = GameObject::CreateUI("BallCountInput", editor->GetTransform())->AddComponent<InputField>();
    auto* light = GameObject::CreateUI("LightInput", editor->GetTransform())->AddComponent<InputField>();
    auto* bounce = GameObject::CreateUI("BounceTypes", editor->GetTransform())->AddComponent<Dropdown>();
    // The dropdown needs options 0 to 3 before the map is built, since the record selects index 3.
    for (int i = 0; i < 4; ++i)
        bounce->options.push_back({std::to_string(i)});
    scene->inputs = {ball, light, bounce};
    LevelRecord r = Board(3, 3);
    r.ballCount = 12;
    r.lightGourp = 2;
    r.bounceType = 3;
    BrekkaMap* map = BrekkaMap::CreateByJson(mRoot->GetTransform(), r.ToJson(), scene, true, "test", nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(scene->asked, 1);
    EXPECT_EQ(ball->GetText(), "12");
    EXPECT_EQ(light->GetText(), "2");
    EXPECT_EQ(bounce->Value(), 3);
}

// Moving the pivot shifts the layer and its pivot together, and the blocks must keep their world
// position. The pivot goes by (1, 2) on a 4 by 4 layer, so the layer's x grows by 1 and its pivot
// y becomes 2/4 = 0.5.
TEST_F(BoardTest, MovingAnEditorLayerPivotKeepsItsBlocksInPlace)
{
    LevelRecord r = Board(4, 4);
    LevelGroup g;
    g.name = "groupLayer1";
    r.groups = {g};
    LevelBlock b = Block(0, 2, 2, 1);
    b.locPx = 2.5f;
    b.locPy = 2.5f;
    r.blocks = {b};
    BrekkaMap* map = Load(mRoot, r, true);
    GameObject* layer = map->LiveGroupLayers().at(0);
    Transform* pivot = layer->GetTransform()->Find("Pivot");
    ASSERT_NE(pivot, nullptr);
    EXPECT_FALSE(pivot->GetGameObject()->ActiveSelf());
    map->SelectedGroup = layer;
    map->SelectedPivot = pivot->GetGameObject();
    map->mIsSelectedOnePivot = true;
    // The old position has to be stored before the pivot is moved, because the refresh works out
    // the shift from the difference.
    map->PrePivotPos = pivot->GetGameObject()->GetRectTransform()->AnchoredPosition();
    pivot->GetGameObject()->GetRectTransform()->SetAnchoredPosition(map->PrePivotPos + Vec2{1, 2});
    const Vec3 before = map->GetBlock(2, 2)->GetTransform()->Position();
    const Vec2 layerBefore = layer->GetRectTransform()->AnchoredPosition();
    // RefreshGroupLayer applies a pivot move to the selected layer and clears the selection flag.
    // RefreshGroupLayers, with an s, is the one that drops emptied layers.
    map->RefreshGroupLayer();
    EXPECT_FALSE(map->mIsSelectedOnePivot);
    EXPECT_FLOAT_EQ(layer->GetRectTransform()->AnchoredPosition().x, layerBefore.x + 1);
    EXPECT_FLOAT_EQ(layer->GetRectTransform()->Pivot().y, 2.0f / 4.0f);
    const Vec3 after = map->GetBlock(2, 2)->GetTransform()->Position();
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
}
