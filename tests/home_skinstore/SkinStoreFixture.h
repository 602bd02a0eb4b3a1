/*
 * Puts the process-wide singletons into a known state before each test and takes them down again
 * afterwards. SetUp installs hooks and pointers that lead back into the fixture object (sprite
 * resolver, sound hook, platform), so TearDown has to withdraw them before that object dies. A
 * test normally calls OpenStore, finds a cell by its skin index, drives it with Tap or a button's
 * onClick, and moves time on with Frames or Seconds. It then reads the nodes, the recorded sounds,
 * gobacks or the events the platform collected.
 */
#pragma once

// Shared set-up of the skin-store tests: a fake clock, an empty preference
// store, a scripted platform, the packaged tables and ad-control document,
// a headless display (so sprites resolve) and a canvas standing in for the
// home screen's popup root.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/store/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Display.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/CustomButton.h"
#include "framework/FrameworkKinds.h"
#include "framework/PopPanelShowCount.h"
#include "framework/PopupPanel.h"
#include "framework/SampleSound2D.h"
#include "framework/ScrollRectDrag.h"
#include "framework/ScrollRectSwapperGrid.h"
#include "framework/UGUIAtlas.h"
#include "game/GameManager.h"
#include "game/ItemManager.h"
#include "game/TarvikHelper.h"
#include "home/BallItem.h"
#include "home/DeskItem.h"
#include "home/SkinPop.h"
#include "home/SkinStore.h"
#include "tests/game_state/GameStateFixture.h"

// GoogleTest builds a new fixture object per test, so plain members such as gobacks start over by
// themselves. The singletons do not, which is why SetUp resets them explicitly.
class SkinStoreTest : public ::testing::Test
{
public:
    static std::string ShotDir() { return std::string(BREKKA_BINARY_ROOT) + "/screenshots/skinstore"; }

protected:
    // Counted in 100-nanosecond ticks: divided by 10^7 and by 86400 it gives 739688.5 days, and
    // the half day is the 12:00.
    static constexpr int64_t kStart = 639090864000000000; // 2026-03-14 12:00
    static constexpr float kFrame = 1.0f / 60.0f;

    // Rendering is only needed for screenshots; the other tests resolve
    // sprites by name from the packaged atlas lists, without pixels.
    virtual bool NeedsDisplay() const { return false; }

    void InstallAtlasNames()
    {
        // The lambda captures this and stays installed process-wide, so it may not outlive the
        // fixture; TearDown replaces it with nullptr.
        engine::UIKinds::SetSpriteResolver(
            [this](std::string_view atlas, std::string_view name) -> const engine::Sprite*
            {
                // One sprite is made per "atlas:name" key and handed out again on later calls, so
                // tests can compare sprites by pointer.
                const std::string key = std::string(atlas) + ":" + std::string(name);
                if (auto it = mSprites.find(key); it != mSprites.end())
                    return it->second.get();
                const std::optional<nlohmann::json> doc =
                    engine::Resources::LoadJson(std::string(atlas) + ".atlas");
                // An unknown atlas or name gives nullptr and is not cached, so a name absent from
                // the packaged list shows up as a missing sprite instead of an empty one.
                if (!doc || !doc->contains("sprites") || !(*doc)["sprites"].contains(std::string(name)))
                    return nullptr;
                auto sprite = std::make_unique<engine::Sprite>();
                sprite->name = std::string(name);
                // The assignment yields the map's own unique_ptr, so the raw pointer returned
                // stays valid for as long as mSprites keeps the entry.
                return (mSprites[key] = std::move(sprite)).get();
            });
    }

    void SetUp() override
    {
        platform = FakePlatform{};
        engine::Engine::Instance().ResetForTests();
        engine::EventSystem::Instance().Reset();
        engine::UIKinds::RegisterAll();
        RegisterFrameworkKinds();
        UGUIAtlas::ResetForTests();
        SampleSound2D::ResetForTests();
        PopPanelShowCount::ResetCount();
        sounds.clear();
        // Only notes the key and returns false, leaving the audio parameters as they came in.
        SampleSound2D::OnKey2Audio = [this](const std::string& key, std::string&, bool&, float&, float&)
        {
            sounds.push_back(key);
            return false;
        };
        // The clock, the emptied preferences and the platform are in place before the managers are
        // cleared and ItemManager is initialised, so nothing left by an earlier test is there to
        // be picked up.
        clock = std::make_shared<engine::FakeClock>(kStart);
        engine::Clock::Install(clock);
        engine::Preferences::Instance().Close();
        engine::Preferences::Instance().DeleteAll();
        GamePlatform::Install(&platform);
        GameManager::Clear();
        ItemManager::Clear();
        ItemManager::Instance().Initialize();

        if (NeedsDisplay())
        {
            engine::DisplayOptions options;
            options.headless = true;
            options.screenshotDir = ShotDir();
            // A fatal failure here leaves SetUp at once with canvas and uiroot still null.
            // GoogleTest then skips the test body but still runs TearDown.
            ASSERT_TRUE(engine::Display::Instance().Open(options));
        }
        else
            InstallAtlasNames();
        canvas = engine::GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
        uiroot = engine::GameObject::CreateUI("uiroot", canvas->GetTransform());
        engine::RectTransform* rt = uiroot->GetRectTransform();
        // Anchors from 0 to 1 with a zero size delta make uiroot cover its whole parent, whatever
        // size the canvas has.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
    }

