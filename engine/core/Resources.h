#pragma once

// Packaged resources by path under the data root. "Levels/12" is found as
// data/Levels/12 or, failing that, with a known extension (.json, .txt).
// Paths are confined to the data root: absolute paths, ".." segments,
// backslashes and control characters are refused (logged, read as missing).
//
// Data root: SetDataRoot, else $BREKKA_DATA_ROOT, else the build's default.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine
{

class Resources
{
public:
    static std::filesystem::path DataRoot();
    // An empty path goes back to the environment or the default. Clears the
    // resource cache.
    static void SetDataRoot(const std::filesystem::path& root);

    // A relative path without ".." or other escapes.
    static bool IsSafeRelativePath(std::string_view path);
    // The file a packaged path names, trying the exact name then each
    // extension in order; nullopt when refused or missing.
    static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                         const std::vector<std::string>& extensions);
    static bool Exists(std::string_view path);

    // Whole text, byte-order mark stripped.
    static std::optional<std::string> LoadText(std::string_view path);
    // Parsed JSON; a parse error is logged and reads as missing.
    static std::optional<nlohmann::json> LoadJson(std::string_view path);
    static std::optional<nlohmann::ordered_json> LoadOrderedJson(std::string_view path);
    // Raw bytes of the exact file, or with one of the given extensions.
    static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view path,
                                                         const std::vector<std::string>& extensions = {});

    // The read-only streaming-asset folder (data/StreamingAssets).
    static std::filesystem::path StreamingAssetsPath();
    // Whole text of a file in it (exact name, BOM kept as the file has it).
    static std::optional<std::string> ReadStreamingAsset(std::string_view path);

    static const std::vector<std::string>& TextExtensions();
};

// Reads a whole file; nullopt when it cannot be opened or is not a regular file.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);
// Reads a whole regular file of at most maxBytes; otherwise nullopt with the
// reason in error ("no such file", "not a regular file", "N bytes, more than
// the M allowed", ...). The file is opened without waiting and judged by its
// open descriptor, so a folder, device or pipe (or a file swapped for one) is
// refused without blocking; the size is checked again while reading, in case
// the file grows or reports no size.
std::optional<std::string> ReadFileUpTo(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                        std::string& error);

} // namespace engine
