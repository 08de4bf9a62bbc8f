#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// A wait that another thread may cut short. A notice given while nobody
// waits is kept for the next wait, so none is lost between a check and the
// wait that follows it.
class Wakeup
{
public:
    // Any thread.
    void notify();
    // Returns after the given microseconds or at the first notice, whichever
    // comes first; true when a notice ended it.
    bool waitFor(int64_t micros);

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_notified{ false };
};
