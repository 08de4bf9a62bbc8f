#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include <framework/stdext/checksum.h>

namespace
{
    uint32_t adlerOf(std::string_view text) { return stdext::adler32(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }
}

TEST(StdextChecksum, Adler32KnownAnswers)
{
    const struct { std::string_view text; uint32_t sum; } cases[] = {
        { "", 1u },
        { "a", 0x00620062u },
        { "abc", 0x024d0127u },
        { "Wikipedia", 0x11e60398u },
        { "The quick brown fox jumps over the lazy dog", 0x5bdc0fdau },
    };
    for (const auto& c : cases)
        EXPECT_EQ(adlerOf(c.text), c.sum) << c.text;
    EXPECT_EQ(stdext::adler32(nullptr, 0), 1u);
}

TEST(StdextChecksum, Adler32WrapsModulusOnLongInput)
{
    // 100000 bytes of 0xff: both sums pass the modulus 65521 many times.
    const std::vector<uint8_t> bytes(100000, 0xff);
    const uint64_t n = bytes.size();
    const uint64_t a = (1 + n * 0xff) % 65521;
    const uint64_t b = (n + 0xff * n * (n + 1) / 2) % 65521;
    EXPECT_EQ(stdext::adler32(bytes.data(), bytes.size()), static_cast<uint32_t>((b << 16) | a));
}
