/*
 * Drives the level editor from a test the way a user would, without a window. SetUp clears the
 * engine's process-wide singletons, registers the kinds and scenes, and opens the display; a test
 * then stores the result of Open() in mScene, which the click, typing and map helpers all go
 * through. Pointer helpers turn a cell or node into a screen point and send it to the event
 * system, so the editor reacts through its own handlers. A test that wants a level handed over
 * must set LastEditLevel after SetUp and before Open().
 */
#pragma once

// The level editor loaded as its scene over a headless display (so sprites
// resolve and the cell size comes from the grid sprite), with the game-state
// fixture's fake clock, empty preference store and scripted platform, a user
// data folder of its own per test, and pointer input delivered through the
// event system at the screen points of grid cells.

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "editor/EditorPlayScene.h"
#include "editor/EditorScene.h"
#include "editor/EditorScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TweenManager.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Display.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UIKinds.h"
#include "framework/CustomButton.h"
#include "framework/FrameworkKinds.h"
#include "framework/LoadingScene.h"
#include "framework/UGUIAtlas.h"
#include "framework/UGUIEvent.h"
#include "game/Ball.h"
#include "game/BoardKinds.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaMap.h"
#include "game/GameScenes.h"
#include "tests/game_state/GameStateFixture.h"
#include "tests/support/ScreenPoint.h"

class EditorSceneTest : public GameStateTest
{
protected:
    // Fixed step passed to every Tick, so sixty frames advance the engine by one second however
    // fast the test runs.
    static constexpr float kFrame = 1.0f / 60.0f;

    // The resets come first because the singletons outlive a single test and would carry the
    // previous one's scenes, tweens and pointer state into this one.
    void SetUp() override
    {
        GameStateTest::SetUp();
        engine::Engine::Instance().ResetForTests();
        engine::SceneManager::ResetForTests();
        engine::TweenManager::Instance().Clear();
        engine::EventSystem::Instance().Reset();
        LoadingScene::ResetForTests();
        UGUIAtlas::ResetForTests();
        engine::UIKinds::RegisterAll();
        engine::RegisterRenderKinds();
        RegisterFrameworkKinds();
        RegisterLoadingScenes();
        RegisterBoardKinds();
        RegisterBoardScenes();
        RegisterAimKinds();
        RegisterLevelScene();
        engine::Physics2D::Install();
        RegisterEditorScenes();
        // With null here Open() comes up with the empty 18 by 18 map instead of reopening a
        // record.
        EditorPlayScene::LastEditLevel = nullptr;

        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id plus suite and test name keep tests running in parallel out of each other's
        // folder.
        mUserDir =
            std::filesystem::temp_directory_path() / ("brekka_editor_" + std::to_string(::getpid()) + "_" +
                                                      info->test_suite_name() + "_" + info->name());
        // Process ids are reused, so a folder left by an earlier run could otherwise supply old
        // files.
        std::filesystem::remove_all(mUserDir);
        std::filesystem::create_directories(mUserDir);
        engine::Paths::SetUserDataDir(mUserDir);

        engine::DisplayOptions options;
        options.headless = true;
        options.screenshotDir = ShotDir().string();
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(engine::Display::Instance().Open(options));
        auto& rs = engine::RenderSystem::Instance();
        // The render system only borrows the caches; the display owns them.
        rs.SetTextureCache(&engine::Display::Instance().Textures());
        rs.SetAtlasCache(&engine::Display::Instance().Atlases());
        engine::Display::Instance().SetWorldRenderer([](engine::RenderDevice& d)
                                                     { engine::RenderSystem::Instance().Render(d); });
    }

