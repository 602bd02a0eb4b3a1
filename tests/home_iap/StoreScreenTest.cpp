// A headless picture of the in-app store, left in <build>/screenshots/iap.

#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Display.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIKinds.h"
#include "framework/FrameworkKinds.h"
#include "framework/UGUIAtlas.h"
#include "game/GameManager.h"
#include "game/GamePlatform.h"
#include "game/ItemManager.h"
#include "home/IapStore.h"
#include "tests/platform/PlatformFixture.h"

namespace
{
// The root is a macro supplied by the build, so pictures land in the build tree whatever the
// working directory is.
std::filesystem::path ShotDir()
{
    return std::filesystem::path(BREKKA_BINARY_ROOT) / "screenshots" / "iap";
}

class StoreScreenTest : public platformtest::PlatformFixture
{
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        engine::UIKinds::RegisterAll();
        RegisterFrameworkKinds();
        engine::EventSystem::Instance().Reset();
        engine::Clock::Install(std::make_shared<engine::FakeClock>(639090864000000000));
        GamePlatform::Install(nullptr);
        GameManager::Clear();
        ItemManager::Clear();
        // Old pictures are removed first, so a file found at the end of the test was written by
        // this run.
        std::filesystem::remove_all(ShotDir());
        engine::DisplayOptions options;
        options.headless = true;
        options.screenshotDir = ShotDir().string();
        // Opened before a screen is built, because sprites need a display to resolve.
        ASSERT_TRUE(engine::Display::Instance().Open(options));
        UGUIAtlas::ResetForTests();
    }
    void TearDown() override
    {
        // The display goes first, then the atlas drops what it had loaded for it, so the next test
        // starts without sprites of a closed display.
        engine::Display::Instance().Close();
        UGUIAtlas::ResetForTests();
        GameManager::Clear();
        ItemManager::Clear();
        engine::Clock::Install(nullptr);
        PlatformFixture::TearDown();
    }
};

TEST_F(StoreScreenTest, StoreWithCataloguePrices)
{
    CreateApp(PlatformBackend::Standalone);
    engine::Preferences::Instance().SetInt(GameManager::kDiamondCountKey, 1280);
    engine::GameObject* canvas = engine::GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();
    IapStore* store = IapStore::Create(canvas->GetTransform(), [] {});
    ASSERT_NE(store, nullptr);
    store->doPanelClickedAction(true);
    // Four steps of a tenth of a second let the opened store settle before the picture.
    Advance(0.4, 0.1f);
    // This only files the request. The picture is written during a following frame, so the Advance
    // after it is needed before the file can be looked for.
    engine::Display::Instance().RequestScreenshot("01-store");
    Advance(0.1, 0.1f);
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / "01-store.png"));
}
} // namespace
