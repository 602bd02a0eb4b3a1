/*
 * Builds a fresh editor scene for each test and gives the tests short calls to drive it by node
 * name, much as a user works the panel's buttons, inputs and dropdowns. SetUp clears the shared
 * engine state, registers the component kinds, opens the display and attaches the scene script
 * last. A test then opens a map, selects a group and reads the outcome from the widgets, from the
 * group layer's transform or from its EditorParams. Previews move on only when a test calls
 * Advance, which steps the tweens alone, or Frames, which runs whole engine ticks.
 */
#pragma once

// The editor's group panel on a small screen of its own: a canvas with the
// panel template and a grid node, the editor scene script on top, over a
// headless display (so sprites resolve and frames can be captured). Maps
// are opened from level records built in code; frames run at a fixed step.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "editor/EditorGroupPanel.h"
#include "editor/EditorScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/TweenManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Display.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/CustomButton.h"
#include "framework/FrameworkKinds.h"
#include "framework/UGUIAtlas.h"
#include "game/BoardKinds.h"
#include "game/BrekkaMap.h"
#include "game/EditorParams.h"
#include "game/LevelRecord.h"

class GroupPanelTest : public ::testing::Test
{
protected:
    // In seconds, so one second of preview time is 50 steps.
    static constexpr float kFrame = 0.02f;
    static constexpr const char* kRight = "UI/Prefabs/EditorScene/Right";

    void SetUp() override
    {
        // The engine, tween, event and atlas state outlasts a single test, so it is cleared before
        // building as well as in TearDown. The kinds are registered after this and before the
        // template below is instantiated; keep that order.
        Reset();
        engine::UIKinds::RegisterAll();
        engine::RegisterRenderKinds();
        RegisterFrameworkKinds();
        RegisterBoardKinds();
        engine::DisplayOptions options;
        options.headless = true;
        options.aspect = engine::AspectPreset::Portrait9x16;
        options.screenshotDir = ShotDir().string();
        // A failed assertion in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(engine::Display::Instance().Open(options));

        mRoot = engine::GameObject::Create("EditorScene");
        engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas", mRoot->GetTransform());
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* back = engine::GameObject::CreateUI("Backdrop", canvas->GetTransform());
        auto* brt = back->GetRectTransform();
        // Anchors at opposite corners with a zero size delta stretch the backdrop over the whole
        // canvas.
        brt->SetAnchorMin({0, 0});
        brt->SetAnchorMax({1, 1});
        brt->SetSizeDelta({0, 0});
        back->AddComponent<engine::Image>()->color = engine::Color(0.72f, 0.93f, 1.0f, 1);
        engine::GameObject* grid = engine::GameObject::CreateUI("mapGrid", canvas->GetTransform());
        grid->GetRectTransform()->SetAnchoredPosition({-140, 200});
        grid->AddComponent<engine::Image>()->color = engine::Color(1, 1, 1, 0.6f);
        mRight = engine::Templates::Instantiate(kRight, canvas->GetTransform());
        ASSERT_NE(mRight, nullptr);
        // Added last, when the canvas, the grid and the panel already stand under the root.
        mScene = mRoot->AddComponent<EditorScene>();
    }

    void TearDown() override
    {
        engine::Display::Instance().Close();
        Reset();
    }

    static void Reset()
    {
        engine::Engine::Instance().ResetForTests();
        engine::SceneManager::ResetForTests();
        engine::TweenManager::Instance().Clear();
        engine::EventSystem::Instance().Reset();
        UGUIAtlas::ResetForTests();
        // A test that sets the scale to 0 and ends early would otherwise hand a stopped clock to
        // the next one.
        engine::Time::SetTimeScale(1.0f);
    }

    static std::filesystem::path ShotDir()
    {
        return std::filesystem::path(BREKKA_BINARY_ROOT) / "screenshots" / "editor_groups";
    }

    EditorGroupPanel& Panel() { return mScene->Groups(); }

