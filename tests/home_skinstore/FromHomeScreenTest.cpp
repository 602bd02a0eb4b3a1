// The store opened from the home screen and driven by real pointer input:
// the tabs and cells take taps through the screen's canvas, and the purchase
// confirmation goes under the home screen's popup root.

#include "tests/home_skinstore/SkinStoreFixture.h"

#include <filesystem>

#include "engine/core/SceneManager.h"
#include "engine/core/TweenManager.h"
#include "engine/render/RenderSystem.h"
#include "framework/LoadingScene.h"
#include "home/HomeScene.h"
#include "home/HomeScenes.h"

namespace
{
// Runs the store inside a loaded home scene. LoadHome brings the scene up, the home screen's own
// skin button opens the store, and PointerTap sends screen positions to the event system, so
// whatever lies on top at that point decides who gets the tap.
class SkinStoreFromHomeTest : public SkinStoreTest
{
protected:
    // The test captures a screenshot and expects its PNG on disk.
    bool NeedsDisplay() const override { return true; }

    // Scene and loading state is static, so it is reset before the render kinds and scenes are
    // registered. Without the registrations LoadHome could not load the home scene by its name.
    void SetUp() override
    {
        SkinStoreTest::SetUp();
        engine::SceneManager::ResetForTests();
        LoadingScene::ResetForTests();
        engine::RegisterRenderKinds();
        RegisterLoadingScenes();
        RegisterHomeScenes();
    }
    // Tweens and scenes belong to singletons and statics that outlive the fixture, so they are
    // emptied here for the next test.
    void TearDown() override
    {
        SkinStoreTest::TearDown();
        engine::SceneManager::ResetForTests();
        engine::TweenManager::Instance().Clear();
        LoadingScene::ResetForTests();
    }

    // Looks for the HomeScene component on the root objects of the active scene. The result is
    // null when no root carries one, so callers assert on it.
    HomeScene* LoadHome()
    {
        EXPECT_TRUE(engine::SceneManager::LoadScene(HomeScene::kSceneName));
        HomeScene* home = nullptr;
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            if (auto* h = root->GetComponent<HomeScene>())
                home = h;
        Frames(1);
        return home;
    }

    // A press and release at the centre of a node, through the event system.
    void PointerTap(engine::GameObject* node)
    {
        ASSERT_NE(node, nullptr);
        engine::Vec3 corners[4];
        node->GetRectTransform()->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so half their sum is the centre: (0, 0) and
        // (100, 40) give (50, 20).
        engine::Vec3 centre = (corners[0] + corners[2]) * 0.5f;
        engine::Vec3 p = node->GetComponentInParent<engine::Canvas>()->WorldToScreen(centre);
        engine::EventSystem::Instance().PointerDown({p.x, p.y});
        engine::EventSystem::Instance().PointerUp({p.x, p.y});
        Frames(1);
    }
};
} // namespace

TEST_F(SkinStoreFromHomeTest, TapsReachTheTabsAndCellsAndTheConfirmationSitsUnderUiroot)
{
    gm().SetDiamondCount(180);
    HomeScene* home = LoadHome();
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(gm().GetHomeScene(), home);
    home->OnSkinBtnClicked();
    SkinStore* store = SkinStore::Live();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetTransform()->Parent(), home->ccuirootTransform());
    Seconds(0.5f);

    PointerTap(store->Nodes().Node("DeskBtn")); // transparent, yet it takes the tap
    EXPECT_EQ(store->SelectedIndex, 1);
    PointerTap(store->Nodes().Node("BallBtn"));
    EXPECT_EQ(store->SelectedIndex, 0);

    PointerTap(BallCell(store, 1)->Nodes().Node("Background"));
    SkinPop* pop = SkinPop::Live();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->GetTransform()->Parent(), home->ccuirootTransform());
    pop->doPanelClickedAction(false);
    Seconds(0.5f);
    engine::Display::Instance().RequestScreenshot("05-confirm-over-home");
    Frames(1);

    // Ball 2 is ad-locked, so a tap that got through would ask for an ad; the empty list below
    // shows that the confirmation covers it.
    PointerTap(BallCell(store, 2)->Nodes().Node("Background")); // under the confirmation: nothing
    EXPECT_TRUE(platform.shown.empty());
    PointerTap(pop->Nodes().Node("BuyBtn"));
    // Ball 1 costs 100, so 180 leaves 80.
    EXPECT_EQ(gm().GetDiamondCount(), 80);
    EXPECT_EQ(store->UsedBallItem(), BallCell(store, 1));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(ShotDir()) / "05-confirm-over-home.png"));
}
