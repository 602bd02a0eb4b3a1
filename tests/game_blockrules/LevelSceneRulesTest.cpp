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

    // The bare screen has no level end: the game state's wins reach this
    // link, which records them and hands the refreshes on to the screen.
    class RecordingLink : public GameSceneLink
    {
    public:
        void RefreshLevelBlockProgress(float ratio) override { scene->RefreshLevelBlockProgress(ratio); }
        void RefreshLevelBallCount(int ballCount) override { scene->RefreshLevelBallCount(ballCount); }
        void RefreshScore(int score) override { scene->RefreshScore(score); }
        void PopGameFinish(bool isRewardLevel) override { finishes->push_back(isRewardLevel); }
        void PopDieLayer() override {}
        GameScene* scene = nullptr;
        std::vector<bool>* finishes = nullptr;
    };

    GameScene* Open(int level)
    {
        GameScene* s = LevelSceneTest::Open(level);
        if (s)
        {
            mLink.scene = s;
            mLink.finishes = &finishes;
            gm().SetGameScene(s, &mLink, s->AliveWatch());
        }
        return s;
    }

    std::vector<bool> finishes;
    RecordingLink mLink;
};

// A block the ball knocks loose right after its board was built, before
// any frame has run, falls, scores and is counted as its kind says.
TEST_F(LevelSceneRulesTest, BoardBlocksObeyTheirRulesFromTheStartAndAReloadedBoardsToo)
{
    GameScene* s = Open(1);
    ASSERT_NE(s, nullptr);
    for (int level : {1, 2})
    {
        SCOPED_TRACE(level);
        if (level != 1)
        {
            Preferences::Instance().SetInt(GameManager::kLevelIndexKey, level);
            ASSERT_TRUE(s->ReloadGameScene());
        }
        BrekkaBlock* normal = nullptr;
        for (BrekkaBlock* b : s->MapObject()->GetComponentsInChildren<BrekkaBlock>(true))
            if (b->IsNormal())
                normal = b;
        ASSERT_NE(normal, nullptr);
        Handle<GameObject> h = normal->GetGameObject();
        const int fallen = gm().GetBlockCount();
        gm().OnDeskBallCount = 1; // a ball in flight holds the end check off
        normal->BlockRigidBody->SetBodyType(RigidbodyType2D::Dynamic);
        gm().AddDynamicBlock(normal->GetGameObject());
        BoardAimEnvironment::Instance().DoNormalBlockDrop(normal->GetGameObject());
        EXPECT_TRUE(normal->IsChangeColor());
        EXPECT_EQ(gm().OnDeskBlockCount, 1);
        Engine::Instance().RunFrames(150); // 2.5 s of headless frames
        EXPECT_TRUE(!h.Get() || h.Get()->IsDestroyed());
        // It may have knocked others loose on its way down.
        EXPECT_GT(gm().GetBlockCount(), fallen);
        gm().OnDeskBallCount = 0;
    }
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

TEST_F(LevelSceneRulesTest, GiftBoardHangsItsRewardOnTheNailAsItIsBuilt)
{
    GameScene* s = Open(5);
    ASSERT_NE(s, nullptr);
    auto* reward = s->MapObject()->GetComponentInChildren<BrekkaBounce>(true);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->FixedObject.Get()->Name(), "FixedBossNail");
    EXPECT_EQ(s->MapObject()->GetComponentsInChildren<BrekkaBounce>(true).size(), 1u);
}

} // namespace
