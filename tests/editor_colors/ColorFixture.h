/*
 * Builds a fresh engine, headless display and editor screen for each colour test, and gives the
 * test hands to work them with. SetUp opens the display and registers the component kinds, then
 * makes the screen from JSON, hangs the picker template under it and adds the scene script last.
 * The lookups go through that script, so they work only once SetUp has succeeded. Taps and drags
 * enter through the shared EventSystem, while time passes only when Frames ticks the engine.
 * Engine, scenes, tweens, sounds and display are process-wide, so they are reset before and after
 * each test.
 */
#pragma once

// A small editor screen for the colour tools: a canvas with the left-panel
// nodes the colour handlers use ("ColorPick", the three channel inputs,
// "ColorLoadBtn", "BlockInfoLabel", "ColorsLayer", "GridCountInput",
// "mapGrid") and the real picker layer template, under an editor scene
// script whose creation is left out, so each test wires what it needs.
// Runs over a headless display, so sprites resolve and textures upload.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "editor/ColorPicker.h"
#include "editor/EditorColorPanel.h"
#include "editor/EditorScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/TweenManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Display.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/CustomButton.h"
#include "framework/CustomToggle.h"
#include "framework/FrameworkKinds.h"
#include "framework/SampleSound2D.h"
#include "framework/UGUIAtlas.h"
#include "framework/UGUIEvent.h"
#include "framework/UserParams.h"
#include "game/BoardKinds.h"

// The scene script without its creation: the tests wire the colour panel
// themselves, so nothing of the rest of the editor is needed.
class BareEditorScene : public EditorScene
{
public:
    // The base version is not called, so adding the script to the root wires no handlers; a test
    // calls the panel's wiring itself.
    void Awake() override {}
};

class ColorFixture : public ::testing::Test
{
protected:
    // The fixed step makes timing repeatable: Frames(60) is one second of engine time, however
    // long it really takes.
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override
    {
        OpenDisplay();
        // A failed ASSERT inside OpenDisplay leaves only that function. Without this check SetUp
        // would go on to build a screen with no display.
        if (HasFatalFailure())
            return;
        root = engine::Templates::InstantiateJson(ScreenJson(), nullptr, "editor colour fixture");
        ASSERT_NE(root, nullptr);
        // The picker's own nodes, such as "ColorLayer", "ColorPanel" and "circle", come from this
        // template and not from ScreenJson. It goes under the same root, where the scene's lookups
        // find them.
        engine::Templates::Instantiate(EditorColorPanel::kColorLayerTemplate, root->GetTransform());
        scene = root->AddComponent<BareEditorScene>();
        ASSERT_NE(scene, nullptr);
    }

    // The screen's own registration must bring the picker kinds; a fixture
    // screen registers them itself.
    void OpenDisplay(bool registerPickerKinds = true)
    {
        // The resets come before the registrations and the display, so nothing set up below is
        // wiped again and nothing from an earlier test is left.
        engine::Engine::Instance().ResetForTests();
        engine::SceneManager::ResetForTests();
        engine::TweenManager::Instance().Clear();
        engine::EventSystem::Instance().Reset();
        SampleSound2D::ResetForTests();
        // Answers yes to every sound key and leaves the output arguments as they came, so the
        // tests need no sound table. TearDown takes the hook out again.
        SampleSound2D::OnKey2Audio = [](const std::string&, std::string&, bool&, float&, float&)
        { return true; };
        UGUIAtlas::ResetForTests();
        engine::UIKinds::RegisterAll();
        engine::RegisterRenderKinds();
        RegisterFrameworkKinds();
        RegisterBoardKinds();
        if (registerPickerKinds)
            RegisterColorPickerKinds();
        engine::DisplayOptions options;
        options.headless = true;
        options.screenshotDir = ShotDir().string();
        ASSERT_TRUE(engine::Display::Instance().Open(options));
    }

    // Googletest calls this even when SetUp failed half-way, so it works on the shared instances
    // alone and does not touch root or scene, which may still be null.
    void TearDown() override
    {
        engine::Display::Instance().Close();
        UGUIAtlas::ResetForTests();
        SampleSound2D::OnKey2Audio = nullptr;
        engine::Engine::Instance().ResetForTests();
        engine::SceneManager::ResetForTests();
        engine::TweenManager::Instance().Clear();
        engine::EventSystem::Instance().Reset();
    }

