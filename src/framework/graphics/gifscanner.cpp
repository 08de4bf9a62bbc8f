#include "gifscanner.h"

#include <algorithm>
#include <cstring>

namespace
{
    size_t colorTableSize(uint8_t packed) { return 3 * (size_t(1) << ((packed & 7) + 1)); }

    // Skips a chain of sub-blocks starting at p; false when it runs past the data.
    bool skipSubBlocks(const uint8_t* data, size_t length, size_t& p)
    {
        while (true) {
            if (p >= length)
                return false;
            const size_t blockLength = data[p++];
            if (blockLength == 0)
                return true;
            if (blockLength > length - p)
                return false;
            p += blockLength;
        }
    }
}

GifScanResult GifScanner::scan(const uint8_t* data, size_t length)
{
    GifScanResult result;
    if (!data || length <= 12)
        return result;

    size_t p = 13;
    if (data[10] & 0x80)
        p += colorTableSize(data[10]);

    while (p < length) {
        const uint8_t introducer = data[p];
        if (introducer == 0x3B) {
            result.valid = true;
            return result;
        }
        if (introducer == 0x21) {
            if (p + 1 >= length)
                return result;
            const uint8_t label = data[p + 1];
            if (label == 0xFF && length - p >= 14 && data[p + 2] == 11
                && (std::memcmp(data + p + 3, "NETSCAPE2.0", 11) == 0 || std::memcmp(data + p + 3, "ANIMEXTS1.0", 11) == 0)
                && length - p >= 18 && data[p + 14] == 3 && data[p + 15] == 1) {
                const uint32_t n = uint32_t(data[p + 16]) | (uint32_t(data[p + 17]) << 8);
                result.loopCount = n == 0 ? 0 : uint16_t(std::min<uint32_t>(n + 1, 65535));
            }
            p += 2;
            if (!skipSubBlocks(data, length, p))
                return result;
            continue;
        }
        if (introducer == 0x2C) {
            if (length - p - 1 < 9)
                return result;
            const uint8_t packed = data[p + 9];
            p += 10;
            if (packed & 0x80) {
                const size_t table = colorTableSize(packed);
                if (table > length - p)
                    return result;
                p += table;
            }
            if (p >= length)
                return result; // no LZW code size
            ++p;
            if (!skipSubBlocks(data, length, p))
                return result;
            ++result.imageCount;
            continue;
        }
        return result;
    }

    // The data ended at a block boundary.
    result.valid = true;
    return result;
}
