#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Decodes a sprite sheet file: leading zero bytes, a 5-byte header, a
// variable-length size, the LZMA properties, dictionary size and size field
// of the legacy LZMA header, then raw LZMA1 data holding a 32-bit bitmap
// of 384 × 384 pixels stored bottom-up in B, G, R, A order.
class SpriteSheetDecoder
{
public:
    // The decoded bitmap file never holds more.
    static constexpr size_t DecodedLimit = 589946;
    static constexpr size_t PixelOffsetField = 10;
    // liblzma's smallest dictionary.
    static constexpr uint32_t MinDictionarySize = 4096;

    // Fills `pixels` (SpriteSheet::PixelBytes) with the picture as RGBA rows
    // from the top; magenta pixels become transparent black. Throws
    // stdext::exception on a short header, a stream the decoder refuses or
    // that does not end, or a picture past the decoded bytes.
    static void decode(std::string_view file, uint8_t* pixels);

    // The LZMA stream alone, decoded into the calling thread's buffer as the
    // decoder does; answers the decoded bytes. For measuring and testing.
    static std::string_view decompress(std::string_view file);
};
