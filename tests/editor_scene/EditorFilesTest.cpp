// The file buttons (save, open, play) and the play-test scene.

#include <cmath>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include <SDL.h>

#include "editor/EditorFiles.h"
#include "editor/MapEditing.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Text.h"
#include "game/BrekkaNormal.h"
#include "game/BubbleShoot.h"
#include "game/EditorParams.h"
#include "tests/editor_scene/EditorSceneFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace
{

// Takes levels from the editor to disk and back, and into the play-test and back, with real files
// under mUserDir. EditorFilesTest works through typed fields, clicks and Files().Open, then reads
// the written JSON or the status label; an open that is refused must leave the same map object in
// place. EditorPlayScene::LastEditLevel is the static hand-over between the two scenes: the editor
// fills it on play, and PlayTestSceneTest fills it itself where a test needs its own board. Scene
// changes need frames to pass, and pointers taken before one must be fetched again.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Folds a turn into 0 to 360 and then maps the last half degree below a full turn to a small
// negative, so a turn that rounding left just under zero still compares as near 0: -0.1 becomes
// 359.9 and then -0.1 again, while 90 stays 90. Adding 360 first covers inputs down to -360, as
// fmod keeps the sign.
float TurnOf(BrekkaBlock* b)
{
    float z = std::fmod(b->GetTransform()->LocalEulerAngles().z + 360.0f, 360.0f);
    return z > 359.5f ? z - 360.0f : z;
}

EditorPlayScene* LivePlayScene()
{
    for (GameObject* root : SceneManager::GetActiveScene().GetRootGameObjects())
        if (auto* s = root->GetComponent<EditorPlayScene>())
            return s;
    return nullptr;
}

} // namespace

class EditorFilesTest : public EditorSceneTest
{
protected:
    void SetUp() override
    {
        EditorSceneTest::SetUp();
        // Stale once PlayBtn swaps the scene; a test that comes back has to take the new editor
        // from EditorScene::Live().
        mScene = Open();
        ASSERT_NE(mScene, nullptr);
    }

    std::string Status() { return mScene->Find<engine::Text>("FileStatusLabel")->GetText(); }

    // The row of the open list showing that label, or nullptr.
    GameObject* Row(const std::string& label)
    {
        Transform* content = mScene->Node("OpenLevelContent")->GetTransform();
        for (int i = 0; i < content->ChildCount(); ++i)
        {
            GameObject* row = content->GetChild(i)->GetGameObject();
            // Only the first Text found in a row is compared, and rows without a Text are passed
            // over. Labels must match whole, including the "Saved: " prefix of the user's own
            // levels.
            if (auto* t = row->GetComponentInChildren<engine::Text>())
                if (t->GetText() == label)
                    return row;
        }
        return nullptr;
    }

    // Gives three blocks and one group: type 4 in orange at (2, 3), turned once by 90 degrees, and
    // two blue blocks of type 0 at (7, 7) and (8, 7) in group 2. The selection has to be set
    // before a tap, since a tap paints with whatever is selected then. Later checks depend on
    // these exact cells and counts.
    void PaintSample()
    {
        mScene->SelectedType = 4;
        mScene->SelectedColor = Color{1, 0.5f, 0, 1};
        TapCell(2, 3);
        mScene->SelectedType = 0;
        mScene->SelectedColor = Color{0, 0, 1, 1};
        TapCell(7, 7);
        TapCell(8, 7);
        MapEditing::Grouping(*Map(), 7, 7, 2);
        MapEditing::Grouping(*Map(), 8, 7, 2);
        MapEditing::RotateBlock(*Map(), 2, 3);
    }
};

