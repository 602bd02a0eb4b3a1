/*
 * Gives the home-screen tests a loaded scene that can be run frame by frame and tapped. SetUp
 * opens a headless display after resetting the process-wide engine state; a test then sets the
 * game state it wants, calls LoadHome, and drives the screen with Tap and Frames. Game state has
 * to be set before LoadHome, because the screen reads it while it is being created. A test that
 * needs another aspect must call CloseDisplay and then OpenDisplay.
 */
#pragma once

// The home screen loaded as its scene over a headless display (so sprites
// resolve), with the game-state fixture's fake clock, empty preference store
// and scripted platform, and taps delivered through the event system.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TweenManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Display.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIKinds.h"
#include "framework/FrameworkKinds.h"
#include "framework/LoadingScene.h"
#include "framework/PopPanelShowCount.h"
#include "framework/PopupPanel.h"
#include "framework/SampleSound2D.h"
#include "framework/UGUIAtlas.h"
#include "home/HomeScene.h"
#include "home/HomeScenes.h"
#include "tests/game_state/GameStateFixture.h"
#include "tests/support/ScreenPoint.h"

class HomeScreenTest : public GameStateTest
{
protected:
    // Sixty steps to the second, so Frames(30) is half a second of game time.
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override
    {
        GameStateTest::SetUp();
        OpenDisplay(engine::AspectPreset::Portrait9x16);
    }

    void TearDown() override
    {
        CloseDisplay();
        GameStateTest::TearDown();
    }

    void OpenDisplay(engine::AspectPreset aspect)
    {
        // Scenes, tweens, popup counts and the atlas are static and survive from test to test, so
        // they are emptied before anything new is registered.
        engine::Engine::Instance().ResetForTests();
        engine::SceneManager::ResetForTests();
        engine::TweenManager::Instance().Clear();
        engine::EventSystem::Instance().Reset();
        LoadingScene::ResetForTests();
        PopPanelShowCount::ResetCount();
        UGUIAtlas::ResetForTests();
        // Kinds and scenes must be known before LoadScene builds the home screen from them.
        engine::UIKinds::RegisterAll();
        engine::RegisterRenderKinds();
        RegisterFrameworkKinds();
        RegisterLoadingScenes();
        RegisterHomeScenes();
        engine::DisplayOptions options;
        options.headless = true;
        options.aspect = aspect;
        options.screenshotDir = ShotDir().string();
        // A failed assertion leaves only this helper, but it still marks the test as failed.
        ASSERT_TRUE(engine::Display::Instance().Open(options));
    }

    void CloseDisplay()
    {
        engine::Display::Instance().Close();
        UGUIAtlas::ResetForTests();
        // The time scale is global; a value left by a paused screen would slow or stop the next
        // test.
        engine::Time::SetTimeScale(1.0f);
        engine::Engine::Instance().ResetForTests();
        engine::SceneManager::ResetForTests();
        engine::TweenManager::Instance().Clear();
        LoadingScene::ResetForTests();
    }

    static std::filesystem::path ShotDir()
    {
        return std::filesystem::path(BREKKA_BINARY_ROOT) / "screenshots" / "home_screen";
    }

    // The returned screen belongs to the active scene, so the pointer is good only until the next
    // load. One frame has already run when it is returned.
    HomeScene* LoadHome()
    {
        EXPECT_TRUE(engine::SceneManager::LoadScene(HomeScene::kSceneName));
        HomeScene* home = nullptr;
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            if (auto* h = root->GetComponent<HomeScene>())
                home = h;
        EXPECT_NE(home, nullptr);
        Frames(1);
        return home;
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine::Engine::Instance().Tick(kFrame);
    }

    // The screen point at the centre of a UI node.
    static engine::Vec2 ScreenPoint(engine::GameObject* node) { return ScreenPointOf(node); }

    // A press and release on the node's centre; fails when something else
    // is on top there.
    static void Tap(engine::GameObject* node)
    {
        // Guards the lookup that follows, so a misspelt node name fails the test instead of
        // crashing it.
        ASSERT_NE(node, nullptr);
        engine::Vec2 p = ScreenPoint(node);
        engine::EventSystem& es = engine::EventSystem::Instance();
        // Press and release come without a frame between them, so one call is one complete tap.
        es.PointerDown(p);
        es.PointerUp(p);
    }
};
