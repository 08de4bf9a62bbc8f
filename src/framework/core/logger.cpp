#include "logger.h"

#include <cstdio>

// Placeholder until the real logger lands: plain standard output.
Logger g_logger;

void Logger::log(Fw::LogLevel level, std::string_view message)
{
    if (level < Fw::LogInfo || level < m_level)
        return;
    std::fwrite(message.data(), 1, message.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Logger::logFunc(Fw::LogLevel level, std::string_view message, std::string_view) { log(level, message); }
void Logger::setLogFile(std::string_view) {}
void Logger::fireOldMessages() {}