    void TearDown() override
    {
        EditorPlayScene::LastEditLevel = nullptr;
        // The world is emptied while the display is still open, and the renderer callback is
        // removed before the display closes.
        engine::World::Instance().Reset();
        LoadingScene::ResetForTests();
        UGUIAtlas::ResetForTests();
        engine::Display::Instance().SetWorldRenderer({});
        engine::Display::Instance().Close();
        engine::Time::SetTimeScale(1.0f);
        engine::Engine::Instance().ResetForTests();
        engine::SceneManager::ResetForTests();
        engine::TweenManager::Instance().Clear();
        std::error_code ec;
        // The error_code overload keeps a folder that cannot be deleted from throwing out of
        // TearDown.
        std::filesystem::remove_all(mUserDir, ec);
        GameStateTest::TearDown();
    }

    // Lies outside the per-test user folder, so the images survive TearDown.
    static std::filesystem::path ShotDir()
    {
        return std::filesystem::path(BREKKA_BINARY_ROOT) / "screenshots" / "editor_scene";
    }

    // Ticks one frame before returning, so tests start from a scene that has already been updated
    // once. The checks are non-fatal and the result can be null.
    EditorScene* Open()
    {
        EXPECT_TRUE(engine::SceneManager::LoadScene(EditorScene::kSceneName));
        EditorScene* scene = EditorScene::Live();
        EXPECT_NE(scene, nullptr);
        Frames(1);
        return scene;
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine::Engine::Instance().Tick(kFrame);
    }

    // --- screen points ---

    static engine::Vec2 ScreenOfWorld(const engine::Vec3& world)
    {
        engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The screen point of a map-local point (cell (x, y) is centred on (x, y)).
    static engine::Vec2 ScreenOfCell(BrekkaMap& map, float x, float y)
    {
        // Goes through the map's full transform, so grid scale and position are included.
        // Fractions address edges: x = -0.5 is the left edge of column 0.
        return ScreenOfWorld(map.GetTransform()->TransformPoint({x, y, 0}));
    }
    static engine::Vec2 ScreenPoint(engine::GameObject* node) { return ScreenPointOf(node); }

    // --- input ---

    static void Press(engine::Vec2 p, engine::PointerButton b = engine::PointerButton::Left)
    {
        engine::EventSystem::Instance().PointerDown(p, b);
    }
    static void Move(engine::Vec2 p) { engine::EventSystem::Instance().PointerMove(p); }
    static void Release(engine::Vec2 p) { engine::EventSystem::Instance().PointerUp(p); }
    static void Tap(engine::Vec2 p, engine::PointerButton b = engine::PointerButton::Left)
    {
        Press(p, b);
        Release(p);
    }
    // Needs mScene to hold a map, since the map is dereferenced unchecked.
    void TapCell(float x, float y, engine::PointerButton b = engine::PointerButton::Left)
    {
        Tap(ScreenOfCell(*Map(), x, y), b);
    }
    // A failed ASSERT leaves only this helper; the calling test carries on.
    void Click(const char* node)
    {
        engine::GameObject* go = mScene->Node(node);
        ASSERT_NE(go, nullptr) << node;
        Tap(ScreenPoint(go));
    }
    // Replaces the whole text in one call rather than sending keystrokes.
    void Type(const char* input, const std::string& text)
    {
        auto* field = mScene->Find<engine::InputField>(input);
        ASSERT_NE(field, nullptr) << input;
        field->SetText(text);
    }

    // Looked up on every call because the editor replaces its map object; a pointer kept by a test
    // may refer to the old one.
    BrekkaMap* Map() { return mScene ? mScene->Map() : nullptr; }
    BrekkaBlock* Block(int x, int y) { return Map() ? Map()->GetBlock(x, y) : nullptr; }
    int BlockCount()
    {
        int n = 0;
        for (int x = 0; x < Map()->width(); ++x)
            for (int y = 0; y < Map()->height(); ++y)
                n += Block(x, y) != nullptr;
        return n;
    }

    // Not owned by the fixture, and null until the test assigns it.
    EditorScene* mScene = nullptr;
    std::filesystem::path mUserDir;
};
