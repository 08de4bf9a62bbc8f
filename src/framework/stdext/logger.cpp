#include "logger.h"

#include <framework/stdext/initorder.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/cfg/env.h>
#include <spdlog/spdlog.h>

#include <framework/stdext/thread.h>

Logger g_logger BRISQUEL_INIT_ORDER(InitOrder::Logger);

namespace
{
    constexpr const char* ConsolePattern = "[%Y-%m-%d %H:%M:%S.%e] [%^%l%$] %v";
    constexpr const char* FilePattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";

    std::atomic<bool> s_fatal{ false };
    std::shared_ptr<spdlog::sinks::sink> s_fileSink;

    Logger::ConsoleLoggerFactory& consoleLoggerFactory()
    {
        static Logger::ConsoleLoggerFactory factory;
        return factory;
    }

    std::shared_ptr<spdlog::logger> makeConsoleLogger()
    {
        auto sink = std::make_shared<spdlog::sinks::stdout_color_sink_mt>(spdlog::color_mode::automatic);
        sink->set_pattern(ConsolePattern);
        auto logger = std::make_shared<spdlog::logger>("brisquel", std::move(sink));
        // Debug lines (the login's HTTP exchange) only when asked for with SPDLOG_LEVEL=debug.
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::warn);
        spdlog::set_default_logger(logger);
        spdlog::cfg::load_env_levels();
        return logger;
    }

    // Null when it could not be made: the plain fallback is used for the whole run.
    spdlog::logger* consoleLogger()
    {
        // Never destroyed, so destructors of other globals can still log at exit.
        static const auto* const logger = new std::shared_ptr<spdlog::logger>([]() -> std::shared_ptr<spdlog::logger> {
            try {
                const auto& factory = consoleLoggerFactory();
                return factory ? factory() : makeConsoleLogger();
            } catch (...) {
                return nullptr;
            }
        }());
        return logger->get();
    }

    spdlog::level::level_enum libraryLevel(Fw::LogLevel level)
    {
        switch (level) {
            case Fw::LogTrace: return spdlog::level::trace;
            case Fw::LogDebug: return spdlog::level::debug;
            case Fw::LogInfo: return spdlog::level::info;
            case Fw::LogWarning: return spdlog::level::warn;
            case Fw::LogError: return spdlog::level::err;
            case Fw::LogFatal: return spdlog::level::critical;
        }
        return spdlog::level::info;
    }

    std::string_view plainPrefix(Fw::LogLevel level)
    {
        switch (level) {
            case Fw::LogWarning: return "WARNING: ";
            case Fw::LogError: return "ERROR: ";
            case Fw::LogFatal: return "FATAL ERROR: ";
            default: return {};
        }
    }
}

void Logger::setConsoleLoggerFactory(ConsoleLoggerFactory factory) { consoleLoggerFactory() = std::move(factory); }

bool Logger::mustHandOver() const
{
    const int16_t logicThread = g_dispatcherThreadId.load();
    return logicThread != -1 && logicThread != stdext::getThreadId() && m_eventPoster;
}

void Logger::postToLogicThread(Task task) { m_eventPoster(std::move(task)); }