    // Runs the tweens forward at the fixed frame step (the clock of the
    // previews; drawing every frame would add nothing here).
    static void Advance(float seconds)
    {
        // The margin absorbs float rounding in t: for 0.5 s the sum of 25 steps may land just
        // under 0.5, and a 26th step would run. A length between two steps rounds up, so 0.25 s
        // takes 13 steps.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame)
            engine::TweenManager::Instance().Update(kFrame, kFrame);
    }
    // Whole engine frames: input, updates, tweens, destroys, drawing.
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine::Engine::Instance().Tick(kFrame);
    }

    // A 6 x 6 map whose group n (one per record) holds the block at (n, n).
    void OpenMap(std::vector<LevelGroup> groups)
    {
        LevelRecord r;
        r.w = 6;
        r.h = 6;
        r.ballCount = 3;
        for (size_t i = 0; i < groups.size(); ++i)
        {
            LevelBlock b;
            // The position follows the record's place in the vector, not the group's number: with
            // Group(3) alone, the block sits at (1, 1) and has groupIdx 3.
            b.px = b.py = int(i) + 1;
            b.locPx = b.locPy = float(i + 1);
            const std::string prefix = "groupLayer";
            b.groupIdx = std::stoi(groups[i].name.substr(prefix.size()));
            r.blocks.push_back(b);
        }
        // Moved only now, because the loop above still reads the names.
        r.groups = std::move(groups);
        std::string error;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(mScene->CreateMapByJson(r.ToJson(), &error)) << error;
    }
    static LevelGroup Group(int n)
    {
        LevelGroup g;
        g.name = LevelGroup::NameFor(n);
        return g;
    }

    engine::GameObject* Node(const std::string& name) { return mScene->Node(name); }
    // Helpers that return a value use EXPECT and a fallback result, since ASSERT works only in
    // functions returning void.
    bool Shown(const std::string& name)
    {
        engine::GameObject* g = Node(name);
        EXPECT_NE(g, nullptr) << name;
        return g && g->ActiveSelf();
    }
    // Invokes the handler directly, without pointer input, so a test can press a button whose
    // layer was never opened.
    void Click(const std::string& button)
    {
        auto* b = mScene->Find<CustomButton>(button);
        ASSERT_NE(b, nullptr) << button;
        b->onClick.Invoke();
    }
    void Type(const std::string& input, const std::string& text)
    {
        auto* f = mScene->Find<engine::InputField>(input);
        ASSERT_NE(f, nullptr) << input;
        f->SetText(text);
    }
    std::string InputText(const std::string& input)
    {
        auto* f = mScene->Find<engine::InputField>(input);
        EXPECT_NE(f, nullptr) << input;
        return f ? f->GetText() : std::string();
    }
    void Choose(const std::string& dropdown, int index)
    {
        auto* d = mScene->Find<engine::Dropdown>(dropdown);
        ASSERT_NE(d, nullptr) << dropdown;
        d->SetValue(index);
    }
    int Chosen(const std::string& dropdown)
    {
        auto* d = mScene->Find<engine::Dropdown>(dropdown);
        EXPECT_NE(d, nullptr) << dropdown;
        // No option has the index -1, so a missing dropdown cannot pass for a valid choice.
        return d ? d->Value() : -1;
    }
    std::string Label(const std::string& label)
    {
        auto* t = mScene->Find<engine::Text>(label);
        EXPECT_NE(t, nullptr) << label;
        return t ? t->GetText() : std::string();
    }
    engine::Slider* SliderOf(const std::string& name) { return mScene->Find<engine::Slider>(name); }

    // Selects group n through the panel's number input and select button.
    void Select(int n)
    {
        // GroupBtn is a toggle: pressing it with the mode already on would switch it off and drop
        // the selection. A group that is already selected stays selected, so cancel first to
        // change groups.
        if (!mScene->IsSettingGroup)
            Click("GroupBtn");
        Type("GroupInput", std::to_string(n));
        Click("GroupSelectedBtn");
    }

    // Null when no map is open or no live layer has the name. The lookup runs afresh on each call,
    // so after a map is replaced it finds the new layer.
    engine::GameObject* Layer(int n)
    {
        BrekkaMap* map = mScene->Map();
        if (!map)
            return nullptr;
        for (engine::GameObject* g : map->LiveGroupLayers())
            if (g->Name() == LevelGroup::NameFor(n))
                return g;
        return nullptr;
    }
    // Returns the layer's own component by reference, so a test can change a stored value and have
    // the next preview use it.
    EditorParams& Params(int n)
    {
        engine::GameObject* g = Layer(n);
        EXPECT_NE(g, nullptr);
        return *g->GetComponent<EditorParams>();
    }
    // Here and in the calls below, n must be a group of the open map.
    engine::Vec2 Pos(int n) { return Layer(n)->GetRectTransform()->AnchoredPosition(); }
    void PutAt(int n, engine::Vec2 p) { Layer(n)->GetRectTransform()->SetAnchoredPosition(p); }
    // The layer's angle in [0, 360).
    float Angle(int n) { return NormalizedAngle(Layer(n)->GetTransform()->LocalEulerAngles().z); }
    void TurnTo(int n, float degrees) { Layer(n)->GetTransform()->SetLocalEulerAngles({0, 0, degrees}); }

    static float AngleDiff(float a, float b)
    {
        // Takes the shorter way round the circle: 359 and 1 give 358, then min(358, 2) = 2.
        float d = std::fmod(std::fabs(a - b), 360.0f);
        return std::min(d, 360.0f - d);
    }

    // Set in SetUp; the fixture itself never deletes them.
    engine::GameObject* mRoot = nullptr;
    engine::GameObject* mRight = nullptr;
    EditorScene* mScene = nullptr;
};
