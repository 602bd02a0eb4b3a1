/*
 * Maps packaged paths to files under one data root and reads them whole. A text or JSON load
 * checks the path, finds the file, reads it, strips the byte-order mark and, for JSON, parses; a
 * nullopt from one step ends the chain. Streaming assets pass the same path check but skip the
 * extension search. The root is worked out again on each call, so a new override applies from the
 * next load. ReadFileUpTo stands apart from this chain: it takes a plain file path and a size
 * limit.
 */
#include "engine/core/Resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Text.h"

#ifndef BREKKA_DEFAULT_DATA_ROOT
#define BREKKA_DEFAULT_DATA_ROOT "data"
#endif

namespace fs = std::filesystem;

namespace engine
{

namespace
{
// An empty path means no override. The function-local static is built on first use, so the order
// of static initialization does not matter.
fs::path& OverrideRoot()
{
    static fs::path root;
    return root;
}
} // namespace

fs::path Resources::DataRoot()
{
    if (!OverrideRoot().empty())
        return OverrideRoot();
    // A variable that is set but empty counts as unset and falls through to the default.
    if (const char* env = std::getenv("BREKKA_DATA_ROOT"); env && *env)
        return fs::path(env);
    return fs::path(BREKKA_DEFAULT_DATA_ROOT);
}

void Resources::SetDataRoot(const fs::path& root)
{
    OverrideRoot() = root;
    // Cached entries are keyed by packaged path, which now names other files.
    ResourceCache::Instance().Clear();
}

// Looks at the text alone and does not touch the disk. A segment must equal ".." exactly, so
// "a/../b" is refused while "a..b/c" passes.
bool Resources::IsSafeRelativePath(std::string_view path)
{
    if (path.empty() || path.front() == '/')
        return false;
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and fail
    // the 0x20 test.
    for (char c : path)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    for (const std::string& segment : Split(path, "/"))
        if (segment == "..")
            return false;
    return true;
}

static bool IsRegularFile(const fs::path& p)
{
    // The error_code overload does not throw on a failed lookup; a missing file simply gives
    // false.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::optional<fs::path> Resources::Resolve(std::string_view path, const std::vector<std::string>& extensions)
{
    if (!IsSafeRelativePath(path))
    {
        Log::Error("Resource path refused (outside the data root): '{0}'", path);
        return std::nullopt;
    }
    // The check above has to come first: joining with an absolute path would replace the root
    // instead of extending it.
    fs::path base = DataRoot() / fs::path(std::string(path));
    // The exact name wins. A folder called "Levels/12" does not count, so "Levels/12.json" can
    // still be found.
    if (IsRegularFile(base))
        return base;
    for (const std::string& ext : extensions)
    {
        fs::path candidate = base;
        // Appends to the name and replaces nothing: "Levels/1.5" becomes "Levels/1.5.json".
        candidate += ext;
        if (IsRegularFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

const std::vector<std::string>& Resources::TextExtensions()
{
    static const std::vector<std::string> exts = {".json", ".txt"};
    return exts;
}

bool Resources::Exists(std::string_view path) { return Resolve(path, TextExtensions()).has_value(); }

std::optional<std::string> ReadWholeFile(const fs::path& file)
{
    // Tested before the open, because opening a pipe for reading would wait for a writer.
    if (!IsRegularFile(file))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream buffer;
    // An empty file inserts nothing, which sets failbit on buffer and not on in, so the result is
    // an empty string rather than nullopt.
    buffer << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return buffer.str();
}

std::optional<std::string> ReadFileUpTo(const fs::path& file, std::uintmax_t maxBytes, std::string& error)
{
    const std::string path = file.string();
    // c_str() ends at the first NUL for open, which would then open a shorter name than the one
    // given.
    if (path.find('\0') != std::string::npos)
    {
        error = "the path holds a NUL character";
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        // Saved at once, since the string building below may change errno.
        const int err = errno;
        error = err == ENOENT ? std::string("no such file") : Format("cannot open: {0}", std::strerror(err));
        return std::nullopt;
    }
    // Closes the descriptor on each way out below, including an exception from append. It is
    // created only once fd is known to be valid.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
    {
        error = Format("cannot read: {0}", std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode))
    {
        error = "not a regular file";
        return std::nullopt;
    }
    // Refuses by the reported size before reading. A file of exactly maxBytes is accepted.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
    {
        error = Format("{0} bytes, more than the {1} allowed", static_cast<int64_t>(st.st_size),
                       static_cast<uint64_t>(maxBytes));
        return std::nullopt;
    }
    std::string out;
    char buffer[64 * 1024];
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0)
        {
            // A signal interrupted the call before any data arrived, so the same read is tried
            // again.
            if (errno == EINTR)
                continue;
            error = Format("cannot read: {0}", std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0)
            break;
        // Tested before the append, so out never grows past the limit. With a limit of 100000, a
        // read of 65536 then one of 40000 makes 105536 and is refused.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes)
        {
            error = Format("more than the {0} bytes allowed", static_cast<uint64_t>(maxBytes));
            return std::nullopt;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

std::optional<std::string> Resources::LoadText(std::string_view path)
{
    auto file = Resolve(path, TextExtensions());
    if (!file)
        return std::nullopt;
    auto text = ReadWholeFile(*file);
    if (!text)
        return std::nullopt;
    std::string_view stripped = StripBom(*text);
    if (stripped.size() != text->size())
        return std::string(stripped);
    return text;
}

// Shared by both JSON types: json sorts object keys, ordered_json keeps the file's order. A
// missing file returns nullopt without a log line here; only a parse failure is logged.
template <typename J> static std::optional<J> ParseJson(std::string_view path)
{
    auto text = Resources::LoadText(path);
    if (!text)
        return std::nullopt;
    try
    {
        return J::parse(*text);
    }
    catch (const std::exception& e)
    {
        Log::Error("Resource '{0}' is not valid JSON: {1}", path, e.what());
        return std::nullopt;
    }
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) { return ParseJson<nlohmann::json>(path); }

std::optional<nlohmann::ordered_json> Resources::LoadOrderedJson(std::string_view path)
{
    return ParseJson<nlohmann::ordered_json>(path);
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view path,
                                                         const std::vector<std::string>& extensions)
{
    auto file = Resolve(path, extensions);
    if (!file)
        return std::nullopt;
    auto text = ReadWholeFile(*file);
    if (!text)
        return std::nullopt;
    // The string serves as a byte container; a leading byte-order mark stays in the result.
    return std::vector<uint8_t>(text->begin(), text->end());
}

fs::path Resources::StreamingAssetsPath() { return DataRoot() / "StreamingAssets"; }

std::optional<std::string> Resources::ReadStreamingAsset(std::string_view path)
{
    if (!IsSafeRelativePath(path))
    {
        Log::Error("Streaming-asset path refused: '{0}'", path);
        return std::nullopt;
    }
    return ReadWholeFile(StreamingAssetsPath() / fs::path(std::string(path)));
}

} // namespace engine
