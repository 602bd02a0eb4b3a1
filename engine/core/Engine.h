#pragma once

// Engine: the main loop. One Tick runs one frame in this order:
//   time advances, then pending async scene loads complete
//   fixed steps (each: Start of new components, FixedUpdate, Physics hooks)
//   Input hooks (input and UI events)
//   Start of new components, Update
//   routine resumes, delayed calls, then AfterUpdate hooks
//   tweens (scaled and unscaled), then Tweens hooks
//   LateUpdate
//   deferred destroys
//   Render hooks, then EndOfFrame hooks
// Subsystems register hooks by stage and name; the core knows nothing of them.

#include <functional>
#include <string>
#include <vector>

namespace engine
{

enum class LoopStage
{
    Physics,     // inside each fixed step, after FixedUpdate
    Input,       // once per frame, before Update
    AfterUpdate, // after routines and delayed calls
    Tweens,      // after the tween update
    Render,
    EndOfFrame,  // polling that must see the finished frame (audio, network)
};

class Engine
{
public:
    static Engine& Instance();

    // Registers (or replaces, under the same name) a hook of a stage. Hooks
    // of one stage run in registration order, each inside an error boundary.
    void AddHook(LoopStage stage, const std::string& name, std::function<void()> hook);
    void RemoveHook(LoopStage stage, const std::string& name);
    bool HasHook(LoopStage stage, const std::string& name) const;

    // One frame of frameDt seconds of real time (clamped to MaxDeltaTime).
    void Tick(float frameDt);
    // n frames of the headless frame time.
    void RunFrames(int n);
    // Runs until RequestQuit, or maxFrames frames when maxFrames >= 0. Headless
    // frames use the fixed frame time; otherwise the real clock, paced to the
    // target frame rate. Returns the number of frames run.
    long long Run(long long maxFrames = -1);

    void RequestQuit() { mQuit = true; }
    bool QuitRequested() const { return mQuit; }
    bool Headless() const { return mHeadless; }
    void SetHeadless(bool headless) { mHeadless = headless; }
    static constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

    // Clears the loop state (fixed-step remainder, quit flag), the time and
    // the world; hooks stay. For tests.
    void ResetForTests();

private:
    Engine();
    struct NamedHook
    {
        std::string name;
        std::function<void()> fn;
    };
    void RunStage(LoopStage stage);

    std::vector<NamedHook> mHooks[6];
    double mFixedAccumulator = 0;
    bool mQuit = false;
    bool mHeadless = true;
};

} // namespace engine
