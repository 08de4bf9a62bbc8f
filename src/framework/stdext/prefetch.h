#pragma once

#include <cstddef>

namespace stdext
{
    // Asks for every cache line of [begin, begin + bytes) to be read ahead.
    // Drawing walks objects spread over the heap; asking for the lines a draw
    // will read before it reads them lets their misses overlap instead of
    // following one another.
    inline void prefetchRange(const void* begin, size_t bytes)
    {
        constexpr size_t Line = 64;
        const char* first = static_cast<const char*>(begin);
        for (size_t at = 0; at < bytes; at += Line)
            __builtin_prefetch(first + at);
        // The last line, which the steps may have passed over.
        if (bytes != 0)
            __builtin_prefetch(first + bytes - 1);
    }
}