TEST_F(EditorFilesTest, SavedLevelOpensAgainThroughTheList)
{
    PaintSample();
    Type("BallCountInput", "9");
    Type("LightInput", "2");
    Type("LevelNameInput", "Castle_2");
    Click("SaveMapBtn");
    const fs::path file = mUserDir / "Levels" / "Castle_2.json";
    ASSERT_TRUE(fs::is_regular_file(file)) << Status();
    EXPECT_EQ(Status(), "Saved as Castle_2");
    // The property inputs were read back into the map before writing.
    auto saved = nlohmann::ordered_json::parse(ReadAll(file));
    EXPECT_EQ(saved["w"], 18);
    EXPECT_EQ(saved["ballCount"], 9);
    EXPECT_EQ(saved["lightGourp"], 2);
    EXPECT_EQ(saved["blocks"].size(), 3u);
    EXPECT_EQ(saved["groups"].size(), 1u);
    // Nothing but the level itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(mUserDir / "Levels"), fs::directory_iterator()), 1);

    // Width and ball count are changed on purpose, to 5 and 0, so the 18 and 9 seen after opening
    // can only have come from the file.
    Type("GridCountInput", "5");
    Click("SaveGridBtn");
    Type("BallCountInput", "0");
    ASSERT_EQ(Map()->width(), 5);

    Click("LoadMapBtn");
    ASSERT_TRUE(mScene->Node("OpenLevelLayer")->ActiveSelf());
    GameObject* row = Row("Saved: Castle_2");
    ASSERT_NE(row, nullptr);
    EXPECT_NE(Row("Level 1"), nullptr); // the packaged levels are listed too
    Tap(ScreenPoint(row));
    EXPECT_FALSE(mScene->Node("OpenLevelLayer")->ActiveSelf());
    ASSERT_EQ(Map()->width(), 18);
    ASSERT_NE(Block(2, 3), nullptr);
    EXPECT_EQ(int(Block(2, 3)->type()), 4);
    EXPECT_EQ(Block(2, 3)->blockColor(), (Color{1, 0.5f, 0, 1}));
    EXPECT_NEAR(TurnOf(Block(2, 3)), 90.0f, 0.01f);
    ASSERT_NE(Block(7, 7), nullptr);
    EXPECT_EQ(Block(7, 7)->GroupIndex(), 2);
    EXPECT_EQ(Block(8, 7)->GroupIndex(), 2);
    ASSERT_EQ(Map()->LiveGroupLayers().size(), 1u);
    // A group's number is kept on its layer node as userTag; 2 here shows that the layer was
    // rebuilt under the blocks' own group number and not numbered afresh from 1.
    EXPECT_EQ(Map()->LiveGroupLayers().front()->GetComponent<EditorParams>()->userTag, 2);
    EXPECT_EQ(mScene->Find<InputField>("BallCountInput")->GetText(), "9");
    EXPECT_EQ(mScene->Find<InputField>("LightInput")->GetText(), "2");
    EXPECT_EQ(mScene->Find<InputField>("GridCountInput")->GetText(), "18");
    EXPECT_EQ(BlockCount(), 3);
}

// A name that is empty after cleaning gets the lowest free number instead. The cases share one
// folder, so their order matters: the empty name takes 1, ".." cleans to nothing and takes 2, and
// the last save takes 3 although 7 exists by then.
TEST_F(EditorFilesTest, NamesAreCleanedOrNumberedAndNeverLeaveTheFolder)
{
    struct Case
    {
        const char* typed;
        const char* saved;
    };
    for (const Case& c : {Case{"../../evil", "evil"}, Case{"/etc/passwd", "etcpasswd"}, Case{"", "1"},
                          Case{"..", "2"}, Case{"a b.c", "abc"}, Case{" 7 ", "7"}})
    {
        SCOPED_TRACE(c.typed);
        auto name = EditorFiles::SaveRecord(EditorFiles::RecordOf(*Map()), c.typed);
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(*name, c.saved);
        EXPECT_TRUE(fs::is_regular_file(mUserDir / "Levels" / (std::string(c.saved) + ".json")));
    }
    EXPECT_FALSE(fs::exists(mUserDir / "evil.json"));
    EXPECT_EQ(EditorFiles::CleanName(std::string(200, 'x')).size(), EditorFiles::kMaxNameLength);
    // The typed name field takes the name the level was saved under.
    Type("LevelNameInput", "");
    Click("SaveMapBtn");
    EXPECT_EQ(mScene->Find<InputField>("LevelNameInput")->GetText(), "3");
}

