#pragma once

// The user data folder: preferences, logs, caches, analytics. Chosen by
// SetUserDataDir (the --data-dir option), else $BREKKA_DATA_DIR, else
// $XDG_DATA_HOME/brekka, else ~/.local/share/brekka. Created on first use.

#include <filesystem>

namespace engine
{

class Paths
{
public:
    static std::filesystem::path UserDataDir();
    // An empty path goes back to the environment's choice.
    static void SetUserDataDir(const std::filesystem::path& dir);
    // Persistent data lives in the user data folder.
    static std::filesystem::path PersistentDataPath() { return UserDataDir(); }
};

} // namespace engine
