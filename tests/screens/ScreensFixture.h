#pragma once

// Every screen of the game built headless at one window shape and in one
// language, over the game-state fixture's fake clock, empty preferences and
// scripted platform. A test builds a screen, lets its animations settle,
// leaves a screenshot in <build>/screenshots/screens/<shape>-<lang>/ and
// checks that every button and every label it shows lies inside the screen.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "editor/EditorPlayScene.h"
#include "editor/EditorScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TweenManager.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Display.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "engine/ui/UIRenderer.h"
#include "framework/ConfigManager.h"
#include "framework/CustomButton.h"
#include "framework/FrameworkKinds.h"
#include "framework/LoadingScene.h"
#include "framework/LocalizeTexts.h"
#include "framework/SampleSound2D.h"
#include "framework/UGUIAtlas.h"
#include "game/BoardKinds.h"
#include "game/BrekkaMap.h"
#include "game/GameScene.h"
#include "game/GameScenes.h"
#include "game/LevelEnd.h"
#include "home/HomeScene.h"
#include "home/HomeScenes.h"
#include "tests/game_state/GameStateFixture.h"
#include "tests/support/LevelScreenSetup.h"

namespace screens
{

struct Shape
{
    engine::AspectPreset preset;
    const char* name;
};

inline const Shape kShapes[] = {
    {engine::AspectPreset::Portrait9x16, "9x16"},
    {engine::AspectPreset::Portrait9x19_5, "9x19_5"},
    {engine::AspectPreset::Portrait3x4, "3x4"},
    {engine::AspectPreset::Portrait3x5, "3x5"},
};
inline const char* const kLanguages[] = {"en", "zh"};

using Param = std::tuple<Shape, const char*>;

inline std::string ParamName(const ::testing::TestParamInfo<Param>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
}

// A node that shows on screen lies outside it: its name path and its
// rectangle in screen pixels.
struct Escape
{
    std::string path;
    float x0, y0, x1, y1;
};

class ScreensTest : public GameStateTest, public ::testing::WithParamInterface<Param>
{
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override
    {
        using namespace engine;
        ConfigManager::sInitialized = false;
        LocalizeTexts::ApplyLanguageSetting(std::get<1>(GetParam()));
        GameStateTest::SetUp();
        ConfigManager::Reset();
        Engine::Instance().ResetForTests();
        SceneManager::ResetForTests();
        TweenManager::Instance().Clear();
        EventSystem::Instance().Reset();
        LoadingScene::ResetForTests();
        UGUIAtlas::ResetForTests();
        SampleSound2D::ResetForTests();
        RegisterLevelScreen();
        // The win popup's daily button opens the wheel, as in the game.
        LevelSceneSetup levelScene;
        levelScene.openDailyWheel = &OpenDailyWheelFromWin;
        RegisterLevelScene(std::move(levelScene));
        RegisterBoardKinds();
        RegisterBoardScenes();
        RegisterHomeScenes();
        RegisterEditorScenes();
        EditorPlayScene::LastEditLevel = nullptr;
        mGravity = Physics2D::Gravity();

        DisplayOptions options;
        options.headless = true;
        options.aspect = std::get<0>(GetParam()).preset;
        options.screenshotDir = ShotDir().string();
        ASSERT_TRUE(Display::Instance().Open(options));
        auto& rs = RenderSystem::Instance();
        rs.SetTextureCache(&Display::Instance().Textures());
        rs.SetAtlasCache(&Display::Instance().Atlases());
        Display::Instance().SetWorldRenderer([](RenderDevice& d) { RenderSystem::Instance().Render(d); });
        const LogicalSize size = LogicalSizeFor(options.aspect);
        mScreen = {float(size.width), float(size.height)};
    }

    void TearDown() override
    {
        using namespace engine;
        EditorPlayScene::LastEditLevel = nullptr;
        Physics2D::SetGravity(mGravity);
        World::Instance().Reset();
        LoadingScene::ResetForTests();
        UGUIAtlas::ResetForTests();
        Display::Instance().SetWorldRenderer({});
        Display::Instance().Close();
        Time::SetTimeScale(1.0f);
        Engine::Instance().ResetForTests();
        SceneManager::ResetForTests();
        TweenManager::Instance().Clear();
        GameStateTest::TearDown();
        ConfigManager::sInitialized = false;
        LocalizeTexts::ApplyLanguageSetting("");
    }

    std::filesystem::path ShotDir() const
    {
        return std::filesystem::path(BREKKA_BINARY_ROOT) / "screenshots" / "screens" /
               (std::string(std::get<0>(GetParam()).name) + "-" + std::get<1>(GetParam()));
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine::Engine::Instance().Tick(kFrame);
    }
    static void Seconds(float s) { Frames(int(s / kFrame + 0.5f)); }

