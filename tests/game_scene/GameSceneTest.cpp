// The level screen built from its template over the packaged tables and
// levels, on the headless display, with an in-memory preference store, a
// fake clock and a scripted platform.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Display.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/CanvasScalerAdjust.h"
#include "framework/CustomButton.h"
#include "framework/FrameworkKinds.h"
#include "framework/LevelInfoTemplate.h"
#include "framework/LevelTemplate.h"
#include "framework/LoadingScene.h"
#include "framework/SampleSound2D.h"
#include "framework/ScreenAdapter.h"
#include "framework/UGUIAtlas.h"
#include "framework/UGUIEvent.h"
#include "framework/VornUtils.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaMap.h"
#include "game/BubbleShoot.h"
#include "game/DynamicBubbleUGUI.h"
#include "game/GameScene.h"
#include "game/GameSceneAim.h"
#include "game/GameScenes.h"
#include "home/HomeScene.h"
#include "home/HomeScenes.h"
#include "tests/support/LevelSceneFixture.h"

using namespace engine;

namespace
{

// The bare screen: the gameplay is left out unless a test installs it.
class GameSceneTest : public LevelSceneTest
{
protected:
    // The false leaves the gameplay components out. A test that needs one adds it to the scene
    // object through beforeCreation, as the touch test does with the aiming.
    GameSceneTest() : LevelSceneTest("game_scene", false) {}
};

TEST_F(GameSceneTest, TemplateCarriesEveryNodeTheScreenUses)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    for (const char* name :
         {"Art3D",     "Wall",     "Wall1",     "Wall2",     "Wall3",         "Wall4",       "__MapNode",
          "PaoPoint",  "Bottom",   "Image",     "Top",       "LevelProLayer", "LevelBg",     "LevelDotLayer",
          "CloseLine", "DotLayer", "UGUILayer", "DragArrow", "DragFinger",    "EventSystem", "FPS"})
        EXPECT_NE(s->Node(name), nullptr) << name;
    EXPECT_NE(s->Node("Pao"), nullptr);
    EXPECT_NE(s->NodeComponent<Camera>("MainCamera"), nullptr);
    EXPECT_NE(s->NodeComponent<Camera>("CanvasCamera"), nullptr);
    EXPECT_NE(s->NodeComponent<LineRenderer>("BallPos"), nullptr);
    EXPECT_NE(s->NodeComponent<UGUIEvent>("TouchLayer"), nullptr);
    EXPECT_NE(s->NodeComponent<BubbleShoot>("BubbleShoot"), nullptr);
    EXPECT_NE(s->NodeComponent<DynamicBubbleUGUI>("BubbleShoot"), nullptr);
    EXPECT_NE(s->NodeComponent<CanvasScalerAdjust>("Canvas"), nullptr);
    EXPECT_NE(s->NodeComponent<ScreenAdapter>("ScreenAdapterNode"), nullptr);
    auto* desk = s->NodeComponent<MeshRenderer>("desk");
    ASSERT_NE(desk, nullptr);
    // The skin code puts one texture on each of the two: the desk skin on material 0 and the desk
    // top on material 1.
    EXPECT_EQ(desk->sharedMaterials.size(), 2u);
    for (const char* name : {"CrazyShootBg", "BallCountBg", "SoundBtn", "ShakeBtn", "SettingBtn"})
    {
        EXPECT_NE(s->NodeComponent<CustomButton>(name), nullptr) << name;
        EXPECT_NE(s->NodeComponent<CanvasGroup>(name), nullptr) << name;
    }
    EXPECT_NE(s->NodeComponent<CustomButton>("DiamondCountBg"), nullptr);
    for (const char* name : {"CrazyShootPro", "LevelPro"})
    {
        auto* image = s->NodeComponent<engine::Image>(name);
        ASSERT_NE(image, nullptr) << name;
        // Progress is shown through fillAmount, which has a meaning for a filled image, so a bar
        // of another type would stand still.
        EXPECT_EQ(image->type, engine::Image::Type::Filled) << name;
    }
    for (const char* name :
         {"BallCountLabel", "DiamondCountLabel", "ScoreLabel", "CurLevelLabel", "NextLevelLabel"})
        EXPECT_NE(s->NodeComponent<engine::Text>(name), nullptr) << name;
    // Forty frames last 40 / 60 = 0.67 s, which gives the frame counter time to write its label.
    Engine::Instance().RunFrames(40); // headless frames are 1/60 s
    EXPECT_EQ(Label(*s, "FPS"), "FPS 60");
    for (const char* name : {"BallBounceBg", "DragTip"})
        EXPECT_NE(s->NodeComponent<CanvasGroup>(name), nullptr) << name;
    EXPECT_EQ(s->Node("Wall1")->Tag(), "Wall");
    // The fourth wall carries a tag of its own, so code that compares with "Wall" does not match
    // it.
    EXPECT_EQ(s->Node("Wall4")->Tag(), "GroundWall");
    // Hidden at creation until its own code shows it.
    EXPECT_FALSE(s->Node("DragTip")->ActiveSelf());
    EXPECT_FALSE(s->Node("Pao")->ActiveSelf());
}

