#pragma once

#include <atomic>
#include <cstdint>

namespace stdext
{
    // A small number for the calling thread, handed out in the order threads
    // first ask, starting at 0. Never negative, so it can index per-thread slots.
    int16_t getThreadId();

    // The number of the process's first thread (the one that runs the static
    // initialisation and main).
    int16_t getFirstThreadId();
    inline bool isFirstThread() { return getThreadId() == getFirstThreadId(); }
}

// The logic thread's number while it runs, -1 otherwise. Read by every thread,
// hence atomic.
extern std::atomic<int16_t> g_dispatcherThreadId;
