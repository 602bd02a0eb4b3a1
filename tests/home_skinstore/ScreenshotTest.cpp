// Headless screenshots of the store on both tabs and of the purchase
// confirmation, left in <build>/screenshots/skinstore for people to look at.

#include "tests/home_skinstore/SkinStoreFixture.h"

#include <filesystem>

#include "engine/store/Preferences.h"

namespace
{
bool Shot(const std::string& name)
{
    engine::Display::Instance().RequestScreenshot(name);
    engine::Engine::Instance().Tick(1.0f / 60.0f);
    return std::filesystem::exists(std::filesystem::path(SkinStoreTest::ShotDir()) / (name + ".png"));
}
class SkinStoreScreenshotTest : public SkinStoreTest
{
protected:
    bool NeedsDisplay() const override { return true; }
};
} // namespace

TEST_F(SkinStoreScreenshotTest, ScreenshotsOfBothTabsAndTheConfirmation)
{
    std::filesystem::create_directories(ShotDir());
    // A mix of looks: one skin bought, one selected, one half-way by ads.
    gm().SetDiamondCount(260);
    engine::Preferences::Instance().SetInt("BallUnlockState_1", 1);
    engine::Preferences::Instance().SetInt("BallUseIdx", 1);
    engine::Preferences::Instance().SetInt("BallAdsTimes2", 1);
    engine::Preferences::Instance().SetInt("DeskUnlockState_3", 1);
    platform.available["reward_desk"] = false;

    SkinStore* store = OpenStore();
    ASSERT_NE(store, nullptr);
    Seconds(2.2f); // faded in, and the ad-locked cells polled once
    EXPECT_TRUE(Shot("01-store-balls"));

    store->OnDeskBtnClicked();
    Seconds(2.2f);
    EXPECT_TRUE(Shot("02-store-desks"));

    Tap(DeskCell(store, 1));
    ASSERT_NE(SkinPop::Live(), nullptr);
    Seconds(0.5f);
    EXPECT_TRUE(Shot("03-confirm-desk"));

    SkinPop::Live()->OnCancelBtnClicked();
    Seconds(0.5f);
    store->OnBallBtnClicked();
    Tap(BallCell(store, 3));
    ASSERT_NE(SkinPop::Live(), nullptr);
    Seconds(0.5f);
    EXPECT_TRUE(Shot("04-confirm-ball"));
}
