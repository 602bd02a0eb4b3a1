#pragma once

// Game time, advanced by the Engine once per frame. During the fixed steps
// DeltaTime() reads the fixed step, as physics-step callbacks expect.

namespace engine
{

class Time
{
public:
    // Frame time in game time (scaled by TimeScale).
    static float DeltaTime();
    // Frame time in real time, ignoring TimeScale.
    static float UnscaledDeltaTime();
    static float TimeScale();
    // Negative values count as 0; 0 stops fixed steps and scaled tweens.
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // Game time since start (the sum of the scaled frame times).
    static double CurrentTime();
    // Real time since start.
    static double UnscaledTime();
    // Frames begun since start; the first frame is 1.
    static long long FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    // True while the fixed steps of a frame run.
    static bool InFixedStep();

    // Used by the Engine.
    static void BeginFrame(float unscaledDt);
    static void SetInFixedStep(bool inFixed);
    // Back to the start values (for tests).
    static void Reset();
};

} // namespace engine
