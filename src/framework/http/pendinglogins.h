#pragma once

#include <atomic>
#include <mutex>
#include <set>

// The logins in flight. A login waits on its worker for as long as its server
// keeps the connection open without answering; the program's end cancels
// them all at once, so that no login holds the exit back.
class PendingLogins
{
public:
    // One login's claim: cancelAll sets its request's cancel flag, which ends the request.
    class Scope
    {
    public:
        explicit Scope(std::atomic<bool>& cancel);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::atomic<bool>& m_cancel;
    };

    // Cancels every pending login; logins started later fail at once.
    static void cancelAll();
    // Logins may run again (the HTTP service starts).
    static void allow() { s_cancelled = false; }
    static bool isCancelled() { return s_cancelled; }

private:
    static inline std::mutex s_mutex;
    static inline std::set<std::atomic<bool>*> s_pending;
    static inline std::atomic<bool> s_cancelled{ false };
};
