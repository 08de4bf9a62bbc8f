#pragma once

#include <string>

// Points the lower layers' hooks at the application's services: the logger
// and the platform post to the logic thread, Lua reads scripts through the
// resource layer, and the resource layer asks g_app for its names.
void connectApplicationServices();

// Where a crash report goes and what it says about the program; called once
// the user directory is known, before the handler is armed. Creates the user
// directory, since the report is written nowhere else.
void prepareCrashReports(const std::string& userDirOption);
