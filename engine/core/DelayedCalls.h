#pragma once

// Named delayed calls on game (scaled) time, grouped by owner. The main loop
// calls Update with the scaled frame time.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Lifetime.h"

namespace engine
{

class DelayedCalls
{
public:
    static DelayedCalls& Instance();

    // Calls fn once `seconds` of game time have passed (negative counts as 0;
    // a call is never run within the update that scheduled it). Several calls
    // of one name may be pending. A call whose `link` has expired is dropped.
    void Invoke(const void* owner, std::string name, double seconds, std::function<void()> fn);
    void Invoke(const void* owner, Watch link, std::string name, double seconds, std::function<void()> fn);

    // Cancels every pending call of that owner and name (or of that owner).
    void CancelInvoke(const void* owner, std::string_view name);
    void CancelInvoke(const void* owner);
    bool IsInvoking(const void* owner, std::string_view name) const;
    bool IsInvoking(const void* owner) const;

    // Runs due calls in the order they fall due; an exception thrown by a call
    // is logged and the others still run.
    void Update(double scaledDt);

    void Clear();
    double Now() const { return mNow; }

private:
    struct Call
    {
        const void* owner = nullptr;
        std::string name;
        Watch link;
        bool linked = false;
        bool cancelled = false;
        double due = 0;
        uint64_t order = 0;
        std::function<void()> fn;
    };
    bool Pending(const Call& c) const { return !c.cancelled && (!c.linked || c.link.Alive()); }
    void Add(Call call);

    std::vector<Call> mCalls;
    double mNow = 0;
    uint64_t mNextOrder = 0;
    bool mUpdating = false;
};

} // namespace engine
