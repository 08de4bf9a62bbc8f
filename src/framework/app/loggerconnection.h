#pragma once

#include <framework/stdext/logger.h>

namespace appservices
{
    // Connects the logger to the logic thread and to Lua: messages and the script
    // log callback from other threads go through the poster, and logFunc gets the
    // Lua traceback while a native function called from Lua runs.
    void connectLogger(Logger::EventPoster poster);
    // The application's connection: the poster is g_dispatcher.addEvent.
    void connectLogger();

    // The Lua traceback from level 1 while a native function called from Lua runs, else "".
    std::string nativeCallTraceback();
}
