#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// A one-byte lock for short critical sections: take by exchange, wait on
// plain reads so the cache line is not hammered while it is held. A waiter
// that has spun for a while yields its core: on a busy machine the holder may
// have been preempted, and spinning on would only keep it from running.
class SpinLock
{
public:
    void lock()
    {
        while (m_flag.exchange(1, std::memory_order_acquire)) {
            for (unsigned spins = 0; m_flag.load(std::memory_order_relaxed); ++spins) {
                if (spins < SpinsBeforeYield)
                    pause();
                else
                    std::this_thread::yield();
            }
        }
    }

    bool try_lock() { return !m_flag.load(std::memory_order_relaxed) && !m_flag.exchange(1, std::memory_order_acquire); }

    void unlock() { m_flag.store(0, std::memory_order_release); }

private:
    static constexpr unsigned SpinsBeforeYield = 64;

    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    std::atomic<uint8_t> m_flag{ 0 };
};
