#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Composes the frames of a GIF into full RGBA pictures of the logical screen:
// a frame is drawn over the picture left by the previous frame's disposal,
// its transparent index showing what lies below.
class GifDecoder
{
public:
    struct Frames
    {
        uint32_t width = 0;
        uint32_t height = 0;
        // width × height × 4 bytes per frame, frames back to back.
        std::vector<uint8_t> pixels;
        // Per frame, in milliseconds as stored (hundredths × 10).
        std::vector<int> delays;

        size_t count() const { return delays.size(); }
    };

    // Decodes at most maxFrames frames. pixelBudget bounds the pixels of all
    // frame rectangles decoded (a rectangle may be larger than the screen),
    // and the pictures composed are at most maxFrames screens, so the time and
    // memory of a decode are known before it starts. False on damaged data,
    // a missing colour table or when the budget is spent.
    static bool decode(const uint8_t* data, size_t length, uint32_t maxFrames, uint64_t pixelBudget, Frames& out);
};
