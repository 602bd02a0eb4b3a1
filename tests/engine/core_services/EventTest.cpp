/*
 * Checks an event that calls its handlers in the order they were added. Handlers are removed by
 * the subscription they returned or by an owner key, and each dispatch works on the list as it
 * stood when the dispatch began.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"

using namespace engine;

TEST(EventTest, SubscribeInvokeUnsubscribe)
{
    Event<int> e;
    std::vector<int> got;
    // Adding returns the subscription, which is the only handle to a handler added without a key.
    Subscription a = e += [&](int v) { got.push_back(v); };
    e += [&](int v) { got.push_back(v * 10); };
    e.Invoke(1);
    e -= a;
    e.Invoke(2);
    EXPECT_EQ(got, (std::vector<int>{1, 10, 20}));
    EXPECT_FALSE(e.Unsubscribe(a)); // already gone
}

TEST(EventTest, UnsubscribeByKeyRemovesAllOfThatKey)
{
    Event<> e;
    int owner = 0, n = 0, kept = 0;
    e.Subscribe(&owner, [&] { ++n; });
    e.Subscribe(&owner, [&] { ++n; });
    e.Subscribe([&] { ++kept; });
    EXPECT_TRUE(e.Unsubscribe(&owner));
    e.Invoke();
    EXPECT_EQ(n, 0);
    EXPECT_EQ(kept, 1);
}

TEST(EventTest, DispatchRunsASnapshot)
{
    Event<> e;
    std::vector<std::string> log;
    Subscription second;
    e += [&]
    {
        log.push_back("first");
        e -= second;                          // removed, but this dispatch still reaches it
        e += [&] { log.push_back("added"); }; // first called by the next dispatch
    };
    // The first handler reads this variable by reference, so it has to be set before the first
    // dispatch.
    second = e += [&] { log.push_back("second"); };
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    // The first handler adds another "added" on this run too, but only the one from the run before
    // is called.
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(EventTest, AFailingHandlerDoesNotStopTheOthers)
{
    Event<const std::string&> e;
    std::vector<std::string> got;
    e += [](const std::string&) { throw std::runtime_error("bad handler"); };
    e += [&](const std::string& s) { got.push_back(s); };
    e.Invoke("callback_didHideAdWithTag");
    EXPECT_EQ(got, (std::vector<std::string>{"callback_didHideAdWithTag"}));
}
