#pragma once

#include <string>

// Writes "crashreport.log" when the process faults (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT), then lets the signal take its default action. Everything
// the handler prints besides the crash itself is prepared here beforehand,
// because the handler may only do async-signal-safe work.
class CrashHandler
{
public:
    struct ApplicationInfo
    {
        std::string name = "brisquel";
        std::string version;
        std::string buildRevision = "unknown";
        std::string buildCommit = "unknown";
    };

    static void install();
    static void setApplicationInfo(const ApplicationInfo& info);
    // The resource manager points this at the user directory; until then the
    // current directory at install time is used.
    static void setReportDirectory(const std::string& directory);
    static std::string getReportPath();
};

void installCrashHandler();