TEST_F(GameSceneTest, LevelLoadBuildsTheBoardAndTheHeadsUpDisplay)
{
    // Stored before the scene opens, because the load itself fills the diamond label that is read
    // below.
    gm().SetDiamondCount(12);
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    auto* map = dynamic_cast<BrekkaMap*>(s->Map());
    // Map returns a more general type. The cast also proves that the scene's normal builder made
    // the board, not a replacement set by a test.
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetTransform()->Parent(), s->MapNode());
    EXPECT_FALSE(map->GetComponentsInChildren<BrekkaBlock>(true).empty());
    // The scale makes a board of whatever width span 18 units: a width of 9 gives 2, and a width
    // of 18 gives 1.
    EXPECT_FLOAT_EQ(s->MapNode()->LocalScale().x, 18.0f / map->width());
    EXPECT_EQ(gm().BallCount, map->BallCount);
    EXPECT_EQ(Label(*s, "BallCountLabel"), "X" + std::to_string(map->BallCount));
    EXPECT_EQ(Label(*s, "CurLevelLabel"), "1");
    EXPECT_EQ(Label(*s, "NextLevelLabel"), "2");
    EXPECT_EQ(Label(*s, "DiamondCountLabel"), "12");
    EXPECT_EQ(Label(*s, "ScoreLabel"), "0");
    EXPECT_FLOAT_EQ(s->NodeComponent<engine::Image>("LevelPro")->fillAmount, 0.0f);
    // The count of plays goes up with each successful load: one after opening, two after the
    // reload at the end of this test.
    EXPECT_EQ(Preferences::Instance().GetInt(GameManager::kOneLevelPlayTimesKey, 0), 1);
    EXPECT_EQ(gm().GetGameScene(), s);
    // The launch point lies under the launcher, at the cannon's depth.
    EXPECT_FLOAT_EQ(s->BallBeginPos.z, GameScene::kPaoZ);
    EXPECT_EQ(s->Node("Pao")->GetTransform()->Position(), s->BallBeginPos);

    // The next level replaces the board in the same scene object.
    GameObject* first = s->MapObject();
    // ReloadGameScene takes the level number from the preferences, so the new number must be
    // stored before the call.
    Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 2);
    ASSERT_TRUE(s->ReloadGameScene());
    EXPECT_NE(s->MapObject(), first);
    EXPECT_EQ(FindGameObject("GameScene")->GetComponent<GameScene>(), s);
    // Removal of the old board may wait for the end of a frame. Counted earlier, the map node
    // could still hold both boards.
    Engine::Instance().RunFrames(1);
    EXPECT_EQ(s->MapNode()->GetGameObject()->Children().size(), 1u);
    EXPECT_EQ(Label(*s, "CurLevelLabel"), "2");
    EXPECT_EQ(Preferences::Instance().GetInt(GameManager::kOneLevelPlayTimesKey, 0), 2);
}

TEST_F(GameSceneTest, LevelNumbersWrapPastTheLastLevel)
{
    struct Case
    {
        int level, count, played;
    };
    // Levels count from one, so the results follow (level - 1) % count + 1. For 200 of 100 that is
    // 199 % 100 + 1 = 100, where a plain remainder would give 0, and for 101 it is 100 % 100 + 1 =
    // 1.
    for (Case c :
         {Case{100, 100, 100}, {101, 100, 1}, {200, 100, 100}, {1, 100, 1}, {41, 40, 1}, {80, 40, 40}})
        EXPECT_EQ(GameScene::WrapLevel(c.level, c.count), c.played) << c.level << " of " << c.count;

    // Past the packaged levels the first board comes back under the real number.
    const int count = ItemManager::Instance().LevelCount;
    // With a single packaged level, the first board and the last would be the same, and the wrap
    // could not be told from staying on the last level.
    ASSERT_GT(count, 1);
    int widthOfFirst = 0;
    // The hook runs on the scene before it builds its board, which is the moment to swap the
    // builder. This one notes the width of the level record it was handed and returns a bare
    // object, so the test sees which file was chosen without building real blocks.
    beforeCreation = [&](GameScene& scene)
    {
        scene.buildBoard = [&](Transform* parent, const nlohmann::ordered_json& level, std::string*)
        {
            widthOfFirst = level.value("w", 0);
            return GameSceneBoard{GameObject::Create("Board", parent), widthOfFirst, 4, nullptr};
        };
    };
    GameScene* s = Open(count + 1);
    ASSERT_NE(s, nullptr);
    // Level 1 is read straight from its file, to compare with what the scene passed to the builder
    // for level count + 1.
    auto first = nlohmann::json::parse(*Resources::LoadText("Levels/" + LevelTemplate::Tem("1")->LevelID));
    EXPECT_EQ(widthOfFirst, first["w"].get<int>());
    EXPECT_EQ(Label(*s, "CurLevelLabel"), std::to_string(count + 1));
    EXPECT_EQ(Label(*s, "NextLevelLabel"), std::to_string(count + 2));
}

