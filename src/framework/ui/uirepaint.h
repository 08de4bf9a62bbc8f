#pragma once

#include <cstdint>

// Asks for the interface's drawing to be rebuilt on the next frame. The
// widgets call it whenever their look changes; the draw pools answer it.
namespace uirepaint
{
    void request();
    uint64_t requestCount();
}
