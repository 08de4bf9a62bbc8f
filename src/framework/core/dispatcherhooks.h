#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Where the dispatchers meet the worker pool, the thread numbers, the
// application clock and the statistics. Each hook has a working default until
// its owner connects the real one; tests replace the clock.
namespace dispatcherhooks
{
    // One thread queue per worker of the global pool.
    size_t queueCount();

    // The calling thread's number: handed out from 0 in the order threads ask.
    int16_t threadId();

    // Milliseconds of the application clock as of its last update.
    int64_t millis();

    using MillisSource = int64_t (*)();
    // Replaces the clock (nullptr restores the default).
    void setMillisSource(MillisSource source);

    // Whether timing samples are being collected.
    bool statsCollecting();
    void addStat(int kind, std::string_view name, uint64_t micros);
}