TEST_F(GameSceneTest, BoardScaleFollowsItsWidth)
{
    // The builder below captures this variable by reference, so changing it before the reload
    // changes the width of the next board. It has to outlive the scene's last load.
    int width = 9;
    beforeCreation = [&](GameScene& scene)
    {
        scene.buildBoard = [&](Transform* parent, const nlohmann::ordered_json&, std::string*) {
            return GameSceneBoard{GameObject::Create("Board", parent), width, 4, nullptr};
        };
    };
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    const float nine = s->MapNode()->LocalScale().x;
    width = 18;
    ASSERT_TRUE(s->ReloadGameScene());
    // Width 9 scales by 18 / 9 = 2 and width 18 by 18 / 18 = 1, so the first scale is twice the
    // second.
    EXPECT_FLOAT_EQ(nine, 2 * s->MapNode()->LocalScale().x);
    EXPECT_EQ(s->MapObject()->GetTransform()->LocalPosition(), Vec3(0, 0, 0));
}

TEST_F(GameSceneTest, LevelInfoBallCountReplacesTheFilesFromOne)
{
    // The expected fallback is read from the level file, so the test keeps working when the
    // level's data changes.
    const int fileCount =
        nlohmann::json::parse(*Resources::LoadText("Levels/" + LevelTemplate::Tem("1")->LevelID))
            .at("ballCount")
            .get<int>();
    struct Case
    {
        const char* info;
        int expected;
    };
    // A row holds a level and its ball count, parted by %^%. Counts from one upward replace the
    // file's number: 7 gives 7 and 1 gives 1. A zero falls back to the file, and a row for level 2
    // leaves level 1 alone.
    for (Case c : {Case{"1%^%7", 7}, {"1%^%1", 1}, {"1%^%0", fileCount}, {"2%^%9", fileCount}})
    {
        LevelInfoTemplate::SetSerializeCsv(c.info);
        GameScene* s = Open(1);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(gm().BallCount, c.expected) << c.info;
        EXPECT_EQ(Label(*s, "BallCountLabel"), "X" + std::to_string(c.expected)) << c.info;
        // The table is applied while a scene is created, so each case needs a fresh world and a
        // new scene.
        World::Instance().Reset();
    }
}

TEST_F(GameSceneTest, PlayTypeAndBallTuningAreReadAtCreation)
{
    struct Case
    {
        int playType;
        float ratio;
        Vec2 gravity;
    };
    // The third play type sets no gravity, so its case expects this value back unchanged.
    const Vec2 before{0, -33};
    for (Case c : {Case{1, 1.5f, {0, -60}}, {2, 1.1f, {0, -110}}, {3, 1.1f, before}})
    {
        // Gravity is global and outlives the world reset. Without this line the third case would
        // find the -110 left by the second.
        Physics2D::SetGravity(before);
        gm().PlayType = c.playType;
        gm().BallRadiusRatio = 1.2f;
        gm().BallDragRatio = 1.5f;
        GameScene* s = Open(1);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->VelocityRatio, c.ratio) << c.playType;
        EXPECT_EQ(Physics2D::Gravity(), c.gravity) << c.playType;
        // The limit is 105 * 1.5 = 157.5. Had the reload below picked up the later ratio of 3, it
        // would be 315.
        EXPECT_FLOAT_EQ(s->MaxTouchOffsetDistance, 105.0f * 1.5f);
        EXPECT_FLOAT_EQ(s->NodeComponent<BubbleShoot>("BubbleShoot")->size, 24.0f);
        EXPECT_FLOAT_EQ(s->Node("BallReady")->GetTransform()->LocalScale().x, 1.2f);
        // Later tuning leaves this scene as it was.
        gm().BallDragRatio = 3.0f;
        ASSERT_TRUE(s->ReloadGameScene());
        EXPECT_FLOAT_EQ(s->MaxTouchOffsetDistance, 105.0f * 1.5f);
        World::Instance().Reset();
    }
}