    // Saves the frame as name.png and, unless something is still flying in,
    // checks that every button and label on screen lies inside it.
    enum class Check
    {
        Inside,
        None,
    };
    void Shot(const std::string& name, Check check = Check::Inside)
    {
        SCOPED_TRACE(name);
        engine::Display::Instance().RequestScreenshot(name);
        Frames(1);
        EXPECT_TRUE(std::filesystem::exists(ShotDir() / (name + ".png"))) << name;
        if (check == Check::None)
            return;
        const std::vector<Escape> out = Escapes();
        std::ostringstream list;
        for (const Escape& e : out)
            list << "\n  " << e.path << " [" << e.x0 << ", " << e.y0 << "] - [" << e.x1 << ", " << e.y1
                 << "]";
        EXPECT_TRUE(out.empty()) << name << ": outside the " << mScreen.x << " x " << mScreen.y
                                 << " screen:" << list.str();
    }

    // Every button and non-empty label that shows (active, not faded out,
    // not clipped away by a mask) and reaches beyond the screen.
    std::vector<Escape> Escapes() const
    {
        std::vector<Escape> out;
        for (engine::Canvas* canvas : engine::Canvas::RootsInDrawOrder())
            if (canvas->GetGameObject()->ActiveInHierarchy())
                Walk(canvas->GetGameObject(), canvas, 1.0f, "", out);
        return out;
    }

    // The screen-pixel rectangle (x0, y0, x1, y1; y down) of local-rect
    // points of a node.
    static Escape ScreenBox(engine::RectTransform* rt, engine::Canvas* canvas, engine::Rect local)
    {
        const engine::Vec3 worldA = rt->TransformPoint(engine::Vec3{local.x, local.y, 0});
        const engine::Vec3 worldB = rt->TransformPoint(engine::Vec3{local.XMax(), local.YMax(), 0});
        const engine::Vec3 a = canvas->WorldToScreen(worldA), b = canvas->WorldToScreen(worldB);
        return {"", std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    engine::Vec2 mScreen;
    engine::Vec2 mGravity;

private:
    void Walk(engine::GameObject* go, engine::Canvas* canvas, float alpha, const std::string& path,
              std::vector<Escape>& out) const
    {
        // The editor parks its colour picker far off screen until it opens.
        if (!go->ActiveSelf() || go->Name() == "ColorLayer")
            return;
        if (auto* group = go->GetComponent<engine::CanvasGroup>(); group && group->Enabled())
            alpha *= group->alpha;
        if (alpha <= 0.01f)
            return;
        const std::string here = path.empty() ? go->Name() : path + "/" + go->Name();
        engine::RectTransform* rt = go->GetRectTransform();
        if (rt)
        {
            const engine::Vec3 s = rt->LossyScale();
            // Scaled to nothing: not on screen (yet).
            if (std::abs(s.x) < 1e-4f || std::abs(s.y) < 1e-4f)
                return;
        }
        std::vector<Escape> mine;
        if (rt && (go->GetComponent<CustomButton>() || go->GetComponent<engine::Selectable>()))
            mine.push_back(ScreenBox(rt, canvas, rt->GetRect()));
        if (auto* text = go->GetComponent<engine::Text>();
            rt && text && text->Enabled() && !text->GetText().empty() && text->color.a * alpha > 0.01f)
            if (engine::TextRenderer* renderer = engine::UIRenderer::GetTextRenderer())
            {
                // Where the glyphs go, in the text's y-down layout space.
                const engine::Rect r = rt->GetRect();
                const engine::Rect layoutRect{r.x, -(r.y + r.height), r.width, r.height};
                const engine::TextLayout layout =
                    renderer->Layout(text->GetText(), text->Style(), layoutRect);
                const engine::Rect b = layout.bounds;
                mine.push_back(ScreenBox(rt, canvas, {b.x, -(b.y + b.height), b.width, b.height}));
            }
        for (Escape e : mine)
            if (e.x0 < -1 || e.y0 < -1 || e.x1 > mScreen.x + 1 || e.y1 > mScreen.y + 1)
            {
                e.path = here;
                out.push_back(e);
            }
        // A mask shows its content only inside itself: what the content
        // shows is checked by the mask's own rectangle.
        if (go->GetComponent<engine::RectMask2D>())
            return;
        engine::Transform* t = go->GetTransform();
        for (int i = 0; i < t->ChildCount(); ++i)
            Walk(t->GetChild(i)->GetGameObject(), canvas, alpha, here, out);
    }
};

} // namespace screens
