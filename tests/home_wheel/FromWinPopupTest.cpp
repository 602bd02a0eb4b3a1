// The win popup's daily-wheel button opens the wheel through the opener the
// home layer gives the level screen, and a spin from there reports the "end" entry.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "framework/CustomButton.h"
#include "game/FinishNormal.h"
#include "home/DailySpin.h"
#include "home/HomeScenes.h"
#include "home/SpinPop.h"
#include "tests/home_wheel/WheelFixture.h"

namespace
{
class FromWinPopupTest : public HomePopupTest
{
protected:
    void TearDown() override
    {
        DailySpin::RandomAngle = nullptr;
        HomePopupTest::TearDown();
    }
};
} // namespace

TEST_F(FromWinPopupTest, DailyButtonOpensTheWheelWhoseSpinReportsTheEndEntry)
{
    FinishNormal* win = FinishNormal::Create(
        canvas->GetTransform(), [] {}, [] {}, &OpenDailyWheelFromWin);
    ASSERT_NE(win, nullptr);
    win->doPanelClickedAction(true);
    Run(2.0f); // the buttons bounce in

    win->OnDailyBtnClicked();
    DailySpin* wheel = DailySpin::Live();
    ASSERT_NE(wheel, nullptr);
    Run(0.4f);
    DailySpin::RandomAngle = [] { return 100.0f; };
    wheel->Nodes().Get<CustomButton>("SpinBtn")->onClick.Invoke();
    const auto surf = Events("UEvent_wheelSurf");
    ASSERT_EQ(surf.size(), 1u);
    EXPECT_EQ(surf[0].params["address"], "end");
    Run(9.2f);
    EXPECT_NE(SpinPop::Live(), nullptr); // the prize popup follows the turn
}
