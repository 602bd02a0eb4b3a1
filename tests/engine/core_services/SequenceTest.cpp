/*
 * Plays sequences, timelines that hold tweens, gaps and callbacks, through the process-wide
 * TweenManager. A test builds a Sequence, moves time with Step in place of real frames, and
 * compares x, y and the log with values worked out by hand, which linear easing makes simple. The
 * fixture clears the manager before and after a test, because leftover tweens would still refer to
 * its members.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenManager.h"

using namespace engine;

namespace
{
class SequenceTest : public ::testing::Test
{
protected:
    void SetUp() override { TweenManager::Instance().Clear(); }
    void TearDown() override { TweenManager::Instance().Clear(); }

    // Scaled and unscaled time get the same dt. One big step is not the same test as many small
    // ones: it may cross several timeline entries in a single update.
    static void Step(float dt, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            TweenManager::Instance().Update(dt, dt);
    }
    // The closures keep a reference to v, so the float must outlive the tween.
    static Tween Linear(float& v, float end, float duration)
    {
        return Tween::To<float>([&v] { return v; }, [&v](float x) { v = x; }, end, duration)
            .SetEase(Ease::Linear);
    }
    std::function<void()> Mark(std::string name)
    {
        return [this, name] { log.push_back(name); };
    }

    float x = 0, y = 0;
    std::vector<std::string> log;
};
} // namespace

TEST_F(SequenceTest, AppendJoinAndIntervals)
{
    Sequence s = Sequence::Create();
    // Layout: x rises during 0-1 and y during 0-2, the gap fills 2-3, and x falls during 3-4.
    s.Append(Linear(x, 1, 1)).Join(Linear(y, 2, 2)).AppendInterval(1).Append(Linear(x, 0, 1));
    EXPECT_FLOAT_EQ(s.Duration(), 4.0f); // the join sets the end of the first step at 2
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    Step(2.0f); // t = 2.5: x waits at 1 through the interval
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    Step(1.0f); // t = 3.5
    EXPECT_FLOAT_EQ(x, 0.5f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, StepsReadStartValuesWhenReached)
{
    Sequence s = Sequence::Create();
    s.AppendInterval(1).Append(Linear(x, 10, 1));
    Step(0.5f);
    x = 6; // changed before the step starts
    // t = 1.5, halfway through the step that began at 1. It read 6 as its start there, so x = 6 +
    // (10 - 6) * 0.5 = 8.
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 8.0f);
}

TEST_F(SequenceTest, CallbacksAtZeroInsideAndAtTheEnd)
{
    Sequence s = Sequence::Create();
    s.InsertCallback(0, Mark("zero"));
    s.Append(Linear(x, 1, 1));
    // Added after the step that spans it; playback goes by time, not by the order of the calls.
    s.InsertCallback(0.5f, Mark("half"));
    s.AppendCallback(Mark("end"));
    s.OnComplete(Mark("complete"));
    Step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"zero"}));
    Step(2.0f); // one big step passes everything, still in time order
    EXPECT_EQ(log, (std::vector<std::string>{"zero", "half", "end", "complete"}));
}

TEST_F(SequenceTest, InsertBeyondTheEndGrowsTheTimeline)
{
    Sequence s = Sequence::Create();
    s.Append(Linear(x, 1, 1));
    // y runs during 3-4, leaving 1-3 empty. The callback at 5 takes no time but still stretches
    // the duration to 5.
    s.Insert(3, Linear(y, 1, 1));
    s.InsertCallback(5, Mark("late"));
    EXPECT_FLOAT_EQ(s.Duration(), 5.0f);
    Step(3.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    Step(1.0f);
    EXPECT_TRUE(log.empty());
    // 3.5 + 1.0 + 0.5 = 5.0: landing exactly on a callback's time fires it.
    Step(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

TEST_F(SequenceTest, PrependIntervalShiftsEverything)
{
    Sequence s = Sequence::Create();
    s.Append(Linear(x, 1, 1)).InsertCallback(0, Mark("first"));
    // The callback moves from 0 to 0.5 and the x step to 0.5-1.5, so t = 0.25 shows nothing and t
    // = 1.0 finds x halfway.
    s.PrependInterval(0.5f);
    Step(0.25f);
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(x, 0.0f);
    Step(0.75f);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheBeginning)
{
    // A back-and-forth move: to 1, wait, back to 0; loop count 2.
    int steps = 0;
    Sequence s = Sequence::Create();
    // One pass lasts 1 + 0.5 + 1 = 2.5 s, so five half-second steps end right on the loop
    // boundary.
    s.AppendCallback(Mark("begin")).Append(Linear(x, 1, 1)).AppendInterval(0.5f).Append(Linear(x, 0, 1));
    s.SetLoops(2).OnStepComplete([&] { ++steps; });
    Step(0.5f, 5); // 2.5 s: first pass done
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_EQ(steps, 1);
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    Step(0.5f, 4);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "begin"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, EndlessSpinRestartsFromItsStartValue)
{
    Sequence s = Sequence::Create();
    // A pass lasts 1.5 s. At 1.25 s the spin is three quarters done, which gives 270; at 2.75 s
    // the second pass stands at the same place.
    s.AppendInterval(0.5f).Append(Linear(x, 360, 1)).SetLoops(-1);
    Step(1.25f);
    EXPECT_FLOAT_EQ(x, 270.0f);
    // The new pass puts x back to 0 at once, although the interval comes first; otherwise x would
    // rest at 360 until the spin began.
    Step(0.5f); // 1.75 s: the second pass waits at the start value
    EXPECT_FLOAT_EQ(x, 0.0f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 270.0f);
}

TEST_F(SequenceTest, YoyoPlaysBackwards)
{
    Sequence s = Sequence::Create();
    s.Append(Linear(x, 1, 1)).Append(Linear(y, 1, 1)).SetLoops(2, LoopType::Yoyo);
    // The way back starts at 2 s and undoes the last step first: at 2.5 s y is at 0.5 while x is
    // still 1. At 3.5 s y is back at 0 and x is halfway.
    Step(2.5f);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, NestedSequences)
{
    Sequence inner = Sequence::Create();
    inner.Append(Linear(y, 1, 1)).AppendCallback(Mark("inner"));
    Sequence outer = Sequence::Create();
    // inner fills 1-2 of outer. Its closing callback and outer's share the time 2, and inner's
    // runs first.
    outer.Append(Linear(x, 1, 1)).Append(inner).AppendCallback(Mark("outer"));
    EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
    Step(1.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    Step(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0);
}

TEST_F(SequenceTest, ZeroLengthSequenceCompletesOnce)
{
    int completes = 0;
    Sequence s = Sequence::Create();
    s.AppendCallback(Mark("a")).AppendCallback(Mark("b")).OnComplete([&] { ++completes; });
    // An endless sequence of zero length plays one pass per update, hence two ticks for two steps.
    // Without such a limit the update could not finish.
    Sequence endless = Sequence::Create();
    endless.AppendCallback(Mark("tick")).SetLoops(-1);
    Step(0.016f);
    Step(0.016f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "tick", "tick"}));
}

TEST_F(SequenceTest, KillByStringIdStopsWithoutCompleting)
{
    Sequence s = Sequence::Create();
    s.Append(Linear(x, 1, 1)).AppendCallback(Mark("end")).SetId("MoveCircleAction");
    s.OnComplete(Mark("complete"));
    Step(0.5f);
    EXPECT_EQ(TweenManager::Instance().Kill("MoveCircleAction"), 1);
    // This would carry the sequence past its end, so the empty log shows that neither callback
    // survived the kill.
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_TRUE(log.empty());
}

TEST_F(SequenceTest, DestroyedTargetOfANestedTweenIsSkipped)
{
    int target = 0;
    Sequence s = Sequence::Create();
    s.Append(Linear(x, 1, 1).SetTarget(&target)).Append(Linear(y, 1, 1));
    Step(0.5f);
    TweenManager::Instance().KillTarget(&target); // the object of the first step is destroyed
    // t = 1.5: x stays where the kill left it, but its step keeps its second on the timeline, so y
    // starts at 1 and is at 0.5.
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);
}

TEST_F(SequenceTest, LinkExpiringInsideACallbackEndsTheSequence)
{
    auto owner = std::make_unique<Lifetime>();
    Sequence s = Sequence::Create();
    // The callback at time 0 destroys the owner, so the x step in the same update must not write.
    // An expired link ends the sequence without running OnKill.
    s.AppendCallback([&] { owner.reset(); }).Append(Linear(x, 1, 1)).OnKill(Mark("kill"));
    s.SetLink(owner->GetWatch());
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0);
}

TEST_F(SequenceTest, ATweenCannotJoinTwoSequences)
{
    Tween t = Linear(x, 1, 1);
    Sequence a = Sequence::Create();
    Sequence b = Sequence::Create();
    a.Append(t);
    b.Append(t); // refused
    EXPECT_FLOAT_EQ(b.Duration(), 0.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f); // moved once, by a only
}

TEST_F(SequenceTest, ANestedTweenKeepsItsOwnDelayAndLoops)
{
    Sequence s = Sequence::Create();
    // The nested tween takes 0.5 + 2 * 1 = 2.5 s, its delay and both loops included, so y runs
    // during 2.5-3.5.
    s.Append(Linear(x, 1, 1).SetDelay(0.5f).SetLoops(2, LoopType::Yoyo)).Append(Linear(y, 1, 1));
    EXPECT_FLOAT_EQ(s.Duration(), 3.5f);
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    Step(1.25f); // 2.25 s: the yoyo pass is three quarters back
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    Step(0.75f);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 0.5f);
}
