#pragma once

#include <cstdint>

// Which opening of the audio device is current. OpenAL names (sources,
// buffers, effects, slots) belong to the context they were made in; when the
// device is closed the generation moves on, and an object made under an older
// one no longer touches OpenAL, not even in its destructor, so it can never
// act on a name the new context handed to someone else.
namespace audiogeneration
{
    uint32_t current();
    // Called whenever the context that made the current names goes away.
    void advance();
}
