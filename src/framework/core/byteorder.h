#pragma once

#include <cstdint>

// Little-endian values at any byte address: assembled byte by byte, so the
// address needs no alignment.
namespace stdext
{
    template<typename T>
    constexpr T readLE(const uint8_t* addr)
    {
        T value = 0;
        for (unsigned i = 0; i < sizeof(T); ++i)
            value |= static_cast<T>(static_cast<T>(addr[i]) << (8 * i));
        return value;
    }

    template<typename T>
    constexpr void writeLE(uint8_t* addr, T value)
    {
        for (unsigned i = 0; i < sizeof(T); ++i)
            addr[i] = static_cast<uint8_t>(value >> (8 * i));
    }

    constexpr uint16_t readULE16(const uint8_t* addr) { return readLE<uint16_t>(addr); }
    constexpr uint32_t readULE32(const uint8_t* addr) { return readLE<uint32_t>(addr); }
    constexpr uint64_t readULE64(const uint8_t* addr) { return readLE<uint64_t>(addr); }
    constexpr int16_t readSLE16(const uint8_t* addr) { return static_cast<int16_t>(readULE16(addr)); }
    constexpr int32_t readSLE32(const uint8_t* addr) { return static_cast<int32_t>(readULE32(addr)); }
    constexpr int64_t readSLE64(const uint8_t* addr) { return static_cast<int64_t>(readULE64(addr)); }

    constexpr void writeULE16(uint8_t* addr, uint16_t value) { writeLE(addr, value); }
    constexpr void writeULE32(uint8_t* addr, uint32_t value) { writeLE(addr, value); }
    constexpr void writeULE64(uint8_t* addr, uint64_t value) { writeLE(addr, value); }
}
