#include "xtea.h"

namespace
{
    constexpr uint32_t Delta = 0x9E3779B9;
    constexpr int Cycles = 32;

    uint32_t loadWord(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

    void storeWord(uint8_t* p, uint32_t v)
    {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        p[3] = static_cast<uint8_t>(v >> 24);
    }
}

void xtea::encrypt(uint8_t* data, size_t size, const Key& key)
{
    for (size_t offset = 0; offset + 8 <= size; offset += 8) {
        uint32_t v0 = loadWord(data + offset);
        uint32_t v1 = loadWord(data + offset + 4);
        uint32_t sum = 0;
        for (int i = 0; i < Cycles; ++i) {
            v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
            sum += Delta;
            v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
        }
        storeWord(data + offset, v0);
        storeWord(data + offset + 4, v1);
    }
}

void xtea::decrypt(uint8_t* data, size_t size, const Key& key)
{
    for (size_t offset = 0; offset + 8 <= size; offset += 8) {
        uint32_t v0 = loadWord(data + offset);
        uint32_t v1 = loadWord(data + offset + 4);
        uint32_t sum = Delta * Cycles;
        for (int i = 0; i < Cycles; ++i) {
            v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
            sum -= Delta;
            v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
        }
        storeWord(data + offset, v0);
        storeWord(data + offset + 4, v1);
    }
}
