// The level list: opened from the home screen under the free-all switch,
// one lazily made cell per catalogue level, a pick that sets, stores and
// starts the level, and Back.

#include <string>
#include <vector>

#include "engine/core/Text.h"
#include "engine/store/Preferences.h"
#include "engine/ui/Text.h"
#include "framework/ScrollRectSwapperGrid.h"
#include "home/LevelItem.h"
#include "home/SelectLevel.h"
#include "tests/home_screen/HomeScreenFixture.h"

using namespace engine;

namespace
{
std::vector<LevelItem*> Cells(SelectLevel* list)
{
    return list->GetGameObject()->GetComponentsInChildren<LevelItem>();
}

LevelItem* CellLabelled(SelectLevel* list, const std::string& label)
{
    for (LevelItem* cell : Cells(list))
        if (auto* t = cell->Nodes().Get<engine::Text>("LevelLabel"); t && t->GetText() == label)
            return cell;
    return nullptr;
}

class SelectLevelTest : public HomeScreenTest
{
protected:
    SelectLevel* OpenList()
    {
        gm().IsFreeAll = true;
        home = LoadHome();
        GameObject* levelBtn = home->Nodes().Node("LevelBtn");
        EXPECT_TRUE(levelBtn->ActiveSelf());
        Tap(levelBtn);
        SelectLevel* list = SelectLevel::Live();
        EXPECT_NE(list, nullptr);
        Frames(30); // faded in
        return list;
    }

    HomeScene* home = nullptr;
};
} // namespace

TEST_F(SelectLevelTest, ListHoldsEveryLevelAndMakesCellsAsTheyScrollIntoView)
{
    SelectLevel* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsPanelShow());
    EXPECT_EQ(list->GetGameObject()->GetTransform()->Parent(), home->ccuirootTransform());
    EXPECT_EQ(list->Nodes().Get<engine::Text>("TitleLabel")->GetText(), "Levels");
    ASSERT_EQ(ItemManager::Instance().LevelCount, 40);
    ScrollRectSwapperGrid* grid = list->Grid();
    EXPECT_EQ(grid->ShowItemsCount(), 40);
    const size_t firstCells = Cells(list).size();
    EXPECT_GT(firstCells, 0u);
    EXPECT_LT(firstCells, 40u); // only the rows in view
    EXPECT_NE(CellLabelled(list, "1"), nullptr);
    EXPECT_EQ(CellLabelled(list, "40"), nullptr);

    // Scrolling the content to its end makes the rest, labelled up to 40.
    RectTransform* content = list->Nodes().Node("LContent")->GetRectTransform();
    for (int step = 0; step < 40; ++step)
    {
        content->SetAnchoredPosition(content->AnchoredPosition() + Vec2{0, 60});
        Frames(1);
    }
    EXPECT_EQ(Cells(list).size(), 40u);
    for (int n : {1, 20, 40})
        EXPECT_NE(CellLabelled(list, std::to_string(n)), nullptr) << n;
}

TEST_F(SelectLevelTest, PickingACellStartsThatLevelEvenBelowTheStoredProgress)
{
    engine::Preferences::Instance().SetInt("LevelIndex", 12);
    gm().CurrentLevel = 12;
    SelectLevel* list = OpenList();
    ASSERT_NE(list, nullptr);
    LevelItem* cell = CellLabelled(list, "5");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Level().GetIndex(), 4);
    Tap(cell->Nodes().Node("Background"));
    EXPECT_EQ(gm().CurrentLevel, 5);
    EXPECT_EQ(engine::Preferences::Instance().GetInt("LevelIndex", 0), 5);
    EXPECT_TRUE(LoadingScene::Loading);
    EXPECT_EQ(LoadingScene::NextScene, "GameScene");
    EXPECT_TRUE(platform.shown.empty());  // no interstitial on this path
    EXPECT_EQ(SelectLevel::Live(), list); // the popup stays; the switch removes it

    // A second pick during the switch (the loading cover takes taps, so it
    // comes straight from the cell) stores its level but asks for nothing more.
    LevelItem* other = CellLabelled(list, "2");
    ASSERT_NE(other, nullptr);
    other->OnItemClicked();
    EXPECT_EQ(gm().CurrentLevel, 2);
    EXPECT_EQ(engine::Preferences::Instance().GetInt("LevelIndex", 0), 2);
    EXPECT_EQ(LoadingScene::NextScene, "GameScene");
}

TEST_F(SelectLevelTest, BackClosesTheListWithoutAPick)
{
    gm().CurrentLevel = 3;
    SelectLevel* list = OpenList();
    ASSERT_NE(list, nullptr);
    Tap(list->Nodes().Node("BackBtn"));
    Frames(60);
    EXPECT_EQ(SelectLevel::Live(), nullptr);
    EXPECT_EQ(gm().CurrentLevel, 3);
    EXPECT_FALSE(LoadingScene::Loading);
    EXPECT_EQ(gm().GetHomeScene(), home);
    // Opened again it is a new popup.
    Tap(home->Nodes().Node("LevelBtn"));
    EXPECT_NE(SelectLevel::Live(), nullptr);
}

TEST_F(SelectLevelTest, CreateReturnsTheLiveListWithItsFirstCallback)
{
    HomeScene* h = LoadHome();
    int picked = -1;
    SelectLevel* first = SelectLevel::Create(h->ccuirootTransform(), [&picked](int idx) { picked = idx; });
    ASSERT_NE(first, nullptr);
    bool secondCalled = false;
    SelectLevel* second =
        SelectLevel::Create(h->ccuirootTransform(), [&secondCalled](int) { secondCalled = true; });
    EXPECT_EQ(second, first);
    first->OnLevelItemClicked(9);
    EXPECT_EQ(picked, 9);
    EXPECT_FALSE(secondCalled);
}

TEST_F(SelectLevelTest, ScreenshotOfTheList)
{
    std::filesystem::remove(ShotDir() / "level-list.png");
    ASSERT_NE(OpenList(), nullptr);
    Display::Instance().RequestScreenshot("level-list");
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / "level-list.png"));
}
