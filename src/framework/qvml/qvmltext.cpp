#include "qvmltext.h"

#include <cstdint>
#include <cstring>

namespace
{
    constexpr uint64_t Ones = 0x0101010101010101ULL;
    constexpr uint64_t Highs = 0x8080808080808080ULL;

    // Whether none of the eight bytes needs a closer look: each below 0x80,
    // at or above 0x20 and not 0x7F. White space fails it too and is let
    // through one byte at a time.
    bool plainWord(const char* at)
    {
        uint64_t word;
        std::memcpy(&word, at, sizeof(word));
        const uint64_t belowSpace = (word - Ones * 0x20) & ~word & Highs;
        const uint64_t del = word ^ (Ones * 0x7F);
        const uint64_t isDel = (del - Ones) & ~del & Highs;
        return ((word & Highs) | belowSpace | isDel) == 0;
    }

    // The length of the UTF-8 sequence of two to four bytes starting there,
    // 0 when none starts there.
    size_t sequenceLength(const unsigned char* bytes, size_t left)
    {
        const auto follows = [&](size_t k, unsigned char low = 0x80, unsigned char high = 0xBF) {
            return k < left && bytes[k] >= low && bytes[k] <= high;
        };
        const unsigned char lead = bytes[0];
        if (lead >= 0xC2 && lead <= 0xDF)
            return follows(1) ? 2 : 0;
        if (lead == 0xE0)
            return follows(1, 0xA0) && follows(2) ? 3 : 0;
        if (lead == 0xED) // not the surrogates
            return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
        if (lead >= 0xE1 && lead <= 0xEF)
            return follows(1) && follows(2) ? 3 : 0;
        if (lead == 0xF0)
            return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
        if (lead >= 0xF1 && lead <= 0xF3)
            return follows(1) && follows(2) && follows(3) ? 4 : 0;
        if (lead == 0xF4) // up to U+10FFFF
            return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
        return 0;
    }
}

size_t qvmltext::findNonText(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t at = 0;
    while (at < size) {
        if (size - at >= 8 && plainWord(text.data() + at)) {
            at += 8;
            continue;
        }
        const unsigned char byte = bytes[at];
        if (byte < 0x80) {
            if ((byte < 0x20 && !isSpace(static_cast<char>(byte))) || byte == 0x7F)
                return at;
            ++at;
            continue;
        }
        const size_t length = sequenceLength(bytes + at, size - at);
        if (length == 0)
            return at;
        at += length;
    }
    return std::string_view::npos;
}
