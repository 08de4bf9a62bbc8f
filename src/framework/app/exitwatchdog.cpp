#include "exitwatchdog.h"

#include <ctime>
#include <optional>

namespace
{
    constexpr long RecheckNanos = 100'000'000;

    // Waits for a post, or at most a tenth of a second while a request is open.
    void waitForPost(sem_t& semaphore, bool briefly)
    {
        if (!briefly) {
            sem_wait(&semaphore);
            return;
        }
        timespec deadline{};
        clock_gettime(CLOCK_REALTIME, &deadline);
        deadline.tv_nsec += RecheckNanos;
        if (deadline.tv_nsec >= 1'000'000'000) {
            deadline.tv_nsec -= 1'000'000'000;
            ++deadline.tv_sec;
        }
        sem_timedwait(&semaphore, &deadline);
    }
}

ExitWatchdog::ExitWatchdog() { sem_init(&m_wake, 0, 0); }

ExitWatchdog::~ExitWatchdog()
{
    stop();
    sem_destroy(&m_wake);
}

void ExitWatchdog::start(ForcedEnd forcedEnd, std::chrono::milliseconds gracePeriod)
{
    stop();
    m_forcedEnd = std::move(forcedEnd);
    m_gracePeriod = gracePeriod;
    m_stopping.store(false);
    m_requested.store(false);
    m_repeated.store(false);
    m_answered.store(false);
    m_loopRunning.store(false);
    m_thread = std::thread([this] { watch(); });
}

void ExitWatchdog::stop()
{
    if (!m_thread.joinable())
        return;
    m_stopping.store(true);
    sem_post(&m_wake);
    m_thread.join();
}

void ExitWatchdog::firstRequest()
{
    m_requested.store(true);
    sem_post(&m_wake);
}

void ExitWatchdog::repeatedRequest()
{
    m_repeated.store(true);
    sem_post(&m_wake);
}

void ExitWatchdog::watch()
{
    std::optional<std::chrono::steady_clock::time_point> requestedAt;
    while (!m_stopping.load()) {
        waitForPost(m_wake, requestedAt.has_value());
        if (m_stopping.load())
            return;
        if (!m_requested.load() || m_answered.load()) {
            requestedAt.reset();
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!requestedAt)
            requestedAt = now;
        if (!m_loopRunning.load())
            requestedAt = now;
        if (m_repeated.load() || now - *requestedAt >= m_gracePeriod) {
            m_forcedEnd();
            return;
        }
    }
}