TEST_F(GameSceneTest, SkinsFollowTheStoredSelection)
{
    // The stored indices start at zero while the picture names start at 01 with two digits, so
    // desk 2 uses DeskSkin_03 and ball 9 uses Ball_10. Ball 9 also covers the step from one digit
    // to two.
    Preferences::Instance().SetInt("DeskUseIdx", 2);
    Preferences::Instance().SetInt("BallUseIdx", 9);
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    auto* desk = s->NodeComponent<MeshRenderer>("desk");
    EXPECT_EQ(desk->GetMaterial(0)->texturePaths["_MainTex"], "Entities/Textures/DeskSkin_03");
    EXPECT_EQ(desk->GetMaterial(1)->texturePaths["_MainTex"], "Entities/Textures/DeskTop_03");
    EXPECT_EQ(s->BallTexturePath, "Entities/Textures/Ball_10");
    EXPECT_EQ(s->NodeComponent<engine::Image>("BallReady")->sprite,
              UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::ballSkin, "ball_10"));
    // No visible picture anywhere on the screen (the ball counter's badge
    // included) shows another skin's ball.
    std::set<const Sprite*> otherSkins;
    // Collects the sprites of the other balls from 1 to 30, leaving out the chosen number 10.
    // Numbers without a sprite are skipped, so the assertion below makes sure the set is not
    // empty, or the search after it would prove nothing.
    for (int k = 1; k <= 30; ++k)
        if (k != 10)
            if (const Sprite* sp = UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::ballSkin, (k < 10 ? "ball_0" : "ball_") + std::to_string(k)))
                otherSkins.insert(sp);
    ASSERT_FALSE(otherSkins.empty());
    // Inactive objects are left out by the false and fully transparent images by the alpha test,
    // since neither can show a wrong ball to the player.
    for (engine::Image* image : s->GetGameObject()->GetComponentsInChildren<engine::Image>(false))
        if (image->color.a > 0)
        {
            EXPECT_EQ(otherSkins.count(image->sprite), 0u) << image->GetGameObject()->Name();
        }
    // Drawn: the desk shows the chosen textures.
    Engine::Instance().RunFrames(1);
    // Until now the test compared texture paths, which can be set to a file that does not exist.
    // After a drawn frame the textures themselves must be there.
    EXPECT_NE(desk->GetMaterial(0)->MainTexture(), nullptr);
    EXPECT_NE(desk->GetMaterial(1)->MainTexture(), nullptr);
}

TEST_F(GameSceneTest, GiftLevelKeepsTheLeftoverBallsAndHidesTheCounters)
{
    GameScene* s = Open(4);
    ASSERT_NE(s, nullptr);
    // Pretends that level 4 ended with seven balls left. A normal level would overwrite the number
    // with its own on load, but the gift level has to take it over.
    gm().BallCount = 7;
    Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 5);
    ASSERT_TRUE(s->ReloadGameScene());
    EXPECT_TRUE(gm().IsGiftLevel);
    EXPECT_EQ(s->PreBallCount, 7);
    EXPECT_EQ(gm().BallCount, 7);
    EXPECT_FLOAT_EQ(s->NodeComponent<engine::Image>("LevelPro")->fillAmount, 1.0f);
    for (const char* name : {"CrazyShootBg", "CrazyShootPro", "BallCountBg"})
        EXPECT_FALSE(s->Node(name)->ActiveSelf()) << name;

    // The next normal level shows them again.
    Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 6);
    // The same objects are reused for the next level, so what the gift level hid stays hidden
    // unless the load turns it on again.
    ASSERT_TRUE(s->ReloadGameScene());
    for (const char* name : {"CrazyShootBg", "CrazyShootPro", "BallCountBg"})
        EXPECT_TRUE(s->Node(name)->ActiveSelf()) << name;
}

TEST_F(GameSceneTest, LevelDotsFillThroughEachGroupOfFive)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    struct Case
    {
        int level;
        const char* dots[4];
    };
    // The first three names are the dots and the fourth is the boss icon. Level 1 fills one dot,
    // level 4 fills the three dots and the boss icon, level 5 looks the same as 4, and level 6
    // starts over like level 1.
    const Case cases[] = {
        {1, {"LevelDot1", "LevelDot2", "LevelDot2", "LevelBoss_02"}},
        {4, {"LevelDot1", "LevelDot1", "LevelDot1", "LevelBoss_01"}},
        {5, {"LevelDot1", "LevelDot1", "LevelDot1", "LevelBoss_01"}},
        {6, {"LevelDot1", "LevelDot2", "LevelDot2", "LevelBoss_02"}},
        {9, {"LevelDot1", "LevelDot1", "LevelDot1", "LevelBoss_01"}},
    };
    for (const Case& c : cases)
    {
        // The level number is set directly and the display refreshed by itself, so no board has to
        // be built for each case.
        gm().CurrentLevel = c.level;
        s->RefreshLevelInfo();
        for (int i = 0; i < 4; ++i)
        {
            const std::string dot = "LevelDot" + std::to_string(i + 1);
            // A missing sprite would be null on both sides of the comparison below and pass
            // unnoticed.
            ASSERT_NE(GameSprite(c.dots[i]), nullptr) << c.dots[i];
            EXPECT_EQ(s->NodeComponent<engine::Image>(dot)->sprite, GameSprite(c.dots[i]))
                << c.level << " " << dot;
        }
    }
}

