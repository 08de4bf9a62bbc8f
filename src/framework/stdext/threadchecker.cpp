#include "threadchecker.h"

#include <cstdio>
#include <cstdlib>

#include "thread.h"

namespace
{
    void abortOnViolation(const stdext::ThreadChecker::Violation& violation)
    {
        std::fprintf(stderr, "Thread ownership violated: %s is owned by thread %d, used on thread %d\n",
                     violation.what, violation.owner, violation.caller);
        std::fflush(stderr);
        std::abort();
    }

    std::atomic<stdext::ThreadChecker::ViolationHandler> g_violationHandler{ &abortOnViolation };
}

namespace stdext
{
    bool ThreadChecker::isOwnedByCurrentThread() const
    {
        const int16_t self = getThreadId();
        int16_t owner = m_owner.load(std::memory_order_relaxed);
        if (owner == NoOwner && m_owner.compare_exchange_strong(owner, self, std::memory_order_relaxed))
            return true;
        return owner == self;
    }

    void ThreadChecker::bindToCurrentThread() const
    {
        m_owner.store(getThreadId(), std::memory_order_relaxed);
    }

    ThreadChecker::ViolationHandler ThreadChecker::setViolationHandler(ViolationHandler handler)
    {
        return g_violationHandler.exchange(handler ? handler : &abortOnViolation);
    }

    void ThreadChecker::report(const char* what) const
    {
        g_violationHandler.load()({ what, owner(), getThreadId() });
    }
}
