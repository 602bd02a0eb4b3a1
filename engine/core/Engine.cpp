/*
 * Drives the game frame by frame: Run and RunFrames repeat Tick, which advances time, spends it in
 * fixed steps and then updates the world, routines, delayed calls and tweens in a set order. Other
 * subsystems join through named hooks stored per stage. A quit request is checked between frames,
 * so a frame that has begun runs to its end.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/DelayedCalls.h"
#include "engine/core/ErrorBoundary.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TweenManager.h"
#include "engine/core/World.h"

namespace engine
{

// Used in the error boundary's description of a failing hook.
static const char* StageName(LoopStage stage)
{
    switch (stage)
    {
    case LoopStage::Physics: return "physics";
    case LoopStage::Input: return "input";
    case LoopStage::AfterUpdate: return "after-update";
    case LoopStage::Tweens: return "tweens";
    case LoopStage::Render: return "render";
    case LoopStage::EndOfFrame: return "end-of-frame";
    }
    return "?";
}

Engine& Engine::Instance()
{
    static Engine engine;
    return engine;
}

Engine::Engine()
{
    // Routine waits count game time, as the rest of the frame does.
    Routines::Instance().SetTimeSource([] { return Time::CurrentTime(); });
}

void Engine::AddHook(LoopStage stage, const std::string& name, std::function<void()> hook)
{
    // The enum value is the array index, so a new stage needs another slot in mHooks as well as a
    // name in StageName.
    auto& list = mHooks[static_cast<int>(stage)];
    for (auto& h : list)
        if (h.name == name)
        {
            // Replacing in place keeps the hook's position in the run order.
            h.fn = std::move(hook);
            return;
        }
    list.push_back({name, std::move(hook)});
}

void Engine::RemoveHook(LoopStage stage, const std::string& name)
{
    auto& list = mHooks[static_cast<int>(stage)];
    list.erase(std::remove_if(list.begin(), list.end(), [&](const NamedHook& h) { return h.name == name; }),
               list.end());
}

bool Engine::HasHook(LoopStage stage, const std::string& name) const
{
    for (const auto& h : mHooks[static_cast<int>(stage)])
        if (h.name == name)
            return true;
    return false;
}

void Engine::RunStage(LoopStage stage)
{
    // A copy, so a hook may add or remove hooks.
    std::vector<NamedHook> hooks = mHooks[static_cast<int>(stage)];
    // A hook removed by an earlier one still runs this time, and an added one waits until the
    // stage next runs.
    for (const auto& h : hooks)
        if (h.fn)
            Guarded(std::string("the ") + StageName(stage) + " hook '" + h.name + "'", h.fn);
}

void Engine::Tick(float frameDt)
{
    World& world = World::Instance();
    // A two-second stall advances the game by only a third of a second, which limits the fixed
    // steps needed to catch up.
    frameDt = std::clamp(frameDt, 0.0f, kMaxDeltaTime);
    Time::BeginFrame(frameDt);
    SceneManager::ProcessPendingLoads();

    // Game time feeds the fixed steps, so a time scale of 0 stops them.
    const double fixed = Time::FixedDeltaTime();
    mFixedAccumulator += Time::DeltaTime();
    // With a step of 0.02 and frames of 1/60, the first frame runs no step; the second reaches
    // 0.0333, runs one and carries 0.0133 over. The tolerance stops rounding from delaying a step
    // that is due, and can leave a tiny negative remainder, which is reset to 0 below.
    while (mFixedAccumulator + 1e-7 >= fixed)
    {
        mFixedAccumulator -= fixed;
        Time::SetInFixedStep(true);
        world.RunPendingStarts();
        world.RunFixedUpdate();
        RunStage(LoopStage::Physics);
        Time::SetInFixedStep(false);
    }
    if (mFixedAccumulator < 0)
        mFixedAccumulator = 0;

    RunStage(LoopStage::Input);
    // Needed again here, because a frame may have no fixed step and the steps or Input hooks may
    // have created components.
    world.RunPendingStarts();
    world.RunUpdate();
    Guarded("routines", [] { Routines::Instance().Update(); });
    Guarded("delayed calls", [] { DelayedCalls::Instance().Update(Time::DeltaTime()); });
    RunStage(LoopStage::AfterUpdate);
    Guarded("tweens", [] { TweenManager::Instance().Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
    RunStage(LoopStage::Tweens);
    world.RunLateUpdate();
    world.ProcessDestroys();
    RunStage(LoopStage::Render);
    RunStage(LoopStage::EndOfFrame);
}

void Engine::RunFrames(int n)
{
    for (int i = 0; i < n && !mQuit; ++i)
        Tick(kHeadlessFrameTime);
}

long long Engine::Run(long long maxFrames)
{
    using Clock = std::chrono::steady_clock;
    long long frames = 0;
    auto last = Clock::now();
    while (!mQuit && (maxFrames < 0 || frames < maxFrames))
    {
        if (mHeadless)
        {
            Tick(kHeadlessFrameTime);
        }
        else
        {
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // The first frame has no earlier one to measure against, so it takes the nominal frame
            // time. Later values span from frame start to frame start, sleep included.
            Tick(frames == 0 ? kHeadlessFrameTime : dt);
            int fps = Time::TargetFrameRate();
            if (fps > 0)
            {
                // Counted from the frame's start, so work uses up part of the wait: at 60 fps, 5
                // ms of work leaves about 11.7 ms of sleep. A late frame does not wait.
                auto due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
                std::this_thread::sleep_until(due);
            }
        }
        ++frames;
    }
    return frames;
}

void Engine::ResetForTests()
{
    World::Instance().Reset();
    TweenManager::Instance().Clear();
    Routines::Instance().StopAll();
    DelayedCalls::Instance().Clear();
    SceneManager::ResetForTests();
    Time::Reset();
    mFixedAccumulator = 0;
    // Without this, Run and RunFrames would return before their first frame. mHeadless keeps its
    // value.
    mQuit = false;
}

} // namespace engine
