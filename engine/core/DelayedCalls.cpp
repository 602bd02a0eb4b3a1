/*
 * Holds callbacks in one list and runs them once the summed game time in mNow reaches their due
 * time. Cancelling only marks an entry, and Update erases marked entries after its pass, so a
 * callback may schedule or cancel calls while the pass is still going on.
 */
#include "engine/core/DelayedCalls.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace engine
{

DelayedCalls& DelayedCalls::Instance()
{
    static DelayedCalls instance;
    return instance;
}

void DelayedCalls::Add(Call call)
{
    // The order number is unique, so it both identifies an entry and breaks ties between equal due
    // times.
    call.order = mNextOrder++;
    mCalls.push_back(std::move(call));
}

void DelayedCalls::Invoke(const void* owner, std::string name, double seconds, std::function<void()> fn)
{
    Call c;
    c.owner = owner;
    c.name = std::move(name);
    c.due = mNow + (seconds > 0 ? seconds : 0.0);
    c.fn = std::move(fn);
    Add(std::move(c));
}

void DelayedCalls::Invoke(const void* owner, Watch link, std::string name, double seconds,
                          std::function<void()> fn)
{
    Call c;
    c.owner = owner;
    c.name = std::move(name);
    c.link = std::move(link);
    // Tells Pending and Update to check the link; calls added without one never expire that way.
    c.linked = true;
    c.due = mNow + (seconds > 0 ? seconds : 0.0);
    c.fn = std::move(fn);
    Add(std::move(c));
}

void DelayedCalls::CancelInvoke(const void* owner, std::string_view name)
{
    // Marks instead of erasing, since a callback may cancel others in the middle of Update.
    for (Call& c : mCalls)
        if (c.owner == owner && c.name == name)
            c.cancelled = true;
}

void DelayedCalls::CancelInvoke(const void* owner)
{
    for (Call& c : mCalls)
        if (c.owner == owner)
            c.cancelled = true;
}

bool DelayedCalls::IsInvoking(const void* owner, std::string_view name) const
{
    return std::any_of(mCalls.begin(), mCalls.end(),
                       [&](const Call& c) { return Pending(c) && c.owner == owner && c.name == name; });
}

bool DelayedCalls::IsInvoking(const void* owner) const
{
    return std::any_of(mCalls.begin(), mCalls.end(),
                       [&](const Call& c) { return Pending(c) && c.owner == owner; });
}

void DelayedCalls::Update(double scaledDt)
{
    // A callback that calls Update gets no nested pass, and its time step is not added.
    if (mUpdating)
        return;
    if (scaledDt > 0)
        mNow += scaledDt;
    mUpdating = true;
    // Due calls, earliest first; ones scheduled by these calls wait for the
    // next update even when they are due already.
    std::vector<std::pair<double, uint64_t>> due;
    for (const Call& c : mCalls)
        if (!c.cancelled && c.due <= mNow)
            due.emplace_back(c.due, c.order);
    // Pairs sort by due time, then by order: (1.0, 5), (0.5, 9), (1.0, 3) run as 9, 3, 5.
    std::sort(due.begin(), due.end());
    for (const auto& [when, order] : due)
    {
        (void)when;
        // mCalls may grow during a call; find the entry afresh each time.
        auto it = std::find_if(mCalls.begin(), mCalls.end(), [&](const Call& c) { return c.order == order; });
        if (it == mCalls.end() || it->cancelled)
            continue;
        // Marked before running, so IsInvoking is already false for this entry inside its own
        // callback.
        it->cancelled = true; // runs once
        if (it->linked && !it->link.Alive())
            continue;
        // Moved out of the list because the callback may add calls and reallocate mCalls, which
        // would pull the running function from under itself.
        std::function<void()> fn = std::move(it->fn);
        std::string name = it->name;
        try
        {
            if (fn)
                fn();
        }
        catch (const std::exception& e)
        {
            Log::Error("Delayed call \"{0}\" failed: {1}", name, e.what());
        }
        catch (...)
        {
            Log::Error("Delayed call \"{0}\" failed: unknown exception", name);
        }
    }
    std::erase_if(mCalls, [](const Call& c) { return c.cancelled || (c.linked && !c.link.Alive()); });
    mUpdating = false;
}

void DelayedCalls::Clear()
{
    // During an update the marks make the remaining due calls skip, and the final erase removes
    // them. mNow keeps running.
    for (Call& c : mCalls)
        c.cancelled = true;
    if (!mUpdating)
        mCalls.clear();
}

} // namespace engine
