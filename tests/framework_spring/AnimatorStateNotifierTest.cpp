/*
 * Checks which enter, completed, update and exit events AnimatorStateNotifier raises, and in what
 * order, as an Animator changes state. The fixture builds one object with two states; a test
 * attaches a notifier, turns its events into text lines through Record, then steps the engine and
 * compares the lines frame by frame. A missing, extra or reordered event therefore fails. The last
 * test leaves the notifier out and checks the Animator's own times.
 */
#include "framework/AnimatorStateNotifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace
{

using engine::Animator;
using engine::AnimatorStateInfo;
using engine::Engine;
using engine::GameObject;
using Lines = std::vector<std::string>;

// Frames last 1/60 s in the headless loop.
constexpr float kFrame = Engine::kHeadlessFrameTime;

class AnimatorStateNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::Log::SetStderrEnabled(false);
        Engine::Instance().ResetForTests();
        mObject = GameObject::Create("Character");
        mAnimator = mObject->AddComponent<Animator>();
        // The first state added to a layer becomes its current one, so Idle plays without a Play
        // call. Lengths are in seconds: one frame moves Idle on by 1/60 of its length and Run by
        // 1/30.
        mAnimator->AddState("Idle", 1.0f);
        mAnimator->AddState("Run", 0.5f);
    }
    void TearDown() override
    {
        Engine::Instance().ResetForTests();
        engine::Log::SetStderrEnabled(true);
    }

    void Record(AnimatorStateNotifier* notifier)
    {
        auto add = [this](const char* what)
        {
            return [this, what](Animator* animator, const AnimatorStateInfo& info, int layer)
            {
                EXPECT_EQ(animator, mAnimator);
                mLines.push_back(std::string(what) + " " + Name(info) +
                                 (layer ? " @" + std::to_string(layer) : ""));
            };
        };
        notifier->onStateEnter += add("enter");
        notifier->onStateEnterCompleted += add("completed");
        notifier->onStateUpdate += add("update");
        notifier->onStateExit += add("exit");
    }

    static std::string Name(const AnimatorStateInfo& info)
    {
        // A state info can only be asked whether it has a given name here, so a test using a new
        // state name has to add it to this list or its lines show "?".
        for (const char* name : {"Idle", "Run", "Jump", "Wave", "Rest"})
            if (info.IsName(name))
                return name;
        return "?";
    }

    // The lines one frame produces.
    Lines Frame()
    {
        mLines.clear();
        Engine::Instance().RunFrames(1);
        return mLines;
    }

    GameObject* mObject = nullptr;
    Animator* mAnimator = nullptr;
    Lines mLines;
};

TEST_F(AnimatorStateNotifierTest, FirstStateEntersWithoutAnExitThenUpdates)
{
    Record(mObject->AddComponent<AnimatorStateNotifier>());
    // The frame that first enters Idle raises no update for it; updates begin with the next frame.
    EXPECT_EQ(Frame(), (Lines{"enter Idle", "completed Idle"}));
    EXPECT_EQ(Frame(), (Lines{"update Idle"}));
    EXPECT_EQ(Frame(), (Lines{"update Idle"}));
}

TEST_F(AnimatorStateNotifierTest, ChangeWithoutTransitionExitsEntersAndCompletesInOneFrame)
{
    Record(mObject->AddComponent<AnimatorStateNotifier>());
    Frame();
    mAnimator->Play("Run");
    EXPECT_EQ(Frame(), (Lines{"exit Idle", "enter Run", "completed Run"}));
    EXPECT_EQ(Frame(), (Lines{"update Run"}));
}

TEST_F(AnimatorStateNotifierTest, TransitionEntersFirstAndCompletesWhenItEnds)
{
    Record(mObject->AddComponent<AnimatorStateNotifier>());
    Frame();
    // Ends on the third frame of 1/60 s.
    mAnimator->CrossFade("Run", 2.5f * kFrame);
    // After one and two frames the transition of 2.5 frames is still open, so Idle has no exit
    // yet, though updates already name Run. On the third frame 3 > 2.5 closes it, and Run's
    // completion is followed by an update in the same frame.
    EXPECT_EQ(Frame(), (Lines{"enter Run"}));
    EXPECT_EQ(Frame(), (Lines{"update Run"}));
    EXPECT_EQ(Frame(), (Lines{"exit Idle", "completed Run", "update Run"}));
    EXPECT_EQ(Frame(), (Lines{"update Run"}));
}

TEST_F(AnimatorStateNotifierTest, TransitionCutShortByPlayEntersTheStateItEndsIn)
{
    mAnimator->AddState("Jump", 1.0f);
    Record(mObject->AddComponent<AnimatorStateNotifier>());
    Frame();
    mAnimator->CrossFade("Run", 10 * kFrame);
    EXPECT_EQ(Frame(), (Lines{"enter Run"}));
    mAnimator->Play("Jump");
    // Run was entered but gets neither a completed nor an exit line; the exit goes to Idle, the
    // state the transition was leaving. Unlike a Play outside a transition, this frame also
    // carries an update for the new state.
    EXPECT_EQ(Frame(), (Lines{"exit Idle", "enter Jump", "completed Jump", "update Jump"}));
    EXPECT_EQ(Frame(), (Lines{"update Jump"}));
}

