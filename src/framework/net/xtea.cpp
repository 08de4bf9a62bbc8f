#include "xtea.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BRISQUEL_XTEA_AVX2 1
#endif

namespace
{
    constexpr uint32_t Delta = 0x9E3779B9;
    constexpr int Cycles = 32;

    // What each half-cycle mixes in, the running sum with its key word: the
    // same for every block, so worked out once per call. Cycle i adds
    // first[i] to the left word, then second[i] to the right one.
    struct RoundKeys
    {
        uint32_t first[Cycles];
        uint32_t second[Cycles];
    };

    RoundKeys roundKeys(const xtea::Key& key)
    {
        RoundKeys keys;
        uint32_t sum = 0;
        for (int i = 0; i < Cycles; ++i) {
            keys.first[i] = sum + key[sum & 3];
            sum += Delta;
            keys.second[i] = sum + key[(sum >> 11) & 3];
        }
        return keys;
    }

    uint32_t mix(uint32_t v) { return ((v << 4) ^ (v >> 5)) + v; }

    uint32_t loadWord(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

    void storeWord(uint8_t* p, uint32_t v)
    {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        p[3] = static_cast<uint8_t>(v >> 24);
    }

    void encryptBlock(uint8_t* block, const RoundKeys& keys)
    {
        uint32_t v0 = loadWord(block);
        uint32_t v1 = loadWord(block + 4);
        for (int i = 0; i < Cycles; ++i) {
            v0 += mix(v1) ^ keys.first[i];
            v1 += mix(v0) ^ keys.second[i];
        }
        storeWord(block, v0);
        storeWord(block + 4, v1);
    }

    void decryptBlock(uint8_t* block, const RoundKeys& keys)
    {
        uint32_t v0 = loadWord(block);
        uint32_t v1 = loadWord(block + 4);
        for (int i = Cycles - 1; i >= 0; --i) {
            v1 -= mix(v0) ^ keys.second[i];
            v0 -= mix(v1) ^ keys.first[i];
        }
        storeWord(block, v0);
        storeWord(block + 4, v1);
    }

#if defined(__SSE2__)
    // Eight blocks at once: four to a register (x86 words are little-endian,
    // as the cipher's), two registers in flight to hide each step's latency.
    constexpr size_t LaneBytes = 32;
    constexpr size_t WideBytes = 2 * LaneBytes;

    __m128i mix(__m128i v) { return _mm_add_epi32(_mm_xor_si128(_mm_slli_epi32(v, 4), _mm_srli_epi32(v, 5)), v); }

    // Four blocks' left words into one register, their right words into another.
    void loadLanes(const uint8_t* data, __m128i& left, __m128i& right)
    {
        const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)));
        const __m128 b = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16)));
        left = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        right = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }

    void storeLanes(uint8_t* data, __m128i left, __m128i right)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data), _mm_unpacklo_epi32(left, right));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data + 16), _mm_unpackhi_epi32(left, right));
    }

    void encryptEight(uint8_t* data, const RoundKeys& keys)
    {
        __m128i x0, x1, y0, y1;
        loadLanes(data, x0, x1);
        loadLanes(data + LaneBytes, y0, y1);
        for (int i = 0; i < Cycles; ++i) {
            const __m128i first = _mm_set1_epi32(static_cast<int>(keys.first[i]));
            const __m128i second = _mm_set1_epi32(static_cast<int>(keys.second[i]));
            x0 = _mm_add_epi32(x0, _mm_xor_si128(mix(x1), first));
            y0 = _mm_add_epi32(y0, _mm_xor_si128(mix(y1), first));
            x1 = _mm_add_epi32(x1, _mm_xor_si128(mix(x0), second));
            y1 = _mm_add_epi32(y1, _mm_xor_si128(mix(y0), second));
        }
        storeLanes(data, x0, x1);
        storeLanes(data + LaneBytes, y0, y1);
    }

    void decryptEight(uint8_t* data, const RoundKeys& keys)
    {
        __m128i x0, x1, y0, y1;
        loadLanes(data, x0, x1);
        loadLanes(data + LaneBytes, y0, y1);
        for (int i = Cycles - 1; i >= 0; --i) {
            const __m128i first = _mm_set1_epi32(static_cast<int>(keys.first[i]));
            const __m128i second = _mm_set1_epi32(static_cast<int>(keys.second[i]));
            x1 = _mm_sub_epi32(x1, _mm_xor_si128(mix(x0), second));
            y1 = _mm_sub_epi32(y1, _mm_xor_si128(mix(y0), second));
            x0 = _mm_sub_epi32(x0, _mm_xor_si128(mix(x1), first));
            y0 = _mm_sub_epi32(y0, _mm_xor_si128(mix(y1), first));
        }
        storeLanes(data, x0, x1);
        storeLanes(data + LaneBytes, y0, y1);
    }

    // Whole groups of blocks in place; a shorter rest of two or more blocks
    // through a scratch group, which costs less than one block at a time.
    // Answers how far it got.
    template<size_t GroupBytes, void (*Group)(uint8_t*, const RoundKeys&)>
    size_t wide(uint8_t* data, size_t size, const RoundKeys& keys)
    {
        size_t offset = 0;
        for (; offset + GroupBytes <= size; offset += GroupBytes)
            Group(data + offset, keys);
        const size_t rest = (size - offset) / 8 * 8;
        if (rest >= 16) {
            uint8_t scratch[GroupBytes] = {};
            std::memcpy(scratch, data + offset, rest);
            Group(scratch, keys);
            std::memcpy(data + offset, scratch, rest);
            offset += rest;
        }
        return offset;
    }