    static std::filesystem::path ShotDir()
    {
        return std::filesystem::path(BREKKA_BINARY_ROOT) / "screenshots" / "editor_colors";
    }

    // In these nested braces, a list whose entries are all pairs that start with a string becomes
    // a JSON object, and other lists become arrays. So {x, y} stays an array of two numbers, while
    // the outer braces give an object with two keys.
    static nlohmann::json Rect(float x, float y, float w, float h)
    {
        return {{"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
    }
    // The field refers to its text by path, so the child must be called "Text": for "CPRInput" the
    // path is "CPRInput/Text". Renaming the child means changing that path too.
    static nlohmann::json Input(const std::string& name, float x, float y)
    {
        return {{"name", name},
                {"rectTransform", Rect(x, y, 120, 52)},
                {"components",
                 {{{"kind", "Image"}, {"sprite", "UI/editor:InputField"}, {"type", "sliced"}},
                  {{"kind", "InputField"}, {"textComponent", name + "/Text"}}}},
                {"children",
                 {{{"name", "Text"},
                   {"rectTransform", Rect(0, 0, 110, 44)},
                   {"components", {{{"kind", "Text"}, {"fontSize", 24}, {"color", "#3B2A5C"}}}}}}}};
    }
    static nlohmann::json Button(const std::string& name, float x, float y)
    {
        // The Image has to stay the first component, because ScreenJson replaces entry 0 to give
        // "ColorPick" another sprite.
        return {{"name", name},
                {"rectTransform", Rect(x, y, 120, 60)},
                {"components",
                 {{{"kind", "Image"}, {"sprite", "UI/editor:EditorBtn"}, {"type", "sliced"}},
                  {{"kind", "CustomButton"}},
                  {{"kind", "CanvasGroup"}}}}};
    }
    static nlohmann::json ScreenJson()
    {
        nlohmann::json label = {
            {"name", "BlockInfoLabel"},
            {"rectTransform", Rect(-250, 300, 200, 120)},
            {"components", {{{"kind", "Text"}, {"fontSize", 24}, {"text", "R:255\nG:255\nB:255"}}}}};
        // The row is laid out 1260 wide but scaled by 0.58 about its left edge, so it covers about
        // 731 units. Starting at 20 it ends near 751, inside the 768-wide screen.
        nlohmann::json swatches = {{"name", "ColorsLayer"},
                                   {"rectTransform",
                                    {{"anchorMin", {0, 0}},
                                     {"anchorMax", {0, 0}},
                                     {"pivot", {0, 0.5}},
                                     {"anchoredPosition", {20, 80}},
                                     {"sizeDelta", {1260, 60}},
                                     {"scale", {0.58, 0.58, 1}}}}};
        nlohmann::json grid = {{"name", "mapGrid"},
                               {"rectTransform", Rect(0, -100, 640, 640)},
                               {"components",
                                {{{"kind", "Image"}, {"sprite", "UI/editor:mapGrid"}, {"type", "tiled"}},
                                 {{"kind", "UGUIEvent"}}}}};
        nlohmann::json colorPick = Button("ColorPick", -300, 500);
        // Only the picture is swapped; the CustomButton and CanvasGroup that Button added after it
        // remain, so the node can still be tapped.
        colorPick["components"][0] = {{"kind", "Image"}, {"sprite", "UI/editor:Swatch"}, {"type", "sliced"}};
        return {{"name", "EditorScene"},
                {"rectTransform", Rect(0, 0, 768, 1366)},
                {"components", {{{"kind", "Canvas"}}}},
                {"children",
                 {{{"name", "Background"},
                   {"rectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}},
                   {"components", {{{"kind", "Image"}, {"color", "#3A86E8"}}}}},
                  colorPick,
                  Input("CPRInput", -150, 500),
                  Input("CPGInput", 0, 500),
                  Input("CPBInput", 150, 500),
                  Button("ColorLoadBtn", 300, 500),
                  label,
                  Input("GridCountInput", 150, 300),
                  grid,
                  swatches}}};
    }

    EditorColorPanel& Colors() { return scene->Colors(); }
    engine::GameObject* Node(const std::string& name) { return scene->Node(name); }
    template <typename T> T* Find(const std::string& name) { return scene->Find<T>(name); }
    ColorManager* Manager() { return Find<ColorManager>("ColorLayer"); }
    ColorPanel* Square() { return Find<ColorPanel>("ColorPanel"); }
    ColorRGB* Strip() { return Find<ColorRGB>("ColorRGB"); }
    // This and the three getters below use the found node or component directly, so the name must
    // exist on the screen.
    engine::RectTransform* Knob() { return Node("circle")->GetRectTransform(); }
    engine::Vec2 LayerPosition() { return Node("ColorLayer")->GetRectTransform()->AnchoredPosition(); }
    std::string Label() { return Find<engine::Text>("BlockInfoLabel")->GetText(); }
    std::string InputText(const std::string& name) { return Find<engine::InputField>(name)->GetText(); }
    // Replaces the whole text by a direct call on the field; no focus, key or pointer event is
    // involved.
    void Type(const std::string& name, const std::string& text)
    {
        Find<engine::InputField>(name)->SetText(text);
    }

    // Runs the editor's picture import to its end, as the Picture button
    // does: the read is handed out first, the map is remade a frame later.
    bool Import(const std::string& path, std::string* error = nullptr)
    {
        struct Outcome
        {
            bool finished = false;
            bool ok = false;
            std::string message;
        };
        // The callback holds its own share of the outcome, so the result stays valid for as long
        // as the routine keeps the callback, even past the end of this function.
        auto outcome = std::make_shared<Outcome>();
        engine::RoutineId id = scene->StartPictureImport(path, [outcome](bool ok, const std::string& message) {
            *outcome = {true, ok, message};
        });
        // Ends as soon as the callback has reported. Three frames are the limit, so an import that
        // hangs fails the test instead of blocking it.
        for (int i = 0; i < 3 && !outcome->finished; ++i)
            Frames(1);
        // An import that has not finished in time is stopped here, so that it cannot change the
        // map during the test's later frames.
        engine::Routines::Instance().Stop(id);
        // This is an EXPECT because ASSERT cannot be used in a function that returns a value. An
        // unfinished import therefore still returns, with false and an empty message.
        EXPECT_TRUE(outcome->finished) << path;
        if (error)
            *error = outcome->message;
        return outcome->ok;
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine::Engine::Instance().Tick(kFrame);
    }

    // The screen point of a point in a UI node's local space.
    static engine::Vec2 ScreenOf(engine::GameObject* node, engine::Vec2 local)
    {
        // Going through world space takes in the scale and offset of every parent. The node must
        // sit under a Canvas, which does the last step to screen coordinates.
        engine::Vec3 world = node->GetTransform()->TransformPoint({local.x, local.y, 0});
        engine::Vec3 p = node->GetComponentInParent<engine::Canvas>()->WorldToScreen(world);
        return {p.x, p.y};
    }
    static engine::Vec2 CentreOf(engine::GameObject* node)
    {
        // The rectangle's corner depends on the pivot, so half the size is added to it instead of
        // taking the local origin as the centre.
        engine::Rect r = node->GetRectTransform()->GetRect();
        return ScreenOf(node, {r.x + r.width / 2, r.y + r.height / 2});
    }
    // A press and release on the node's centre, through the event system.
    static void Tap(engine::GameObject* node)
    {
        // A failure leaves only Tap; the calling test goes on, with no pointer event sent.
        ASSERT_NE(node, nullptr);
        engine::Vec2 p = CentreOf(node);
        engine::EventSystem::Instance().PointerDown(p);
        engine::EventSystem::Instance().PointerUp(p);
    }
    static void Drag(engine::Vec2 from, engine::Vec2 to)
    {
        engine::EventSystem& es = engine::EventSystem::Instance();
        es.PointerDown(from);
        // The path is cut into four equal moves: from x = 0 to 100 they land on 25, 50, 75 and
        // 100. The last one is already on the end point, so a drag handler sees the final position
        // before the release.
        for (int i = 1; i <= 4; ++i)
            es.PointerMove(from + (to - from) * (static_cast<float>(i) / 4.0f));
        es.PointerUp(to);
    }

    // Both are null until SetUp fills them, and are made anew for each test, since googletest
    // builds a fixture object per test.
    engine::GameObject* root = nullptr;
    BareEditorScene* scene = nullptr;
};

inline void ExpectColor(const engine::Color& got, const engine::Color& want, float tolerance,
                        const std::string& what)
{
    // The channels are checked separately and without stopping, so one wrong colour shows all its
    // differing channels at once, each with the caller's text.
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
    EXPECT_NEAR(got.a, want.a, tolerance) << what;
}

inline engine::Color Rgb8(int r, int g, int b)
{
    return engine::Color::FromRgba8(r, g, b);
}
