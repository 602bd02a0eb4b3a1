/*
 * Drives coroutine routines by hand on the process-wide Routines instance. A test starts lambdas
 * that return a Routine, and Start runs them at once up to their first wait. After that they move
 * only when Frame advances a fake clock and runs one Update, so a check between two frames sees an
 * exact stage. Since the instance is shared, the fixture stops all routines and swaps the time
 * source before and after a test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"

using namespace engine;

namespace
{
class RoutineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Routines::Instance().StopAll();
        // The lambda reads now through this fixture, so TearDown has to take it out before the
        // fixture is destroyed.
        Routines::Instance().SetTimeSource([this] { return now; });
    }
    void TearDown() override
    {
        Routines::Instance().StopAll();
        Routines::Instance().SetTimeSource(nullptr);
    }
    // The clock moves before the update, so waits are judged against the new time. A dt of 0 is
    // still a frame.
    void Frame(double dt)
    {
        now += dt;
        Routines::Instance().Update();
    }

    double now = 0;
    std::vector<std::string> log;
};
} // namespace

TEST_F(RoutineTest, RunsToFirstWaitThenResumesOnGameTime)
{
    Routines::Instance().Start(
        [this]() -> Routine
        {
            log.push_back("start");
            co_await WaitForSeconds(2.0);
            log.push_back("after 2 s");
            co_await NextFrame();
            log.push_back("next frame");
        });
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    // 1.0 + 0.5 = 1.5 s is short of the 2 s wait; the third frame reaches exactly 2.0 and ends it.
    Frame(1.0);
    Frame(0.5);
    EXPECT_EQ(log.size(), 1u);
    Frame(0.5);
    EXPECT_EQ(log.back(), "after 2 s");
    Frame(0.0);
    EXPECT_EQ(log.back(), "next frame");
    EXPECT_EQ(Routines::Instance().Count(), 0);
}

TEST_F(RoutineTest, WaitsForACompletionAndAPredicate)
{
    Completion download;
    bool ready = false;
    int stage = 0;
    Routines::Instance().Start(
        [&, download]() -> Routine
        {
            co_await WaitFor(download);
            stage = 1;
            co_await WaitUntil([&] { return ready; });
            stage = 2;
        });
    Frame(1);
    EXPECT_EQ(stage, 0);
    // The routine captured its own copy of download, so this wakes it only because copies share
    // one state.
    download.Complete();
    Frame(0);
    EXPECT_EQ(stage, 1);
    Frame(0);
    EXPECT_EQ(stage, 1);
    ready = true;
    Frame(0);
    EXPECT_EQ(stage, 2);
}

TEST_F(RoutineTest, WaitsForAnyOperationWithIsDone)
{
    struct SceneLoad
    {
        // The routine holds a copy of load; the shared flag lets it see a change made through the
        // test's copy.
        std::shared_ptr<bool> done = std::make_shared<bool>(false);
        bool IsDone() const { return *done; }
    } load;
    bool resumed = false;
    Routines::Instance().Start(
        [&, load]() -> Routine
        {
            co_await WaitFor(load);
            resumed = true;
        });
    Frame(0);
    EXPECT_FALSE(resumed);
    *load.done = true;
    Frame(0);
    EXPECT_TRUE(resumed);
}

TEST_F(RoutineTest, CapturesSurviveTheStartCall)
{
    std::string result;
    {
        // This string is gone before the routine resumes, so it must be captured by value; result
        // lives outside the block and may be a reference.
        std::string word = "kept";
        Routines::Instance().Start(
            [word, &result]() -> Routine
            {
                co_await NextFrame();
                result = word; // the lambda (and its copy of word) lives with the routine
            });
    }
    Frame(0);
    EXPECT_EQ(result, "kept");
}

TEST_F(RoutineTest, StopByIdOwnerAndLink)
{
    int a = 0, b = 0, c = 0;
    int owner = 0;
    auto life = std::make_unique<Lifetime>();
    auto loop = [](int& n)
    {
        // Capturing the reference parameter binds to the caller's int, so the lambda stays valid
        // after loop returns.
        return [&n]() -> Routine
        {
            for (;;)
            {
                ++n;
                co_await NextFrame();
            }
        };
    };
    RoutineId id = Routines::Instance().Start(loop(a));
    Routines::Instance().Start(&owner, loop(b));
    // No owner is given here; only the watch ties this routine to life.
    Routines::Instance().Start(nullptr, life->GetWatch(), loop(c));
    Frame(0);
    EXPECT_TRUE(Routines::Instance().IsRunning(id));
    Routines::Instance().Stop(id);
    Routines::Instance().StopAll(&owner);
    life.reset();
    Frame(0);
    Frame(0);
    // Start brings a counter to 1 and the first frame to 2. The two frames after the stops must
    // add nothing.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 2);
    EXPECT_FALSE(Routines::Instance().IsRunning(id));
    EXPECT_EQ(Routines::Instance().Count(), 0);
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine)
{
    int other = 0;
    RoutineId bad = Routines::Instance().Start(
        []() -> Routine
        {
            co_await NextFrame();
            throw std::runtime_error("broken download");
        });
    Routines::Instance().Start(
        [&]() -> Routine
        {
            for (;;)
            {
                co_await NextFrame();
                ++other;
            }
        });
    Frame(0);
    Frame(0);
    EXPECT_FALSE(Routines::Instance().IsRunning(bad));
    // The loop counts in the frame where the other routine throws and again in the next, so the
    // exception does not cut an update short.
    EXPECT_EQ(other, 2);
    EXPECT_EQ(Routines::Instance().Count(), 1);
}

TEST_F(RoutineTest, StartingAndStoppingFromInsideARoutine)
{
    // Captured by reference because Start returns the id only after the first part has run; the
    // leading NextFrame puts off reading it until it is assigned.
    RoutineId self;
    int child = 0;
    self = Routines::Instance().Start(
        [&]() -> Routine
        {
            co_await NextFrame();
            Routines::Instance().Start(
                [&]() -> Routine
                {
                    ++child; // runs at once
                    co_await NextFrame();
                    ++child; // on the next update, not this one
                });
            // Stopping itself does not cut the routine off here: it runs on to its next co_await
            // and is not resumed from there.
            Routines::Instance().Stop(self);
            co_await NextFrame();
            child = 100; // never reached
        });
    Frame(0);
    EXPECT_EQ(child, 1);
    Frame(0);
    EXPECT_EQ(child, 2);
}