void Logger::log(Fw::LogLevel level, std::string_view message)
{
    if (level < Fw::LogInfo || level < m_level.load() || (s_fatal && level < Fw::LogWarning))
        return;

    if (mustHandOver()) {
        postToLogicThread([this, level, copy = std::string(message)] { log(level, copy); });
        return;
    }

    spdlog::logger* console = consoleLogger();
    std::string text;
    if (!console)
        text = plainPrefix(level);
    text += message;
    const int64_t now = std::time(nullptr);

    bool hasCallback = false;
    {
        std::lock_guard lock(m_mutex);
        if (console) {
            console->log(libraryLevel(level), "{}", text);
            if (level >= Fw::LogError)
                console->flush();
        } else {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }

        if (m_outFile.is_open() && m_outFile.good()) {
            m_outFile << text << '\n';
            m_outFile.flush();
        }

        m_logMessages.push_back({ level, text, now });
        if (m_logMessages.size() > MaxLogMessages)
            m_logMessages.pop_front();
        hasCallback = static_cast<bool>(m_onLog);
    }

    // The callback never runs inside the logging call when a dispatcher is connected.
    if (hasCallback) {
        auto deliver = [this, level, text, now] {
            OnLogCallback callback;
            {
                std::lock_guard lock(m_mutex);
                callback = m_onLog;
            }
            if (callback)
                callback(level, text, now);
        };
        if (m_eventPoster)
            postToLogicThread(std::move(deliver));
        else
            deliver();
    }

    if (level == Fw::LogFatal) {
        if (m_fatalErrorHandler)
            m_fatalErrorHandler(message);
        s_fatal = true;
        // Other threads may still use the globals: end without running their destructors.
        std::fflush(nullptr);
        std::quick_exit(255);
    }
}

void Logger::logFunc(Fw::LogLevel level, std::string_view message, std::string_view function)
{
    if (mustHandOver()) {
        postToLogicThread([this, level, copy = std::string(message), func = std::string(function)] { logFunc(level, copy, func); });
        return;
    }
    // A dropped message needs no traceback.
    if (level < Fw::LogInfo || level < m_level.load() || (s_fatal && level < Fw::LogWarning))
        return;

    std::string_view name = function.substr(0, function.find('('));
    if (const size_t blank = name.rfind(' '); blank != std::string_view::npos)
        name.remove_prefix(blank + 1);

    std::string text(message);
    if (!name.empty()) {
        if (m_tracebackProvider)
            text += m_tracebackProvider();
        text += "\nat:";
        text += "\n\t[C++]: ";
        text += name;
    }
    log(level, text);
}

void Logger::setLogFile(std::string_view file)
{
    if (mustHandOver()) {
        postToLogicThread([this, copy = std::string(file)] { setLogFile(copy); });
        return;
    }

    const std::string name(file);
    if (spdlog::logger* console = consoleLogger()) {
        try {
            auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(name, true);
            sink->set_pattern(FilePattern);
            std::lock_guard lock(m_mutex);
            auto& sinks = console->sinks();
            if (s_fileSink)
                sinks.erase(std::remove(sinks.begin(), sinks.end(), s_fileSink), sinks.end());
            s_fileSink = sink;
            sinks.push_back(std::move(sink));
            console->flush();
            // Only one log file is attached at a time.
            if (m_outFile.is_open())
                m_outFile.close();
            return;
        } catch (const spdlog::spdlog_ex& e) {
            error("Unable to save log to '{}' using spdlog: {}", file, e.what());
        }
    }

    bool opened = false;
    {
        std::lock_guard lock(m_mutex);
        // Opening an already open stream fails; start from a closed, clean one.
        if (m_outFile.is_open())
            m_outFile.close();
        m_outFile.clear();
        m_outFile.open(name, std::ios::out | std::ios::app);
        opened = m_outFile.is_open() && m_outFile.good();
        if (opened)
            m_outFile.flush();
    }
    if (!opened)
        error("Unable to save log to '{}'", file);
}

void Logger::fireOldMessages()
{
    OnLogCallback callback;
    std::deque<LogMessage> messages;
    {
        std::lock_guard lock(m_mutex);
        if (!m_onLog)
            return;
        callback = m_onLog;
        messages = m_logMessages;
    }
    for (const auto& message : messages)
        callback(message.level, message.message, message.time);
}

void Logger::setOnLog(const OnLogCallback& onLog)
{
    std::lock_guard lock(m_mutex);
    m_onLog = onLog;
}

std::deque<LogMessage> Logger::getLogMessages() const
{
    std::lock_guard lock(m_mutex);
    return m_logMessages;
}