    void TearDown() override
    {
        engine::Display::Instance().Close();
        engine::UIKinds::SetSpriteResolver(nullptr);
        // Objects go while the platform, the clock and the sprites in mSprites still exist; the
        // managers, platform and clock are withdrawn after that.
        engine::Engine::Instance().ResetForTests();
        UGUIAtlas::ResetForTests();
        SampleSound2D::OnKey2Audio = nullptr;
        GameManager::Clear();
        ItemManager::Clear();
        GamePlatform::Install(nullptr);
        engine::Clock::Install(nullptr);
        engine::Preferences::Instance().Close();
        engine::Preferences::Instance().DeleteAll();
    }

    GameManager& gm() { return GameManager::getInstance(); }
    engine::Transform* Root() { return uiroot->GetTransform(); }

    // Returns null if Create does, so callers assert on the result. While a store is live, Create
    // hands back that same one and drops the new callback, so a test that wants a fresh store must
    // let the old one close first.
    SkinStore* OpenStore()
    {
        SkinStore* store = SkinStore::Create(Root(), [this] { ++gobacks; });
        // Called by hand because no frame is ticked here and tests click straight after opening.
        if (store)
            store->doPanelClickedAction(true);
        platform.queries.clear(); // adopting the ad document asks about every slot
        return store;
    }

    // Runs exactly n ticks; zero or a negative n runs none.
    void Frames(int n, float dt = kFrame)
    {
        for (int i = 0; i < n; ++i)
            engine::Engine::Instance().Tick(dt);
    }
    // Rounds up to whole ticks: 0.5 s at 0.05 gives 10 ticks, 0.12 s gives 3. dt must be positive,
    // since the loop ends only by t growing.
    void Seconds(float s, float dt = 0.05f)
    {
        // The 1e-4 slack absorbs float error in the summed t; a sum landing just under s would
        // otherwise cost one extra tick.
        for (float t = 0; t < s - 1e-4f; t += dt)
            engine::Engine::Instance().Tick(dt);
    }

    // Passing true includes inactive objects, so the cells of the tab not on show are found too.
    template <typename Cell> static std::vector<Cell*> Cells(SkinStore* store)
    {
        return store->GetGameObject()->template GetComponentsInChildren<Cell>(true);
    }
    // Matches on the skin's own index, not on the cell's place in the list, and skips cells that
    // hold no skin yet. Gives nullptr when no cell shows that index.
    static BallItem* BallCell(SkinStore* store, int index)
    {
        for (BallItem* c : Cells<BallItem>(store))
            if (c->mBall && c->mBall->GetIndex() == index)
                return c;
        return nullptr;
    }
    static DeskItem* DeskCell(SkinStore* store, int index)
    {
        for (DeskItem* c : Cells<DeskItem>(store))
            if (c->mDesk && c->mDesk->GetIndex() == index)
                return c;
        return nullptr;
    }

    // A press and release on the cell's press relay, as a tap delivers them.
    static void Tap(SkinCell* cell)
    {
        auto* relay = cell->Nodes().Get<ScrollRectDrag>("Background");
        ASSERT_NE(relay, nullptr);
        // The same untouched event serves both calls, so the pointer does not move between press
        // and release.
        engine::PointerEventData e;
        relay->OnPointerDown(e);
        relay->OnPointerUp(e);
    }

    // Looks at the whole parent chain, so a node switched on under a hidden tab still counts as
    // inactive. A missing node also reads as inactive.
    static bool Active(SkinCell* cell, const char* node)
    {
        engine::GameObject* go = cell->Nodes().Node(node);
        return go && go->ActiveInHierarchy();
    }
    static std::string Label(NodeCache& nodes, const char* node)
    {
        auto* t = nodes.Get<engine::Text>(node);
        return t ? t->GetText() : "<none>";
    }
    static float BackgroundAlpha(SkinCell* cell)
    {
        auto* g = cell->Nodes().Get<engine::CanvasGroup>("Background");
        // -1 lies outside the alpha range, so a missing group cannot pass for a transparent one.
        return g ? g->Alpha() : -1.0f;
    }
    static bool Clickable(SkinCell* cell)
    {
        auto* r = cell->Nodes().Get<ScrollRectDrag>("Background");
        return r && r->IsClickAble();
    }
    static const engine::Sprite* BackgroundSprite(SkinCell* cell)
    {
        auto* i = cell->Nodes().Get<engine::Image>("Background");
        return i ? i->GetSprite() : nullptr;
    }
    static const engine::Sprite* HomeSprite(const char* name)
    {
        return UGUIAtlas::GetSprite(UGUIAtlas::AtlasType::home, name);
    }

    // The names of the events sent, in order, and their parameters.
    std::vector<std::string> EventNames() const
    {
        std::vector<std::string> names;
        for (const auto& e : platform.engineEvents)
            names.push_back(e.name);
        return names;
    }
    // Name and parameters must both match in full: an extra key is a mismatch, and ordered_json
    // compares the order of keys as well.
    int CountEvents(const std::string& name, const nlohmann::ordered_json& params) const
    {
        return static_cast<int>(std::count_if(platform.engineEvents.begin(), platform.engineEvents.end(),
                                              [&](const FakePlatform::Sent& s)
                                              { return s.name == name && s.params == params; }));
    }

    // Owns the sprites that the resolver gives out as raw pointers.
    std::map<std::string, std::unique_ptr<engine::Sprite>> mSprites;
    // Shared with the installed clock, so a test can change the time through this handle.
    std::shared_ptr<engine::FakeClock> clock;
    // Installed by address, so it has to stay in place until TearDown installs nullptr.
    FakePlatform platform;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* uiroot = nullptr;
    std::vector<std::string> sounds;
    int gobacks = 0;
};
