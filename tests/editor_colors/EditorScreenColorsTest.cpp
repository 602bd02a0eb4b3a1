// The colour tools on the real editor screen: its creation builds the swatch
// row and parks a working picker layer, and a picture typed in becomes the map.

#include <unistd.h>

#include <filesystem>

#include <SDL.h>
#include <SDL_image.h>

#include "editor/EditorScenes.h"
#include "engine/core/Routine.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaMap.h"
#include "tests/editor_colors/ColorFixture.h"

using namespace engine;

namespace
{
// Loads the registered editor scene instead of running the base SetUp, so these tests go through
// editor and not through the scene member the other colour tests use.
class EditorScreenColorsTest : public ColorFixture
{
protected:
    void SetUp() override
    {
        OpenDisplay(false);
        if (HasFatalFailure())
            return;
        // The scene is loaded by name, so it has to be registered before LoadScene is called.
        RegisterEditorScenes();
        ASSERT_TRUE(SceneManager::LoadScene(EditorScene::kSceneName));
        // The search covers root objects only. It leaves editor null when none carries an
        // EditorScene, which the assertion below turns into a fatal failure.
        for (GameObject* r : SceneManager::GetActiveScene().GetRootGameObjects())
            if (auto* s = r->GetComponent<EditorScene>())
                editor = s;
        ASSERT_NE(editor, nullptr);
        Frames(1);
    }
    EditorScene* editor = nullptr;
};
} // namespace

TEST_F(EditorScreenColorsTest, CreationBuildsTheSwatchRowAndParksAWorkingPicker)
{
    Transform* row = editor->Node("ColorsLayer")->GetTransform();
    // Fatal on a mismatch, because the next lines index children 20 and 7.
    ASSERT_EQ(row->ChildCount(), 21);
    EXPECT_EQ(row->GetChild(20)->GetGameObject()->GetRectTransform()->AnchoredPosition(), Vec2(1200, 0));
    ASSERT_NE(editor->Find<ColorManager>("ColorLayer"), nullptr);
    EXPECT_EQ(editor->Node("ColorLayer")->GetRectTransform()->AnchoredPosition(), Vec2(9999, 9999));

    Tap(row->GetChild(7)->GetGameObject());
    EXPECT_EQ(editor->SelectedColor, EditorColorPanel::EditorColors()[7]);
    EXPECT_EQ(editor->Find<InputField>("CPGInput")->GetText(), "167");

    Tap(editor->Node("ColorPick"));
    EXPECT_EQ(editor->Node("ColorLayer")->GetRectTransform()->AnchoredPosition(), Vec2(0, 0));
    // Dropping beyond the top-left corner picks white, so the OK below has a colour other than the
    // picker's untouched black to hand over.
    Drag(CentreOf(editor->Node("circle")), ScreenOf(editor->Node("ColorPanel"), {-500, 500}));
    Tap(editor->Node("ColorSureBtn"));
    EXPECT_EQ(editor->SelectedColor, Color::White());
    EXPECT_EQ(editor->Find<engine::Text>("BlockInfoLabel")->GetText(), "R:255\nG:255\nB:255");
}

TEST_F(EditorScreenColorsTest, ImportedPictureReplacesTheScreensMap)
{
    // The process id in the name keeps test processes that run at the same time from writing the
    // same file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("editor_colors_screen_" + std::to_string(::getpid()) + ".png");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    // Treats the pixels as one run, which works because a row is 8 * 4 = 32 bytes with no padding.
    // Here i % 8 is the column, so i = 8 is the clear pixel that starts the second row.
    for (int i = 0; i < 8 * 8; ++i)
    {
        px[i * 4 + 0] = 200;
        px[i * 4 + 1] = 40;
        px[i * 4 + 2] = 90;
        px[i * 4 + 3] = (i % 8 == 0) ? 0 : 255; // the left column is clear
    }
    ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0);
    SDL_FreeSurface(s);

    // Through the Picture button: the read is handed out on the press, the
    // map is remade at the routine's next resume, and the editor's other
    // routines go on.
    int ticks = 0;
    // The routine counts into a local by reference, so it must be stopped before this test body
    // returns.
    const RoutineId other = Routines::Instance().Start(editor, editor->GetWatch(), [&ticks]() -> Routine {
        for (;;)
        {
            ++ticks;
            co_await NextFrame();
        }
    });
    BrekkaMap* before = editor->Map();
    editor->Find<InputField>("PicturePathInput")->SetText(path.string());
    Tap(editor->Node("LoadImgBtn"));
    EXPECT_EQ(editor->Map(), before);
    Frames(2);
    std::filesystem::remove(path);
    EXPECT_TRUE(Routines::Instance().IsRunning(other));
    // A count of three or more shows that the loop kept being resumed during the import and was
    // not just left registered.
    EXPECT_GE(ticks, 3);
    Routines::Instance().Stop(other);
    BrekkaMap* map = editor->Map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->width(), 8);
    EXPECT_EQ(editor->Find<InputField>("GridCountInput")->GetText(), "8");
    // Column 0 was painted with alpha 0 and gets no block, while column 1 is opaque and does.
    EXPECT_EQ(map->GetBlock(0, 3), nullptr);
    ASSERT_NE(map->GetBlock(1, 3), nullptr);
    EXPECT_EQ(map->GetBlock(7, 7)->blockColor(), Color::FromRgba8(200, 40, 90));

    std::filesystem::remove(ShotDir() / "editor-imported-picture.png");
    Display::Instance().RequestScreenshot("editor-imported-picture");
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / "editor-imported-picture.png"));
}
