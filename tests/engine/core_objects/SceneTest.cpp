/*
 * Drives scene loading through registered builder functions and reads the effects from the probe
 * journal and the frame counter. A load runs the builder first and the creation callbacks
 * afterwards. Synchronous loads take effect within the call, while asynchronous ones need frames
 * to be run before their operation is done. Frame numbers in the expectations count from the
 * engine reset in the base fixture, so an added or removed RunFrames call shifts them.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;
using probe::EngineTest;
using probe::Journal;
using probe::Probe;
using Strings = std::vector<std::string>;

namespace
{
// A lower ExecutionOrder runs earlier. Plain probes fall between this class and Late, as the
// expected order in the "Ordered" test shows.
class Early : public Probe
{
public:
    using Probe::Probe;
    static int ExecutionOrder() { return -100; }
};
class Late : public Probe
{
public:
    using Probe::Probe;
    static int ExecutionOrder() { return 100; }
};

class SceneTest : public EngineTest
{
protected:
    // Builders are only stored here and run at each load, so a test that never loads a scene
    // starts with an empty journal.
    void SetUp() override
    {
        EngineTest::SetUp();
        SceneManager::Register("A", [](Scene&) {
            GameObject::Create("a1")->AddComponent<Probe>();
            GameObject::Create("a2")->AddComponent<Probe>();
        });
        SceneManager::Register("B", [](Scene& s) {
            EXPECT_EQ(s.Name(), "B");
            GameObject::Create("b")->AddComponent<Probe>();
        });
        // Built out of tree order and priority: creation callbacks must sort it.
        SceneManager::Register("Ordered", [](Scene&) {
            GameObject* root = GameObject::Create("root");
            GameObject* x = GameObject::Create("x", root->GetTransform());
            GameObject* y = GameObject::Create("y", root->GetTransform());
            y->AddComponent<Probe>("y");
            x->AddComponent<Late>("x-late");
            x->AddComponent<Probe>("x");
            root->AddComponent<Probe>("root");
            y->AddComponent<Early>("y-early");
            EXPECT_TRUE(Journal().empty()); // nothing runs while the scene is being built
        });
    }
};

TEST_F(SceneTest, CreationCallbacksRunAfterTheSceneByPriorityThenTreeOrder)
{
    ASSERT_TRUE(SceneManager::LoadScene("Ordered"));
    // Priority decides first, so y-early leads and x-late comes last even though its object
    // precedes y in the tree. The three plain probes tie and follow the tree: root, x, y. The
    // order in which the components were added plays no part.
    EXPECT_EQ(Only({"Awake"}), (Strings{"y-early:Awake", "root:Awake", "x:Awake", "y:Awake", "x-late:Awake"}));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Ordered");
}

TEST_F(SceneTest, SingleLoadDestroysAllButSurvivors)
{
    SceneManager::LoadScene("A");
    GameObject* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Probe>();
    DontDestroyOnLoad(keeper);
    // Lets the start-up callbacks happen before the journal is cleared, so that what follows holds
    // only the effects of the second load.
    Engine::Instance().RunFrames(1);
    Journal().clear();

    SceneManager::LoadScene("B");
    // The old scene is torn down completely before the new one wakes, and each object is disabled
    // before it is destroyed. The keeper has no entry because the load leaves it alone.
    EXPECT_EQ(Journal(), (Strings{"a1:OnDisable", "a1:OnDestroy", "a2:OnDisable", "a2:OnDestroy", "b:Awake",
                                  "b:OnEnable"}));
    EXPECT_EQ(FindGameObject("keeper"), keeper);
    EXPECT_EQ(FindGameObject("a1"), nullptr);
    EXPECT_TRUE(keeper->IsDontDestroyOnLoad());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    // The surviving keeper is not counted among the roots of B.
    ASSERT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().size(), 1u);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveScene)
{
    SceneManager::LoadScene("A");
    SceneManager::LoadScene("B", LoadSceneMode::Additive);
    EXPECT_NE(FindGameObject("a1"), nullptr);
    EXPECT_EQ(FindGameObject("b")->SceneName(), "B");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
    EXPECT_EQ(SceneManager::LoadedScenes().size(), 2u);
    // The check comes a frame later, since the unload is not expected to have finished when the
    // call returns.
    SceneManager::UnloadScene("B");
    Engine::Instance().RunFrames(1);
    EXPECT_EQ(FindGameObject("b"), nullptr);
    EXPECT_NE(FindGameObject("a1"), nullptr);
}

// Requests an async load from Update in the given frame.
class Loader : public Component
{
public:
    std::shared_ptr<AsyncOperation> op;
    std::string scene;
    int completions = 0;
    long long completedFrame = -1;
    void Update() override
    {
        // Makes the request once. Without this guard every Update would queue another load.
        if (op)
            return;
        op = SceneManager::LoadSceneAsync(scene);
        // The callback captures this, so the component has to outlive the load. The test marks its
        // host as surviving because a single load of B would otherwise destroy it.
        op->OnCompleted([this] {
            ++completions;
            completedFrame = Time::FrameCount();
        });
    }
};

TEST_F(SceneTest, AsyncLoadCompletesNoEarlierThanTheNextFrame)
{
    GameObject* host = GameObject::Create("host");
    DontDestroyOnLoad(host);
    auto* loader = host->AddComponent<Loader>();
    loader->scene = "B";
    // Frame 1 runs Update, which only files the request. The load happens in frame 2, which is the
    // value completedFrame must hold.
    Engine::Instance().RunFrames(1);
    ASSERT_TRUE(loader->op);
    EXPECT_FALSE(loader->op->IsDone());
    EXPECT_EQ(FindGameObject("b"), nullptr);

    Engine::Instance().RunFrames(1);
    EXPECT_TRUE(loader->op->IsDone());
    EXPECT_TRUE(loader->op->Succeeded());
    EXPECT_EQ(loader->completions, 1);
    EXPECT_EQ(loader->completedFrame, 2);
    EXPECT_NE(FindGameObject("b"), nullptr);
    // The new scene's objects start in the frame of the load.
    EXPECT_EQ(Only({"Start"}), (Strings{"b:Start"}));

    int late = 0;
    loader->op->OnCompleted([&] { ++late; }); // already done: runs at once
    EXPECT_EQ(late, 1);
}

TEST_F(SceneTest, ChainedAsyncLoadsTakeOneFrameEach)
{
    std::vector<long long> frames;
    auto first = SceneManager::LoadSceneAsync("A");
    first->OnCompleted([&] {
        frames.push_back(Time::FrameCount());
        SceneManager::LoadSceneAsync("B")->OnCompleted([&] { frames.push_back(Time::FrameCount()); });
    });
    // A is requested before any frame and completes in frame 1. Its callback requests B, which has
    // to wait for frame 2 instead of loading in the same pass. The third frame would expose a late
    // or repeated completion.
    Engine::Instance().RunFrames(3);
    EXPECT_EQ(frames, (std::vector<long long>{1, 2}));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

TEST_F(SceneTest, ARoutineCanAwaitALoadAndTimedWaitsFollowGameTime)
{
    Strings steps;
    Routines::Instance().Start([&]() -> Routine {
        auto op = SceneManager::LoadSceneAsync("A");
        co_await WaitFor(op->Done());
        steps.push_back("loaded at " + std::to_string(Time::FrameCount()));
        co_await WaitForSeconds(0.5);
        steps.push_back("waited until " + std::to_string(Time::FrameCount()));
    });
    Time::SetTimeScale(0.5f);
    // Resuming at 61 is 1 + 60, so 70 frames leave some room and a wait that ran too long would
    // show its wrong frame number.
    Engine::Instance().RunFrames(70);
    // Loaded in frame 1, resumed after the frame's Update; half a second of
    // game time at half speed is 60 frames.
    EXPECT_EQ(steps, (Strings{"loaded at 1", "waited until 61"}));
}

TEST_F(SceneTest, UnknownSceneFailsWithoutChangingAnything)
{
    SceneManager::LoadScene("A");
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_NE(FindGameObject("a1"), nullptr);
    // An unknown name still yields an operation, which finishes as failed, so code waiting on it
    // is not left hanging.
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    Engine::Instance().RunFrames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Succeeded());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
}

TEST_F(SceneTest, AThrowingBuilderKeepsWhatItBuilt)
{
    SceneManager::Register("Broken", [](Scene&) {
        GameObject::Create("made")->AddComponent<Probe>();
        throw std::runtime_error("builder failed");
    });
    // An exception in the builder does not count as a failed load: the call returns true, and
    // objects made before the throw still get their creation callbacks.
    EXPECT_TRUE(SceneManager::LoadScene("Broken"));
    EXPECT_NE(FindGameObject("made"), nullptr);
    EXPECT_EQ(Only({"Awake"}), (Strings{"made:Awake"}));
}
} // namespace
