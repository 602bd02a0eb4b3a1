#pragma once

// The program: command line, settings, log file, start scene and the loop.

#include <optional>
#include <string>
#include <vector>

// Runs the program with the given options (without the program name) and
// returns the process exit code: 0, 1 when an error was logged as fatal, 2
// for a bad command line.
int RunApp(const std::string& program, const std::vector<std::string>& args);

// RunApp in two halves around its loop, for driving the frames from outside
// (the benchmarks): StartApp sets everything up and returns the exit code when
// the run ends before the loop (help, a bad command line, no display), none
// when the loop may start; StopApp(frames run) shuts down and returns the exit code.
std::optional<int> StartApp(const std::string& program, const std::vector<std::string>& args);
int StopApp(long long frames);

// Name of the empty scene a run starts in when no other start is chosen.
inline constexpr const char* kEmptyStartScene = "EmptyStartScene";