TEST_F(AnimatorStateNotifierTest, TransitionTakenAtExitTimeIsReportedTheSameWay)
{
    mAnimator->AddState("Jump", 0.1f, false);
    mAnimator->Play("Jump");
    // The exit time is a share of the state's length: five frames give 0.083 / 0.1 = 0.83, short
    // of 0.95, and the sixth reaches 1.0.
    mAnimator->AddTransition("Jump", "Idle", 0.95f, 1.5f * kFrame);
    Record(mObject->AddComponent<AnimatorStateNotifier>());
    Lines all;
    for (int i = 0; i < 10; ++i)
        for (const std::string& line : Frame())
            all.push_back(line);
    // Jump lasts 6 frames: its sixth starts the transition, which runs on
    // the seventh and ends on the eighth.
    EXPECT_EQ(all, (Lines{"enter Jump", "completed Jump", "update Jump", "update Jump", "update Jump",
                          "update Jump", "enter Idle", "update Idle", "exit Jump", "completed Idle",
                          "update Idle", "update Idle", "update Idle"}));
}

TEST_F(AnimatorStateNotifierTest, EachLayerIsWatchedOnItsOwn)
{
    const int upper = mAnimator->AddLayer("Upper");
    mAnimator->AddState("Wave", 1.0f, true, upper);
    mAnimator->AddState("Rest", 1.0f, true, upper);
    Record(mObject->AddComponent<AnimatorStateNotifier>());
    // Within one frame the lines of layer 0 come before those of layer 1, and the later Play on
    // the upper layer leaves Idle updating below it.
    EXPECT_EQ(Frame(), (Lines{"enter Idle", "completed Idle", "enter Wave @1", "completed Wave @1"}));
    mAnimator->Play("Rest", upper);
    EXPECT_EQ(Frame(), (Lines{"update Idle", "exit Wave @1", "enter Rest @1", "completed Rest @1"}));
}

TEST_F(AnimatorStateNotifierTest, ExitReportsTheStateAsItWasStoredAndSubclassesOverride)
{
    struct Counting : AnimatorStateNotifier
    {
        std::vector<float> exitTimes;
        int enters = 0;
        // Doesn't call the base method, so the onStateEnter event isn't raised and Record writes
        // no enter line. OnStateExit below forwards to the base and keeps its line.
        void OnStateEnter(Animator*, const AnimatorStateInfo&, int) override { ++enters; }
        void OnStateExit(Animator* a, const AnimatorStateInfo& info, int layer) override
        {
            exitTimes.push_back(info.normalizedTime);
            AnimatorStateNotifier::OnStateExit(a, info, layer);
        }
    };
    auto* notifier = mObject->AddComponent<Counting>();
    Record(notifier);
    Frame();
    mAnimator->CrossFade("Run", 1.5f * kFrame);
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(Frame(), (Lines{"exit Idle", "completed Run", "update Run"}));
    EXPECT_EQ(notifier->enters, 2);
    // Idle was stored on the transition's first frame, two frames into it.
    ASSERT_EQ(notifier->exitTimes.size(), 1u);
    EXPECT_NEAR(notifier->exitTimes[0], 2 * kFrame / 1.0f, 1e-5f);
}

TEST_F(AnimatorStateNotifierTest, WithoutAnAnimatorNothingIsRaised)
{
    GameObject* bare = GameObject::Create("Bare");
    // The fixture's own object has an Animator in the same frame but no notifier; the notifier on
    // the bare object must not pick that Animator up.
    Record(bare->AddComponent<AnimatorStateNotifier>());
    EXPECT_EQ(Frame(), Lines{});
}

TEST(AnimatorTest, StatesAdvanceAndTransitionsHandOverTime)
{
    Engine::Instance().ResetForTests();
    GameObject* object = GameObject::Create("A");
    auto* animator = object->AddComponent<Animator>();
    EXPECT_FALSE(animator->HasCurrentState(0));
    animator->AddState("Idle", 2.0f);
    animator->AddState("Run", 0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    animator->Advance(1.0f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);

    animator->CrossFade("Run", 0.4f);
    animator->Advance(0.25f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Run"));
    EXPECT_FLOAT_EQ(animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(animator->GetAnimatorTransitionInfo(0).normalizedTime, 0.625f);

    // A total of 0.5 s passes the 0.4 s transition. Run becomes current with the time it gathered
    // as the next state, 0.5 / 0.5 = 1.0, and doesn't start again from 0.
    animator->Advance(0.25f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).nameHash, 0);

    // Unknown names and layers change nothing.
    animator->Play("Missing");
    animator->CrossFade("Idle", 1.0f, 5);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    EXPECT_FALSE(animator->IsInTransition(5));

    animator->SetSpeed(2);
    object->SetActive(true);
    Engine::Instance().RunFrames(3);
    // Three frames at speed 2 count as six: 6/60 s over a length of 0.5 s adds 0.2 to the 1.0
    // reached above.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f + 6 * kFrame / 0.5f, 1e-4f);
    Engine::Instance().ResetForTests();
}

} // namespace
