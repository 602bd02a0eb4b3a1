/*
 * Gives the popup tests a canvas to open under, a way to move time and short readers for what a
 * popup shows. A test usually sets preferences, level and ad slots first, then opens a popup,
 * presses its handlers and steps frames with Run. Engine, event system and sound hook are shared
 * by the whole process, so they are reset around each test.
 */
#pragma once

// Shared set-up of the end-of-level popup tests: the game-state fixture
// (fake clock, empty preferences, scripted platform, fresh game state) plus
// the UI kinds, a 768 x 1366 canvas, recorded sounds and frame stepping.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/store/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/CustomButton.h"
#include "framework/FrameworkKinds.h"
#include "framework/SampleSound2D.h"
#include "framework/StringTemplate.h"
#include "game/GameManager.h"
#include "game/PopupKinds.h"
#include "game/TarvikHelper.h"
#include "tests/game_state/GameStateFixture.h"

class PopupTest : public GameStateTest
{
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    using Json = nlohmann::ordered_json;

protected:
    // Runs once for each test suite derived from this class, so one program may register the kinds
    // several times.
    static void SetUpTestSuite()
    {
        engine::UIKinds::RegisterAll();
        RegisterFrameworkKinds();
    }
    void SetUp() override
    {
        engine::Engine::Instance().ResetForTests();
        engine::EventSystem::Instance().Reset();
        SampleSound2D::ResetForTests();
        GameStateTest::SetUp();
        engine::Canvas::SetScreenSize({768, 1366});
        canvas = engine::GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
        // The hook captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        SampleSound2D::OnKey2Audio = [this](const std::string& key, std::string&, bool&, float&, float&)
        {
            sounds.push_back(key);
            return true;
        };
    }
    void TearDown() override
    {
        SampleSound2D::OnKey2Audio = nullptr;
        // A test that fails while the time is stopped would otherwise leave scale 0 to the next
        // one.
        engine::Time::SetTimeScale(1);
        engine::Engine::Instance().ResetForTests();
        engine::EventSystem::Instance().Reset();
        GameStateTest::TearDown();
    }

    void Run(float seconds)
    {
        // Rounds to the nearest whole frame: 1.05 s gives 63, even if the division comes out just
        // below it.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine::Engine::Instance().Tick(kFrame);
    }
    // Starts the game state at a level (its kind follows the number).
    void AtLevel(int level)
    {
        // Stored before InitData so that the state starts from this level; the two flags are set
        // after it and so stand.
        engine::Preferences::Instance().SetInt(GameManager::kLevelIndexKey, level);
        gm().InitData();
        gm().IsBossLevel = GameManager::IsBossLevelNumber(level);
        gm().IsGiftLevel = GameManager::IsGiftLevelNumber(level);
    }
    // Sets members of a slot of the held ad-control document.
    void Configure(const std::string& slot, const Json& members)
    {
        // Works on a copy and hands it back, so members not named keep their values. A failing
        // ASSERT ends this function, not the test that called it.
        Json doc = gm().GetAdsJson();
        for (auto it = members.begin(); it != members.end(); ++it)
            doc[slot][it.key()] = it.value();
        ASSERT_TRUE(gm().AdoptAdsJson(doc));
    }
    std::string SlotTag(const std::string& slot)
    {
        const auto& id = gm().GetAdsJson()[slot]["ID"];
        // A string ID is returned bare, as dump would put quotes around it; a numeric 12 becomes
        // "12".
        return id.is_string() ? id.get<std::string>() : id.dump();
    }

    // How many times this analytics line was sent.
    int Sent(const std::string& line) const
    {
        int n = 0;
        for (const std::string& s : platform.bridge)
            n += s == line;
        return n;
    }

    static std::string TextOf(EndPopup* p, const std::string& node)
    {
        auto* t = p->Nodes().Get<engine::Text>(node);
        // The placeholder names the missing node in the failure message.
        return t ? t->GetText() : "<no text " + node + ">";
    }
    static bool Active(EndPopup* p, const std::string& node)
    {
        engine::GameObject* go = p->Nodes().Node(node);
        // A missing node also gives false, and so does one whose parent is inactive.
        return go && go->ActiveInHierarchy();
    }
    static bool Enabled(EndPopup* p, const std::string& node)
    {
        auto* b = p->Nodes().Get<CustomButton>(node);
        return b && b->IsEnabled();
    }
    static float ScaleOf(EndPopup* p, const std::string& node)
    {
        engine::GameObject* go = p->Nodes().Node(node);
        // -1 for a missing node cannot be mistaken for the scale of 0 at which parts start.
        return go ? go->GetTransform()->LocalScale().x : -1.0f;
    }
    // Destroys the popup's object as a scene change would.
    void DestroyPopup(EndPopup* p)
    {
        engine::Destroy(p->GetGameObject());
        // One frame lets the engine carry out the destruction; p must not be used afterwards.
        Run(kFrame);
    }

    engine::Transform* Parent() { return canvas->GetTransform(); }

    engine::GameObject* canvas = nullptr;
    std::vector<std::string> sounds;
};

// Counts the runs of a callback.
struct Counter
{
    int runs = 0;
    std::function<void()> Fn()
    {
        // The function holds a pointer to this counter, which must therefore stay in place for as
        // long as a popup may call it.
        return [this] { ++runs; };
    }
};
