#pragma once

// The program: command line, settings, log file, start scene and the loop.

#include <string>
#include <vector>

// Runs the program with the given options (without the program name) and
// returns the process exit code: 0, 1 when an error was logged as fatal, 2
// for a bad command line.
int RunApp(const std::string& program, const std::vector<std::string>& args);

// Name of the empty scene a run starts in when no other start is chosen.
inline constexpr const char* kEmptyStartScene = "EmptyStartScene";
