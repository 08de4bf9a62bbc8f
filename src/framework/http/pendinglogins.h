#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

// The logins in flight. A login waits for as long as its server keeps the
// connection open without answering, so each runs on a thread of its own:
// a worker of the pool never waits on a login server, and a slow login never
// holds back another login or the pool's other work. The program's end
// cancels them all at once and joins their threads.
class PendingLogins
{
public:
    // One request's claim: cancelAll sets its cancel flag, which ends the request.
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

    // Runs the login on a thread of its own; false when no thread could be
    // started or the program is ending. Threads of logins that ended are
    // joined here.
    static bool start(std::function<void()> login);
    // Cancels every pending login and joins their threads; logins started
    // later fail at once.
    static void cancelAll();
    // Logins may run again (the HTTP service starts).
    static void allow() { s_cancelled = false; }
    static bool isCancelled() { return s_cancelled; }
    // Logins whose thread still runs.
    static size_t running();

private:
    struct Thread
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    struct State
    {
        std::mutex mutex;
        std::set<std::atomic<bool>*> pending;
        std::list<Thread> threads;
        // A process that never ran cancelAll (a test) still joins what it started.
        ~State();
    };

    static inline State s_state;
    static inline std::atomic<bool> s_cancelled{ false };
};