TEST_F(EditorFilesTest, SavedColoursAreHeldToTheUnitRangeAndBadNumbersKeepTheMapsValues)
{
    // Red is 300 / 255, about 1.18, and green is -0.5, so both ends of the range are crossed; blue
    // at 0.25 must pass unchanged.
    mScene->SelectedColor = Color{300.0f / 255.0f, -0.5f, 0.25f, 1};
    TapCell(1, 1);
    Map()->BallCount = 4;
    // Neither an empty field nor a lone minus sign is a number, so saving keeps the map's own
    // values: 4 as set above, and 0 for the light.
    Type("BallCountInput", "");
    Type("LightInput", "-");
    Click("SaveMapBtn");
    auto saved = nlohmann::ordered_json::parse(ReadAll(mUserDir / "Levels" / "1.json"));
    EXPECT_EQ(saved["ballCount"], 4);
    EXPECT_EQ(saved["lightGourp"], 0);
    ASSERT_EQ(saved["blocks"].size(), 1u);
    // The file holds colour channels as strings. The fallback of -9 lies outside the unit range,
    // so text that does not parse cannot match an expected value by chance.
    auto channel = [&](const char* k)
    { return ParseFloat(saved["blocks"][0][k].get<std::string>()).value_or(-9); };
    EXPECT_FLOAT_EQ(channel("cr"), 1.0f);
    EXPECT_FLOAT_EQ(channel("cg"), 0.0f);
    EXPECT_FLOAT_EQ(channel("cb"), 0.25f);
    // While editing the typed colour stays as it was.
    EXPECT_GT(Block(1, 1)->blockColor().r, 1.0f);
}