TEST_F(GameSceneTest, MissingLevelGoesHomeAndKeepsProgress)
{
    // Keeps the packaged table, because the cases below replace it and the last part of the test
    // needs it back.
    const std::string table = ReadDataFile("Tables/LevelTemplate.txt");
    struct Case
    {
        const char* name;
        std::string table;
    };
    // Fields are parted by %^% and rows by %-%. The first table names a file for level 1 that does
    // not exist, and the second begins at level 2, so looking up level 1 finds no row.
    const Case cases[] = {
        {"no level file", "1%^%NoSuchLevel%^%normal%-%2%^%2%^%normal"},
        {"no row for the level", "2%^%2%^%normal%-%3%^%3%^%normal"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Loading and NextScene are static and outlive the world reset. Left over from the case
        // before, they would satisfy the checks even if this case never asked for home.
        LoadingScene::ResetForTests();
        LevelTemplate::SetSerializeCsv(c.table);
        // Starts from 3 so that the check below can tell an untouched count from one raised or
        // cleared by the failed load.
        Preferences::Instance().SetInt(GameManager::kOneLevelPlayTimesKey, 3);
        GameScene* s = Open(1);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->MapObject(), nullptr);
        EXPECT_TRUE(LoadingScene::Loading);
        EXPECT_EQ(LoadingScene::NextScene, "HomeScene");
        EXPECT_EQ(Preferences::Instance().GetInt(GameManager::kLevelIndexKey, 0), 1);
        EXPECT_EQ(Preferences::Instance().GetInt(GameManager::kOneLevelPlayTimesKey, 0), 3);
        World::Instance().Reset();
    }
    // The switch that brought the scene in is still running: home follows it.
    LoadingScene::ResetForTests();
    LevelTemplate::SetSerializeCsv(cases[0].table);
    // Acts as a scene switch still in progress. The failed level must not replace its target: two
    // frames later NextScene is still GameScene, and the request for home goes out in the frame
    // after Loading has turned false.
    LoadingScene::Loading = true;
    LoadingScene::NextScene = "GameScene";
    ASSERT_NE(Open(1), nullptr);
    Engine::Instance().RunFrames(2);
    EXPECT_EQ(LoadingScene::NextScene, "GameScene");
    LoadingScene::Loading = false;
    Engine::Instance().RunFrames(1);
    EXPECT_TRUE(LoadingScene::Loading);
    EXPECT_EQ(LoadingScene::NextScene, "HomeScene");
    World::Instance().Reset();

    // A level file that is not a level record.
    LoadingScene::ResetForTests();
    // With the good table back, level 1 finds its row and its file, so the failure can come from
    // nothing but the builder below.
    LevelTemplate::SetSerializeCsv(table);
    beforeCreation = [](GameScene& scene)
    {
        // A builder reports failure by filling the error text and returning an empty board.
        scene.buildBoard = [](Transform*, const nlohmann::ordered_json&, std::string* error)
        {
            *error = "bad record";
            return GameSceneBoard{};
        };
    };
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(LoadingScene::NextScene, "HomeScene");
    EXPECT_EQ(Preferences::Instance().GetInt(GameManager::kLevelIndexKey, 0), 1);
}

TEST_F(GameSceneTest, ALevelFileWithAValueOutOfRangeGoesHomeNamingTheKey)
{
    // A data root like the packaged one whose first level places a block far
    // beyond the board (the physics would refuse the body).
    namespace fs = std::filesystem;
    const fs::path packaged = BREKKA_DEFAULT_DATA_ROOT;
    // The process id keeps test runs that happen at the same time from sharing, and deleting, one
    // folder.
    const fs::path root = fs::temp_directory_path() / ("brekka-hostile-data-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Levels");
    // Links everything but the levels to the packaged data. Levels is a real folder, because
    // writing through a link to it would change the packaged level file itself.
    for (const fs::directory_entry& e : fs::directory_iterator(packaged))
        if (e.path().filename() != "Levels")
            fs::create_directory_symlink(e.path(), root / e.path().filename());
    const std::string levelId = LevelTemplate::Tem("1")->LevelID;
    nlohmann::ordered_json jd = nlohmann::ordered_json::parse(ReadDataFile("Levels/" + levelId + ".json"));
    ASSERT_FALSE(jd["blocks"].empty());
    // 3e38 still fits in a float, whose largest value is about 3.4e38, so reading the number
    // succeeds and the range check has to catch it.
    jd["blocks"][0]["locPx"] = "3e38";
    std::ofstream(root / "Levels" / (levelId + ".json")) << jd.dump();
    Resources::SetDataRoot(root);

    std::vector<std::string> log;
    // The sink is a plain function with a user pointer, so the lambda cannot capture and reaches
    // the list of messages through that pointer.
    Log::SetSink([](LogLevel, std::string_view m, void* user)
                 { static_cast<std::vector<std::string>*>(user)->emplace_back(m); },
                 &log);
    GameScene* s = Open(1);
    // The sink and the data root are put back before the first assertion. A failed ASSERT returns
    // at once, which would leave the log writing to a local list that no longer exists and later
    // tests reading from a deleted folder.
    Log::SetSink(nullptr, nullptr);
    Resources::SetDataRoot({});
    fs::remove_all(root);

    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->MapObject(), nullptr);
    EXPECT_EQ(LoadingScene::NextScene, "HomeScene");
    EXPECT_EQ(Preferences::Instance().GetInt(GameManager::kLevelIndexKey, 0), 1);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& l) {
                                // The message must give the path to the value inside the file, its
                                // content and the permitted range, so that whoever edits the level
                                // can find it.
                                return l.find("blocks[0].locPx: 3E+38 is outside -10000 to 10000") !=
                                       std::string::npos;
                            }))
        << ::testing::PrintToString(log);
}

