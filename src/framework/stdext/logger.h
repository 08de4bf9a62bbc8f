#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include <fmt/format.h>

namespace spdlog { class logger; }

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
    static constexpr size_t MaxLogMessages = 1000;

    using OnLogCallback = std::function<void(Fw::LogLevel, std::string_view, int64_t)>;
    using Task = std::function<void()>;
    // Hands a task to the logic thread (g_dispatcher); connected by the application.
    using EventPoster = std::function<void(Task)>;
    // The Lua traceback while a native function called from Lua runs, else "".
    using TracebackProvider = std::function<std::string()>;
    // Shows a fatal message to the user and returns when it was dismissed.
    using FatalErrorHandler = std::function<void(std::string_view)>;
    using ConsoleLoggerFactory = std::function<std::shared_ptr<spdlog::logger>()>;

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

    // The location written is the trace operation's own fixed name.
    void traceError(std::string_view what) { logFunc(Fw::LogError, what, "Logger::traceError"); }
    void traceWarning(std::string_view what) { logFunc(Fw::LogWarning, what, "Logger::traceWarning"); }
    void traceDebug(std::string_view what) { logFunc(Fw::LogDebug, what, "Logger::traceDebug"); }

    template<typename T, typename... Args>
    void traceError(fmt::format_string<T, Args...> f, T&& a, Args&&... args) { logFunc(Fw::LogError, fmt::format(f, std::forward<T>(a), std::forward<Args>(args)...), traceName<T, Args...>("Logger::traceError")); }
    template<typename T, typename... Args>
    void traceWarning(fmt::format_string<T, Args...> f, T&& a, Args&&... args) { logFunc(Fw::LogWarning, fmt::format(f, std::forward<T>(a), std::forward<Args>(args)...), traceName<T, Args...>("Logger::traceWarning")); }
    template<typename T, typename... Args>
    void traceDebug(fmt::format_string<T, Args...> f, T&& a, Args&&... args) { logFunc(Fw::LogDebug, fmt::format(f, std::forward<T>(a), std::forward<Args>(args)...), traceName<T, Args...>("Logger::traceDebug")); }

    // The name is used as given: file names are UTF-8 bytes on Linux.
    void setLogFile(std::string_view file);
    void fireOldMessages();
    void setOnLog(const OnLogCallback& onLog);
    void setLevel(Fw::LogLevel level) { m_level = level; }
    Fw::LogLevel getLevel() const { return m_level; }

    std::deque<LogMessage> getLogMessages() const;

    void setEventPoster(EventPoster poster) { m_eventPoster = std::move(poster); }
    void setTracebackProvider(TracebackProvider provider) { m_tracebackProvider = std::move(provider); }
    void setFatalErrorHandler(FatalErrorHandler handler) { m_fatalErrorHandler = std::move(handler); }

    // Replaces how the process-wide console logger is made; only effective
    // before its first use. A factory that throws selects the plain fallback.
    static void setConsoleLoggerFactory(ConsoleLoggerFactory factory);

private:
    template<typename... Args>
    static std::string traceName(std::string_view operation)
    {
        // Mangled names hold no blanks and no parentheses, so they are written whole.
        return std::string(operation) + ":" + typeid(void (*)(std::decay_t<Args>...)).name();
    }

    bool mustHandOver() const;
    void postToLogicThread(Task task);

    // Guards the history, the plain file and the sinks: before the logic thread
    // is recorded and after it ends, any thread logs directly.
    mutable std::mutex m_mutex;
    std::deque<LogMessage> m_logMessages;
    OnLogCallback m_onLog;
    std::ofstream m_outFile;
    std::atomic<Fw::LogLevel> m_level{ Fw::LogDebug };
    EventPoster m_eventPoster;
    TracebackProvider m_tracebackProvider;
    FatalErrorHandler m_fatalErrorHandler;
};

extern Logger g_logger;
