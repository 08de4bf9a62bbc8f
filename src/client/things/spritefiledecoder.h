#pragma once

#include <cstddef>
#include <cstdint>

#include <framework/graphics/image.h>

class FileStream;

// Reads single sprites of a classic sprite file: an address table of 32-bit
// file positions, each pointing at a record of run-length encoded pixels.
class SpriteFileDecoder
{
public:
    // Coloured pixels a single run copies at most.
    static constexpr uint16_t MaxRunPixels = 4096;

    struct Format
    {
        uint32_t dataOffset{ 0 }; // where the address table begins
        int spriteSize{ 32 };     // the pictures are this many pixels square
        bool alphaChannel{ false }; // pixels carry an alpha byte
    };

    // None for id 0 and for an empty table entry. A stream that ends early
    // throws stdext::exception.
    static ImagePtr decode(FileStream& stream, uint32_t spriteId, const Format& format);

    // The picture of one record's pixel runs. Runs that claim more pixels or
    // bytes than the picture or the data hold end the picture, whose rest is
    // left transparent.
    static ImagePtr decodeRuns(const uint8_t* data, size_t size, int spriteSize, bool alphaChannel);
};
