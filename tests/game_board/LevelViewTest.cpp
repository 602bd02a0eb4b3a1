// The level viewer scene, drawn headless: several packaged levels are built
// and grown in, and a frame of each is saved for people to look at
// (<build>/tests/game_board/level-view/level_N.png).

#include <filesystem>

#include "BoardFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Display.h"
#include "game/BoardKinds.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaMap.h"

using namespace engine;

TEST_F(BoardTest, LevelViewShowsPackagedLevels)
{
    const std::filesystem::path dir = std::filesystem::current_path() / "level-view";
    std::filesystem::create_directories(dir);
    DisplayOptions options;
    options.headless = true;
    options.screenshotDir = dir.string();
    ASSERT_TRUE(Display::Instance().Open(options));
    RegisterBoardScenes();
    RegisterRenderKinds();
    for (int level : {1, 4, 5, 12, 22, 24, 39})
    {
        SCOPED_TRACE(level);
        Settings::Current().level = level;
        ASSERT_TRUE(SceneManager::LoadScene(kLevelViewScene));
        Advance(1.0f, 1.0f / 60.0f);
        auto* mapObj = GameObject::Find("BrekkaMap");
        ASSERT_NE(mapObj, nullptr);
        // Blocks made while the scene is being built are set up at once.
        for (BrekkaBlock* b : mapObj->GetComponentsInChildren<BrekkaBlock>())
        {
            ASSERT_NE(b->meshFilter(), nullptr);
            EXPECT_NE(b->meshFilter()->sharedMesh, nullptr);
            EXPECT_FLOAT_EQ(b->GetTransform()->LocalScale().x, 1.0f);
        }
        ASSERT_NE(Camera::Main(), nullptr);
        const std::string name = "level_" + std::to_string(level);
        Display::Instance().RequestScreenshot(name);
        Engine::Instance().Tick(1.0f / 60.0f);
        EXPECT_TRUE(std::filesystem::exists(dir / (name + ".png")));
    }
    Display::Instance().Close();
    Settings::Current().level.reset();
}
