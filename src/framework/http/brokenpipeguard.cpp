#include "brokenpipeguard.h"

#include <ctime>

#include <pthread.h>

namespace
{
    sigset_t brokenPipeSet()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        return set;
    }
}

BrokenPipeGuard::BrokenPipeGuard()
{
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    // A signal that was pending before is not ours to take.
    m_wasPending = sigismember(&pending, SIGPIPE) == 1;
    const sigset_t set = brokenPipeSet();
    m_blocked = pthread_sigmask(SIG_BLOCK, &set, &m_previous) == 0;
}

BrokenPipeGuard::~BrokenPipeGuard()
{
    if (!m_blocked)
        return;
    if (!m_wasPending) {
        const sigset_t set = brokenPipeSet();
        const timespec none{ 0, 0 };
        while (sigtimedwait(&set, nullptr, &none) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}
