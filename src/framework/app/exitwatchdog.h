#pragma once

#include <semaphore.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// Ends a process whose scripts never answer a termination signal: the close
// request of the first SIGTERM or SIGINT waits for the logic loop, which a
// script in an endless loop or a runaway computation never gives back. A
// second signal while the request is unanswered, or the grace period after
// the first, calls the forced end, which does not return. The grace period
// counts from the moment the logic loop runs: before that (a slow start-up)
// the scripts could not have answered yet.
class ExitWatchdog
{
public:
    using ForcedEnd = std::function<void()>;
    static constexpr std::chrono::seconds GracePeriod{ 10 };

    ExitWatchdog();
    ~ExitWatchdog();
    ExitWatchdog(const ExitWatchdog&) = delete;
    ExitWatchdog& operator=(const ExitWatchdog&) = delete;

    void start(ForcedEnd forcedEnd, std::chrono::milliseconds gracePeriod = GracePeriod);
    // Joins the watching thread; the next start watches afresh.
    void stop();

    // Async-signal-safe: called from the signal handler.
    void firstRequest();
    void repeatedRequest();

    // The close request ran on the logic thread (whatever the scripts decided).
    void requestAnswered() { m_answered.store(true); }
    // Each turn of the logic loop: from the first one on, a request can be answered.
    void loopRunning()
    {
        if (!m_loopRunning.load(std::memory_order_relaxed) && !m_loopRunning.exchange(true))
            sem_post(&m_wake);
    }

private:
    void watch();

    sem_t m_wake;
    std::thread m_thread;
    ForcedEnd m_forcedEnd;
    std::chrono::milliseconds m_gracePeriod{ GracePeriod };
    std::atomic<bool> m_stopping{ false };
    std::atomic<bool> m_requested{ false };
    std::atomic<bool> m_repeated{ false };
    std::atomic<bool> m_answered{ false };
    std::atomic<bool> m_loopRunning{ false };
    static_assert(std::atomic<bool>::is_always_lock_free);
};