TEST_F(EditorFilesTest, BrokenSavedFilesAreReportedAndTheMapStays)
{
    fs::create_directories(mUserDir / "Levels");
    std::ofstream(mUserDir / "Levels" / "garbage.json") << "{ not json";
    std::ofstream(mUserDir / "Levels" / "half.json") << R"({"w": 4})";
    {
        // The inner block closes the stream, so the whole file is on disk before the levels are
        // listed. Its size is one byte over the limit, the smallest that must be refused.
        std::ofstream big(mUserDir / "Levels" / "big.json", std::ios::binary);
        big << std::string(EditorFiles::kMaxLevelBytes + 1, ' ');
    }
    // A name that cleaning would change, and on the next line a folder with a .json ending, must
    // both stay out of the list.
    std::ofstream(mUserDir / "Levels" / "a b.json") << "{}";
    fs::create_directories(mUserDir / "Levels" / "folder.json");
    TapCell(4, 4);
    BrekkaMap* before = Map();

    const auto entries = EditorFiles::ListLevels();
    std::vector<std::string> saved;
    for (const auto& e : entries)
        if (!e.packaged)
            saved.push_back(e.name);
    // The names come out in alphabetical order. Broken files are listed too, since their content
    // is judged only when they are opened.
    EXPECT_EQ(saved, (std::vector<std::string>{"big", "garbage", "half"}));

    for (const char* name : {"garbage", "half", "big", "missing", "../Levels/garbage"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(mScene->Files().Open({name, false}));
        EXPECT_EQ(Map(), before);
        EXPECT_NE(Block(4, 4), nullptr);
        // rfind with position 0 can match only at the start, so this tests the prefix of the
        // message.
        EXPECT_EQ(Status().rfind("Not opened", 0), 0u) << Status();
    }
    // A packaged level opens by number; an unknown one does not.
    EXPECT_FALSE(mScene->Files().Open({"99999", true}));
    EXPECT_TRUE(mScene->Files().Open({"1", true}));
    // A successful open puts a new map object in place of the old one, which is why the pointer
    // tells the two outcomes apart.
    EXPECT_NE(Map(), before);
}

TEST_F(EditorFilesTest, PictureButtonTakesTheTypedPathAndReportsAFailure)
{
    TapCell(3, 3);
    BrekkaMap* before = Map();
    Click("LoadImgBtn");
    EXPECT_EQ(Map(), before);
    Type("PicturePathInput", (mUserDir / "no-such.png").string());
    Click("LoadImgBtn");
    Frames(1);
    EXPECT_EQ(Map(), before);
    EXPECT_EQ(Status().rfind("Picture not taken", 0), 0u) << Status();
    // A path that exists but is a folder must leave the map alone just as a missing file does.
    fs::create_directories(mUserDir / "dir.png");
    Type("PicturePathInput", (mUserDir / "dir.png").string());
    Click("LoadImgBtn");
    Frames(1);
    EXPECT_EQ(Map(), before);
}

TEST_F(EditorFilesTest, APictureImportWaitingOnItsReadIsAbandonedWithTheEditor)
{
    const fs::path picture = mUserDir / "one.bmp";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 3, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    ASSERT_EQ(SDL_SaveBMP(s, picture.string().c_str()), 0);
    SDL_FreeSurface(s);

    int outcomes = 0;
    // The callback counts success and failure alike, so a count of 0 means that neither was
    // reported.
    const RoutineId id = mScene->StartPictureImport(picture.string(), [&outcomes](bool, const std::string&) {
        ++outcomes;
    });
    EXPECT_TRUE(Routines::Instance().IsRunning(id)); // waiting on its read
    EXPECT_EQ(outcomes, 0);
    Click("PlayBtn"); // the editor goes away
    Frames(3);
    // The routine must end with the editor it was started from; one that lived on would be working
    // for a scene that is gone.
    EXPECT_FALSE(Routines::Instance().IsRunning(id));
    EXPECT_EQ(outcomes, 0);
}

TEST_F(EditorFilesTest, PlayHandsTheMapToThePlayTestAndBackReturnsIt)
{
    Type("GridCountInput", "9");
    Click("SaveGridBtn");
    PaintSample();
    Type("BallCountInput", "5");
    Click("PlayBtn");
    Frames(2);
    EditorPlayScene* play = LivePlayScene();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(EditorScene::Live(), nullptr);
    ASSERT_TRUE(EditorPlayScene::LastEditLevel.is_object());
    EXPECT_EQ(EditorPlayScene::LastEditLevel["w"], 9);
    EXPECT_EQ(EditorPlayScene::LastEditLevel["ballCount"], 5);
    EXPECT_EQ(EditorPlayScene::LastEditLevel["blocks"].size(), 3u);
    ASSERT_NE(play->Map(), nullptr);
    EXPECT_EQ(play->Map()->width(), 9);
    // The map node is scaled by 18 / width, so a board of 9 cells gets 18 / 9 = 2 and fills the
    // same space as one of 18.
    EXPECT_FLOAT_EQ(play->Node("__MapNode")->GetTransform()->LocalScale().x, 2.0f);
    EXPECT_FALSE(play->Node("fullscreen")->ActiveSelf());
    EXPECT_FALSE(play->Node("saveGuide")->ActiveSelf());
    // Blocks are played, not edited: no group labels.
    EXPECT_EQ(play->Map()->GetBlock(2, 3)->GroupLabel(), nullptr);

    Tap(ScreenPoint(play->Node("goback")));
    Frames(2);
    // Coming back builds a new editor, so mScene is replaced before anything is read through it
    // again.
    mScene = EditorScene::Live();
    ASSERT_NE(mScene, nullptr);
    ASSERT_EQ(Map()->width(), 9);
    EXPECT_EQ(int(Block(2, 3)->type()), 4);
    EXPECT_EQ(Block(7, 7)->GroupIndex(), 2);
    EXPECT_EQ(mScene->Find<InputField>("BallCountInput")->GetText(), "5");
}

// A level at the edges of every range: two moving, turning groups far out,
// long waits, the largest loop counts and ball count.
LevelRecord EdgeLevel()
{
    LevelRecord r;
    r.w = 6;
    r.h = 6;
    r.ballCount = kLevelMaxBallCount;
    r.lightGourp = 1;
    for (int n : {1, 2})
    {
        LevelGroup g;
        g.name = LevelGroup::NameFor(n);
        g.px = n == 1 ? -kLevelMaxPosition : kLevelMaxPosition;
        g.py = 2;
        g.rz = -kLevelMaxAngle;
        g.MoveActionType = 2;
        g.MCStartPosX = -kLevelMaxPosition;
        g.MCEndPosX = kLevelMaxPosition;
        g.MCEndPosY = kLevelMaxPosition;
        // The two groups split the cases: group 1 has a first leg of 0.5 s, while group 2 has one
        // of zero length, which must not stall the sequence.
        g.MCPlayTime1 = n == 1 ? 0.5f : 0.0f;
        g.MCPlayTime2 = kLevelMaxDuration;
        g.MCDelayTime2 = kLevelMaxDuration;
        g.MCLoopCount = n == 1 ? kLevelMaxLoopCount : kLevelMinLoopCount;
        g.RotateActionType = n == 1 ? 3 : 2;
        g.RSPlayTime = 0;
        g.RSLoopCount = kLevelMinLoopCount;
        g.RCStartAgl = -kLevelMaxAngle;
        g.RCEndAgl = kLevelMaxAngle;
        g.RCPlayTime1 = 0.25f;
        g.RCLoopCount = kLevelMaxLoopCount;
        r.groups.push_back(g);
    }
    r.blocks.push_back({0, 1, 1, 1, kLevelMaxPosition, -kLevelMaxPosition, kLevelMaxAngle, 1, 0, 1});
    r.blocks.push_back({12, 2, 2, 2, -kLevelMaxPosition, kLevelMaxPosition, -kLevelMaxAngle, 0, 1, 0});
    // The one block outside both groups, at an ordinary place; the long run later looks for it at
    // (3, 3).
    r.blocks.push_back({9, 0, 3, 3, 3, 3, 45, 0.5f, 0.5f, 0.5f});
    return r;
}

TEST_F(EditorFilesTest, HostileSavedLevelsAreRefusedOnOpenNamingTheKey)
{
    // Each case spoils one value of a level that is otherwise within range, so the refusal can be
    // put down to that value and the status must name its key.
    struct Case
    {
        const char* name;
        std::function<void(nlohmann::ordered_json&)> edit;
        const char* key; // named in the status
    };
    // The numbers are well formed and finite, 3e38 included, which still fits a float; they have
    // to be refused for their range, not because they cannot be read.
    const Case cases[] = {
        {"far", [](auto& j) { j["blocks"][0]["locPx"] = "3e38"; }, "blocks[0].locPx"},
        {"turns", [](auto& j) { j["groups"][1]["RCEndAgl"] = "1e9"; }, "groups[1].RCEndAgl"},
        {"slow", [](auto& j) { j["groups"][0]["MCPlayTime2"] = "1e30"; }, "groups[0].MCPlayTime2"},
        {"backwards", [](auto& j) { j["groups"][0]["MCDelayTime1"] = "-1"; }, "groups[0].MCDelayTime1"},
        {"loops", [](auto& j) { j["groups"][1]["RSLoopCount"] = -5; }, "groups[1].RSLoopCount"},
        {"balls", [](auto& j) { j["ballCount"] = 1000000; }, "ballCount"},
        {"colour", [](auto& j) { j["blocks"][2]["cg"] = "2"; }, "blocks[2].cg"},
    };
    fs::create_directories(mUserDir / "Levels");
    const nlohmann::ordered_json edge = EdgeLevel().ToJson();
    for (const Case& c : cases)
    {
        nlohmann::ordered_json jd = edge;
        c.edit(jd);
        std::ofstream(mUserDir / "Levels" / (std::string(c.name) + ".json")) << jd.dump();
    }
    // A deep value followed by more keys: refused before it is parsed.
    std::ofstream(mUserDir / "Levels" / "deep.json")
        << R"({"w":6,"x":)" + std::string(300000, '[') + std::string(300000, ']') + R"(,"h":6})";
    TapCell(4, 4);
    BrekkaMap* before = Map();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(mScene->Files().Open({c.name, false}));
        EXPECT_EQ(Map(), before);
        EXPECT_EQ(Status().rfind("Not opened", 0), 0u) << Status();
        // The colons on both sides make the match exact: a longer path that merely contains the
        // key would not pass.
        EXPECT_NE(Status().find(std::string(": ") + c.key + ": "), std::string::npos) << Status();
    }
    EXPECT_FALSE(mScene->Files().Open({"deep", false}));
    EXPECT_NE(Status().find("nests deeper than 64 levels"), std::string::npos) << Status();
    EXPECT_EQ(Map(), before);
}

