/*
 * Chooses the user data folder afresh on each request, so a new override or environment value
 * takes effect at once.
 */
#include "engine/core/Paths.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine
{

namespace
{
fs::path& OverrideDir()
{
    // Built on first use, so it is ready even for calls made during static initialisation.
    static fs::path dir;
    return dir;
}

fs::path ChooseDir()
{
    if (!OverrideDir().empty())
        return OverrideDir();
    // A variable set to nothing counts as unset.
    if (const char* env = std::getenv("BREKKA_DATA_DIR"); env && *env)
        return fs::path(env);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "brekka";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "brekka";
    return fs::path("brekka-data");
}
} // namespace

fs::path Paths::UserDataDir()
{
    fs::path dir = ChooseDir();
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
    {
        fs::create_directories(dir, ec);
        // Failure is only logged; the path is still returned.
        if (ec)
            Log::Error("Cannot create the user data folder '{0}': {1}", dir.string(), ec.message());
    }
    return dir;
}

void Paths::SetUserDataDir(const fs::path& dir) { OverrideDir() = dir; }

} // namespace engine
