#pragma once

#include <atomic>
#include <cstdint>

#include <framework/core/dispatcherhooks.h>

// Puts the dispatchers on a clock the test moves by hand.
class FakeClock
{
public:
    FakeClock() { dispatcherhooks::setMillisSource(&FakeClock::read); set(0); }
    ~FakeClock() { dispatcherhooks::setMillisSource(nullptr); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void set(int64_t millis) { now().store(millis); }
    void advance(int64_t millis) { now().fetch_add(millis); }

private:
    static std::atomic<int64_t>& now()
    {
        static std::atomic<int64_t> value{ 0 };
        return value;
    }
    static int64_t read() { return now().load(); }
};
