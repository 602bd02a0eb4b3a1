#pragma once

// Engine log: levels, stderr and an optional log file. Thread-safe.

#include <string>
#include <string_view>

#include "engine/core/Text.h"

namespace engine
{

enum class LogLevel
{
    Debug = 0,
    Info = 1,
    Warning = 2,
    Error = 3,
    Fatal = 4,
};

class Log
{
public:
    static void Write(LogLevel level, std::string_view message);

    template <typename... Args> static void Debug(std::string_view fmt, const Args&... args)
    {
        Write(LogLevel::Debug, Format(fmt, args...));
    }
    template <typename... Args> static void Info(std::string_view fmt, const Args&... args)
    {
        Write(LogLevel::Info, Format(fmt, args...));
    }
    template <typename... Args> static void Warning(std::string_view fmt, const Args&... args)
    {
        Write(LogLevel::Warning, Format(fmt, args...));
    }
    template <typename... Args> static void Error(std::string_view fmt, const Args&... args)
    {
        Write(LogLevel::Error, Format(fmt, args...));
    }
    // A fatal error makes a --frames run exit non-zero.
    template <typename... Args> static void Fatal(std::string_view fmt, const Args&... args)
    {
        Write(LogLevel::Fatal, Format(fmt, args...));
    }

    // Messages below this level are dropped (default Info; BREKKA_LOG_LEVEL=debug lowers it).
    static void SetMinLevel(LogLevel level);
    static LogLevel MinLevel();
    // Also append every message to this file (empty path closes it).
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // Silence stderr (tests that check log lines through a sink).
    static void SetStderrEnabled(bool enabled);

    // Counters since start (or the last ResetCounts), used for exit codes and tests.
    static int ErrorCount();
    static int FatalCount();
    static void ResetCounts();

    // A test hook: every message is also handed to this sink, if set.
    using Sink = void (*)(LogLevel, std::string_view, void* user);
    static void SetSink(Sink sink, void* user);
};

const char* LogLevelName(LogLevel level);

} // namespace engine