TEST_F(GameSceneTest, SettingsFanOpensAndClosesAndIgnoresPressesWhileTurning)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    auto* setting = s->Node("SettingBtn")->GetRectTransform();
    auto* shake = s->Node("ShakeBtn")->GetRectTransform();
    auto* button = s->NodeComponent<CustomButton>("SettingBtn");
    // Closed, the fan's buttons lie at the height of the settings button and are transparent.
    // ShakeBtnSavedY keeps the height the shake button has when the fan is open.
    const float closedY = setting->AnchoredPosition().y;
    EXPECT_EQ(shake->AnchoredPosition().y, closedY);
    EXPECT_NE(s->ShakeBtnSavedY, closedY);
    EXPECT_FLOAT_EQ(s->NodeComponent<CanvasGroup>("ShakeBtn")->alpha, 0.0f);

    s->OnSettingBtnClicked();
    EXPECT_TRUE(s->IsOpen);
    EXPECT_FALSE(button->IsEnabled());
    // The handler is called directly, past the disabled button, so it has to refuse by itself
    // while the turn runs. Without that, the second press would close the fan again.
    s->OnSettingBtnClicked(); // during the turn: nothing
    EXPECT_TRUE(s->IsOpen);
    // Thirty frames are half a second, long enough for the turn and the fan's movement to finish.
    Engine::Instance().RunFrames(30);
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_FLOAT_EQ(shake->AnchoredPosition().y, s->ShakeBtnSavedY);
    EXPECT_FLOAT_EQ(s->Node("SoundBtn")->GetRectTransform()->AnchoredPosition().y, s->SoundBtnSavedY);
    EXPECT_FLOAT_EQ(s->NodeComponent<CanvasGroup>("ShakeBtn")->alpha, 1.0f);

    s->OnSettingBtnClicked();
    Engine::Instance().RunFrames(30);
    EXPECT_FALSE(s->IsOpen);
    EXPECT_FLOAT_EQ(shake->AnchoredPosition().y, closedY);
    EXPECT_FLOAT_EQ(s->NodeComponent<CanvasGroup>("SoundBtn")->alpha, 0.0f);
}

// Each press turns the button once round, opening one way and closing the
// other, however many turns came before: followed frame by frame, every
// turn travels 360 degrees and is half-way round at half its time.
TEST_F(GameSceneTest, SettingsButtonTurnsOnceRoundEachWayOnEveryPress)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    Engine::Instance().RunFrames(30);
    Transform* t = s->Node("SettingBtn")->GetTransform();
    // The turn time in seconds becomes frames at 60 per second, rounded because the product of two
    // such floats may fall just below a whole number.
    const int frames = static_cast<int>(std::lround(GameScene::kSettingTurnTime * 60));
    for (int turn = 0; turn < 5; ++turn)
    {
        SCOPED_TRACE(turn);
        // Even turns open the fan and rotate with growing angle, odd turns close it and rotate
        // back.
        const float way = turn % 2 == 0 ? 1.0f : -1.0f;
        Tap(*s, "SettingBtn");
        ASSERT_TRUE(s->IsSettingTurning());
        float last = t->LocalEulerAngles().z;
        float travelled = 0;
        // The six frames past the end show that the rotation stops at a full turn instead of
        // running on.
        for (int f = 1; f <= frames + 6; ++f)
        {
            Engine::Instance().RunFrames(1);
            const float z = t->LocalEulerAngles().z;
            // The angle read back can jump at the full circle. The remainder brings each step into
            // -180 to 180, so going from 350 to 10 counts as +20 and not as -340. This works as
            // long as one frame turns less than half a circle.
            travelled += std::remainder(z - last, 360.0f);
            last = z;
            if (f == frames / 2)
            {
                EXPECT_NEAR(travelled, way * 180.0f, 1.0f);
            }
        }
        EXPECT_NEAR(travelled, way * 360.0f, 0.5f);
        EXPECT_FALSE(s->IsSettingTurning());
        EXPECT_EQ(s->IsOpen, turn % 2 == 0);
    }
    Display::Instance().RequestScreenshot("settings-after-five-turns");
    Engine::Instance().RunFrames(2);
}

TEST_F(GameSceneTest, ShakeAndSoundSwitchesToggleAndStore)
{
    struct Case
    {
        int stored, after;
        const char* sprite;
    };
    // Of the stored values, 1 counts as on and is switched to 0, while 0 and the unexpected 2 both
    // count as off and are switched to 1.
    for (Case c : {Case{1, 0, "Shake_02"}, {0, 1, "Shake_01"}, {2, 1, "Shake_01"}})
    {
        // Stored before the scene is opened, so that both the button's picture and the switch
        // start from this value.
        Preferences::Instance().SetInt(GameManager::kShakeStateKey, c.stored);
        GameScene* s = Open(1);
        ASSERT_NE(s, nullptr);
        s->OnShakeBtnClicked();
        EXPECT_EQ(Preferences::Instance().GetInt(GameManager::kShakeStateKey, -1), c.after) << c.stored;
        EXPECT_EQ(gm().IsShake, c.after == 1) << c.stored;
        EXPECT_EQ(s->NodeComponent<engine::Image>("ShakeBtn")->sprite, GameSprite(c.sprite)) << c.stored;
        World::Instance().Reset();
    }

    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->NodeComponent<engine::Image>("SoundBtn")->sprite, GameSprite("Sound_01"));
    // Pressed twice, so that the second press proves the way back and also leaves the static mute
    // flag off for later tests.
    s->OnSoundBtnClicked();
    EXPECT_TRUE(SampleSound2D::IsSoundEffectMute());
    EXPECT_EQ(s->NodeComponent<engine::Image>("SoundBtn")->sprite, GameSprite("Sound_02"));
    s->OnSoundBtnClicked();
    EXPECT_FALSE(SampleSound2D::IsSoundEffectMute());
    EXPECT_EQ(s->NodeComponent<engine::Image>("SoundBtn")->sprite, GameSprite("Sound_01"));
}

