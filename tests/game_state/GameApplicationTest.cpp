// The game's application object over each back-end: one GameApplication
// class, joined at creation with the back-end that the platform choice names.

#include "game/GameApplication.h"
#include "framework/SampleSound2D.h"
#include "framework/Sound2D.h"
#include "game/GameManager.h"
#include "game/GamePlatform.h"
#include "game/ItemManager.h"
#include "tests/platform/PlatformFixture.h"

namespace
{

// Runs the start-up of the real application object. It touches process-wide statics (start-up
// scene, factory, sound hooks, managers), so the fixture saves or clears them around each test.
class GameApplicationTest : public platformtest::PlatformFixture
{
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        GamePlatform::Install(nullptr);
        GameManager::Clear();
        ItemManager::Clear();
        mSavedStartup = GameApplication::StartupScene;
        GameApplication::StartupScene.clear();
    }

    void TearDown() override
    {
        // These statics outlive the test, and whatever start-up put into them would otherwise
        // reach the next one.
        GameApplication::StartupScene = mSavedStartup;
        VornApplication::SetFactory(nullptr);
        SampleSound2D::OnKey2Audio = nullptr;
        SampleSound2D::OnKey2AudioNoParam = nullptr;
        GameManager::Clear();
        ItemManager::Clear();
        PlatformFixture::TearDown();
        Sound2D::ResetForTests();
    }

    std::string mSavedStartup;
};

TEST_F(GameApplicationTest, StartsUpOverTheChosenBackEnd)
{
    struct Case
    {
        PlatformBackend backend;
        Channel channel;
        bool standalone;
    };
    // The standalone flag drives the checks that differ between the back-ends, so a new back-end
    // needs more than a row here.
    const Case cases[] = {
        {PlatformBackend::Standalone, Channel::ios_appstore, true},
        {PlatformBackend::AndroidSim, Channel::android_googleplay, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.standalone ? "standalone" : "android-sim");
        // The back-end has to be chosen before Instance() is called, because that call creates the
        // object and joins it with the chosen class.
        VornApplicationImp::SetBackend(c.backend);
        ClearLog();
        mLayer->ClearCalls();
        GameApplication* app = GameApplication::Instance();
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(GameApplication::Instance(), app) << "made once";
        EXPECT_EQ(VornApplication::Current(), app);
        EXPECT_EQ(app->GetGameObject()->Name(), VornApplication::kObjectName)
            << "the facade's own creation ran";
        EXPECT_NE(app->GetComponent<Sound2D>(), nullptr);
        // Both casts are checked in both cases, so an object joined with the wrong back-end, or
        // with both, fails.
        EXPECT_EQ(dynamic_cast<VornApplicationStandaloneImp*>(app) != nullptr, c.standalone);
        EXPECT_EQ(dynamic_cast<VornApplicationAndroidImp*>(app) != nullptr, !c.standalone);
        EXPECT_EQ(app->channel(), c.channel);
        // The start-up's login event reaches the chosen back-end's analytics.
        if (c.standalone)
        {
            EXPECT_TRUE(Logged("通用统计:UEvent_Login"));
            EXPECT_TRUE(mLayer->Calls().empty());
        }
        else
        {
            EXPECT_EQ(mLayer->CallsTo("AnalyticsCustom").size(), 1u);
        }
        // The skip notice is the game's own message, whatever the back-end.
        GameManager::getInstance().FullscreenVideoAdDidClickSkip = false;
        // The flag was set to false just above, so a true afterwards comes from this callback.
        app->callback_fullscreenVideoAdDidClickSkip("");
        EXPECT_TRUE(GameManager::getInstance().FullscreenVideoAdDidClickSkip);

        // Destroyed at once, not at the end of a frame, so that the next case's Instance() has to
        // build a new object. The managers and the sound state are dropped with it for the same
        // reason.
        engine::DestroyImmediate(app->GetGameObject());
        GameManager::Clear();
        ItemManager::Clear();
        Sound2D::ResetForTests();
    }
}

} // namespace
