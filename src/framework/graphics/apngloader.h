#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

// Fully composed RGBA frames of a still or animated PNG. Both buffers come
// from the C allocator; freeApngData releases them.
struct ApngData
{
    uint8_t* pixels;       // frameCount frames of width * height * 4 bytes
    uint32_t width;
    uint32_t height;
    uint32_t firstFrame;   // 1 when the default image is not part of the animation
    uint32_t frameCount;   // stored frames
    uint8_t channels;      // always 4
    uint8_t colorType;     // always 6 (RGBA)
    uint32_t declaredFrames; // acTL frame count; 1 for a still file
    uint32_t plays;        // 0 = endless; 0 for a still file
    uint16_t* delays;      // declaredFrames delays in ms, or null for a still file
};

namespace apng
{
    // Pixel budget of one frame, and of all frames of an animation together.
    constexpr uint64_t maxFramePixels = 0x1000000;
    constexpr uint64_t maxTotalPixels = 0x1000000;

    uint16_t frameDelay(uint16_t numerator, uint16_t denominator);
}

// 0 on success, -1 on any failure with the record zeroed.
int loadApng(std::istream& in, ApngData& data);
int loadApng(const uint8_t* bytes, size_t size, ApngData& data);
void freeApngData(ApngData& data);

// Writes one 8-bit RGBA PNG; throws PngError.
void savePng(std::ostream& out, uint32_t width, uint32_t height, const uint8_t* pixels);
// As savePng, but failures become stdext::exception "failed to save PNG: {}".
void savePngChecked(std::ostream& out, uint32_t width, uint32_t height, const uint8_t* pixels);