TEST_F(GameSceneTest, BannerIsAskedForOncePerSceneFromItsOpeningLevel)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(platform.banners.empty()); // below the slot's opening level
    Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 3);
    ASSERT_TRUE(s->ReloadGameScene());
    ASSERT_TRUE(s->ReloadGameScene());
    // Level 3 is loaded twice and still brings a single request, so the scene has to remember
    // across reloads that it asked.
    ASSERT_EQ(platform.banners.size(), 1u);
    EXPECT_EQ(platform.banners[0], "bottom:banner_game");
}

TEST_F(GameSceneTest, ReloadDropsTheHeldBallAndStopsTheScreenShake)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    Transform* cam = s->MainCamera()->GetTransform();
    const Vec3 rest = cam->LocalPosition();
    // A plain object and the flag are enough to look like a ball waiting to be shot. The reload
    // has to clear both, or the new level would start with a ball from the old one.
    s->CurrentBallObj = GameObject::Create("HeldBall");
    s->HaveBall = true;
    // Moves the camera sideways under the id of the screen shake, toward 3 units within one
    // second, so the reload below comes while it is still running.
    Tween::To<float>([] { return 0.0f; },
                     [cam](const float& x) {
                         cam->SetLocalPosition({x, 0, 0});
                     },
                     3.0f, 1.0f)
        .SetId(GameScene::kShakeTweenId);
    Engine::Instance().RunFrames(10);
    ASSERT_NE(cam->LocalPosition(), rest);
    ASSERT_TRUE(s->ReloadGameScene());
    EXPECT_FALSE(s->HaveBall);
    EXPECT_EQ(s->CurrentBallObj.Get(), nullptr);
    EXPECT_EQ(cam->LocalPosition(), rest);
    // Putting the camera back would not be enough: a tween left alive would move it again within
    // these frames.
    Engine::Instance().RunFrames(10);
    EXPECT_EQ(cam->LocalPosition(), rest);
}

// Logical screen point of a UI node's pivot.
std::string ScreenPoint(GameScene& s, const char* node)
{
    // Computed when asked, because the fan's buttons move. Input scripts take the point as two
    // whole numbers parted by a blank, hence the rounding.
    Vec3 p = VornUtils::RootCanvas()->WorldToScreen(s.Node(node)->GetTransform()->Position());
    return std::to_string(int(std::lround(p.x))) + " " + std::to_string(int(std::lround(p.y)));
}

TEST_F(GameSceneTest, TapsReachTheButtonsAndTheTouchLayer)
{
    // The aiming alone shows what reaches the touch layer: a touch-down
    // plays "2018", and a pulled release launches a ball ("2021" or "2022").
    beforeCreation = [](GameScene& scene) { scene.GetGameObject()->AddComponent<GameSceneAim>(); };
    RecordSounds(false);
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    // The count is taken anew from the recorded sounds at each call, so the same lambda serves
    // before and after the later tap.
    auto downs = [&] { return std::count(sounds.begin(), sounds.end(), "2018"); };
    auto launches = [&]
    {
        return std::count(sounds.begin(), sounds.end(), "2021") +
               std::count(sounds.begin(), sounds.end(), "2022");
    };
    Engine::Instance().RunFrames(2);
    // The closed fan's switches lie under the settings button, which takes the tap.
    const std::string script =
        "2 tap " + ScreenPoint(*s, "ShakeBtn") + "\n" + "60 drag 384 900 300 1000 10\n";
    std::string error;
    auto parsed = InputScript::Parse(script, error);
    ASSERT_TRUE(parsed) << error;
    // The tap comes at frame 2 and the drag at frame 60, when the fan has long finished opening.
    // The 90 frames that follow leave room for the drag and its release.
    InputSystem::Instance().SetScript(*parsed);
    Engine::Instance().RunFrames(90);
    EXPECT_TRUE(s->IsOpen);
    // The drag alone accounts for the one touch-down. A second would mean that the tap on the
    // settings button also went through to the layer below.
    EXPECT_EQ(downs(), 1);
    EXPECT_EQ(launches(), 1); // the drag pulled, the release shot
    EXPECT_EQ(s->CurrentBallObj.Get(), nullptr);

    // The fan is open: the shake switch answers at its open place.
    const int before = Preferences::Instance().GetInt(GameManager::kShakeStateKey, 1);
    // The point is worked out again, since the switch has moved from behind the settings button to
    // its open place.
    parsed = InputScript::Parse("2 tap " + ScreenPoint(*s, "ShakeBtn") + "\n", error);
    ASSERT_TRUE(parsed) << error;
    InputSystem::Instance().SetScript(*parsed);
    Engine::Instance().RunFrames(10);
    // Compared with the value before the tap, so it does not matter whether shaking was on or off
    // at the start.
    EXPECT_NE(Preferences::Instance().GetInt(GameManager::kShakeStateKey, 1), before);
    EXPECT_EQ(downs(), 1); // the buttons keep their touches from the layer below
}

