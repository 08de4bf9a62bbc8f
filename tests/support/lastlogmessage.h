#pragma once

#include <string>

#include <framework/stdext/logger.h>

namespace testsupport
{
    // The text of the newest message the logger keeps, or an empty string.
    inline std::string lastLogMessage()
    {
        const auto messages = g_logger.getLogMessages();
        return messages.empty() ? std::string() : messages.back().message;
    }
}
