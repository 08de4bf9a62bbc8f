#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Small sprite files, ZPK archives and LZMA sprite sheets for the sprite
// stores' tests, fuzz seeds and benchmark.
namespace spritefixtures
{
    struct Run
    {
        uint16_t transparent{ 0 };
        uint16_t coloured{ 0 };
        // 3 or 4 bytes a pixel, as many as the file's pixels carry; may
        // hold fewer than `coloured` pixels for a malformed run.
        std::string pixels;
    };

    // The pixel data of one sprite record.
    std::string encodeRuns(const std::vector<Run>& runs);

    // A sprite file: signature, count (32-bit with `u32Count`), the address
    // table and the records; an absent record gets address 0.
    std::string writeSpriteFile(uint32_t signature, const std::vector<std::optional<std::string>>& records,
                                bool u32Count);

    // A ZPK archive of named entries holding the given bytes.
    std::string writeZpk(uint16_t spriteCount, const std::vector<std::pair<std::string, std::string>>& entries,
                         uint8_t version = 1);

    // A 384 × 384 32-bit bitmap file: `pixelOffset` header bytes (the offset
    // stored at byte 10), then rows bottom-up in B, G, R, A order, pixel
    // (x, y) of the picture (y from the top) given by `bgra`.
    template<typename F>
    std::string writeBitmap(F bgra, uint32_t pixelOffset = 122);

    // A sheet file around a bitmap: `leadingZeros` zero bytes, the 5-byte
    // header, a variable-length size, and the bytes of liblzma's legacy
    // LZMA encoder (properties, dictionary size, size field, stream).
    std::string writeSheet(const std::string& bitmap, size_t leadingZeros = 0);

    // The legacy LZMA encoding alone.
    std::string encodeLzmaAlone(const std::string& data);

    // A picture whose pixels each name their place, so a cut shows where it
    // came from: B = x % 251, G = y % 251, R = (x + y) / 3 % 251, A = 255.
    std::string writePatternBitmap(uint32_t pixelOffset = 122);
}

template<typename F>
std::string spritefixtures::writeBitmap(F bgra, uint32_t pixelOffset)
{
    constexpr int Side = 384;
    std::string bitmap(pixelOffset + size_t(Side) * Side * 4, '\0');
    bitmap[0] = 'B';
    bitmap[1] = 'M';
    for (int i = 0; i < 4; ++i)
        bitmap[10 + i] = static_cast<char>((pixelOffset >> (8 * i)) & 0xff);
    for (int y = 0; y < Side; ++y) {
        char* row = bitmap.data() + pixelOffset + size_t(Side - 1 - y) * Side * 4;
        for (int x = 0; x < Side; ++x) {
            const uint32_t pixel = bgra(x, y); // 0xAARRGGBB
            row[x * 4] = static_cast<char>(pixel & 0xff);
            row[x * 4 + 1] = static_cast<char>((pixel >> 8) & 0xff);
            row[x * 4 + 2] = static_cast<char>((pixel >> 16) & 0xff);
            row[x * 4 + 3] = static_cast<char>(pixel >> 24);
        }
    }
    return bitmap;
}
