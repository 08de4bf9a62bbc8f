#pragma once

#include <cstdint>

// The dispatchers' time source: the application clock as of its last update.
// Tests put a clock of their own in its place.
namespace dispatcherhooks
{
    int64_t millis();

    using MillisSource = int64_t (*)();
    // Replaces the clock (nullptr restores the application clock).
    void setMillisSource(MillisSource source);
}
