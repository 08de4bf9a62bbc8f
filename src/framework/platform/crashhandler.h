#pragma once

#include <string>

// Writes "crashreport.log" when the process faults (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT), then lets the signal take its default action. Everything
// the handler prints besides the crash itself is prepared here beforehand,
// into storage that is never destroyed, because the handler may only do
// async-signal-safe work and may run while the process exits.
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
    // Gives the calling thread a signal stack of its own, so that its stack
    // overflowing is reported too (install() does it for the thread that
    // calls it). Freed when the thread ends.
    static void prepareThread();
    static void setApplicationInfo(const ApplicationInfo& info);
    // The directory must exist; the report is written nowhere else. An empty
    // directory (or one too long for a path) means no report file at all.
    static void setReportDirectory(const std::string& directory);
    // The report's file name in that directory ("crashreport.log" unless
    // given; an empty name restores it).
    static void setReportName(const std::string& name);
    // Empty while there is no report directory.
    static std::string getReportPath();
};

void installCrashHandler();
