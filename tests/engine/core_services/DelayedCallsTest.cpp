/*
 * Checks a scheduler that runs named callbacks after a delay, where time moves only through the
 * argument of Update. Calls belong to an owner, known by its address, and can be queried or
 * cancelled by owner and name or by owner alone. The tests also pin what happens when callbacks
 * change the queue or throw while an update is running.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/DelayedCalls.h"
#include "engine/core/Lifetime.h"

using namespace engine;

namespace
{
// The scheduler is a single shared instance, so it is emptied on both sides of a test. Callbacks
// left in it would refer to a log that is gone with its fixture.
class DelayedCallsTest : public ::testing::Test
{
protected:
    void SetUp() override { DelayedCalls::Instance().Clear(); }
    void TearDown() override { DelayedCalls::Instance().Clear(); }
    DelayedCalls& calls = DelayedCalls::Instance();
    std::vector<std::string> log;
    // Only the addresses matter, as keys; the values are not used.
    int owner = 0, other = 0;
};
} // namespace

TEST_F(DelayedCallsTest, RunsOnScaledTimeInDueOrder)
{
    // B is added first but due later, so the expected order A, B comes from the due time and not
    // from the order of adding.
    calls.Invoke(&owner, "B", 2.0, [&] { log.push_back("B"); });
    calls.Invoke(&owner, "A", 1.0, [&] { log.push_back("A"); });
    calls.Update(0.0); // time scale 0: nothing moves
    calls.Update(0.5);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(calls.IsInvoking(&owner, "A"));
    calls.Update(5.0);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(calls.IsInvoking(&owner));
}

TEST_F(DelayedCallsTest, CancelByNameAndOwner)
{
    calls.Invoke(&owner, "RequestRemoteParams", 1, [&] { log.push_back("retry"); });
    calls.Invoke(&owner, "RequestRemoteParams", 2, [&] { log.push_back("retry2"); });
    calls.Invoke(&owner, "OnFetchMoreGame", 1, [&] { log.push_back("fetch"); });
    calls.Invoke(&other, "RequestRemoteParams", 1, [&] { log.push_back("other"); });
    // Removes both calls of this owner with that name, and leaves its other call and the other
    // owner's call of the same name.
    calls.CancelInvoke(&owner, "RequestRemoteParams");
    EXPECT_FALSE(calls.IsInvoking(&owner, "RequestRemoteParams"));
    EXPECT_TRUE(calls.IsInvoking(&other, "RequestRemoteParams"));
    calls.Update(3);
    EXPECT_EQ(log, (std::vector<std::string>{"fetch", "other"}));
    calls.Invoke(&owner, "x", 1, [&] { log.push_back("x"); });
    calls.CancelInvoke(&owner);
    calls.Update(3);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(DelayedCallsTest, DestroyedOwnerIsDropped)
{
    auto life = std::make_unique<Lifetime>();
    calls.Invoke(&owner, life->GetWatch(), "OnDownloadVideo", 1, [&] { log.push_back("ran"); });
    EXPECT_TRUE(calls.IsInvoking(&owner, "OnDownloadVideo"));
    life.reset();
    // Once the lifetime ends the call no longer counts as pending, even before the next update.
    EXPECT_FALSE(calls.IsInvoking(&owner, "OnDownloadVideo"));
    calls.Update(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(DelayedCallsTest, ReschedulingFromACallWaitsForTheNextUpdate)
{
    int runs = 0;
    std::function<void()> retry = [&]
    {
        ++runs;
        calls.Invoke(&owner, "retry", 0, retry); // due at once, but not in this update
    };
    calls.Invoke(&owner, "retry", 0, retry);
    calls.Update(0.1);
    EXPECT_EQ(runs, 1);
    calls.Update(0.1);
    EXPECT_EQ(runs, 2);
    // The second run has scheduled a third, which is pending here; without the cancel the count
    // would reach 3.
    calls.CancelInvoke(&owner, "retry");
    calls.Update(0.1);
    EXPECT_EQ(runs, 2);
}

TEST_F(DelayedCallsTest, ErrorsAreContainedAndCancelWithinAnUpdateHolds)
{
    // All four calls fall due in the same update. The first throws and the rest still run, and
    // "late" is cancelled by the call before it when it is already due.
    calls.Invoke(&owner, "bad", 1, [] { throw std::runtime_error("boom"); });
    calls.Invoke(&owner, "cancel", 1, [&] { calls.CancelInvoke(&other, "late"); });
    calls.Invoke(&other, "late", 1, [&] { log.push_back("late"); });
    calls.Invoke(&owner, "good", 1, [&] { log.push_back("good"); });
    calls.Update(1);
    EXPECT_EQ(log, (std::vector<std::string>{"good"}));
}
