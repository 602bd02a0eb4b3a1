/*
 * Owns started coroutines and drives them. Adopt runs a new routine at once to its first wait,
 * which leaves its condition in the promise; Update then polls those conditions and resumes the
 * routines that are ready. Ending, stopping or losing the link only marks an entry as stopped, and
 * Purge later destroys its frame. mUpdating is above zero while routines run, which delays Purge
 * so that a routine can stop itself or start others.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"

namespace engine
{

Routines& Routines::Instance()
{
    static Routines instance;
    return instance;
}

Routines::~Routines()
{
    // The frames go first, while keepAlive still holds the callables whose captures they may use.
    for (auto& e : mEntries)
        if (e->handle)
            e->handle.destroy();
}

RoutineId Routines::Adopt(const void* owner, Watch link, bool linked, Routine::Handle handle,
                          std::shared_ptr<void> keepAlive)
{
    if (!handle)
        return {};
    auto e = std::make_unique<Entry>();
    e->id = RoutineId{mNextId++};
    e->owner = owner;
    e->link = std::move(link);
    e->linked = linked;
    e->handle = handle;
    e->keepAlive = std::move(keepAlive);
    Entry& ref = *e;
    mEntries.push_back(std::move(e));
    // Copied now, because Purge below may free the entry that ref names.
    RoutineId id = ref.id;
    // References into mEntries stay valid: entries are heap objects and are
    // only removed by Purge, which never runs while a routine is running.
    ++mUpdating;
    bool alive = Resume(ref);
    --mUpdating;
    if (!alive)
        ref.stopped = true;
    if (mUpdating == 0)
        Purge();
    // A routine that finished or failed in this first run gives the empty id, 0.
    return alive ? id : RoutineId{};
}

// The promise can still be read after the last resume because final_suspend suspends, which keeps
// the frame until Purge destroys it.
bool Routines::Resume(Entry& e)
{
    e.running = true;
    e.handle.resume();
    e.running = false;
    auto& p = e.handle.promise();
    if (p.error)
    {
        try
        {
            std::rethrow_exception(p.error);
        }
        catch (const std::exception& ex)
        {
            Log::Error("Routine {0} failed: {1}", e.id.value, ex.what());
        }
        catch (...)
        {
            Log::Error("Routine {0} failed: unknown exception", e.id.value);
        }
        return false;
    }
    return !e.handle.done();
}

void Routines::Update()
{
    // A routine that calls Update gets nothing done here; going on could resume a coroutine that
    // is already running.
    if (mUpdating > 0)
        return;
    ++mUpdating;
    double now = Now();
    // Indexes are used because a resumed routine may start another and reallocate mEntries.
    size_t n = mEntries.size();
    for (size_t i = 0; i < n; ++i)
    {
        Entry& e = *mEntries[i];
        if (e.stopped)
            continue;
        if (e.linked && !e.link.Alive())
        {
            e.stopped = true;
            continue;
        }
        auto& p = e.handle.promise();
        bool ready = true;
        try
        {
            // A wait of 2 seconds begun at 10 is ready from 12 on. With neither timed nor ready
            // set, as after NextFrame, ready stays true.
            if (p.timed)
                ready = now >= p.wakeTime;
            else if (p.ready)
                ready = p.ready();
        }
        catch (const std::exception& ex)
        {
            Log::Error("Routine {0} failed in its wait: {1}", e.id.value, ex.what());
            e.stopped = true;
            continue;
        }
        // Checked again because the predicate itself may have stopped this routine.
        if (!ready || e.stopped)
            continue;
        if (!Resume(e))
            e.stopped = true;
    }
    --mUpdating;
    Purge();
}

void Routines::Purge()
{
    std::erase_if(mEntries,
                  [](const std::unique_ptr<Entry>& e)
                  {
                      if (!e->stopped)
                          return false;
                      if (e->handle)
                          e->handle.destroy();
                      return true;
                  });
}

void Routines::Stop(RoutineId id)
{
    for (auto& e : mEntries)
        if (e->id == id)
            e->stopped = true;
    if (mUpdating == 0)
        Purge();
}

void Routines::StopAll(const void* owner)
{
    // A null owner matches nothing, so routines started without one are left alone.
    for (auto& e : mEntries)
        if (e->owner == owner && owner)
            e->stopped = true;
    if (mUpdating == 0)
        Purge();
}

void Routines::StopAll()
{
    for (auto& e : mEntries)
        e->stopped = true;
    if (mUpdating == 0)
        Purge();
}

bool Routines::IsRunning(RoutineId id) const
{
    // An expired link counts as not running at once, though Count includes the entry until Update
    // marks it.
    for (const auto& e : mEntries)
        if (e->id == id)
            return !e->stopped && !(e->linked && !e->link.Alive());
    return false;
}

int Routines::Count() const
{
    int n = 0;
    for (const auto& e : mEntries)
        n += e->stopped ? 0 : 1;
    return n;
}

// Wake times already recorded are not converted to the new source. An empty function brings back
// the wall clock.
void Routines::SetTimeSource(std::function<double()> source)
{
    mTimeSource = std::move(source);
}

double Routines::Now() const
{
    if (mTimeSource)
        return mTimeSource();
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

} // namespace engine
