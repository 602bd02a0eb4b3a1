/*
 * Gives a test its own scratch directory, which exists as long as the object does, and a helper
 * that fills it.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder under the system temp dir, removed at the end.
class TempDir
{
public:
    TempDir()
    {
        static int counter = 0;
        // The process id keeps test programs running at once apart, and the counter keeps
        // instances within one program apart.
        mPath = std::filesystem::temp_directory_path() /
                ("brekka-core-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // A process id can be reused, so files left under the same name are cleared first.
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~TempDir() { std::filesystem::remove_all(mPath); }
    const std::filesystem::path& Path() const { return mPath; }
    void Write(const std::string& relative, const std::string& content) const
    {
        auto file = mPath / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

private:
    std::filesystem::path mPath;
};
