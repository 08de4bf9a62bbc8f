#include "qvmltext.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace
{
    constexpr uint64_t Ones = 0x0101010101010101ULL;
    constexpr uint64_t Highs = 0x8080808080808080ULL;

    // The high bit of each of the eight bytes that needs a closer look: one at
    // or above 0x80, or a control character that is not white space. With the
    // high bits cleared first, adding 0x80 - n to a byte sets its high bit
    // exactly when the byte is at least n, and carries into no other byte.
    uint64_t bytesToLookAt(const char* at)
    {
        uint64_t word;
        std::memcpy(&word, at, sizeof(word));
        const uint64_t low = word & ~Highs;
        const auto atLeast = [low](uint64_t n) { return (low + (0x80 - n) * Ones) & Highs; };
        const uint64_t space = atLeast('\t') & ~atLeast('\r' + 1);
        const uint64_t control = ~atLeast(0x20) & ~space & Highs;
        return (word & Highs) | control | atLeast(0x7F);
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
        if (size - at >= 8) {
            const uint64_t marked = bytesToLookAt(text.data() + at);
            if (marked == 0) {
                at += 8;
                continue;
            }
            // The first byte in memory is the word's low end on a little-endian machine.
            const int skipped = std::endian::native == std::endian::little ? std::countr_zero(marked) : std::countl_zero(marked);
            at += static_cast<size_t>(skipped) / 8;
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
