// Floating score labels over a small canvas built in the test, with the
// label template read from a temporary data folder.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "GameStateFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKinds.h"
#include "framework/SampleSound2D.h"
#include "framework/VornUtils.h"

namespace
{

// Fixed step of the simulated frames, so that label timing does not depend on the speed of the
// machine.
constexpr float kFrame = 1.0f / 60.0f;

// Stands in for the level scene and keeps just the ball counts it is told to show. Its lifetime
// hands the manager a watch, and expiring that lifetime makes the scene count as destroyed.
class SceneStub : public GameSceneLink
{
public:
    void RefreshLevelBlockProgress(float) override {}
    void RefreshLevelBallCount(int ballCount) override { ballLabels.push_back(ballCount); }
    void RefreshScore(int) override {}
    void PopGameFinish(bool) override {}
    void PopDieLayer() override {}
    std::vector<int> ballLabels;
    engine::Lifetime lifetime;
};

class FeedbackTest : public GameStateTest
{
protected:
    // The label template names its component by the kind "Text", so the kinds are registered once
    // before any test loads it.
    static void SetUpTestSuite() { engine::UIKinds::RegisterAll(); }

    void SetUp() override
    {
        GameStateTest::SetUp();
        // Starts from a clean engine before any object is created, since the canvas and labels of
        // a test live in it.
        engine::Engine::Instance().ResetForTests();
        gm().SetGameScene(nullptr, &scene, scene.lifetime.GetWatch());

        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        mRoot = std::filesystem::temp_directory_path() / ("brekka-game-state-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mRoot / "UI/Prefabs/GameScene");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the data root points to it.
        std::ofstream(mRoot / "UI/Prefabs/GameScene/BlockScoreLabel.json") << R"({
          "name": "BlockScoreLabel",
          "rectTransform": {"sizeDelta": [120, 40]},
          "children": [{"name": "Text", "rectTransform": {"sizeDelta": [120, 40]},
                        "components": [{"kind": "Text", "text": "", "fontSize": 28}]}]
        })";
        engine::Resources::SetDataRoot(mRoot);

        engine::Canvas::SetScreenSize({720, 1280});
        canvas = engine::GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::Canvas>();
        // Block labels are looked for under this layer, while the ball bonus label is looked for
        // from the canvas and starts at the position of BallCountBg.
        layer = engine::GameObject::CreateUI("UGUILayer", canvas->GetTransform());
        ballCount = engine::GameObject::CreateUI("BallCountBg", canvas->GetTransform());
        ballCount->GetRectTransform()->SetAnchoredPosition({-200, 500});

        SampleSound2D::OnKey2Audio = [this](const std::string& key, std::string&, bool&, float&, float&)
        {
            sounds.push_back(key);
            return false;
        };
    }

    void TearDown() override
    {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        SampleSound2D::OnKey2Audio = nullptr;
        engine::Engine::Instance().ResetForTests();
        engine::Resources::SetDataRoot({});
        std::filesystem::remove_all(mRoot);
        GameStateTest::TearDown();
    }

    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame instead of cutting off: 0.1 s gives 6 frames even
        // if the division lands just under 6, and 0.38 s (22.8 frames) gives 23.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine::Engine::Instance().Tick(kFrame);
    }

    engine::GameObject* Label(engine::GameObject* parent)
    {
        return VornUtils::FindGameObjectByName(parent, "BlockScoreLabel");
    }

    SceneStub scene;
    std::filesystem::path mRoot;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* layer = nullptr;
    engine::GameObject* ballCount = nullptr;
    std::vector<std::string> sounds;
};

TEST_F(FeedbackTest, BallBonusLabelWaitsItsDelayThenRisesAndGoes)
{
    // The arguments are the score for the text, the delay in seconds and the ball count passed to
    // the scene once the delay is over.
    gm().ShowBallAddScore(ballCount->GetRectTransform(), 120, 0.2f, 4);
    engine::GameObject* label = Label(canvas);
    ASSERT_NE(label, nullptr);
    // The label destroys itself at the end, so its end is read through a watch and not through the
    // raw pointer.
    engine::Watch alive = label->GetWatch();
    EXPECT_EQ(VornUtils::FindComponent<engine::Text>(label, "Text")->GetText(), "+120");
    EXPECT_EQ(label->GetRectTransform()->AnchoredPosition(), engine::Vec2(-200, 500));

    // After 6 frames the label is still within its 0.2 s delay: it exists at scale zero, and
    // neither the count nor the sound has come.
    Run(0.1f);
    EXPECT_TRUE(scene.ballLabels.empty());
    EXPECT_FLOAT_EQ(label->GetTransform()->LocalScale().x, 0.0f);

    // 15 more frames make 0.35 s in total, past the delay, so count and sound have come exactly
    // once and the label is growing and rising from y 500.
    Run(0.25f);
    EXPECT_EQ(scene.ballLabels, (std::vector<int>{4}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"2023"}));
    EXPECT_GT(label->GetTransform()->LocalScale().x, 0.0f);
    EXPECT_GT(label->GetRectTransform()->AnchoredPosition().y, 500.0f);

    // At 0.85 s in total the label must have been destroyed.
    Run(0.5f);
    EXPECT_FALSE(alive.Alive());
}

TEST_F(FeedbackTest, BlockLabelTakesTheBlockColourAndRisesAShortWay)
{
    const engine::Color red(1, 0, 0, 1);
    gm().ShowBlockAddScore(engine::Vec3(0, 0, 0), red, 12);
    engine::GameObject* label = Label(layer);
    ASSERT_NE(label, nullptr);
    engine::Watch alive = label->GetWatch();
    engine::Text* text = VornUtils::FindComponent<engine::Text>(label, "Text");
    EXPECT_EQ(text->GetText(), "+12");
    EXPECT_EQ(text->GetColor(), red);
    // Read before any frame runs. The start depends on where the world point lands on the canvas,
    // so the test measures the distance travelled and not a fixed position.
    const float y0 = label->GetRectTransform()->AnchoredPosition().y;

    // 23 frames are close to the end of the label's life: it is still there to be measured, and 6
    // frames later it is gone.
    Run(0.38f);
    const float rise = label->GetRectTransform()->AnchoredPosition().y - y0;
    EXPECT_GT(rise, 30.0f);
    EXPECT_LT(rise, 90.0f);
    Run(0.1f);
    EXPECT_FALSE(alive.Alive());
}

TEST_F(FeedbackTest, NothingIsShownWithoutALiveLevelSceneOrTemplate)
{
    // Canvas, layer and template are all in place here, so the expired scene alone must stop both
    // labels.
    scene.lifetime.Expire();
    gm().ShowBallAddScore(ballCount->GetRectTransform(), 10, 0, 0);
    gm().ShowBlockAddScore(engine::Vec3(), engine::Color(), 1);
    EXPECT_EQ(Label(canvas), nullptr);
    EXPECT_EQ(Label(layer), nullptr);

    // A second, live scene takes over so that the missing template is the one thing left to stop
    // the label.
    SceneStub other;
    gm().SetGameScene(nullptr, &other, other.lifetime.GetWatch());
    std::filesystem::remove_all(mRoot / "UI");
    gm().ShowBallAddScore(ballCount->GetRectTransform(), 10, 0, 0);
    EXPECT_EQ(Label(canvas), nullptr);
}

} // namespace
