#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Little-endian values at any byte address; the address needs no alignment.
namespace stdext
{
    template<typename T>
    inline T readLE(const uint8_t* addr)
    {
        if constexpr (std::endian::native == std::endian::little) {
            T value;
            std::memcpy(&value, addr, sizeof(T));
            return value;
        }
        T value = 0;
        for (unsigned i = 0; i < sizeof(T); ++i)
            value |= static_cast<T>(static_cast<T>(addr[i]) << (8 * i));
        return value;
    }

    template<typename T>
    inline void writeLE(uint8_t* addr, T value)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(addr, &value, sizeof(T));
            return;
        }
        for (unsigned i = 0; i < sizeof(T); ++i)
            addr[i] = static_cast<uint8_t>(value >> (8 * i));
    }

    inline uint16_t readULE16(const uint8_t* addr) { return readLE<uint16_t>(addr); }
    inline uint32_t readULE32(const uint8_t* addr) { return readLE<uint32_t>(addr); }
    inline uint64_t readULE64(const uint8_t* addr) { return readLE<uint64_t>(addr); }
    inline int16_t readSLE16(const uint8_t* addr) { return static_cast<int16_t>(readULE16(addr)); }
    inline int32_t readSLE32(const uint8_t* addr) { return static_cast<int32_t>(readULE32(addr)); }
    inline int64_t readSLE64(const uint8_t* addr) { return static_cast<int64_t>(readULE64(addr)); }

    inline void writeULE16(uint8_t* addr, uint16_t value) { writeLE(addr, value); }
    inline void writeULE32(uint8_t* addr, uint32_t value) { writeLE(addr, value); }
    inline void writeULE64(uint8_t* addr, uint64_t value) { writeLE(addr, value); }
}
