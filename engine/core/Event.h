#pragma once

// Multicast events.
//
//   Event<int> onScore;
//   auto sub = onScore += [](int s) { ... };
//   onScore.Subscribe(this, [this](int s) { ... });
//   onScore.Invoke(10);
//   onScore -= sub;
//   onScore.Unsubscribe(this); // every handler added with this key
//
// Invoke calls the handlers subscribed when it starts, in subscription order:
// a handler added during a dispatch is first called by the next Invoke, and a
// handler removed during a dispatch is still called by that dispatch if it
// has not been reached yet (the list a dispatch runs is a snapshot). An
// exception thrown by one handler is logged and the rest are still called.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"

namespace engine
{

// A subscription token; 0 is none.
struct Subscription
{
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Subscription&) const = default;
};

template <typename... Args> class Event
{
public:
    using Handler = std::function<void(Args...)>;

    Subscription Subscribe(Handler handler) { return Subscribe(nullptr, std::move(handler)); }
    // `key` (such as the subscriber's this) lets Unsubscribe(key) remove it.
    Subscription Subscribe(const void* key, Handler handler)
    {
        if (!handler)
            return {};
        auto next = std::make_shared<List>(mList ? *mList : List{});
        Subscription s{++mNextId};
        next->push_back(Entry{s, key, std::make_shared<Handler>(std::move(handler))});
        mList = std::move(next);
        return s;
    }
    Subscription operator+=(Handler handler) { return Subscribe(std::move(handler)); }

    bool Unsubscribe(Subscription s)
    {
        return RemoveIf([&](const Entry& e) { return e.sub == s; }, true);
    }
    // Removes every handler subscribed with this key.
    bool Unsubscribe(const void* key)
    {
        return key && RemoveIf([&](const Entry& e) { return e.key == key; }, false);
    }
    Event& operator-=(Subscription s)
    {
        Unsubscribe(s);
        return *this;
    }

    void Invoke(Args... args) const
    {
        std::shared_ptr<const List> snapshot = mList; // later changes make a new list
        if (!snapshot)
            return;
        for (const Entry& e : *snapshot)
        {
            try
            {
                (*e.handler)(args...);
            }
            catch (const std::exception& ex)
            {
                Log::Error("Event handler failed: {0}", ex.what());
            }
            catch (...)
            {
                Log::Error("Event handler failed: unknown exception");
            }
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    size_t Count() const { return mList ? mList->size() : 0; }
    bool Empty() const { return Count() == 0; }
    void Clear() { mList.reset(); }

private:
    struct Entry
    {
        Subscription sub;
        const void* key;
        std::shared_ptr<Handler> handler;
    };
    using List = std::vector<Entry>;

    template <typename P> bool RemoveIf(P pred, bool firstOnly)
    {
        if (!mList)
            return false;
        auto next = std::make_shared<List>();
        bool removed = false;
        for (const Entry& e : *mList)
        {
            if ((!removed || !firstOnly) && pred(e))
            {
                removed = true;
                continue;
            }
            next->push_back(e);
        }
        if (removed)
            mList = std::move(next);
        return removed;
    }

    std::shared_ptr<const List> mList;
    uint64_t mNextId = 0;
};

} // namespace engine
