#pragma once

#include <cstdint>
#include <string>

namespace stdext
{
    // Local date and time, "%b %d %Y %H:%M:%S"; throws string_error when it
    // cannot be formatted.
    std::string dateTimeString();

    // Wall clock: seconds since 1970-01-01 00:00 UTC.
    int64_t time();

    // Steady clock, counted from the program's start (taken during static
    // initialisation).
    int64_t millis();
    int64_t micros();

    // Durations of 0 or less return at once.
    void millisleep(int64_t ms);
    void microsleep(int64_t us);
}
