#pragma once

// Run settings from the command line, readable by every layer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

struct Settings
{
    bool help = false;
    bool headless = false;
    long long frames = -1; // -1: run until closed
    std::string script;
    std::string screenshotDir;
    std::string dataDir;
    std::optional<uint64_t> seed;
    std::string aspect = "9:16";
    std::string lang; // empty: the system locale
    std::string platform = "standalone";
    std::optional<int> level;
    std::string scene;
    std::string remoteConfigUrl;
    std::string promoUrl;

    // The settings of this run (filled by main).
    static Settings& Current();
};

// Parses the options (without the program name) into out. On a bad option
// returns false with a message naming it.
bool ParseCommandLine(const std::vector<std::string>& args, Settings& out, std::string& error);
std::string CommandLineUsage(const std::string& program);

} // namespace engine
