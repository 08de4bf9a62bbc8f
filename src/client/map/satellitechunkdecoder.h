#pragma once

#include <string>
#include <string_view>

#include <framework/graphics/image.h>

// Turns the bytes of a satellite chunk file into its picture: a 32-byte
// prefix, an LZMA-alone stream, and inside it a BMP.
class SatelliteChunkDecoder
{
public:
    static constexpr uint64_t MemoryLimit = 64ull << 20;
    static constexpr uint64_t OutputLimit = (64ull << 20) + 2048;

    // Empty on any failure (logged as a warning where a reason is known).
    static std::string decompress(std::string_view file);
    // Plain 24- or 32-bit RGB and 32-bit bit fields, bottom-up or top-down;
    // null for anything else.
    static ImagePtr decodeBmp(std::string_view data);
};
