#pragma once

// Routines: C++20 coroutines resumed by Routines::Update() once what they
// wait on is ready.
//
//   Routines::Instance().Start(this, GetWatch(), [this]() -> Routine {
//       co_await WaitForSeconds(2.0f);            // game (scaled) time
//       co_await WaitFor(request.Done());         // a Completion
//       co_await WaitUntil([this] { return mReady; });
//       co_await NextFrame();
//   });
//
// The callable handed to Start is kept alive with the routine, so lambda
// captures stay valid across suspensions. A routine runs at once up to its
// first co_await. An exception thrown by a routine ends that routine only
// and is logged.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Lifetime.h"

namespace engine
{

// A one-shot completion that routines can wait on (a download, a scene load).
class Completion
{
public:
    Completion() : mDone(std::make_shared<bool>(false)) {}
    void Complete() { *mDone = true; }
    bool IsDone() const { return *mDone; }

private:
    std::shared_ptr<bool> mDone;
};

class Routine
{
public:
    struct promise_type
    {
        // What the routine waits on; checked by Routines::Update.
        std::function<bool()> ready;
        double wakeTime = 0;
        bool timed = false;
        std::exception_ptr error;

        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : mHandle(std::exchange(o.mHandle, {})) {}
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o)
        {
            Reset();
            mHandle = std::exchange(o.mHandle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(mHandle, {}); }

private:
    explicit Routine(Handle h) : mHandle(h) {}
    void Reset()
    {
        if (mHandle)
            mHandle.destroy();
        mHandle = {};
    }
    Handle mHandle;
};

// Identifies a started routine; 0 is none.
struct RoutineId
{
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

class Routines
{
public:
    static Routines& Instance();

    Routines() = default;
    ~Routines();
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    // Starts a routine made by `factory` (a callable returning Routine),
    // which is kept alive as long as the routine. It is stopped without
    // resuming when `link` expires; `owner` groups routines for StopAll.
    template <typename F> RoutineId Start(const void* owner, Watch link, F&& factory)
    {
        auto holder = std::make_shared<std::decay_t<F>>(std::forward<F>(factory));
        Routine r = (*holder)();
        return Adopt(owner, std::move(link), true, r.Release(), std::move(holder));
    }
    template <typename F> RoutineId Start(const void* owner, F&& factory)
    {
        auto holder = std::make_shared<std::decay_t<F>>(std::forward<F>(factory));
        Routine r = (*holder)();
        return Adopt(owner, Watch(), false, r.Release(), std::move(holder));
    }
    template <typename F> RoutineId Start(F&& factory)
    {
        auto holder = std::make_shared<std::decay_t<F>>(std::forward<F>(factory));
        Routine r = (*holder)();
        return Adopt(nullptr, Watch(), false, r.Release(), std::move(holder));
    }

    // Resumes every routine whose wait is over. Routines started during the
    // update are first resumed by the next one.
    void Update();

    void Stop(RoutineId id);
    void StopAll(const void* owner);
    void StopAll();
    bool IsRunning(RoutineId id) const;
    int Count() const;

    // Game-time seconds for WaitForSeconds (the loop sets the scaled game
    // time); by default a steady wall clock.
    void SetTimeSource(std::function<double()> source);
    double Now() const;

private:
    struct Entry
    {
        RoutineId id;
        const void* owner = nullptr;
        Watch link;
        bool linked = false;
        bool stopped = false;
        bool running = false;
        Routine::Handle handle;
        std::shared_ptr<void> keepAlive;
    };

    RoutineId Adopt(const void* owner, Watch link, bool linked, Routine::Handle handle,
                    std::shared_ptr<void> keepAlive);
    // Runs the routine to its next suspension; false when it has ended.
    bool Resume(Entry& e);
    void Purge();

    std::vector<std::unique_ptr<Entry>> mEntries;
    std::function<double()> mTimeSource;
    uint64_t mNextId = 1;
    int mUpdating = 0;
};

// Awaitables -----------------------------------------------------------------

struct WaitUntil
{
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h)
    {
        h.promise().timed = false;
        h.promise().ready = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

struct WaitForSeconds
{
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h)
    {
        h.promise().ready = nullptr;
        h.promise().timed = true;
        h.promise().wakeTime = Routines::Instance().Now() + (seconds > 0 ? seconds : 0.0);
    }
    void await_resume() const noexcept {}
};

// Resumes on the next update.
struct NextFrame
{
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h)
    {
        h.promise().timed = false;
        h.promise().ready = nullptr;
    }
    void await_resume() const noexcept {}
};

inline WaitUntil WaitFor(Completion completion)
{
    return WaitUntil([c = std::move(completion)] { return c.IsDone(); });
}

// Any operation handle that answers IsDone() (a scene load, a web request),
// held by value while the routine waits.
template <typename Operation>
requires requires(const Operation& op)
{
    {
        op.IsDone()
        } -> std::convertible_to<bool>;
}
WaitUntil WaitFor(Operation operation)
{
    return WaitUntil([op = std::move(operation)] { return static_cast<bool>(op.IsDone()); });
}

} // namespace engine
