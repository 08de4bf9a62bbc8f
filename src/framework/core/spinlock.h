#pragma once

#include <atomic>
#include <cstdint>

// A one-byte lock for short critical sections: take by exchange, wait on
// plain reads so the cache line is not hammered while it is held.
class SpinLock
{
public:
    void lock()
    {
        while (m_flag.exchange(1, std::memory_order_acquire)) {
            while (m_flag.load(std::memory_order_relaxed))
                pause();
        }
    }

    bool try_lock() { return !m_flag.load(std::memory_order_relaxed) && !m_flag.exchange(1, std::memory_order_acquire); }

    void unlock() { m_flag.store(0, std::memory_order_release); }

private:
    static void pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    std::atomic<uint8_t> m_flag{ 0 };
};
