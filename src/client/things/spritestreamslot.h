#pragma once

#include <atomic>
#include <cstdint>

#include <framework/core/filestream.h>

// One open reader of the sprite file. A thread claims the slot by swapping
// its state to busy and releases it to idle; a thread that finds it busy
// does not wait.
struct SpriteStreamSlot
{
    enum State : uint32_t { New = 0, Busy = 1, Idle = 2 };

    FileStreamPtr stream;
    std::atomic<uint32_t> state{ New };
};