TEST_F(GameSceneTest, RemoteAdDocumentIsPolledEveryFiveSecondsUntilTaken)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    // Polling goes on while network control is in use and no remote document has been taken, so
    // both flags are set here whatever they were before.
    gm().UseNetGameControlJson = true;
    gm().IsGetWWWAdsInfo = false;
    // Starts from the document in use and changes one id, so that id alone tells the remote
    // version from the local one.
    FakePlatform::Json remote = gm().GetAdsJson();
    remote["Banner"]["ID"] = "banner_remote";
    platform.remote = remote;
    // Physics steps of 4.5 s, then of 0.6 s more.
    const float step = Time::FixedDeltaTime();
    ASSERT_GT(step, 0.0f);
    // Calls the scene's FixedUpdate directly, as many times as steps fit into the seconds, so the
    // test controls the timer without running frames. With 4.5 s and then 0.6 s, the sum of 5.1 s
    // passes the five second mark in the second part.
    auto stepFor = [&](float seconds)
    {
        for (int i = 0; i < int(std::lround(seconds / step)); ++i)
            s->FixedUpdate();
    };
    stepFor(4.5f);
    EXPECT_FALSE(gm().IsGetWWWAdsInfo);
    EXPECT_NE(gm().GetAdsInfo("Banner")["ID"], "banner_remote");
    stepFor(0.6f);
    EXPECT_TRUE(gm().IsGetWWWAdsInfo);
    EXPECT_EQ(gm().GetAdsInfo("Banner")["ID"], "banner_remote");
    // Taken: the timer stops.
    const float after = s->mGetAdsInfoUpdateTime;
    stepFor(1.0f);
    EXPECT_FLOAT_EQ(s->mGetAdsInfoUpdateTime, after);
}

TEST_F(GameSceneTest, HomePlayReachesTheLevelThroughTheLoadingScreenAndHomeLeadsBack)
{
    // Scenes are loaded by name, so the home scene has to be registered before it can be asked
    // for.
    RegisterHomeScenes();
    ASSERT_TRUE(SceneManager::LoadScene("HomeScene"));
    Engine::Instance().RunFrames(2);
    HomeScene* home =
        FindGameObject("HomeScene") ? FindGameObject("HomeScene")->GetComponent<HomeScene>() : nullptr;
    ASSERT_NE(home, nullptr);
    home->OnPlayBtnClicked();
    // The limit of 300 frames, five seconds of game time, turns a load that never ends into a
    // failed assertion instead of a test that hangs.
    for (int i = 0; i < 300 && LoadingScene::Loading; ++i)
        Engine::Instance().RunFrames(1);
    ASSERT_FALSE(LoadingScene::Loading);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "GameScene");
    GameScene* level = gm().GetGameScene();
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level->MapObject(), nullptr);
    // The loading screen must leave a single scene behind. A home screen still alive under the
    // level would go on running.
    EXPECT_EQ(FindGameObject("HomeScene"), nullptr);

    level->GoHomeScene();
    for (int i = 0; i < 300 && LoadingScene::Loading; ++i)
        Engine::Instance().RunFrames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "HomeScene");
    // The game manager outlives the scene, so it has to drop its pointer when the level goes, or
    // later callers would use a destroyed object.
    EXPECT_EQ(gm().GetGameScene(), nullptr);
    EXPECT_FALSE(gm().IsGameSceneAlive());
}

TEST_F(GameSceneTest, ScreenshotsOfTheFirstLevelAndTheFirstGiftLevel)
{
    // Old pictures are removed first, so the checks below can be met by this run's files alone.
    std::filesystem::remove_all(ShotDir());
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    // Lets the opening movements of the level play before the picture is requested. The two frames
    // after each request then give the display time to write the file.
    Engine::Instance().RunFrames(40);
    Display::Instance().RequestScreenshot("level-01");
    Engine::Instance().RunFrames(2);
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / "level-01.png"));
    // The gift level after it, in the same scene: full progress, no counters,
    // the hanging reward and falling ribbons.
    Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 5);
    ASSERT_TRUE(s->ReloadGameScene());
    Engine::Instance().RunFrames(60);
    Display::Instance().RequestScreenshot("level-05");
    Engine::Instance().RunFrames(2);
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / "level-05.png"));
}

} // namespace
