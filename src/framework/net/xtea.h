#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// XTEA with 32 cycles on independent 8-byte blocks, each two little-endian
// words, enciphered in place.
namespace xtea
{
    using Key = std::array<uint32_t, 4>;

    // size must be a multiple of 8.
    void encrypt(uint8_t* data, size_t size, const Key& key);
    void decrypt(uint8_t* data, size_t size, const Key& key);
}
