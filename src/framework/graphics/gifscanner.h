#pragma once

#include <cstddef>
#include <cstdint>

// Result of walking a GIF's block structure without decoding it.
struct GifScanResult
{
    bool valid = false;
    uint32_t imageCount = 0;
    uint16_t loopCount = 1;
};

// Counts the images and reads the loop count so that the decoder's memory
// can be bounded before it starts.
class GifScanner
{
public:
    static GifScanResult scan(const uint8_t* data, size_t length);
};