TEST_F(EditorFilesTest, ALevelAtTheEdgesOfEveryRangeOpensAndPlays)
{
    fs::create_directories(mUserDir / "Levels");
    std::ofstream(mUserDir / "Levels" / "edge.json") << EdgeLevel().ToText();
    ASSERT_TRUE(mScene->Files().Open({"edge", false})) << Status();
    ASSERT_EQ(Map()->width(), 6);

    // A value typed out of range is caught before the play-test builds anything.
    Type("BallCountInput", "5000");
    // 5000 is over the limit of 1000, so the click must be refused with the same editor still
    // live; the comparison with mScene would catch a reload.
    Click("PlayBtn");
    Frames(2);
    EXPECT_EQ(LivePlayScene(), nullptr);
    ASSERT_EQ(EditorScene::Live(), mScene);
    EXPECT_EQ(Status().rfind("Not played: play-test: ballCount: 5000 is outside 0 to 1000", 0), 0u)
        << Status();

    Type("BallCountInput", "1000");
    Click("PlayBtn");
    Frames(2);
    EditorPlayScene* play = LivePlayScene();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->Map(), nullptr);
    // The groups swing and spin far out, through zero-length legs, with the
    // physics stepping every frame.
    Frames(600);
    EXPECT_NE(play->Map()->GetBlock(3, 3), nullptr);
    Tap(ScreenPoint(play->Node("goback")));
    Frames(2);
    EXPECT_NE(EditorScene::Live(), nullptr);
}

