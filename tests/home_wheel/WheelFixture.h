/*
 * Gives each popup test a fresh engine, game state and canvas, and lets it drive time and look at
 * the results. A test changes the ad document through SetSlot, advances frames with Run, then
 * reads sprites, sent events and log lines through the small helpers. The log sink and the sprite
 * resolver both point back into the fixture object, so TearDown detaches them before that object
 * dies.
 */
#pragma once

// The home popups over a fake clock, an in-memory preference store, a
// scripted platform, a seeded random source and a canvas, with sprites
// resolved to named stand-ins so tests can tell which picture a node shows.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/FrameworkKinds.h"
#include "framework/UGUIAtlas.h"
#include "game/AdsControl.h"
#include "game/GameRandom.h"
#include "tests/game_state/GameStateFixture.h"

class HomePopupTest : public GameStateTest
{
protected:
    static void SetUpTestSuite()
    {
        engine::UIKinds::RegisterAll();
        RegisterFrameworkKinds();
    }

    void SetUp() override
    {
        // The engine and event system are emptied before the base fixture and the canvas are
        // built, so nothing left by an earlier test stays in the scene.
        engine::Engine::Instance().ResetForTests();
        engine::EventSystem::Instance().Reset();
        GameStateTest::SetUp();
        // A fixed seed makes the random draws repeat from run to run. Changing it can change the
        // outcome of tests that rely on a particular draw.
        GameRandom::Seed(20260314);
        UGUIAtlas::ResetForTests();
        engine::UIKinds::SetSpriteResolver([this](std::string_view atlas, std::string_view name) {
            const std::string key = std::string(atlas) + ":" + std::string(name);
            // One sprite is kept for each atlas and name pair, so asking twice for the same
            // picture gives the same pointer. The key, such as "atlas:name", is also what
            // SpriteName returns.
            auto& sprite = mSprites[key];
            if (!sprite)
            {
                sprite = std::make_unique<engine::Sprite>();
                sprite->name = key;
                sprite->pixelRect = {0, 0, 64, 64};
            }
            return sprite.get();
        });
        engine::Canvas::SetScreenSize({768, 1366});
        canvas = engine::GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::Log::SetSink(&HomePopupTest::Sink, this);
        engine::Log::SetStderrEnabled(false);
        gm().RefreshAdsJson();
    }

    void TearDown() override
    {
        engine::Log::SetSink(nullptr, nullptr);
        engine::Log::SetStderrEnabled(true);
        engine::Engine::Instance().ResetForTests();
        engine::UIKinds::SetSpriteResolver(nullptr);
        UGUIAtlas::ResetForTests();
        GameStateTest::TearDown();
    }

    // Whole frames of 1/50 s of game time (the fake clock does not move).
    void Run(float seconds)
    {
        // Adding a half rounds to the nearest frame: 0.25 s is 12.5 frames and runs 13, which is
        // 0.26 s of game time.
        const int frames = static_cast<int>(seconds * 50.0f + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine::Engine::Instance().Tick(0.02f);
    }

    // The packaged ad-control document with members of one slot replaced.
    void SetSlot(const std::string& slot, const nlohmann::ordered_json& members)
    {
        // Works on a copy and overwrites only the given members, so the slot's other members keep
        // their values. The game state sees the change only when it adopts the whole document.
        nlohmann::ordered_json doc = gm().GetAdsJson();
        for (auto it = members.begin(); it != members.end(); ++it)
            doc[slot][it.key()] = it.value();
        ASSERT_TRUE(gm().AdoptAdsJson(doc));
    }

    static std::string SpriteName(const engine::Image* image)
    {
        // A null image and an image without a sprite both give an empty string, so a test can
        // compare names without checking pointers first.
        return image && image->GetSprite() ? image->GetSprite()->name : std::string();
    }

    std::vector<FakePlatform::Sent> Events(const std::string& name) const
    {
        std::vector<FakePlatform::Sent> out;
        for (const auto& e : platform.engineEvents)
            if (e.name == name)
                out.push_back(e);
        return out;
    }
    std::vector<std::string> EventNames() const
    {
        std::vector<std::string> out;
        for (const auto& e : platform.engineEvents)
            out.push_back(e.name);
        return out;
    }

    bool LogContains(const std::string& part) const
    {
        for (const std::string& line : mLog)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    engine::GameObject* canvas = nullptr;
    std::vector<std::string> mLog;

private:
    static void Sink(engine::LogLevel, std::string_view message, void* user)
    {
        // The sink is a plain static function, so the fixture comes in through the user pointer
        // set in SetUp. The message is a view and is copied into the log.
        static_cast<HomePopupTest*>(user)->mLog.emplace_back(message);
    }
    // The map owns the sprites and the resolver hands out bare pointers. They stay valid as the
    // map grows, because each sprite is allocated on its own.
    std::map<std::string, std::unique_ptr<engine::Sprite>> mSprites;
};
