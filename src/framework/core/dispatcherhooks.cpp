#include "dispatcherhooks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    const auto startTime = std::chrono::steady_clock::now();

    int64_t steadyMillis()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startTime).count();
    }

    std::atomic<dispatcherhooks::MillisSource> millisSource{ &steadyMillis };
    std::atomic<int16_t> lastThreadId{ -1 };
}

namespace dispatcherhooks
{
    size_t queueCount()
    {
        // Same rule as the worker pool's size: hardware threads minus one, 2 to 12.
        const unsigned hardware = std::thread::hardware_concurrency();
        if (hardware == 0)
            return 2;
        return std::clamp<size_t>(hardware - 1, 2, 12);
    }

    int16_t threadId()
    {
        thread_local int16_t id = -1;
        if (id == -1)
            id = lastThreadId.fetch_add(1, std::memory_order_relaxed) + 1;
        return id;
    }

    int64_t millis() { return millisSource.load(std::memory_order_relaxed)(); }

    void setMillisSource(MillisSource source)
    {
        millisSource.store(source ? source : &steadyMillis, std::memory_order_relaxed);
    }

    bool statsCollecting() { return false; }

    void addStat(int, std::string_view, uint64_t) {}
}
