#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <framework/net/xtea.h>

namespace
{
    // The cipher written out one block at a time, words little-endian.
    void referenceEncrypt(std::vector<uint8_t>& data, const xtea::Key& key)
    {
        const auto load = [&](size_t at) {
            return data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
        };
        const auto store = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                data[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        for (size_t at = 0; at + 8 <= data.size(); at += 8) {
            uint32_t v0 = load(at), v1 = load(at + 4), sum = 0;
            for (int i = 0; i < 32; ++i) {
                v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
                sum += 0x9E3779B9;
                v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
            }
            store(at, v0);
            store(at + 4, v1);
        }
    }
}

// Every length up to several wide groups and their rests: each block
// enciphered as the plain cipher does it, and deciphered back.
TEST(Xtea, MatchesThePlainCipherAtEveryLength)
{
    const xtea::Key key{ 0x01234567, 0x89abcdef, 0xfedcba98, 0x76543210 };
    uint32_t state = 12345;
    for (size_t blocks = 0; blocks <= 70; ++blocks) {
        std::vector<uint8_t> plain(blocks * 8);
        for (auto& byte : plain) {
            state = state * 1103515245 + 12345;
            byte = static_cast<uint8_t>(state >> 16);
        }
        std::vector<uint8_t> expected = plain;
        referenceEncrypt(expected, key);
        std::vector<uint8_t> data = plain;
        xtea::encrypt(data.data(), data.size(), key);
        ASSERT_EQ(data, expected) << blocks << " blocks";
        xtea::decrypt(data.data(), data.size(), key);
        ASSERT_EQ(data, plain) << blocks << " blocks";
    }
}
