#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <framework/core/point.h>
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

    // What painting one sprite onto a canvas found out.
    struct Painted
    {
        // As the decoded picture's Image::hasTransparentPixel.
        bool transparent{ false };
        // Some pixel painted is neither clear nor opaque; also set for a
        // sprite that reaches past the canvas, whose pixels are not followed.
        bool partialAlpha{ false };
    };

    // None for id 0 and for an empty table entry. A stream that ends early
    // throws stdext::exception.
    static ImagePtr decode(FileStream& stream, uint32_t spriteId, const Format& format);

    // Paints the sprite with its top-left corner at `at` of an RGBA canvas,
    // exactly as blitting the picture of decode would, without making that
    // picture. None, with the canvas untouched, where decode gives none; it
    // throws as decode does, before any pixel is painted.
    static std::optional<Painted> paint(FileStream& stream, uint32_t spriteId, const Format& format, Image& canvas, const Point& at);

    // The picture of one record's pixel runs. Runs that claim more pixels or
    // bytes than the picture or the data hold end the picture, whose rest is
    // left transparent.
    static ImagePtr decodeRuns(const uint8_t* data, size_t size, int spriteSize, bool alphaChannel);
};
