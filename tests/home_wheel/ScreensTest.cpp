// Headless pictures of the wheel ready, mid-spin, with the prize popup over
// it and in its count-down, left in <build>/screenshots/wheel for people to
// look at; and the wheel drawn at angles all round, which the software
// renderer must survive.

#include <filesystem>

#include "engine/core/Transform.h"
#include "engine/ui/Display.h"
#include "framework/CustomButton.h"
#include "home/DailySpin.h"
#include "home/SpinPop.h"
#include "tests/home_wheel/WheelFixture.h"

namespace
{
std::filesystem::path ShotDir()
{
    return std::filesystem::path(BREKKA_BINARY_ROOT) / "screenshots" / "wheel";
}

class WheelScreensTest : public HomePopupTest
{
protected:
    void SetUp() override
    {
        HomePopupTest::SetUp();
        engine::DisplayOptions options;
        options.headless = true;
        options.screenshotDir = ShotDir().string();
        ASSERT_TRUE(engine::Display::Instance().Open(options));
        UGUIAtlas::ResetForTests();
    }
    void TearDown() override
    {
        engine::Display::Instance().Close();
        DailySpin::RandomAngle = nullptr;
        HomePopupTest::TearDown();
    }
    // Game time in frames of 0.1 s (each one drawn).
    void Step(float seconds)
    {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f)
            engine::Engine::Instance().Tick(0.1f);
    }
    void Shot(const std::string& name)
    {
        engine::Display::Instance().RequestScreenshot(name);
        Step(0.1f);
        EXPECT_TRUE(std::filesystem::exists(ShotDir() / (name + ".png"))) << name;
    }
};

TEST_F(WheelScreensTest, ReadyMidSpinPrizeAndCountDown)
{
    for (const char* old : {"01-ready", "02-mid-spin", "03-prize", "04-count-down"})
        std::filesystem::remove(ShotDir() / (std::string(old) + ".png"));
    DailySpin* panel = DailySpin::Create(canvas->GetTransform(), "home", [] {});
    ASSERT_NE(panel, nullptr);
    panel->doPanelClickedAction(true);
    Step(0.5f);
    Shot("01-ready");

    DailySpin::RandomAngle = [] { return 40.0f; };
    panel->Nodes().Get<CustomButton>("SpinBtn")->onClick.Invoke();
    Step(2.5f);
    Shot("02-mid-spin");
    Step(7.0f);
    SpinPop* pop = SpinPop::Live();
    ASSERT_NE(pop, nullptr);
    Shot("03-prize");

    pop->Nodes().Get<CustomButton>("OkBtn")->onClick.Invoke();
    clock->Advance(3 * 3600 + 17);
    Step(1.5f);
    Shot("04-count-down");
}

TEST_F(WheelScreensTest, WheelDrawsAtEveryAngle)
{
    DailySpin* panel = DailySpin::Create(canvas->GetTransform(), "home", [] {});
    ASSERT_NE(panel, nullptr);
    for (int angle = 0; angle < 360; angle += 13)
    {
        panel->Wheel()->SetLocalEulerAngles({0, 0, static_cast<float>(angle)});
        engine::Engine::Instance().Tick(0.0f);
    }
    SUCCEED();
}
} // namespace
