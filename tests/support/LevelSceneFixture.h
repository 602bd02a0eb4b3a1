#pragma once

// The level screen built from its template over the packaged tables and
// levels, on the headless display, with the game-state fixture's fake clock,
// in-memory preferences and scripted platform. Suites derive from it and open
// a level with Open; the screen is built with its play parts or bare, and a
// test may set the new scene up before its creation step (beforeCreation).
//
// What the screen leaves process-wide (the sound resolver, gravity, the level
// tables) is put back after each test, so one test never reaches the next.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/store/Preferences.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputSystem.h"
#include "engine/ui/Text.h"
#include "framework/LevelInfoTemplate.h"
#include "framework/LevelTemplate.h"
#include "framework/LoadingScene.h"
#include "framework/SampleSound2D.h"
#include "framework/UGUIAtlas.h"
#include "game/BrekkaMap.h"
#include "game/GameScene.h"
#include "game/GameScenes.h"
#include "tests/game_state/GameStateFixture.h"
#include "tests/support/LevelScreenSetup.h"
#include "tests/support/ScreenPoint.h"

class LevelSceneTest : public GameStateTest
{
protected:
    // shotFolder: this suite's folder under the build's "screenshots".
    // gameplay: whether the screen is built with its play parts (aiming,
    // cannon, feedback, level end) or bare.
    LevelSceneTest(std::string shotFolder, bool gameplay)
        : mShotFolder(std::move(shotFolder)), mGameplay(gameplay)
    {
    }

    void SetUp() override
    {
        using namespace engine;
        Engine::Instance().ResetForTests();
        EventSystem::Instance().Reset();
        UGUIAtlas::ResetForTests();
        LoadingScene::ResetForTests();
        SampleSound2D::ResetForTests();
        RegisterLevelScreen();
        SceneManager::Register(GameScene::kSceneName,
                               [this](Scene&)
                               {
                                   LevelSceneSetup setup;
                                   setup.gameplay = mGameplay;
                                   GameScene* s = BuildLevelScreen(setup);
                                   if (s && beforeCreation)
                                       beforeCreation(*s);
                               });
        ASSERT_TRUE(OpenHeadlessDisplay(ShotDir().string()));
        GameStateTest::SetUp();
        mGravity = Physics2D::Gravity();
        mPrevSoundResolver = SampleSound2D::OnKey2Audio;
        SampleSound2D::SetIsSoundEffectMute(false);
    }

    void TearDown() override
    {
        using namespace engine;
        RegisterLevelScene();
        SampleSound2D::OnKey2Audio = mPrevSoundResolver;
        InputSystem::Instance().ClearScript();
        LevelTemplate::SetSerializeCsv(ReadDataFile("Tables/LevelTemplate.txt"));
        LevelInfoTemplate::SetSerializeCsv(ReadDataFile("Tables/LevelInfoTemplate.txt"));
        Physics2D::SetGravity(mGravity);
        World::Instance().Reset();
        LoadingScene::ResetForTests();
        UGUIAtlas::ResetForTests();
        CloseHeadlessDisplay();
        Engine::Instance().ResetForTests();
        GameStateTest::TearDown();
    }

    // The level screen on a level (stored as the player's current one).
    GameScene* Open(int level)
    {
        engine::Preferences::Instance().SetInt(GameManager::kLevelIndexKey, level);
        EXPECT_TRUE(engine::SceneManager::LoadScene(GameScene::kSceneName));
        engine::GameObject* root = engine::FindGameObject("GameScene");
        return root ? root->GetComponent<GameScene>() : nullptr;
    }

    // Every sound key played goes to `sounds`; it resolves to a clip only
    // when resolves is true.
    void RecordSounds(bool resolves)
    {
        SampleSound2D::OnKey2Audio =
            [this, resolves](const std::string& key, std::string&, bool&, float&, float&)
        {
            sounds.push_back(key);
            return resolves;
        };
    }

    std::filesystem::path ShotDir() const
    {
        return std::filesystem::path(BREKKA_BINARY_ROOT) / "screenshots" / mShotFolder;
    }

    static std::string ReadDataFile(const std::string& relative)
    {
        std::ifstream in(std::filesystem::path(BREKKA_DEFAULT_DATA_ROOT) / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static std::string Label(GameScene& s, const char* node)
    {
        auto* t = s.NodeComponent<engine::Text>(node);
        return t ? t->GetText() : "<none>";
    }

    // A press and release through the event system on the centre of a UI
    // node of the screen, as the player's finger gives them.
    static void Tap(GameScene& s, const char* node)
    {
        engine::GameObject* go = s.Node(node);
        ASSERT_NE(go, nullptr) << node;
        const engine::Vec2 p = ScreenPointOf(go);
        engine::EventSystem::Instance().PointerDown(p);
        engine::EventSystem::Instance().PointerUp(p);
    }

    static bool Active(GameScene& s, const char* node)
    {
        engine::GameObject* go = s.Node(node);
        return go && go->ActiveSelf();
    }

    static const engine::Sprite* GameSprite(const char* name)
    {
        return UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::game, name);
    }

    // Runs on each new level screen before its creation step.
    std::function<void(GameScene&)> beforeCreation;

    std::vector<std::string> sounds;
    SampleSound2D::EventKey2AudioInfo mPrevSoundResolver;
    engine::Vec2 mGravity;

private:
    std::string mShotFolder;
    bool mGameplay;
};