// Opens the play scene directly, with no editor before it. A test that wants its own level has to
// put it in LastEditLevel before calling OpenPlay.
class PlayTestSceneTest : public EditorSceneTest
{
protected:
    EditorPlayScene* OpenPlay()
    {
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void. Callers
        // therefore check the result for nullptr themselves.
        EXPECT_TRUE(SceneManager::LoadScene(EditorPlayScene::kSceneName));
        Frames(1);
        return LivePlayScene();
    }

    // An 18 x 18 level record holding blocks of one kind at these cells.
    static nlohmann::ordered_json Board(int type, const std::vector<std::pair<int, int>>& cells)
    {
        // At width 18 the map node gets a scale of 1. The blocks differ only in their cell;
        // groupIdx 0 and an empty group list keep them free of any group motion.
        nlohmann::ordered_json jd = {{"w", 18},
                                     {"h", 18},
                                     {"ballCount", 3},
                                     {"lightGourp", 0},
                                     {"bounceType", 0},
                                     {"groups", nlohmann::ordered_json::array()},
                                     {"blocks", nlohmann::ordered_json::array()}};
        for (auto [x, y] : cells)
            jd["blocks"].push_back({{"type", type},
                                    {"groupIdx", 0},
                                    {"mesh", ""},
                                    {"px", x},
                                    {"py", y},
                                    {"locPx", "0"},
                                    {"locPy", "0"},
                                    {"rz", "0"},
                                    {"cr", 1},
                                    {"cg", 0.3},
                                    {"cb", 0.3}});
        return jd;
    }
};

TEST_F(PlayTestSceneTest, WithoutARecordItPlaysThePackagedFifthLevel)
{
    EditorPlayScene* play = OpenPlay();
    ASSERT_NE(play, nullptr);
    auto level5 = Resources::LoadOrderedJson("Levels/5");
    ASSERT_TRUE(level5.has_value());
    // The scene writes the level it fell back to into LastEditLevel, so this one comparison covers
    // both the choice and the storing.
    EXPECT_EQ(EditorPlayScene::LastEditLevel, *level5);
    ASSERT_NE(play->Map(), nullptr);
    EXPECT_FLOAT_EQ(play->Node("__MapNode")->GetTransform()->LocalScale().x, 18.0f / play->Map()->width());
}

TEST_F(PlayTestSceneTest, ScreenCarriesEveryNodeThePlayTestUses)
{
    EditorPlayScene* play = OpenPlay();
    ASSERT_NE(play, nullptr);
    for (const char* name : {"Art3D", "Wall1", "Wall2", "Wall3", "Wall4", "desk", "__MapNode", "BallPos",
                             "Canvas", "FPS", "EventSystem"})
        EXPECT_NE(play->Node(name), nullptr) << name;
    EXPECT_NE(play->Find<UGUIEvent>("TouchLayer"), nullptr);
    EXPECT_NE(play->Find<CustomButton>("goback"), nullptr);
    EXPECT_NE(play->Find<UGUIEvent>("fullscreen"), nullptr);
    EXPECT_NE(play->Find<CustomButton>("saveGuide"), nullptr);
    EXPECT_NE(play->Find<BubbleShoot>("BubbleShoot"), nullptr);
    EXPECT_NE(Camera::Main(), nullptr);
}

