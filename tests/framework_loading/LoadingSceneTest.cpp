/*
 * Drives a scene switch frame by frame and watches what is on screen and in which order the scenes
 * come and go. Every test starts in OldScene, asks LoadingScene for another scene and ticks the
 * engine by hand. Probe components and a log sink write into one global event list, so object
 * lifetimes and the blank-scene message can be compared as a single sequence. Engine, scene
 * manager, tweens and the loading state are process-wide, which is why the fixture resets them
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIKinds.h"
#include "framework/LoadingScene.h"

using namespace engine;

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
// Compared for equality with the whole log message, so a change to the logged wording makes the
// event disappear from gEvents.
constexpr const char* kBlankLine = "Loading Blank Scene: release resources.";

// Filled by both SceneProbe and the log sink. Entries stay in order of arrival, which lets one
// vector comparison prove the order of unload, release and load.
std::vector<std::string> gEvents;

// Marks when the scenes around the switch come and go.
class SceneProbe : public Component
{
public:
    void Awake() override { gEvents.push_back(Name() + " created"); }
    void OnDestroy() override { gEvents.push_back(Name() + " destroyed"); }
};

// Puts OldScene on stage before each test and offers helpers that tick whole frames. Scene
// registration happens once per suite, while all other state is rebuilt per test.
class LoadingSceneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        UIKinds::RegisterAll();
        RegisterLoadingScenes();
        SceneManager::Register("OldScene",
                               [](Scene&) { GameObject::Create("Old")->AddComponent<SceneProbe>(); });
        SceneManager::Register("NewScene",
                               [](Scene&) { GameObject::Create("New")->AddComponent<SceneProbe>(); });
    }
    void SetUp() override
    {
        Engine::Instance().ResetForTests();
        SceneManager::ResetForTests();
        TweenManager::Instance().Clear();
        LoadingScene::ResetForTests();
        Canvas::SetScreenSize({400, 800});
        SceneManager::LoadScene("OldScene");
        // Loading OldScene has just recorded "Old created". Dropping it here means that a later
        // "Old created" can come only from a switch made by the test.
        gEvents.clear();
        Log::SetSink(
            [](LogLevel level, std::string_view message, void*)
            {
                // The blank-scene line is kept whatever its level; other messages count only from
                // Error upwards and get a prefix, so they cannot be mistaken for probe events.
                if (message == kBlankLine)
                    gEvents.emplace_back(message);
                else if (level >= LogLevel::Error)
                    gEvents.push_back("error: " + std::string(message));
            },
            nullptr);
    }
    void TearDown() override
    {
        // The sink goes first, so messages logged during the resets below no longer reach gEvents.
        Log::SetSink(nullptr, nullptr);
        Time::SetTimeScale(1.0f);
        Engine::Instance().ResetForTests();
        SceneManager::ResetForTests();
        TweenManager::Instance().Clear();
        LoadingScene::ResetForTests();
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Engine::Instance().Tick(kFrame);
    }
    static Image* Cover()
    {
        // Looks the node up by name on each call, so the result is null once the cover has been
        // destroyed; a pointer kept from an earlier call would dangle then.
        GameObject* node = GameObject::Find("Image");
        return node ? node->GetComponent<Image>() : nullptr;
    }
    // Runs frames until the switch has ended, at most `limit`.
    static int FramesUntilIdle(int limit)
    {
        // The limit keeps a switch that never ends from hanging the run. Reaching it returns the
        // limit with Loading still set, so callers check the flag as well.
        int n = 0;
        while (LoadingScene::Loading && n < limit)
        {
            Frames(1);
            ++n;
        }
        return n;
    }
    static int Count(const std::string& event)
    {
        return static_cast<int>(std::count(gEvents.begin(), gEvents.end(), event));
    }
};

TEST_F(LoadingSceneTest, SwitchCoversTheScreenOnUnscaledTimeAndRemovesItself)
{
    for (float timeScale : {1.0f, 0.0f})
    {
        // The framework has already run SetUp once; calling it again gives the second time scale a
        // fresh OldScene and an empty event list.
        SetUp();
        Time::SetTimeScale(timeScale);
        LoadingScene::GotoScene("NewScene", "LoadingScene");
        ASSERT_TRUE(LoadingScene::Loading);
        EXPECT_EQ(LoadingScene::NextScene, "NewScene");
        Image* cover = Cover();
        ASSERT_NE(cover, nullptr) << "time scale " << timeScale;
        EXPECT_GT(cover->GetGameObject()->GetComponentInParent<Canvas>()->sortingOrder, 900)
            << "above the waiting dialog";
        EXPECT_EQ(cover->GetColor(), Color(1, 1, 1, 0));
        EXPECT_NE(GameObject::Find("Old"), nullptr) << "the old scene runs under the fade";

        // Nine frames of 1/60 s are half of the 0.3 s fade, and out-quad gives 1 - (1 - 0.5)² =
        // 0.75. The same value at time scale 0 proves that the fade ignores the scale.
        Frames(9); // 0.15 s: out-quad is at three quarters
        EXPECT_NEAR(cover->GetColor().a, 0.75f, 1e-3f) << "time scale " << timeScale;
        EXPECT_EQ(cover->GetColor().r, 1.0f);
        Frames(9); // 0.3 s
        EXPECT_NEAR(cover->GetColor().a, 1.0f, 1e-4f) << "time scale " << timeScale;
        EXPECT_NE(GameObject::Find("Old"), nullptr) << "nothing is loaded before the screen is covered";

        const int frames = FramesUntilIdle(120);
        EXPECT_FALSE(LoadingScene::Loading) << "time scale " << timeScale;
        // One frame per load, then 0.3 s (18 frames) of fade-out, which may
        // begin in the frame of the second load.
        EXPECT_GE(frames, 19);
        // Two loads plus 18 fade frames make 20; sharing a frame between the second load and the
        // fade gives 19, and 21 leaves one frame of slack.
        EXPECT_LE(frames, 21);
        EXPECT_EQ(GameObject::Find("LoadingScene"), nullptr);
        EXPECT_EQ(Cover(), nullptr);
        EXPECT_NE(GameObject::Find("New"), nullptr);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "NewScene");
        // The old scene must be gone before resources are released, and the release must come
        // before the new scene is created. Any error logged on the way would also show up here and
        // fail the comparison.
        EXPECT_EQ(gEvents, (std::vector<std::string>{"Old destroyed", kBlankLine, "New created"}))
            << "time scale " << timeScale;
    }
}

TEST_F(LoadingSceneTest, RequestsDuringASwitchAreDroppedAndTheNextOneIsAccepted)
{
    // Static storage lets the captureless hook reach the counter and keeps it valid should the
    // hook be called after this test. It is set to zero separately because a static initializer
    // runs once per process.
    static int releases;
    releases = 0;
    SceneManager::AddUnloadUnusedAssetsHook("test-releases", [] { ++releases; });
    LoadingScene::GotoScene("NewScene", "LoadingScene");
    LoadingScene::GotoScene("OldScene", "LoadingScene"); // same frame
    EXPECT_EQ(LoadingScene::NextScene, "NewScene");
    Frames(10);
    LoadingScene::GotoScene("OldScene", "LoadingScene"); // fade-in
    EXPECT_EQ(LoadingScene::NextScene, "NewScene");

    // Into the fade-out: the new scene exists, the cover is still there.
    while (!GameObject::Find("New"))
        Frames(1);
    // Three of the 18 fade-out frames: enough for alpha to drop below 1, while the cover still
    // exists and the switch still counts as running.
    Frames(3);
    ASSERT_TRUE(LoadingScene::Loading);
    ASSERT_NE(Cover(), nullptr);
    EXPECT_LT(Cover()->GetColor().a, 1.0f);
    LoadingScene::GotoScene("OldScene", "LoadingScene");
    EXPECT_EQ(LoadingScene::NextScene, "NewScene");

    FramesUntilIdle(60);
    ASSERT_FALSE(LoadingScene::Loading);
    EXPECT_NE(GameObject::Find("New"), nullptr);
    EXPECT_EQ(Count(kBlankLine), 1);
    EXPECT_EQ(releases, 1) << "unused resources released in the blank scene";
    EXPECT_EQ(Count("Old created"), 0) << "no dropped request ran";

    LoadingScene::GotoScene("OldScene", "LoadingScene");
    EXPECT_TRUE(LoadingScene::Loading);
    EXPECT_EQ(LoadingScene::NextScene, "OldScene");
    FramesUntilIdle(60);
    EXPECT_NE(GameObject::Find("Old"), nullptr);
    EXPECT_EQ(Count(kBlankLine), 2) << "once per switch";
}

TEST_F(LoadingSceneTest, UnknownSceneNamesEndTheSwitchInsteadOfBlockingLaterOnes)
{
    // No frame is ticked before the check, so the flag has to be cleared within the call itself.
    // If it stayed set, later requests would be dropped.
    LoadingScene::GotoScene("NewScene", "NoSuchLoadingScene");
    EXPECT_FALSE(LoadingScene::Loading);
    EXPECT_NE(GameObject::Find("Old"), nullptr);

    LoadingScene::GotoScene("NoSuchScene", "LoadingScene");
    // Two fades of 18 frames and two loads make 38, which leaves two frames of slack.
    EXPECT_LE(FramesUntilIdle(60), 40) << "fade in, two loads, fade out";
    EXPECT_FALSE(LoadingScene::Loading);
    EXPECT_EQ(GameObject::Find("LoadingScene"), nullptr);
    bool reported = false;
    // "NoSuchScene" is not a substring of "NoSuchLoadingScene", so an error about the first
    // request cannot satisfy this search.
    for (const std::string& e : gEvents)
        reported = reported || (e.rfind("error: ", 0) == 0 && e.find("NoSuchScene") != std::string::npos);
    EXPECT_TRUE(reported);

    LoadingScene::GotoScene("NewScene", "LoadingScene");
    FramesUntilIdle(60);
    EXPECT_NE(GameObject::Find("New"), nullptr);
}

} // namespace
