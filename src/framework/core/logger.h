#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace Fw
{
    enum LogLevel : uint8_t
    {
        LogTrace = 0,
        LogDebug = 1,
        LogInfo = 2,
        LogWarning = 3,
        LogError = 4,
        LogFatal = 5
    };
}

struct LogMessage
{
    Fw::LogLevel level;
    std::string message;
    int64_t time;
};

// The one logging front end. Formatted forms take at least one argument, so
// that a plain text with braces is never read as a format string.
class Logger
{
public:
    using OnLogCallback = std::function<void(Fw::LogLevel, std::string_view, int64_t)>;

    void log(Fw::LogLevel level, std::string_view message);
    void logFunc(Fw::LogLevel level, std::string_view message, std::string_view function);

    void debug(std::string_view what) { log(Fw::LogDebug, what); }
    void info(std::string_view what) { log(Fw::LogInfo, what); }
    void warning(std::string_view what) { log(Fw::LogWarning, what); }
    void error(std::string_view what) { log(Fw::LogError, what); }
    void fatal(std::string_view what) { log(Fw::LogFatal, what); }

    template<typename T, typename... Args>
    void debug(fmt::format_string<T, Args...> f, T&& a, Args&&... args) { log(Fw::LogDebug, fmt::format(f, std::forward<T>(a), std::forward<Args>(args)...)); }
    template<typename T, typename... Args>
    void info(fmt::format_string<T, Args...> f, T&& a, Args&&... args) { log(Fw::LogInfo, fmt::format(f, std::forward<T>(a), std::forward<Args>(args)...)); }
    template<typename T, typename... Args>
    void warning(fmt::format_string<T, Args...> f, T&& a, Args&&... args) { log(Fw::LogWarning, fmt::format(f, std::forward<T>(a), std::forward<Args>(args)...)); }
    template<typename T, typename... Args>
    void error(fmt::format_string<T, Args...> f, T&& a, Args&&... args) { log(Fw::LogError, fmt::format(f, std::forward<T>(a), std::forward<Args>(args)...)); }
    template<typename T, typename... Args>
    void fatal(fmt::format_string<T, Args...> f, T&& a, Args&&... args) { log(Fw::LogFatal, fmt::format(f, std::forward<T>(a), std::forward<Args>(args)...)); }

    void setLogFile(std::string_view file);
    void fireOldMessages();
    void setOnLog(const OnLogCallback& onLog) { m_onLog = onLog; }
    void setLevel(Fw::LogLevel level) { m_level = level; }
    Fw::LogLevel getLevel() const { return m_level; }

private:
    std::deque<LogMessage> m_logMessages;
    OnLogCallback m_onLog;
    std::ofstream m_outFile;
    Fw::LogLevel m_level{ Fw::LogDebug };
};

extern Logger g_logger;