#if defined(BRISQUEL_XTEA_AVX2)
    // Where the processor has them, sixteen blocks at once in 256-bit
    // registers: a message's blocks mostly fit one group, whose 32 cycles
    // take as long as those of the eight-block group.
#define BRISQUEL_AVX2 __attribute__((target("avx2")))
    constexpr size_t Lane256Bytes = 64;
    constexpr size_t Wide256Bytes = 2 * Lane256Bytes;

    BRISQUEL_AVX2 inline __m256i mix(__m256i v)
    {
        return _mm256_add_epi32(_mm256_xor_si256(_mm256_slli_epi32(v, 4), _mm256_srli_epi32(v, 5)), v);
    }

    // As loadLanes within each 128-bit half: the blocks' order inside a
    // register differs, the same for both words, and the store undoes it.
    BRISQUEL_AVX2 inline void loadLanes(const uint8_t* data, __m256i& left, __m256i& right)
    {
        const __m256 a = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data)));
        const __m256 b = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32)));
        left = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        right = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }

    BRISQUEL_AVX2 inline void storeLanes(uint8_t* data, __m256i left, __m256i right)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(data), _mm256_unpacklo_epi32(left, right));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(data + 32), _mm256_unpackhi_epi32(left, right));
    }

    BRISQUEL_AVX2 void encryptSixteen(uint8_t* data, const RoundKeys& keys)
    {
        __m256i x0, x1, y0, y1;
        loadLanes(data, x0, x1);
        loadLanes(data + Lane256Bytes, y0, y1);
        for (int i = 0; i < Cycles; ++i) {
            const __m256i first = _mm256_set1_epi32(static_cast<int>(keys.first[i]));
            const __m256i second = _mm256_set1_epi32(static_cast<int>(keys.second[i]));
            x0 = _mm256_add_epi32(x0, _mm256_xor_si256(mix(x1), first));
            y0 = _mm256_add_epi32(y0, _mm256_xor_si256(mix(y1), first));
            x1 = _mm256_add_epi32(x1, _mm256_xor_si256(mix(x0), second));
            y1 = _mm256_add_epi32(y1, _mm256_xor_si256(mix(y0), second));
        }
        storeLanes(data, x0, x1);
        storeLanes(data + Lane256Bytes, y0, y1);
    }

    BRISQUEL_AVX2 void decryptSixteen(uint8_t* data, const RoundKeys& keys)
    {
        __m256i x0, x1, y0, y1;
        loadLanes(data, x0, x1);
        loadLanes(data + Lane256Bytes, y0, y1);
        for (int i = Cycles - 1; i >= 0; --i) {
            const __m256i first = _mm256_set1_epi32(static_cast<int>(keys.first[i]));
            const __m256i second = _mm256_set1_epi32(static_cast<int>(keys.second[i]));
            x1 = _mm256_sub_epi32(x1, _mm256_xor_si256(mix(x0), second));
            y1 = _mm256_sub_epi32(y1, _mm256_xor_si256(mix(y0), second));
            x0 = _mm256_sub_epi32(x0, _mm256_xor_si256(mix(x1), first));
            y0 = _mm256_sub_epi32(y0, _mm256_xor_si256(mix(y1), first));
        }
        storeLanes(data, x0, x1);
        storeLanes(data + Lane256Bytes, y0, y1);
    }
#undef BRISQUEL_AVX2

    bool hasAvx2()
    {
        static const bool supported = __builtin_cpu_supports("avx2");
        return supported;
    }
#endif

    size_t encryptWide(uint8_t* data, size_t size, const RoundKeys& keys)
    {
#if defined(BRISQUEL_XTEA_AVX2)
        if (hasAvx2())
            return wide<Wide256Bytes, encryptSixteen>(data, size, keys);
#endif
        return wide<WideBytes, encryptEight>(data, size, keys);
    }

    size_t decryptWide(uint8_t* data, size_t size, const RoundKeys& keys)
    {
#if defined(BRISQUEL_XTEA_AVX2)
        if (hasAvx2())
            return wide<Wide256Bytes, decryptSixteen>(data, size, keys);
#endif
        return wide<WideBytes, decryptEight>(data, size, keys);
    }
#else
    size_t encryptWide(uint8_t*, size_t, const RoundKeys&) { return 0; }
    size_t decryptWide(uint8_t*, size_t, const RoundKeys&) { return 0; }
#endif
}

void xtea::encrypt(uint8_t* data, size_t size, const Key& key)
{
    const RoundKeys keys = roundKeys(key);
    for (size_t offset = encryptWide(data, size, keys); offset + 8 <= size; offset += 8)
        encryptBlock(data + offset, keys);
}

void xtea::decrypt(uint8_t* data, size_t size, const Key& key)
{
    const RoundKeys keys = roundKeys(key);
    for (size_t offset = decryptWide(data, size, keys); offset + 8 <= size; offset += 8)
        decryptBlock(data + offset, keys);
}
