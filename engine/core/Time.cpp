/*
 * Keeps scaled and unscaled clocks in one process-wide state without locking. BeginFrame advances
 * both once per frame, and the getters report that result until the next call. While the
 * fixed-step flag is set, DeltaTime returns the fixed step, so the same update code works in both
 * loops.
 */
#include "engine/core/Time.h"

#include <cmath>

namespace engine
{

namespace
{
struct TimeState
{
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    // Totals are double because a float would lose small frame steps as the sum grows.
    double time = 0;
    double unscaledTime = 0;
    long long frameCount = 0;
    int targetFrameRate = 60;
    bool inFixedStep = false;
};
TimeState& State()
{
    static TimeState state;
    return state;
}
} // namespace

float Time::DeltaTime() { return State().inFixedStep ? State().fixedDeltaTime : State().deltaTime; }
float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::TimeScale() { return State().timeScale; }
// Negative, NaN and infinite scales become 0, which stops scaled time.
void Time::SetTimeScale(float scale) { State().timeScale = (scale > 0 && std::isfinite(scale)) ? scale : 0.0f; }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds)
{
    if (seconds > 0 && std::isfinite(seconds))
        State().fixedDeltaTime = seconds;
}
double Time::CurrentTime() { return State().time; }
double Time::UnscaledTime() { return State().unscaledTime; }
long long Time::FrameCount() { return State().frameCount; }
int Time::TargetFrameRate() { return State().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
bool Time::InFixedStep() { return State().inFixedStep; }

void Time::BeginFrame(float unscaledDt)
{
    TimeState& s = State();
    // The negated comparison also catches NaN.
    if (!(unscaledDt >= 0) || !std::isfinite(unscaledDt))
        unscaledDt = 0;
    s.unscaledDeltaTime = unscaledDt;
    // The scale is applied here, so changing it mid-frame affects the next frame.
    s.deltaTime = unscaledDt * s.timeScale;
    s.unscaledTime += unscaledDt;
    s.time += s.deltaTime;
    ++s.frameCount;
}

void Time::SetInFixedStep(bool inFixed) { State().inFixedStep = inFixed; }

void Time::Reset() { State() = TimeState(); }

} // namespace engine
