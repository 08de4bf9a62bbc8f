#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

// The sockets of the logins in flight. A login blocks its worker for as long
// as its server keeps the connection open without answering; the program's
// end shuts them all down at once, so that no login holds the exit back.
class PendingLogins
{
public:
    // One login's claim: the sockets it opens are shut down by cancelAll.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        // Called with each socket the login opens, before it connects.
        void adopt(int socket);

    private:
        uint64_t m_id;
    };

    // Shuts every pending login's socket down; logins started later fail at once.
    static void cancelAll();
    // Logins may run again (the HTTP service starts).
    static void allow() { s_cancelled = false; }
    static bool isCancelled() { return s_cancelled; }

private:
    static inline std::mutex s_mutex;
    // Copies of the sockets: a copy keeps its socket from being reused while it is listed.
    static inline std::map<uint64_t, std::vector<int>> s_sockets;
    static inline uint64_t s_nextId{ 1 };
    static inline std::atomic<bool> s_cancelled{ false };
};
