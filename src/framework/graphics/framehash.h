#pragma once

#include <cstdint>

// Decides whether a frame-buffer pool's content changed since its last frame.
struct FrameHash
{
    // Answers whether the value was new.
    bool put(uint64_t value);
    // Start of a frame: what was accumulated becomes the last frame's hash,
    // unless a repaint marked the current one.
    void reset();
    bool changed() const { return current != last; }

    uint64_t last{ 0 };
    uint64_t current{ 0 };
    uint64_t lastObject{ 0 };
};
