// The block rules and the hanging reward installed on the real level screen,
// on the headless display over the packaged levels.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Display.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIKinds.h"
#include "framework/FrameworkKinds.h"
#include "framework/LoadingScene.h"
#include "framework/UGUIAtlas.h"
#include "game/AimEnvironment.h"
#include "game/Ball.h"
#include "game/BlockRules.h"
#include "game/BrekkaBlock.h"
#include "game/BrekkaBounce.h"
#include "game/BrekkaMap.h"
#include "game/GameScene.h"
#include "game/GameScenes.h"
#include "tests/support/LevelSceneFixture.h"

using namespace engine;

namespace
{

class LevelSceneRulesTest : public LevelSceneTest
{
protected:
    LevelSceneRulesTest() : LevelSceneTest("game_blockrules", false) {}

    void SetUp() override
    {
        LevelSceneTest::SetUp();
        // The reward maker has to be in place before a gift level's board is built.
        InstallBlockRuleHandlers();
    }

    GameScene* Open(int level)
    {
        GameScene* s = LevelSceneTest::Open(level);
        if (s)
        {
            // The level screen's registration installs the gameplay; the
            // install again is harmless, and the win flow is recorded here.
            InstallBlockRules(*s);
            GameScene::Play().popGameFinish = [this](GameScene&, bool isReward) { finishes.push_back(isReward); };
        }
        return s;
    }

    std::vector<bool> finishes;
};

TEST_F(LevelSceneRulesTest, EveryBlockOfTheBoardGetsItsRulesAndAReloadedBoardToo)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    Engine::Instance().RunFrames(2);
    auto blocks = s->MapObject()->GetComponentsInChildren<BrekkaBlock>(true);
    ASSERT_FALSE(blocks.empty());
    for (BrekkaBlock* b : blocks)
        EXPECT_NE(b->GetComponent<BlockRules>(), nullptr) << b->typeNumber();

    Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 2);
    ASSERT_TRUE(s->ReloadGameScene());
    Engine::Instance().RunFrames(2);
    for (BrekkaBlock* b : s->MapObject()->GetComponentsInChildren<BrekkaBlock>(true))
        EXPECT_NE(b->GetComponent<BlockRules>(), nullptr) << b->typeNumber();
}

TEST_F(LevelSceneRulesTest, PendingFallsOfAReplacedBoardTouchNothingOfTheNext)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    Engine::Instance().RunFrames(2);
    BrekkaBlock* normal = nullptr;
    for (BrekkaBlock* b : s->MapObject()->GetComponentsInChildren<BrekkaBlock>(true))
        if (b->IsNormal())
            normal = b;
    ASSERT_NE(normal, nullptr);
    normal->BlockRigidBody->SetBodyType(RigidbodyType2D::Dynamic);
    gm().AddDynamicBlock(normal->GetGameObject());
    BoardAimEnvironment::Instance().DoNormalBlockDrop(normal->GetGameObject());

    Preferences::Instance().SetInt(GameManager::kLevelIndexKey, 2);
    ASSERT_TRUE(s->ReloadGameScene());
    const int score = gm().CurrentScore;
    const int fallen = gm().GetBlockCount();
    Engine::Instance().RunFrames(180); // 3 s of headless frames
    EXPECT_EQ(gm().CurrentScore, score);
    EXPECT_EQ(gm().GetBlockCount(), fallen);
}

TEST_F(LevelSceneRulesTest, GiftLevelHangsItsRewardAndBreakingItWinsTheLevel)
{
    std::filesystem::remove_all(ShotDir());
    GameScene* s = Open(5);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(gm().IsGiftLevel);
    auto* reward = s->MapObject()->GetComponentInChildren<BrekkaBounce>(true);
    ASSERT_NE(reward, nullptr);
    Engine::Instance().RunFrames(60);
    Display::Instance().RequestScreenshot("gift-level-05");
    Engine::Instance().RunFrames(2);
    EXPECT_TRUE(std::filesystem::exists(ShotDir() / "gift-level-05.png"));

    std::vector<Ball*> balls;
    for (int i = 0; i < 2; ++i)
        balls.push_back(GameObject::Create("Ball" + std::to_string(i))->AddComponent<Ball>());
    for (int i = 0; i < 3; ++i)
    {
        BoardAimEnvironment::Instance().RewardHit(reward->GetGameObject(), {2, 5}, balls[size_t(i % 2)]);
        Engine::Instance().RunFrames(6);
    }
    Display::Instance().RequestScreenshot("gift-level-05-cracked");
    Engine::Instance().RunFrames(2);
    for (int i = 3; i < 6; ++i)
        BoardAimEnvironment::Instance().RewardHit(reward->GetGameObject(), {-2, 5}, balls[size_t(i % 2)]);
    EXPECT_TRUE(reward->mIsFinish);
    EXPECT_EQ(reward->BlockCount, 5);
    Engine::Instance().RunFrames(30);
    Display::Instance().RequestScreenshot("gift-level-05-burst");
    Engine::Instance().RunFrames(90);
    EXPECT_EQ(finishes, std::vector<bool>{true});
    EXPECT_EQ(s->MapObject()->GetComponentInChildren<BrekkaBounce>(true), nullptr);
}

TEST_F(LevelSceneRulesTest, GiftBoardBuiltBeforeTheInstallGetsItsRewardOnTheNail)
{
    BrekkaMap::BounceCreator() = nullptr;
    GameScene* s = Open(5);
    ASSERT_NE(s, nullptr);
    Engine::Instance().RunFrames(1);
    auto* reward = s->MapObject()->GetComponentInChildren<BrekkaBounce>(true);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->FixedObject.Get()->Name(), "FixedBossNail");
    EXPECT_EQ(s->MapObject()->GetComponentsInChildren<BrekkaBounce>(true).size(), 1u);
}

} // namespace
