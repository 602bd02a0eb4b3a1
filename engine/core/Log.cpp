/*
 * Filters log messages by level and writes the accepted ones to stderr, a file and a sink,
 * whichever are set. The outputs share one state behind a mutex, while the threshold and the
 * counters are atomics used without it. Write counts first, then filters, then holds the lock
 * across all three outputs.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace engine
{

namespace
{
struct LogState
{
    std::mutex mutex;
    FILE* file = nullptr;
    bool stderrEnabled = true;
    Log::Sink sink = nullptr;
    void* sinkUser = nullptr;
};

// Built on first use, so logging from another file's static initialiser finds a constructed state.
LogState& State()
{
    static LogState state;
    return state;
}

LogLevel InitialLevel()
{
    const char* env = std::getenv("BREKKA_LOG_LEVEL");
    if (env)
    {
        std::string_view v(env);
        if (v == "debug")
            return LogLevel::Debug;
        if (v == "warning")
            return LogLevel::Warning;
        if (v == "error")
            return LogLevel::Error;
    }
    return LogLevel::Info;
}

std::atomic<int> gMinLevel{static_cast<int>(InitialLevel())};
std::atomic<int> gErrors{0};
std::atomic<int> gFatals{0};
} // namespace

const char* LogLevelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Fatal:
        return "fatal";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message)
{
    // Counted before the filter, so errors hidden by the minimum level still show in ErrorCount. A
    // fatal message adds to both counters.
    if (level >= LogLevel::Error)
        ++gErrors;
    if (level == LogLevel::Fatal)
        ++gFatals;
    if (static_cast<int>(level) < gMinLevel.load())
        return;
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const char* name = LogLevelName(level);
    // The precision bounds the output, since a string_view need not end in a null character.
    if (s.stderrEnabled)
        std::fprintf(stderr, "[%s] %.*s\n", name, static_cast<int>(message.size()), message.data());
    if (s.file)
    {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
        std::fprintf(s.file, "%s [%s] %.*s\n", stamp, name, static_cast<int>(message.size()), message.data());
        std::fflush(s.file);
    }
    // Runs with the mutex held, and that mutex is not recursive: a sink must not log an accepted
    // message or change the outputs.
    if (s.sink)
        s.sink(level, message, s.sinkUser);
}

void Log::SetMinLevel(LogLevel level) { gMinLevel = static_cast<int>(level); }
LogLevel Log::MinLevel() { return static_cast<LogLevel>(gMinLevel.load()); }

bool Log::OpenFile(const std::string& path)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file)
    {
        std::fclose(s.file);
        s.file = nullptr;
    }
    // An empty path only closes the current file, which counts as success; CloseFile relies on
    // this.
    if (path.empty())
        return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::CloseFile() { OpenFile(""); }

void Log::SetStderrEnabled(bool enabled)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
}

int Log::ErrorCount() { return gErrors.load(); }
int Log::FatalCount() { return gFatals.load(); }
void Log::ResetCounts()
{
    gErrors = 0;
    gFatals = 0;
}

void Log::SetSink(Sink sink, void* user)
{
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Both are set under one lock so Write never pairs a sink with another's user pointer.
    s.sink = sink;
    s.sinkUser = user;
}

} // namespace engine
