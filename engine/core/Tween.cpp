/*
 * Runs tweens and sequences: each is a core in a slot, and a handle is just the slot number plus a
 * generation that goes stale when the core dies. TweenManager::Update moves new cores from the
 * pending to the active list and advances each by the frame time; Goto then splits the move into
 * cycles, ApplyCycle writes the value or sweeps a sequence's children, and those are moved by Goto
 * in turn. User callbacks may create, kill or complete tweens at nearly every step, so the code
 * checks that a tween is still live after each one. Dead cores wait in a graveyard and are
 * recycled when no callback is running.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TweenManager.h"

namespace engine
{

// ---------------------------------------------------------------------------
// Internal state

namespace
{
// Hides the value's type, so that a core can drive any of them through two calls: Capture once
// when the tween starts, Apply on each move. The destructor is virtual because ValueSlot destroys
// the object through this base.
struct ValueOps
{
    virtual ~ValueOps() = default;
    // Reads the start value and settles the end value.
    virtual void Capture(bool relative) = 0;
    // Writes the value at eased progress t.
    virtual void Apply(float t) = 0;
};

// The float and Vec4 forms do not clamp t, so an ease that goes past 1 carries the value beyond
// its end before it settles.
float LerpValue(float a, float b, float t)
{
    return a + (b - a) * t;
}
Vec2 LerpValue(Vec2 a, Vec2 b, float t)
{
    return Vec2::Lerp(a, b, t);
}
Vec3 LerpValue(const Vec3& a, const Vec3& b, float t)
{
    return Vec3::Lerp(a, b, t);
}
Vec4 LerpValue(const Vec4& a, const Vec4& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}
Color LerpValue(const Color& a, const Color& b, float t)
{
    return Color::Lerp(a, b, t);
}
Quat LerpValue(const Quat& a, const Quat& b, float t)
{
    return Quat::Slerp(a, b, t);
}

float AddValue(float a, float b)
{
    return a + b;
}
Vec2 AddValue(Vec2 a, Vec2 b)
{
    return a + b;
}
Vec3 AddValue(const Vec3& a, const Vec3& b)
{
    return a + b;
}
Vec4 AddValue(const Vec4& a, const Vec4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
Color AddValue(const Color& a, const Color& b)
{
    return a + b;
}
// The offset is multiplied on the left, so it turns about the outer axes and not about those of
// the start rotation.
Quat AddValue(const Quat& a, const Quat& b)
{
    return b * a;
}

// endArg keeps what the caller passed; end is settled in Capture. With relative set, a start of 3
// and an endArg of 2 end at 5. Without a getter the start is a default T.
template <typename T> struct TypedValue final : ValueOps
{
    std::function<T()> getter;
    std::function<void(const T&)> setter;
    T start{}, end{}, endArg{};

    void Capture(bool relative) override
    {
        start = getter ? getter() : T{};
        end = relative ? AddValue(start, endArg) : endArg;
    }
    void Apply(float t) override
    {
        if (setter)
            setter(LerpValue(start, end, t));
    }
};

// Rotation given as Euler degrees. Fast and the default case interpolate angles from startE to
// endE; the two axis modes ignore endE and the relative flag, and apply a growing part of endArg
// to the rotation captured at the start.
struct RotationValue final : ValueOps
{
    std::function<Quat()> getter;
    std::function<void(const Quat&)> setter;
    Vec3 endArg;
    RotateMode mode = RotateMode::Fast;
    Quat startQ;
    Vec3 startE, endE;

    // Signed turn from one angle to another, within -180 to 180. From 350 to 10 the difference is
    // -340, which becomes +20.
    static float ShortDelta(float from, float to)
    {
        float d = std::fmod(to - from, 360.0f);
        if (d > 180.0f)
            d -= 360.0f;
        else if (d < -180.0f)
            d += 360.0f;
        return d;
    }

    void Capture(bool relative) override
    {
        startQ = getter ? getter() : Quat::Identity();
        startE = startQ.EulerAngles();
        Vec3 target = relative ? startE + endArg : endArg;
        // Fast takes the shorter way on each axis even for a relative turn: +270 becomes -90 and
        // +360 becomes no turn. Other modes keep the full target, so 720 from 0 turns twice.
        if (mode == RotateMode::Fast)
            endE = startE + Vec3{ShortDelta(startE.x, target.x), ShortDelta(startE.y, target.y),
                                 ShortDelta(startE.z, target.z)};
        else
            endE = target;
    }
    void Apply(float t) override
    {
        if (!setter)
            return;
        switch (mode)
        {
        case RotateMode::WorldAxisAdd:
            // Built from startQ on each call rather than added to the last result, so rounding
            // does not pile up. On the left the turn is about the outer axes; the local mode below
            // multiplies on the right, about the object's own axes.
            setter(Quat::Euler(endArg * t) * startQ);
            break;
        case RotateMode::LocalAxisAdd:
            setter(startQ * Quat::Euler(endArg * t));
            break;
        default:
            setter(Quat::Euler(Vec3::Lerp(startE, endE, t)));
            break;
        }
    }
};

// One step of a sequence: a tween or a callback, placed at start on the sequence's timeline. For a
// tween, length covers its delay and all its loops, and slot and generation find its core, or
// nothing once that core has died.
struct SeqChild
{
    double start = 0;
    double length = 0;
    bool isCallback = false;
    bool done = false; // reached its end on the current pass
    uint32_t slot = 0; // a callback: its index in the sequence's callbacks
    uint32_t generation = 0;
};

// Bounds the cycle loop in Goto, where a very short duration and a long frame could otherwise ask
// for a huge number of passes.
constexpr int64_t kMaxCyclesPerStep = 1000;
} // namespace

// The value part of a tween, stored inside its core so that advancing a
// tween touches one allocation.
class ValueSlot
{
public:
    ValueSlot() = default;
    // mOps points into this object's own buffer, so a copy would point into the other slot.
    ValueSlot(const ValueSlot&) = delete;
    ValueSlot& operator=(const ValueSlot&) = delete;
    ~ValueSlot() { Reset(); }

    // Builds a T in place after destroying the earlier value. T must derive from ValueOps; a type
    // too large for the buffer, or too strictly aligned, fails to compile.
    template <typename T> T* Emplace()
    {
        static_assert(sizeof(T) <= kSize && alignof(T) <= alignof(std::max_align_t));
        Reset();
        T* v = new (mBuffer) T();
        mOps = v;
        return v;
    }
    // Calls the destructor only: the memory belongs to the buffer, so there is nothing to delete.
    void Reset()
    {
        if (mOps)
            mOps->~ValueOps();
        mOps = nullptr;
    }
    ValueOps* operator->() const { return mOps; }
    explicit operator bool() const { return mOps != nullptr; }

private:
    static constexpr size_t kSize = 160;
    ValueOps* mOps = nullptr;
    alignas(std::max_align_t) unsigned char mBuffer[kSize];
};

// Fields read on every update come first.
struct TweenCore
{
    // Starts at 1, since Get treats 0 as a handle to nothing.
    uint32_t generation = 1;
    bool alive = false;
    bool isSequence = false;
    // Set once the tween joins a sequence, which then moves it; the manager's lists skip it.
    bool nested = false;
    bool started = false;
    bool paused = false;
    bool unscaled = false;
    bool relative = false;
    bool hasLink = false;
    bool hasStringId = false;
    bool locked = false;    // a sequence that has started cannot change
    bool inAdvance = false; // inside its own update
    bool completeRequested = false;
    bool zeroDone = false;    // a nested zero-length tween has played
    bool hasOnUpdate = false; // spares reading the callback on every update

    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    float delay = 0;
    double duration = 0; // one cycle (a sequence: its timeline)
    double position = 0; // time since the start of the delay
    // Also the index of the cycle now playing, which Goto's short path relies on.
    int64_t completedLoops = 0;
    float overshoot = kDefaultOvershoot;
    float period = 0;
    std::vector<SeqChild> children;

    ValueSlot value;
    Tween::Callback onUpdate, onStepComplete, onComplete;
    std::vector<Tween::Callback> callbacks; // of a sequence's callback steps

    Watch link;
    Tween::Callback onStart, onKill;
    // Both pointers are listed in Impl::byPointer, so change them through UnindexPointer and
    // IndexPointer together.
    const void* idPointer = nullptr;
    const void* target = nullptr;
    std::string idString;
    // Start of the tween added last, where Join puts the next one.
    double lastInsert = 0;

    // The delay counts once and not per loop: delay 1, duration 2 and 3 loops give 7. Endless
    // tweens return infinity, so no position reaches their end.
    double Total() const
    {
        if (loops < 0)
            return std::numeric_limits<double>::infinity();
        return static_cast<double>(delay) + static_cast<double>(duration) * loops;
    }
    bool LinkExpired() const { return hasLink && !link.Alive(); }
    bool Live() const { return alive && !LinkExpired(); }
};

// Cores live in fixed chunks: addresses stay put while callbacks create
// tweens, and neighbours in creation order are neighbours in memory.
class CoreArena
{
public:
    // Slot 130 is entry 2 of chunk 2, with 64 cores to a chunk.
    TweenCore* operator[](uint32_t slot) const { return &mChunks[slot / kChunk][slot % kChunk]; }
    uint32_t size() const { return mCount; }
    // Growing mChunks moves the chunk pointers but not the cores, so a TweenCore reference held
    // across a callback stays valid.
    uint32_t Add()
    {
        if (mCount % kChunk == 0)
            mChunks.push_back(std::make_unique<TweenCore[]>(kChunk));
        return mCount++;
    }
    // Puts a fresh core in the slot, keeping its generation.
    void Recycle(uint32_t slot)
    {
        // The generation must survive, or an old handle could match the next tween in this slot.
        TweenCore* c = (*this)[slot];
        uint32_t generation = c->generation;
        c->~TweenCore();
        new (c) TweenCore();
        c->generation = generation;
    }

private:
    static constexpr uint32_t kChunk = 64;
    std::vector<std::unique_ptr<TweenCore[]>> mChunks;
    uint32_t mCount = 0;
};

// Holds the cores and their life cycle. Create puts a slot in pending, MergePending moves it to
// active, KillCore marks it dead and queues it in the graveyard, and FreeGraveyard hands it back
// to freeSlots. Keep that order: a slot reused while a list still names it would be advanced twice
// a frame.
struct TweenManager::Impl
{
    CoreArena slots;
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> active;    // top level, in creation order
    std::vector<uint32_t> pending;   // created since the last update
    std::vector<uint32_t> graveyard; // killed, freed once no update is running
    // A slot appears twice under one pointer when its id and target are the same.
    std::unordered_multimap<const void*, uint32_t> byPointer;
    bool updating = false;
    int busy = 0;            // user callbacks may be running: no core is recycled
    bool listsDirty = false; // an entry of active or pending died or was nested
    int liveTopLevel = 0;

    // Turns a handle into its core, or null when the tween has died or its slot now holds another
    // one.
    TweenCore* Get(uint32_t slot, uint32_t generation)
    {
        if (generation == 0 || slot >= slots.size())
            return nullptr;
        TweenCore* c = slots[slot];
        return (c->alive && c->generation == generation) ? c : nullptr;
    }

    std::pair<uint32_t, TweenCore*> Create()
    {
        uint32_t slot;
        if (!freeSlots.empty())
        {
            slot = freeSlots.back();
            freeSlots.pop_back();
        }
        else
        {
            slot = slots.Add();
        }
        TweenCore* c = slots[slot];
        c->alive = true;
        // New tweens wait here, so one made inside a callback first moves in the next update.
        pending.push_back(slot);
        ++liveTopLevel;
        return {slot, c};
    }

    void IndexPointer(const void* p, uint32_t slot)
    {
        if (p)
            byPointer.emplace(p, slot);
    }
    // Removes a single entry, so when id and target are the same pointer the other one stays
    // listed.
    void UnindexPointer(const void* p, uint32_t slot)
    {
        if (!p)
            return;
        auto [b, e] = byPointer.equal_range(p);
        for (auto it = b; it != e; ++it)
            if (it->second == slot)
            {
                byPointer.erase(it);
                return;
            }
    }

    // Marks the core dead and raises its generation before anything else runs, so handles are
    // already inactive inside OnKill and a second kill returns at once. Children of a sequence die
    // with it, without their own OnKill. The core's memory stays as it is until the graveyard is
    // freed.
    void KillCore(uint32_t slot, bool runOnKill)
    {
        TweenCore& c = *slots[slot];
        if (!c.alive)
            return;
        c.alive = false;
        // Skips 0 on wrap-around, as 0 means no tween.
        if (++c.generation == 0)
            c.generation = 1;
        // A nested tween left this count when it joined its sequence.
        if (!c.nested)
            --liveTopLevel;
        listsDirty = true;
        graveyard.push_back(slot);
        for (const SeqChild& ch : c.children)
            if (!ch.isCallback && Get(ch.slot, ch.generation))
                KillCore(ch.slot, false);
        if (runOnKill && c.onKill)
        {
            Tween::Callback fn = c.onKill;
            // Keeps the slot from being recycled while its callback runs.
            ++busy;
            Guard("OnKill", [&] { fn(); });
            --busy;
        }
    }

    // Drops dead entries from the update lists, then recycles their slots;
    // never while a tween is being advanced.
    void Purge()
    {
        if (busy > 0 || (!listsDirty && graveyard.empty()))
            return;
        listsDirty = false;
        auto dead = [&](uint32_t slot)
        {
            const TweenCore& c = *slots[slot];
            return !c.alive || c.nested;
        };
        // Both lists are cleaned before the slots are freed. Nested tweens leave active here;
        // those still in pending are dropped by MergePending.
        std::erase_if(active, dead);
        std::erase_if(pending, [&](uint32_t slot) { return !slots[slot]->alive; });
        FreeGraveyard();
    }

    // CompleteCore normally kills the tween itself, which makes the KillCore below a no-op. If the
    // tween is inside its own update, completion is only noted, and killing it now would lose it.
    void KillOrComplete(uint32_t slot, bool complete)
    {
        if (complete)
        {
            CompleteCore(slot);
            if (slots[slot]->completeRequested)
                return; // completes when its own update returns
        }
        KillCore(slot, true);
    }

    void FreeGraveyard()
    {
        for (uint32_t slot : graveyard)
        {
            TweenCore& c = *slots[slot];
            if (c.alive)
                continue;
            // Done before Recycle, which clears both pointers; stale entries would otherwise lead
            // to the slot's next tween.
            UnindexPointer(c.idPointer, slot);
            UnindexPointer(c.target, slot);
            slots.Recycle(slot);
            freeSlots.push_back(slot);
        }
        graveyard.clear();
    }

    // Counts instead of setting a flag, because callbacks can nest; the destructor lowers the
    // count on early returns and exceptions too.
    struct BusyScope
    {
        Impl& impl;
        explicit BusyScope(Impl& i) : impl(i) { ++impl.busy; }
        ~BusyScope() { --impl.busy; }
    };

    // Runs f and logs what it throws, so one failing callback does not stop the other tweens.
    // False means an exception; an early return inside f still gives true.
    template <typename F> static bool Guard(const char* what, F&& f)
    {
        try
        {
            f();
            return true;
        }
        catch (const std::exception& e)
        {
            Log::Error("Tween {0} failed: {1}", what, e.what());
        }
        catch (...)
        {
            Log::Error("Tween {0} failed: unknown exception", what);
        }
        return false;
    }

    // Runs a user callback; false when the tween did not survive it.
    static bool Fire(TweenCore& c, const Tween::Callback& fn, bool silent)
    {
        // A silent move skips the callback but still reports whether the tween lives.
        if (!silent && fn)
        {
            Tween::Callback copy = fn; // the callback may replace itself
            copy();
        }
        return c.Live();
    }

    // Runs once in a core's life, when the delay is over. The start value is therefore the one in
    // force at that moment, not at creation, and later loops reuse it.
    bool StartCore(TweenCore& c, bool silent)
    {
        c.started = true;
        if (c.isSequence)
        {
            // From here on children must not grow, since Sweep holds references into it. The sort
            // is stable, so steps with the same start play in the order they were added.
            c.locked = true;
            std::stable_sort(c.children.begin(), c.children.end(),
                             [](const SeqChild& a, const SeqChild& b) { return a.start < b.start; });
        }
        else if (c.value)
        {
            c.value->Capture(c.relative);
            // The getter is user code and may have killed the tween.
            if (!c.Live())
                return false;
        }
        return Fire(c, c.onStart, silent);
    }

    // Writes the state of cycle k at local time b (the sequence's playhead
    // moves from a to b).
    bool ApplyCycle(TweenCore& c, int64_t k, double a, double b, bool inclusiveStart, bool silent)
    {
        double d = c.duration;
        // Odd Yoyo cycles run mirrored: with d = 2, a move from 0.5 to 1 in cycle 1 sweeps a
        // sequence from 1.5 back to 1. A value gets t from d - b, so it retraces its eased curve.
        bool backwards = c.loopType == LoopType::Yoyo && (k % 2) == 1;
        if (c.isSequence)
        {
            if (backwards)
                return Sweep(c, d - a, d - b, inclusiveStart, silent);
            return Sweep(c, a, b, inclusiveStart, silent);
        }
        if (!c.value)
            return true;
        double local = backwards ? d - b : b;
        // A zero-length cycle goes straight to the end value.
        float t = d > 0 ? static_cast<float>(local / d) : 1.0f;
        c.value->Apply(Evaluate(c.ease, t, c.overshoot, c.period));
        return c.Live();
    }

    // Moves a sequence's playhead from a to b over its children.
    bool Sweep(TweenCore& seq, double a, double b, bool inclusiveStart, bool silent)
    {
        // Forward moves visit the children in start order, backward ones in reverse, so later
        // steps are undone first. Returns false only when the sequence itself dies; a child's
        // death just leaves it out.
        size_t n = seq.children.size();
        if (b >= a)
        {
            for (size_t i = 0; i < n; ++i)
            {
                SeqChild& ch = seq.children[i];
                if (ch.isCallback)
                {
                    // Fires for starts after a and up to b, so a callback at 1 runs in the step
                    // 0.5 to 1 and not again in 1 to 1.5. inclusiveStart adds a itself, without
                    // which a callback at time 0 would never run.
                    if ((ch.start > a || (inclusiveStart && ch.start == a)) && ch.start <= b && !silent &&
                        seq.callbacks[ch.slot])
                    {
                        Tween::Callback fn = seq.callbacks[ch.slot];
                        fn();
                        if (!seq.Live())
                            return false;
                    }
                    continue;
                }
                // Not reached yet, or already played to its end on this pass.
                if (b < ch.start || (ch.done && b >= ch.start + ch.length))
                    continue;
                TweenCore* child = Get(ch.slot, ch.generation);
                if (!child || child->LinkExpired())
                    continue;
                // Capped so that a long frame still lands the child exactly on its end.
                double local = std::min(b - ch.start, ch.length);
                if (local >= ch.length)
                    ch.done = true;
                // Already at its end, for instance after its steps were played earlier, so there
                // is nothing to move.
                if (child->started && child->position >= local && local >= ch.length)
                    continue;
                Goto(*child, local, silent);
                if (!seq.Live())
                    return false;
            }
        }
        else
        {
            for (size_t i = n; i-- > 0;)
            {
                SeqChild& ch = seq.children[i];
                if (ch.isCallback)
                {
                    // Mirror of the forward rule: b is included and a is not, so a callback at a
                    // turning point is not run a second time on the way back.
                    if (ch.start < a && ch.start >= b && !silent && seq.callbacks[ch.slot])
                    {
                        Tween::Callback fn = seq.callbacks[ch.slot];
                        fn();
                        if (!seq.Live())
                            return false;
                    }
                    continue;
                }
                TweenCore* child = Get(ch.slot, ch.generation);
                // A child that never started has written nothing, so there is nothing to undo.
                if (!child || !child->started || child->LinkExpired())
                    continue;
                double local = std::clamp(b - ch.start, 0.0, ch.length);
                // Lets the next forward pass play the child again.
                if (local < ch.length)
                    ch.done = false;
                if (local < child->position)
                {
                    Goto(*child, local, silent);
                    if (!seq.Live())
                        return false;
                }
            }
        }
        return true;
    }

    // Puts every started child back to its start, last first, so the
    // earliest start value of a shared property wins.
    bool Rewind(TweenCore& seq)
    {
        for (size_t i = seq.children.size(); i-- > 0;)
        {
            SeqChild& ch = seq.children[i];
            if (ch.isCallback)
                continue;
            ch.done = false;
            TweenCore* child = Get(ch.slot, ch.generation);
            if (!child || !child->started || child->LinkExpired())
                continue;
            // Silent, so going back to the start runs none of the child's callbacks.
            Goto(*child, 0.0, true);
            // Needed apart from Goto: a zero-length child without a delay stays at position 0, so
            // the call above returns early and leaves the flag set.
            child->zeroDone = false;
            if (!seq.Live())
                return false;
        }
        return true;
    }

    // Splits a position into a cycle index and the time within it; the duration must be above 0.
    // With delay 1, duration 2 and 3 loops, position 4 is cycle 1 at 1. Position 3, a boundary, is
    // cycle 1 at 0, but the end at 7 is cycle 2 at 2, not a fourth cycle.
    void CycleOf(const TweenCore& c, double p, int64_t& cycle, double& local) const
    {
        double d = c.duration;
        if (c.loops > 0 && p >= c.Total())
        {
            cycle = c.loops - 1;
            local = d;
            return;
        }
        double q = std::max(0.0, p - c.delay);
        double k = std::floor(q / d);
        // Rounding can push a position just short of the end up to the cycle count; it then counts
        // as the end of the last cycle.
        if (c.loops > 0 && k >= c.loops)
        {
            cycle = c.loops - 1;
            local = d;
            return;
        }
        cycle = static_cast<int64_t>(k);
        local = std::clamp(q - k * d, 0.0, d);
    }

    // Moves a tween to a position on its own timeline (delay included),
    // running the callbacks on the way. Returns false when it died.
    bool Goto(TweenCore& c, double to, bool silent)
    {
        double total = c.Total();
        // An endless tween has an infinite total, so only the lower bound applies to it.
        to = std::clamp(to, 0.0, total);
        double from = c.position;
        bool forward = to >= from;
        bool freshStart = false;
        if (!c.started)
        {
            // Still within the delay: time passes but nothing is captured, written or called.
            if (!forward || to < c.delay)
            {
                c.position = to;
                return true;
            }
            if (!StartCore(c, silent))
                return false;
            // The first move must write the value even if the position did not change, and must
            // include callbacks at time 0.
            freshStart = true;
        }
        if (!freshStart && to == from)
            return c.Live();
        c.position = to;

        // Reached by children of a sequence, as Advance and CompleteCore step top-level
        // zero-length tweens themselves. The child plays once when the playhead passes its delay,
        // counting all its loops together, and zeroDone holds until the playhead goes back before
        // the delay.
        if (c.duration <= 0)
        {
            if (forward && !c.zeroDone && to >= c.delay)
            {
                c.zeroDone = true;
                if (!ApplyCycle(c, 0, 0, 0, true, silent) || !Fire(c, c.onUpdate, silent))
                    return false;
                c.completedLoops = std::max(1, c.loops);
                if (!Fire(c, c.onStepComplete, silent) || !Fire(c, c.onComplete, silent))
                    return false;
            }
            else if (!forward && c.zeroDone && to < c.delay)
            {
                c.zeroDone = false;
                c.completedLoops = 0;
                if (c.isSequence)
                    return Rewind(c);
                if (c.value)
                    c.value->Apply(Evaluate(c.ease, 0.0f, c.overshoot, c.period));
            }
            return c.Live();
        }

        if (!freshStart && forward && c.duration > 0)
        {
            // Most moves stay inside the current cycle: no boundary to run.
            double cycleStart = c.delay + c.duration * static_cast<double>(c.completedLoops);
            // The upper bound is strict: landing exactly on a boundary takes the long path below,
            // which counts the cycle and fires OnStepComplete.
            if (from >= cycleStart && to < cycleStart + c.duration)
            {
                if (!ApplyCycle(c, c.completedLoops, from - cycleStart, to - cycleStart, false, silent))
                    return false;
                if (c.hasOnUpdate && !Fire(c, c.onUpdate, silent))
                    return false;
                return c.Live();
            }
        }

        double d = c.duration;
        int64_t oc, nc;
        double ol, nl;
        // Example for the forward case: duration 1, 2 loops, a move from 0.5 to 1.25. Cycle 0 goes
        // from 0.5 to 1 and fires OnStepComplete, then cycle 1 goes from 0 to 0.25 and fires
        // OnUpdate.
        CycleOf(c, from, oc, ol);
        CycleOf(c, to, nc, nl);
        if (forward)
        {
            bool inclusive = freshStart;
            // A jump from cycle 0 to 5000 plays cycles 4999 and 5000 only. completedLoops still
            // comes out as 5000, because it is set from the index and not counted up.
            if (nc - oc > kMaxCyclesPerStep)
            {
                // Whole cycles beyond the cap pass without their callbacks.
                oc = nc - 1;
                ol = 0;
            }
            for (int64_t k = oc; k <= nc; ++k)
            {
                double a = (k == oc) ? ol : 0.0;
                double b = (k == nc) ? nl : d;
                // Each Restart cycle includes its own start, so a callback at 0 fires in every
                // loop. In Yoyo the cycle before has already fired the callbacks at the turning
                // point.
                bool incl = (k == oc) ? inclusive : c.loopType == LoopType::Restart;
                // A restarting sequence puts its children back before playing them again.
                if (k > oc && c.isSequence && c.loopType == LoopType::Restart && !Rewind(c))
                    return false;
                if (!ApplyCycle(c, k, a, b, incl, silent))
                    return false;
                // OnUpdate fires once per move however many cycles were crossed, and before the
                // OnStepComplete of the last one.
                if (k == nc && c.hasOnUpdate && !Fire(c, c.onUpdate, silent))
                    return false;
                // The cycle the move stops in counts as finished only if it is the tween's last.
                // Any other boundary belongs to the next cycle, even when rounding puts nl at d.
                if (b >= d && (k < nc || (c.loops > 0 && k == c.loops - 1)))
                {
                    c.completedLoops = k + 1;
                    if (!Fire(c, c.onStepComplete, silent))
                        return false;
                    if (c.loops > 0 && k + 1 >= c.loops && !Fire(c, c.onComplete, silent))
                        return false;
                }
            }
        }
        else
        {
            // Going back fires no OnStepComplete or OnComplete; completedLoops simply drops to the
            // cycle reached.
            for (int64_t k = oc; k >= nc; --k)
            {
                double a = (k == oc) ? ol : d;
                double b = (k == nc) ? nl : 0.0;
                // Entering an earlier Restart cycle from its end: the children stand at their
                // starts, so they are first swept silently to the end and then played backwards.
                if (k < oc && c.isSequence && c.loopType == LoopType::Restart &&
                    !Sweep(c, 0.0, d, false, true))
                    return false;
                if (!ApplyCycle(c, k, a, b, false, silent))
                    return false;
            }
            c.completedLoops = nc;
            if (!Fire(c, c.onUpdate, silent))
                return false;
        }
        return c.Live();
    }

    // One frame of a top-level tween.
    void Advance(uint32_t slot, TweenCore& c, float dt)
    {
        // Keeps the core from being recycled while callbacks run, so the reference c stays valid.
        BusyScope scope(*this);
        // Makes a Complete() called from the tween's own callbacks wait until this update has
        // returned.
        c.inAdvance = true;
        bool ok = Guard("update",
                        [&]
                        {
                            if (c.duration <= 0)
                            {
                                // A zero-length cycle completes at most once per update.
                                c.position += dt;
                                if (c.position < c.delay)
                                    return;
                                if (!c.started && !StartCore(c, false))
                                    return;
                                if (c.isSequence && c.completedLoops > 0 && c.loopType == LoopType::Restart &&
                                    !Rewind(c))
                                    return;
                                bool firstPass = c.completedLoops == 0 || c.loopType == LoopType::Restart;
                                if (!ApplyCycle(c, c.completedLoops, 0, 0, firstPass, false) ||
                                    !Fire(c, c.onUpdate, false))
                                    return;
                                ++c.completedLoops;
                                if (!Fire(c, c.onStepComplete, false))
                                    return;
                                // With one pass per update, a zero-length tween of 3 loops takes 3
                                // updates to complete.
                                if (c.loops > 0 && c.completedLoops >= c.loops)
                                {
                                    if (!Fire(c, c.onComplete, false))
                                        return;
                                    KillCore(slot, true);
                                }
                                return;
                            }
                            if (!Goto(c, c.position + dt, false))
                                return;
                            // Goto has already fired OnComplete, so OnKill follows it.
                            if (c.position >= c.Total())
                                KillCore(slot, true);
                        });
        c.inAdvance = false;
        // An exception or a dead link ends the tween without OnKill; otherwise a completion asked
        // for during the update runs now.
        if (!ok || (c.alive && c.LinkExpired()))
            KillCore(slot, false);
        else if (c.completeRequested && c.alive)
            CompleteCore(slot);
    }

    // Plays the tween to its end with callbacks, then kills it. Nested tweens are left alone, as
    // their sequence sets their position.
    void CompleteCore(uint32_t slot)
    {
        TweenCore& c = *slots[slot];
        if (!c.alive || c.nested)
            return;
        if (c.inAdvance)
        {
            c.completeRequested = true;
            return;
        }
        BusyScope scope(*this);
        c.completeRequested = false;
        // Set here as well, so that calling Complete() from one of these callbacks does not start
        // a second completion.
        c.inAdvance = true;
        bool ok = Guard("completion",
                        [&]
                        {
                            if (c.LinkExpired())
                                return;
                            if (c.duration <= 0)
                            {
                                if (!c.started && !StartCore(c, false))
                                    return;
                                if (!ApplyCycle(c, c.completedLoops, 0, 0, true, false) ||
                                    !Fire(c, c.onUpdate, false))
                                    return;
                                // Counts all remaining loops at once; an endless tween, whose
                                // loops is -1, just gains one.
                                c.completedLoops = std::max<int64_t>(c.completedLoops + 1, c.loops);
                                if (!Fire(c, c.onStepComplete, false) || !Fire(c, c.onComplete, false))
                                    return;
                                return;
                            }
                            if (c.loops > 0)
                            {
                                // Goes through the remaining cycles with their callbacks, up to
                                // the cap in Goto.
                                Goto(c, c.Total(), false);
                                return;
                            }
                            // Endless: finish the current cycle, then complete.
                            double end = c.delay + static_cast<double>(c.duration) *
                                                       static_cast<double>(c.completedLoops + 1);
                            if (!Goto(c, std::max(end, static_cast<double>(c.delay)), false))
                                return;
                            // Goto fires OnComplete for finite loops only, so an endless tween
                            // needs it here.
                            Fire(c, c.onComplete, false);
                        });
        c.inAdvance = false;
        // OnKill is left out after an exception or when the link has expired.
        if (c.alive)
            KillCore(slot, ok && !c.LinkExpired());
    }

    // Appends in creation order. Tweens that died or joined a sequence before their first update
    // never reach active.
    void MergePending()
    {
        for (uint32_t slot : pending)
        {
            const TweenCore& c = *slots[slot];
            if (c.alive && !c.nested)
                active.push_back(slot);
        }
        pending.clear();
    }

    // Collects the slots first because f may run callbacks that change byPointer. Duplicates, from
    // an id equal to the target, are removed, and each slot is checked again when its turn comes,
    // since an earlier f may have killed it.
    template <typename F> void ForEachPointerMatch(const void* p, F&& f)
    {
        std::vector<uint32_t> hits;
        auto [b, e] = byPointer.equal_range(p);
        for (auto it = b; it != e; ++it)
            hits.push_back(it->second);
        std::sort(hits.begin(), hits.end());
        hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
        for (uint32_t slot : hits)
        {
            TweenCore& c = *slots[slot];
            if (c.alive && (c.idPointer == p || c.target == p))
                f(slot, c);
        }
    }
};

// ---------------------------------------------------------------------------
// TweenManager

TweenManager& TweenManager::Instance()
{
    static TweenManager instance;
    return instance;
}

TweenManager::TweenManager() : mImpl(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as the unique_ptr needs that to delete it.
TweenManager::~TweenManager() = default;

// One frame: drop dead tweens, take in new ones, advance each active one, then drop those that
// died.
void TweenManager::Update(float scaledDt, float unscaledDt)
{
    Impl& m = *mImpl;
    if (m.updating || m.busy > 0)
        return; // called from inside a tween callback
    m.updating = true;
    m.Purge();
    m.MergePending();
    // Callbacks add to pending, not to active, so the size and the indices hold through the loop.
    size_t n = m.active.size();
    for (size_t i = 0; i < n; ++i)
    {
        uint32_t slot = m.active[i];
        TweenCore& c = *m.slots[slot];
        if (!c.alive || c.nested || c.paused)
            continue;
        // The watched object is gone, so the tween stops before touching it and no callback runs.
        if (c.LinkExpired())
        {
            m.KillCore(slot, false);
            continue;
        }
        float dt = c.unscaled ? unscaledDt : scaledDt;
        // At time scale 0 the scaled tweens stand still while unscaled ones go on. Written this
        // way the test also rejects NaN.
        if (!(dt > 0.0f))
            continue;
        m.Advance(slot, c, dt);
    }
    m.Purge();
    m.updating = false;
}

// Matches target or pointer id. Unlike Kill it also reaches tweens nested in a sequence, which
// then plays on without them. OnKill runs for each tween killed directly.
int TweenManager::KillTarget(const void* target)
{
    if (!target)
        return 0;
    int count = 0;
    mImpl->ForEachPointerMatch(target,
                               [&](uint32_t slot, TweenCore&)
                               {
                                   mImpl->KillCore(slot, true);
                                   ++count;
                               });
    return count;
}

// Gathers the matches before acting, as completing runs user callbacks. The count includes a tween
// whose completion is put off until its own update returns.
int TweenManager::Kill(const void* idOrTarget, bool complete)
{
    if (!idOrTarget)
        return 0;
    std::vector<uint32_t> hits;
    mImpl->ForEachPointerMatch(idOrTarget,
                               [&](uint32_t slot, TweenCore& c)
                               {
                                   if (!c.nested)
                                       hits.push_back(slot);
                               });
    for (uint32_t slot : hits)
        mImpl->KillOrComplete(slot, complete);
    return static_cast<int>(hits.size());
}

// String ids are not indexed, so both lists are scanned; pending holds tweens that have not had an
// update yet.
int TweenManager::Kill(std::string_view id, bool complete)
{
    Impl& m = *mImpl;
    std::vector<uint32_t> hits;
    auto scan = [&](const std::vector<uint32_t>& list)
    {
        for (uint32_t slot : list)
        {
            const TweenCore& c = *m.slots[slot];
            if (c.alive && !c.nested && c.hasStringId && c.idString == id)
                hits.push_back(slot);
        }
    };
    scan(m.active);
    scan(m.pending);
    for (uint32_t slot : hits)
        m.KillOrComplete(slot, complete);
    return static_cast<int>(hits.size());
}

// Works on a snapshot, so tweens created by the callbacks it triggers survive. Nested ones die
// with their sequence.
int TweenManager::KillAll(bool complete)
{
    Impl& m = *mImpl;
    std::vector<uint32_t> hits;
    for (const auto* list : {&m.active, &m.pending})
        for (uint32_t slot : *list)
            if (m.slots[slot]->alive && !m.slots[slot]->nested)
                hits.push_back(slot);
    for (uint32_t slot : hits)
        m.KillOrComplete(slot, complete);
    return static_cast<int>(hits.size());
}

// Paused and delayed tweens count too; nested ones do not.
bool TweenManager::IsTweening(const void* idOrTarget) const
{
    bool found = false;
    if (idOrTarget)
        mImpl->ForEachPointerMatch(idOrTarget, [&](uint32_t, TweenCore& c) { found = found || !c.nested; });
    return found;
}

bool TweenManager::IsTweening(std::string_view id) const
{
    for (const auto* list : {&mImpl->active, &mImpl->pending})
        for (uint32_t slot : *list)
        {
            const TweenCore& c = *mImpl->slots[slot];
            if (c.alive && !c.nested && c.hasStringId && c.idString == id)
                return true;
        }
    return false;
}

int TweenManager::ActiveCount() const
{
    return mImpl->liveTopLevel;
}

// Drops every tween without OnComplete or OnKill. Raising the generations makes existing handles
// inactive.
void TweenManager::Clear()
{
    Impl& m = *mImpl;
    for (uint32_t slot = 0; slot < m.slots.size(); ++slot)
    {
        TweenCore& c = *m.slots[slot];
        if (c.alive)
        {
            c.alive = false;
            if (++c.generation == 0)
                c.generation = 1;
            m.graveyard.push_back(slot);
        }
    }
    m.liveTopLevel = 0;
    m.listsDirty = true;
    // Inside an update or callback the lists and cores are still in use, so the next Purge cleans
    // them up instead.
    if (!m.updating && m.busy == 0)
    {
        m.active.clear();
        m.pending.clear();
        m.FreeGraveyard();
    }
}

// ---------------------------------------------------------------------------
// Tween handles

RotateMode RotateModeFromNumber(int number)
{
    // Numbers outside 0 to 3 fall back to Fast, so the cast never yields a value out of that
    // range.
    if (number < 0 || number > 3)
        return RotateMode::Fast;
    return static_cast<RotateMode>(number);
}

// T is deduced from endValue alone, which lets callers pass plain lambdas for the other two. A
// duration that is negative or NaN becomes 0. The getter is not called until the tween starts.
template <typename T>
Tween Tween::To(std::type_identity_t<std::function<T()>> getter,
                std::type_identity_t<std::function<void(const T&)>> setter, T endValue, float duration)
{
    auto [slot, c] = TweenManager::Instance().mImpl->Create();
    auto* v = c->value.Emplace<TypedValue<T>>();
    v->getter = std::move(getter);
    v->setter = std::move(setter);
    v->endArg = endValue;
    c->duration = duration > 0 ? duration : 0.0f;
    return Tween(slot, c->generation);
}

// The template's body is in this .cpp, so a new value type needs a line here as well as its
// LerpValue and AddValue overloads.
template Tween Tween::To<float>(std::function<float()>, std::function<void(const float&)>, float, float);
template Tween Tween::To<Vec2>(std::function<Vec2()>, std::function<void(const Vec2&)>, Vec2, float);
template Tween Tween::To<Vec3>(std::function<Vec3()>, std::function<void(const Vec3&)>, Vec3, float);
template Tween Tween::To<Vec4>(std::function<Vec4()>, std::function<void(const Vec4&)>, Vec4, float);
template Tween Tween::To<Color>(std::function<Color()>, std::function<void(const Color&)>, Color, float);
template Tween Tween::To<Quat>(std::function<Quat()>, std::function<void(const Quat&)>, Quat, float);

Tween Tween::Rotate(std::function<Quat()> getter, std::function<void(const Quat&)> setter, Vec3 endEuler,
                    float duration, RotateMode mode)
{
    auto [slot, c] = TweenManager::Instance().mImpl->Create();
    auto* v = c->value.Emplace<RotationValue>();
    v->getter = std::move(getter);
    v->setter = std::move(setter);
    v->endArg = endEuler;
    v->mode = mode;
    c->duration = duration > 0 ? duration : 0.0f;
    return Tween(slot, c->generation);
}

// A core without a value: it only lets time pass and fires its callbacks.
Tween Tween::Delay(float duration)
{
    auto [slot, c] = TweenManager::Instance().mImpl->Create();
    c->duration = duration > 0 ? duration : 0.0f;
    return Tween(slot, c->generation);
}

// Declares c for the handle's core, or returns ret when the tween is gone, so calls on a dead
// handle do nothing.
#define BREKKA_TWEEN_CORE_OR(ret)                                                                            \
    TweenCore* c = TweenManager::Instance().mImpl->Get(mSlot, mGeneration);                                  \
    if (!c)                                                                                                  \
        return ret;

Tween& Tween::SetEase(Ease ease, float overshoot, float period)
{
    BREKKA_TWEEN_CORE_OR(*this)
    c->ease = ease;
    c->overshoot = overshoot;
    c->period = period;
    return *this;
}

// Fixed once started, because the position includes the delay and changing it would shift the
// current cycle.
Tween& Tween::SetDelay(float seconds)
{
    BREKKA_TWEEN_CORE_OR(*this)
    if (!c->started)
        c->delay = seconds > 0 ? seconds : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type)
{
    BREKKA_TWEEN_CORE_OR(*this)
    if (c->started)
        return *this;
    // 0 plays once, and anything below -1 becomes -1, endless.
    c->loops = loops == 0 ? 1 : (loops < -1 ? -1 : loops);
    c->loopType = type;
    return *this;
}

Tween& Tween::SetId(const void* id)
{
    BREKKA_TWEEN_CORE_OR(*this)
    TweenManager::Impl& m = *TweenManager::Instance().mImpl;
    // The old pointer leaves the index before the new one is stored; without that, its entry would
    // stay listed.
    m.UnindexPointer(c->idPointer, mSlot);
    c->idPointer = id;
    m.IndexPointer(id, mSlot);
    return *this;
}

Tween& Tween::SetId(std::string id)
{
    BREKKA_TWEEN_CORE_OR(*this)
    c->idString = std::move(id);
    c->hasStringId = true;
    return *this;
}

Tween& Tween::SetTarget(const void* target)
{
    BREKKA_TWEEN_CORE_OR(*this)
    TweenManager::Impl& m = *TweenManager::Instance().mImpl;
    m.UnindexPointer(c->target, mSlot);
    c->target = target;
    m.IndexPointer(target, mSlot);
    return *this;
}

// Ties the tween to a watched object: once that is gone, the tween ends without OnComplete or
// OnKill.
Tween& Tween::SetLink(Watch watch)
{
    BREKKA_TWEEN_CORE_OR(*this)
    c->link = std::move(watch);
    c->hasLink = true;
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime)
{
    BREKKA_TWEEN_CORE_OR(*this)
    c->unscaled = unscaledTime;
    return *this;
}

// Read by Capture at the start, so later calls change nothing.
Tween& Tween::SetRelative(bool relative)
{
    BREKKA_TWEEN_CORE_OR(*this)
    c->relative = relative;
    return *this;
}

Tween& Tween::OnStart(Callback fn)
{
    BREKKA_TWEEN_CORE_OR(*this)
    c->onStart = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(Callback fn)
{
    // The flag must match the callback, as Goto tests it instead of the function on its usual
    // path.
    BREKKA_TWEEN_CORE_OR(*this)
    c->hasOnUpdate = static_cast<bool>(fn);
    c->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnStepComplete(Callback fn)
{
    BREKKA_TWEEN_CORE_OR(*this)
    c->onStepComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(Callback fn)
{
    BREKKA_TWEEN_CORE_OR(*this)
    c->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnKill(Callback fn)
{
    BREKKA_TWEEN_CORE_OR(*this)
    c->onKill = std::move(fn);
    return *this;
}

// A nested tween cannot be paused on its own; pause the sequence.
void Tween::Pause()
{
    BREKKA_TWEEN_CORE_OR()
    if (!c->nested)
        c->paused = true;
}

void Tween::Play()
{
    BREKKA_TWEEN_CORE_OR()
    c->paused = false;
}

void Tween::Complete()
{
    BREKKA_TWEEN_CORE_OR()
    TweenManager::Instance().mImpl->CompleteCore(mSlot);
}

// Does nothing on a nested tween, which ends with its sequence.
void Tween::Kill(bool complete)
{
    BREKKA_TWEEN_CORE_OR()
    TweenManager::Impl& m = *TweenManager::Instance().mImpl;
    if (!c->nested)
        m.KillOrComplete(mSlot, complete);
}

// True for paused tweens and those still in their delay.
bool Tween::IsActive() const
{
    BREKKA_TWEEN_CORE_OR(false)
    return !c->LinkExpired();
}

bool Tween::IsPlaying() const
{
    BREKKA_TWEEN_CORE_OR(false)
    return !c->paused && !c->LinkExpired();
}

// One cycle, without delay or loops; for a sequence, its timeline.
float Tween::Duration() const
{
    BREKKA_TWEEN_CORE_OR(0.0f)
    return static_cast<float>(c->duration);
}

int Tween::CompletedLoops() const
{
    BREKKA_TWEEN_CORE_OR(0)
    return static_cast<int>(std::min<int64_t>(c->completedLoops, std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------------------
// Sequences

Sequence Sequence::Create()
{
    auto [slot, c] = TweenManager::Instance().mImpl->Create();
    c->isSequence = true;
    return Sequence(slot, c->generation);
}

namespace
{
// The sequence core if it can still be built, else null (logged).
TweenCore* BuildableSequence(TweenManager::Impl& m, uint32_t slot, uint32_t generation)
{
    TweenCore* s = m.Get(slot, generation);
    if (!s)
        return nullptr;
    if (s->locked)
    {
        Log::Warning("A sequence cannot change after it has started");
        return nullptr;
    }
    return s;
}
} // namespace

namespace
{
// Hands a top-level tween over to the sequence and stretches the timeline to hold it. Nothing
// happens if either handle is dead.
void InsertChild(TweenManager::Impl& m, uint32_t seqSlot, uint32_t seqGeneration, double at, uint32_t slot,
                 uint32_t generation)
{
    TweenCore* s = BuildableSequence(m, seqSlot, seqGeneration);
    TweenCore* t = m.Get(slot, generation);
    if (!s || !t)
        return;
    // Rejects the sequence itself, a tween already in a sequence, and one that has begun to run;
    // position above 0 catches a tween still waiting in its delay.
    if (t == s || t->nested || t->started || t->position > 0)
    {
        Log::Warning("A tween can join a sequence only once and before it has started");
        return;
    }
    t->nested = true;
    t->paused = false;
    // No longer top level: it leaves the count now and the update lists at their next cleanup.
    --m.liveTopLevel;
    m.listsDirty = true;
    // An endless child would give the sequence an infinite length, so it plays once.
    if (t->loops < 0)
        t->loops = 1;
    SeqChild ch;
    ch.start = std::max(0.0, at);
    // Taken once, so set the tween's delay and loops before adding it.
    ch.length = t->Total();
    ch.slot = slot;
    ch.generation = generation;
    s->lastInsert = ch.start;
    // Inserting at 1.5 a tween of total length 1 into a sequence of 2 gives 2.5; one that fits
    // inside changes nothing.
    s->duration = std::max(s->duration, ch.start + ch.length);
    s->children.push_back(std::move(ch));
}
} // namespace

Sequence& Sequence::Insert(float atTime, Tween tween)
{
    InsertChild(*TweenManager::Instance().mImpl, mSlot, mGeneration, atTime, tween.mSlot, tween.mGeneration);
    return *this;
}

Sequence& Sequence::Append(Tween tween)
{
    TweenManager::Impl& m = *TweenManager::Instance().mImpl;
    if (TweenCore* s = m.Get(mSlot, mGeneration))
        InsertChild(m, mSlot, mGeneration, s->duration, tween.mSlot, tween.mGeneration);
    return *this;
}

// Starts together with the tween added last. Append a 2 second tween, then Join a 3 second one:
// both start at 0, the sequence lasts 3, and the next Append goes in at 3.
Sequence& Sequence::Join(Tween tween)
{
    TweenManager::Impl& m = *TweenManager::Instance().mImpl;
    if (TweenCore* s = m.Get(mSlot, mGeneration))
        InsertChild(m, mSlot, mGeneration, s->lastInsert, tween.mSlot, tween.mGeneration);
    return *this;
}

// Only moves the end of the timeline, so the next Append starts later while Join still uses the
// last tween's start.
Sequence& Sequence::AppendInterval(float seconds)
{
    TweenCore* s = BuildableSequence(*TweenManager::Instance().mImpl, mSlot, mGeneration);
    if (s && seconds > 0)
        s->duration += seconds;
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds)
{
    TweenCore* s = BuildableSequence(*TweenManager::Instance().mImpl, mSlot, mGeneration);
    if (!s || !(seconds > 0))
        return *this;
    // Callbacks are shifted too, and lastInsert moves along so that a following Join still lines
    // up.
    for (SeqChild& ch : s->children)
        ch.start += seconds;
    s->lastInsert += seconds;
    s->duration += seconds;
    return *this;
}

namespace
{
// Adds a callback step, with the function in a separate list and slot as its index. lastInsert is
// left alone, so a Join after a callback still lines up with the last tween.
void InsertCallbackAt(TweenManager::Impl& m, uint32_t seqSlot, uint32_t seqGeneration, double at,
                      Tween::Callback fn)
{
    TweenCore* s = BuildableSequence(m, seqSlot, seqGeneration);
    if (!s)
        return;
    SeqChild ch;
    ch.isCallback = true;
    ch.start = std::max(0.0, at);
    ch.slot = static_cast<uint32_t>(s->callbacks.size());
    s->callbacks.push_back(std::move(fn));
    // A callback placed beyond the end lengthens the sequence, so the playhead can reach it.
    s->duration = std::max(s->duration, ch.start);
    s->children.push_back(std::move(ch));
}
} // namespace

Sequence& Sequence::AppendCallback(Callback fn)
{
    TweenManager::Impl& m = *TweenManager::Instance().mImpl;
    if (TweenCore* s = m.Get(mSlot, mGeneration))
        InsertCallbackAt(m, mSlot, mGeneration, s->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, Callback fn)
{
    InsertCallbackAt(*TweenManager::Instance().mImpl, mSlot, mGeneration, atTime, std::move(fn));
    return *this;
}

} // namespace engine
