/*
 * Checks single tweens on the process-wide TweenManager: easing, delays, loops, callbacks, the
 * ways a tween can end, and rotation. Creating a tween from a getter and a setter is enough to
 * have the manager run it, so many tests drop the returned handle. Time passes only through
 * Update, mostly by way of Step, and linear easing keeps the expected values simple. The fixture
 * clears the manager before and after a test, since tweens hold references to the fixture and to
 * locals.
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
class TweenTest : public ::testing::Test
{
protected:
    void SetUp() override { TweenManager::Instance().Clear(); }
    void TearDown() override { TweenManager::Instance().Clear(); }

    static void Step(float dt, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            TweenManager::Instance().Update(dt, dt);
    }
    // The current value becomes the start when the tween begins, not when it is created, so the
    // order in which tests change value matters.
    Tween FloatTween(float end, float duration)
    {
        return Tween::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }

    float value = 0;
    std::vector<std::string> log;
};
} // namespace

TEST_F(TweenTest, ScaledAndUnscaledTimeAreSeparate)
{
    float unscaled = 0;
    FloatTween(1, 1);
    // SetUpdate(true) puts this tween on unscaled time; the one above stays on scaled time.
    Tween::To<float>([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 1)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    // Time scale 0: the loop passes scaledDt = 0.
    TweenManager::Instance().Update(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    // The reverse case: only scaled time passes, so only value moves.
    TweenManager::Instance().Update(0.25f, 0.0f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEndIsExact)
{
    Tween::To<float>([&] { return value; }, [&](float v) { value = v; }, 10, 1);
    // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75, which is 7.5 of 10.
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 7.5f);
    // 1.2 s is past the end, and the value must stop at 10 without overshooting.
    Step(0.7f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsReadAfterTheDelay)
{
    value = 0;
    bool started = false;
    FloatTween(10, 1).SetDelay(0.5f).OnStart([&] { started = true; });
    Step(0.25f);
    EXPECT_FALSE(started);
    value = 4; // changed while the tween waits
    // The delay ends exactly here: 4 is read as the start and nothing has moved yet. Half a second
    // later the value is 4 + (10 - 4) * 0.5 = 7.
    Step(0.25f);
    EXPECT_TRUE(started);
    EXPECT_FLOAT_EQ(value, 4.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 7.0f);
}

TEST_F(TweenTest, CallbackOrderOverLoops)
{
    FloatTween(1, 1)
        .SetLoops(2)
        .OnStart([&] { log.push_back("start"); })
        .OnStepComplete([&] { log.push_back("step"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    // 2.4 s covers both loops. The last loop reports its own step before the completion, and
    // OnKill also runs after a normal end.
    Step(0.6f, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "step", "step", "complete", "kill"}));
}

TEST_F(TweenTest, LoopModes)
{
    struct Case
    {
        LoopType type;
        int loops;
        float time;
        float expected;
    };
    // On an endless yoyo, 101.25 s falls in cycle 101 counted from 0; odd cycles run backwards, so
    // the value is 1 - 0.25 = 0.75.
    const Case cases[] = {
        {LoopType::Restart, 3, 1.25f, 0.25f},    // second cycle from the start value again
        {LoopType::Yoyo, 3, 1.25f, 0.75f},       // second cycle backwards
        {LoopType::Yoyo, 2, 2.5f, 0.0f},         // ends back at the start
        {LoopType::Restart, -1, 100.25f, 0.25f}, // endless
        {LoopType::Yoyo, -1, 101.25f, 0.75f},
    };
    for (const Case& c : cases)
    {
        // The endless tween of an earlier case would otherwise go on writing to value.
        TweenManager::Instance().Clear();
        value = 0;
        FloatTween(1, 1).SetLoops(c.loops, c.type);
        float left = c.time;
        // The times are multiples of 0.25, which a float holds exactly, so left ends at 0 with no
        // tiny extra step.
        while (left > 0)
        {
            float dt = left > 0.25f ? 0.25f : left;
            Step(dt);
            left -= dt;
        }
        EXPECT_NEAR(value, c.expected, 1e-4f) << "loops " << c.loops << " time " << c.time;
    }
}

TEST_F(TweenTest, EndlessLoopOutlivesManyCyclesInOneStep)
{
    int steps = 0;
    FloatTween(1, 0.01f).SetLoops(-1).OnStepComplete([&] { ++steps; });
    // 0.5 / 0.01 = 50 cycles fit into this single update, and OnStepComplete runs for each of
    // them.
    Step(0.5f);
    EXPECT_EQ(steps, 50);
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 1);
}

TEST_F(TweenTest, ZeroAndNegativeDurations)
{
    int steps = 0, completes = 0;
    // A negative duration acts like zero: the first update jumps to the end value and completes.
    FloatTween(5, -1.0f).OnComplete([&] { ++completes; });
    Tween::Delay(0).SetLoops(-1).OnStepComplete([&] { ++steps; });
    Step(0.016f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(steps, 1); // at most one zero-length cycle per update
    Step(0.016f, 3);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, KillDoesNotComplete)
{
    bool completed = false, killed = false;
    Tween t = FloatTween(1, 1).OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
    Step(0.5f);
    // Kill leaves the value where it is and runs OnKill, but not OnComplete.
    t.Kill();
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(killed);
    EXPECT_FALSE(t.IsActive());
    t.SetDelay(3).Kill(); // a dead handle is harmless
}

TEST_F(TweenTest, CompleteJumpsToEnd)
{
    bool completed = false;
    // Three yoyo passes go 0 to 1, back to 0, and to 1 again, so the end of the last pass is 1.
    // With an even loop count it would be 0.
    Tween t = FloatTween(1, 1).SetLoops(3, LoopType::Yoyo).OnComplete([&] { completed = true; });
    Step(0.1f);
    t.Complete();
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillByIdAndTarget)
{
    int a = 0, b = 0, c = 0;
    float va = 0, vb = 0, vc = 0, vd = 0;
    auto make = [](float& v) { return Tween::To<float>([&v] { return v; }, [&v](float x) { v = x; }, 1, 1); };
    // An id can be an address or a text, and a target is set and killed through calls of its own.
    // The kill calls return how many tweens they ended, which is 0 when nothing matches.
    make(va).SetId(&a);
    make(vb).SetTarget(&b);
    make(vc).SetId(std::string("Shake") + "Screen"); // a text id, whatever its storage
    make(vd).SetId(&c);
    Step(0.1f);
    EXPECT_TRUE(TweenManager::Instance().IsTweening("ShakeScreen"));
    EXPECT_EQ(TweenManager::Instance().Kill(&a), 1);
    EXPECT_EQ(TweenManager::Instance().KillTarget(&b), 1);
    EXPECT_EQ(TweenManager::Instance().Kill("ShakeScreen"), 1);
    EXPECT_EQ(TweenManager::Instance().Kill("nothing"), 0);
    // Taken after 0.1 s of movement. The three killed tweens must keep these values, while vd,
    // which still runs, must pass them.
    float before[] = {va, vb, vc};
    Step(0.5f);
    EXPECT_FLOAT_EQ(va, before[0]);
    EXPECT_FLOAT_EQ(vb, before[1]);
    EXPECT_FLOAT_EQ(vc, before[2]);
    EXPECT_GT(vd, before[2]);
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 1);
}

TEST_F(TweenTest, ExpiredLinkDiesSilentlyEvenFromItsOwnCallback)
{
    auto owner = std::make_unique<Lifetime>();
    bool completed = false, killed = false;
    int updates = 0;
    FloatTween(1, 1)
        .SetLink(owner->GetWatch())
        .OnUpdate(
            [&]
            {
                ++updates;
                owner.reset(); // the object is destroyed by its own tween
            })
        .OnComplete([&] { completed = true; })
        .OnKill([&] { killed = true; });
    // The setter writes 0.5, then OnUpdate destroys the owner. The tween must end right there,
    // without OnComplete or OnKill, and the next step must not move the value.
    Step(0.5f);
    Step(1.0f);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(killed);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0);
}

TEST_F(TweenTest, KillingAndCreatingInsideCallbacks)
{
    float other = 0;
    Tween victim =
        Tween::To<float>([&] { return other; }, [&](float v) { other = v; }, 1, 1).SetEase(Ease::Linear);
    Tween spawned;
    FloatTween(1, 0.5f).OnComplete(
        [&]
        {
            victim.Kill();
            TweenManager::Instance().Kill(&value); // nothing has this id
            spawned = FloatTween(0, 1);            // starts next update
        });
    // Shares value with the tween above. Whichever is updated first, the step ends at 1: this one
    // either writes 0.5 before the other starts, or starts from 1 and stays there.
    Tween self = FloatTween(1, 1);
    self.OnUpdate([&] { self.Kill(); });
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 1.0f); // the spawned tween has not moved yet
    EXPECT_FALSE(victim.IsActive() && other > 0.5f);
    EXPECT_TRUE(spawned.IsActive());
    // The spawned tween starts from the 1 it finds and heads for 0, so half a second brings it to
    // 0.5.
    Step(0.5f);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
}

TEST_F(TweenTest, PauseAndPlay)
{
    Tween t = FloatTween(1, 1);
    Step(0.25f);
    t.Pause();
    // Paused time does not count: the total after Play is 0.25 + 0.25 s.
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    t.Play();
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, ExceptionInCallbackKillsOnlyThatTween)
{
    float other = 0;
    // The exception must not leave the manager's update. It ends this tween, while the one below
    // gets both steps, 0.5 + 0.25.
    FloatTween(1, 1).OnUpdate([] { throw std::runtime_error("boom"); });
    Tween::To<float>([&] { return other; }, [&](float v) { other = v; }, 1, 1).SetEase(Ease::Linear);
    Step(0.5f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(other, 0.75f);
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 1);
}

TEST_F(TweenTest, VectorColorAndRelativeTweens)
{
    Vec3 pos{1, 2, 3};
    Color col{0, 0, 0, 1};
    Tween::To([&] { return pos; }, [&](const Vec3& v) { pos = v; }, Vec3{1, 1, 1}, 1) // T from the end value
        .SetEase(Ease::Linear)
        .SetRelative();
    Tween::To<Color>([&] { return col; }, [&](const Color& c) { col = c; }, Color{1, 1, 1, 0}, 1)
        .SetEase(Ease::Linear);
    // The relative end is start plus offset: x goes from 1 to 2 and z from 3 to 4. The colour's
    // end is absolute, so alpha falls from 1 to 0.
    Step(0.5f);
    EXPECT_FLOAT_EQ(pos.x, 1.5f);
    EXPECT_FLOAT_EQ(pos.z, 3.5f);
    EXPECT_FLOAT_EQ(col.g, 0.5f);
    EXPECT_FLOAT_EQ(col.a, 0.5f);
}

namespace
{
float ZAngle(const Quat& q)
{
    return q.EulerAngles().z;
}
} // namespace

TEST_F(TweenTest, RotateModes)
{
    struct Case
    {
        RotateMode mode;
        float startZ;
        float endZ;
        float expectedHalfZ; // angle halfway, in [0, 360)
    };
    // The added angles count from the start, so halfway is 30 + 45 = 75 for the world axis case
    // and 30 - 30 = 0 for the local one.
    const Case cases[] = {
        {RotateMode::Fast, 350, 10, 0},            // the short way across 0
        {RotateMode::FastBeyond360, 0, 360, 180},  // a whole turn
        {RotateMode::FastBeyond360, 10, -710, 10}, // two turns back: halfway is 10 - 360
        {RotateMode::WorldAxisAdd, 30, 90, 75},    // adds 90 to the start
        {RotateMode::LocalAxisAdd, 30, -60, 0},
    };
    for (const Case& c : cases)
    {
        TweenManager::Instance().Clear();
        Quat rot = Quat::Euler(0, 0, c.startZ);
        Tween::Rotate([&] { return rot; }, [&](const Quat& q) { rot = q; }, Vec3{0, 0, c.endZ}, 1, c.mode)
            .SetEase(Ease::Linear);
        Step(0.5f);
        float z = ZAngle(rot);
        // Angles are compared around the circle: 359.98 and 0 are 0.02 apart, not 359.98.
        float diff = std::fmod(std::fabs(z - c.expectedHalfZ), 360.0f);
        EXPECT_LT(std::min(diff, 360.0f - diff), 0.05f)
            << "mode " << static_cast<int>(c.mode) << " got " << z;
    }
}

TEST_F(TweenTest, BeyondThreeSixtyPassesEveryAngle)
{
    // A wheel spun from 20 degrees to -700 shows 720 degrees of motion.
    Quat rot = Quat::Euler(0, 0, 20);
    std::vector<float> seen;
    Tween::Rotate([&] { return rot; }, [&](const Quat& q) { rot = q; }, Vec3{0, 0, -700}, 1,
                  RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { seen.push_back(ZAngle(rot)); });
    // Eight steps of 0.125 s add up to exactly one second, so the last sample is the end angle.
    Step(0.125f, 8);
    ASSERT_EQ(seen.size(), 8u);
    // Every eighth of the way is 90 degrees clockwise.
    for (size_t i = 0; i < seen.size(); ++i)
    {
        // fmod keeps the sign of its first operand, so 3600, ten whole turns, is added to keep it
        // positive. The last sample gives 20 - 720 + 3600 = 2900, which is 20 after the remainder.
        float expected = std::fmod(20.0f - 90.0f * static_cast<float>(i + 1) + 3600.0f, 360.0f);
        float d = std::fabs(seen[i] - expected);
        EXPECT_LT(std::min(d, 360.0f - d), 0.05f) << i;
    }
}

TEST_F(TweenTest, CompleteOrKillFromInsideItsOwnCallback)
{
    struct Case
    {
        const char* name;
        std::function<void(Tween&)> act;
        float expectedValue;
        bool completes;
    };
    int target = 0;
    const Case cases[] = {
        {"Complete", [](Tween& t) { t.Complete(); }, 1.0f, true},
        {"Kill(true)", [](Tween& t) { t.Kill(true); }, 1.0f, true},
        {"Kill", [](Tween& t) { t.Kill(); }, 0.25f, false},
        {"KillTarget", [&](Tween&) { TweenManager::Instance().KillTarget(&target); }, 0.25f, false},
    };
    for (const Case& c : cases)
    {
        TweenManager::Instance().Clear();
        value = 0;
        int completes = 0, kills = 0, updates = 0;
        // The callback passes this same handle to act, so the tween is ended while its own update
        // is still running.
        Tween t = FloatTween(1, 1).SetTarget(&target);
        t.OnUpdate(
             [&]
             {
                 // Acts on the first update only, at 0.25 s. A tween that survived would reach
                 // 0.75 by the third step.
                 if (++updates == 1)
                     c.act(t);
             })
            .OnComplete([&] { ++completes; })
            .OnKill([&] { ++kills; });
        Step(0.25f, 3);
        EXPECT_FLOAT_EQ(value, c.expectedValue) << c.name;
        EXPECT_EQ(completes, c.completes ? 1 : 0) << c.name;
        // Completing also ends in OnKill, and ending from inside a callback must not run it twice.
        EXPECT_EQ(kills, 1) << c.name;
        EXPECT_FALSE(t.IsActive()) << c.name;
    }
}

TEST_F(TweenTest, ClearingFromACallbackOutsideTheUpdateIsSafe)
{
    // Complete() runs callbacks outside the manager's update; a callback that
    // clears every tween must not pull the running tween from under it.
    Sequence s = Sequence::Create();
    // Complete() goes through the first tween, which sets value to 1, and then the callback clears
    // everything. The tween towards 2 must not run after that, so value stays at 1.
    s.Append(FloatTween(1, 1))
        .AppendCallback([] { TweenManager::Instance().Clear(); })
        .Append(FloatTween(2, 1));
    s.OnComplete([&] { log.push_back("complete"); });
    s.Complete();
    EXPECT_TRUE(log.empty()); // cleared before its end
    EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0);
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, 1.0f);
}
