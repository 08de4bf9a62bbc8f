#include "dispatcherhooks.h"

#include <atomic>

#include "clock.h"

namespace
{
    int64_t applicationMillis() { return g_clock.millis(); }

    std::atomic<dispatcherhooks::MillisSource> millisSource{ &applicationMillis };
}

namespace dispatcherhooks
{
    int64_t millis() { return millisSource.load(std::memory_order_relaxed)(); }

    void setMillisSource(MillisSource source)
    {
        millisSource.store(source ? source : &applicationMillis, std::memory_order_relaxed);
    }
}