TEST_F(PlayTestSceneTest, PullIsFiftyPerUnitHeldToSeventyPerAxis)
{
    struct Case
    {
        Vec3 to;
        Vec2 pull;
    };
    // Each axis is multiplied by 50 and then held to -70 to 70, so the cap is reached at 1.4
    // units: 1 gives 50, 2 gives 100 held to 70, and -3 gives -150 held to -70. The axes are held
    // separately, so a diagonal pull may be about 99 long.
    for (const Case& c :
         {Case{{1, 0, 0}, {50, 0}}, Case{{2, 0, 0}, {70, 0}}, Case{{2, 2, 0}, {70, 70}},
          Case{{-1.4f, 0, 0}, {-70, 0}}, Case{{0.5f, -3, 7}, {25, -70}}, Case{{0, 0, 0}, {0, 0}}})
    {
        // Both points are moved by 5 in z, and one case adds 7 more, to show that depth has no
        // part in the result.
        const Vec2 p = EditorPlayScene::PullOf({0, 0, 5}, c.to + Vec3{0, 0, 5});
        EXPECT_NEAR(p.x, c.pull.x, 1e-4f);
        EXPECT_NEAR(p.y, c.pull.y, 1e-4f);
    }
}

TEST_F(PlayTestSceneTest, DragPullsTheBubbleAndTheReleaseShootsAgainstIt)
{
    EditorPlayScene* play = OpenPlay();
    ASSERT_NE(play, nullptr);
    auto* bubble = play->Find<BubbleShoot>("BubbleShoot");
    ASSERT_NE(bubble, nullptr);
    GameObject* art = play->Node("Art3D");
    // New balls are appended to Art3D, so the count before a shot is also the index of the ball it
    // makes.
    const int before = art->GetTransform()->ChildCount();
    // A tap shoots a ball that gets no push.
    const Vec2 centre{384, 900};
    Tap(centre);
    ASSERT_EQ(art->GetTransform()->ChildCount(), before + 1);
    GameObject* still = art->GetTransform()->GetChild(before)->GetGameObject();
    EXPECT_EQ(still->GetComponent<Rigidbody2D>()->Velocity(), Vec2(0, 0));

    Press(centre);
    Move(centre + Vec2{0, 300});
    const Vec2 expected = EditorPlayScene::PullOf(EditorScene::Screen2World(centre),
                                                  EditorScene::Screen2World(centre + Vec2{0, 300}));
    EXPECT_LT(expected.y, 0.0f); // down the screen
    EXPECT_NEAR(play->TouchOffset.x, expected.x, 1e-3f);
    EXPECT_NEAR(play->TouchOffset.y, expected.y, 1e-3f);
    EXPECT_EQ(bubble->offset, play->TouchOffset);
    Release(centre + Vec2{0, 300});
    EXPECT_EQ(play->TouchOffset, Vec2(0, 0));
    ASSERT_EQ(art->GetTransform()->ChildCount(), before + 2);
    GameObject* shot = art->GetTransform()->GetChild(before + 1)->GetGameObject();
    EXPECT_GT(shot->GetComponent<Rigidbody2D>()->Velocity().y, 0.0f);
}

// A release gives the new ball one push against the pull, and from then on
// the physics engine alone moves it: the level screen's own flight stays
// off, the ball is still there long after that flight would have removed it,
// and the game's counters are left as they were.
TEST_F(PlayTestSceneTest, ABallIsPushedOnceAndLeftToThePhysicsForGood)
{
    // A shelf of unbreakable blocks on the left, with a stop at its end: a
    // ball shot up and to the left comes to rest there, in sight.
    std::vector<std::pair<int, int>> shelf = {{6, 1}};
    for (int x = 0; x <= 6; ++x)
        shelf.emplace_back(x, 0);
    EditorPlayScene::LastEditLevel = Board(2, shelf);
    // Three different values, none of them zero, so a count that is reset, changed or swapped
    // shows up at the end.
    gm().BallCount = 4;
    gm().OnDeskBallCount = 2;
    gm().UseBallCount = 3;
    EditorPlayScene* play = OpenPlay();
    ASSERT_NE(play, nullptr);
    Frames(30);
    Transform* art = play->Node("Art3D")->GetTransform();
    const int before = art->ChildCount();
    const Vec2 from{384, 900};
    const Vec2 to = from + Vec2{40, 300};
    Press(from);
    Move(to);
    // Copied before Release, which clears TouchOffset.
    const Vec2 pull = play->TouchOffset;
    ASSERT_GT(pull.Length(), 10.0f);
    Release(to);
    ASSERT_EQ(art->ChildCount(), before + 1);
    // A handle, not a plain pointer: the test must be able to ask later whether the ball still
    // exists, even if it had been removed.
    Handle<GameObject> ball = art->GetChild(before)->GetGameObject();
    auto* body = ball.Get()->GetComponent<Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    const Vec2 v = body->Velocity();
    // One impulse gives a velocity of impulse / mass against the pull; a pull of -70 with a mass
    // of 2 would give 35 upwards. It is read before a frame passes, so gravity has not acted yet.
    EXPECT_NEAR(v.x, -pull.x / body->Mass(), 1e-3f);
    EXPECT_NEAR(v.y, -pull.y / body->Mass(), 1e-3f);
    EXPECT_FALSE(ball.Get()->GetComponent<Ball>()->IsBallActive());

    // The engine integrates it: it keeps a velocity of its own and rises.
    const float y0 = ball.Get()->GetTransform()->Position().y;
    Frames(3);
    EXPECT_GT(ball.Get()->GetTransform()->Position().y, y0);
    EXPECT_GT(body->Velocity().y, 0.0f);
    EXPECT_LT(body->Velocity().y, v.y); // gravity, and only the engine, slowed it

    Frames(60 * 4); // past the 3 s a level's ball lives
    ASSERT_NE(ball.Get(), nullptr);
    EXPECT_FALSE(ball.Get()->IsDestroyed());
    EXPECT_EQ(art->ChildCount(), before + 1);
    EXPECT_FALSE(ball.Get()->GetComponent<Ball>()->IsBallActive());
    EXPECT_EQ(gm().BallCount, 4);
    EXPECT_EQ(gm().OnDeskBallCount, 2);
    EXPECT_EQ(gm().UseBallCount, 3);
    Display::Instance().RequestScreenshot("play-test-ball-after-4s");
    Frames(2);
}

TEST_F(PlayTestSceneTest, BallsKnockBlocksLooseWithNoLevelScreenAround)
{
    // A wall of normal blocks right above the launcher.
    std::vector<std::pair<int, int>> wall;
    for (int x = 0; x < 18; ++x)
        wall.emplace_back(x, 1);
    EditorPlayScene::LastEditLevel = Board(0, wall);
    EditorPlayScene* play = OpenPlay();
    ASSERT_NE(play, nullptr);
    // With no level screen alive, the blocks must come loose without the object they would
    // otherwise report to; the count below is read from the blocks themselves.
    ASSERT_FALSE(gm().IsGameSceneAlive());
    ASSERT_NE(play->Map(), nullptr);
    for (int x = 0; x < 18; ++x)
        ASSERT_NE(play->Map()->GetBlock(x, 1), nullptr);
    Frames(30); // the blocks grow in
    for (int shot = 0; shot < 3; ++shot)
    {
        // Each drag goes 200 pixels straight down for a shot straight up, and 60 frames give the
        // ball 1 s before the next.
        const Vec2 at{384, 1000};
        Press(at);
        Move(at + Vec2{0, 200});
        Release(at + Vec2{0, 200});
        Frames(60);
    }
    int loose = 0;
    // A missing block may be counted as loose because the loop above found one in each of the 18
    // cells at the start. A block still on the map counts only if it is a BrekkaNormal that says
    // so.
    for (int x = 0; x < 18; ++x)
        if (BrekkaBlock* b = play->Map()->GetBlock(x, 1))
        {
            if (auto* normal = dynamic_cast<BrekkaNormal*>(b); normal && normal->IsCountedLoose())
                ++loose;
        }
        else
            ++loose; // already fallen and gone
    EXPECT_GT(loose, 0);
    Frames(240); // every ball and loose block runs out, with no level screen to report to
    EXPECT_FALSE(gm().IsGameSceneAlive());
}
