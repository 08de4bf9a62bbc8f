#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <lzma.h>

#include <framework/core/lzmadecoder.h>
#include <framework/core/resourcemanager.h>

#include "framework/core/lzmafixtures.h"

using testing::HasSubstr;
using testing::IsEmpty;

namespace
{
    enum class Format { Xz, Lzma, Lzip };

    const char* name(Format format)
    {
        switch (format) {
            case Format::Xz: return "xz";
            case Format::Lzma: return "lzma";
            case Format::Lzip: return "lzip";
        }
        return "?";
    }

    std::string encode(Format format, std::string_view data)
    {
        switch (format) {
            case Format::Xz: return lzmafixtures::encodeXz(data);
            case Format::Lzma: return lzmafixtures::encodeLzma(data);
            case Format::Lzip: return lzmafixtures::encodeLzip(data);
        }
        return {};
    }

    constexpr Format AllFormats[] = { Format::Xz, Format::Lzma, Format::Lzip };

    // Runs the decoder and returns what it logged.
    std::string decodeLogged(const LzmaDecoder& decoder, std::string_view input, std::string& output, bool& ok)
    {
        testing::internal::CaptureStdout();
        ok = decoder.decompress(input, output);
        return testing::internal::GetCapturedStdout();
    }
}

TEST(LzmaDecoder, DecodesEveryFormatAcrossChunks)
{
    // Several output chunks, and one that ends exactly on a chunk border.
    for (const size_t size : { size_t{ 1 }, LzmaDecoder::ChunkSize, size_t{ 100000 } }) {
        const std::string data = lzmafixtures::sampleData(size);
        for (const Format format : AllFormats) {
            std::string output = "left over from before";
            EXPECT_TRUE(LzmaDecoder().decompress(encode(format, data), output)) << name(format) << " " << size;
            EXPECT_EQ(output, data) << name(format) << " " << size;
        }
    }
}

TEST(LzmaDecoder, EmptyStreams)
{
    for (const Format format : AllFormats) {
        std::string output = "stale";
        EXPECT_TRUE(LzmaDecoder().decompress(encode(format, ""), output)) << name(format);
        EXPECT_THAT(output, IsEmpty()) << name(format);
    }
}

TEST(LzmaDecoder, TruncatedStreamsFailWithNothingDecoded)
{
    const std::string data = lzmafixtures::sampleData(50000);
    for (const Format format : AllFormats) {
        const std::string full = encode(format, data);
        // Cut inside the header, inside the data, and just before the end
        // (where all data may already be out but the trailer is missing).
        for (const size_t keep : { size_t{ 0 }, size_t{ 3 }, full.size() / 2, full.size() - 1 }) {
            std::string output;
            bool ok = true;
            const std::string log = decodeLogged(LzmaDecoder(), std::string_view(full).substr(0, keep), output, ok);
            EXPECT_FALSE(ok) << name(format) << " kept " << keep;
            EXPECT_THAT(output, IsEmpty()) << name(format) << " kept " << keep;
            EXPECT_THAT(log, HasSubstr("LZMA decompression failed: ")) << name(format) << " kept " << keep;
        }
    }
}

TEST(LzmaDecoder, CorruptStreamsFail)
{
    const std::string data = lzmafixtures::sampleData(50000);
    struct Case { const char* what; std::string stream; size_t offset; };
    const std::string xz = lzmafixtures::encodeXz(data);
    const std::string lzip = lzmafixtures::encodeLzip(data);
    const Case cases[] = {
        { "xz data", xz, xz.size() / 2 },
        { "xz header magic", xz, 1 },
        { "xz check", xz, xz.size() - 40 },
        { "lzip data", lzip, lzip.size() / 2 },
        { "lzip trailer crc", lzip, lzip.size() - 20 },
        { "not compressed", "plain text, not a compressed stream", 0 },
    };
    for (const auto& c : cases) {
        std::string stream = c.stream;
        if (c.stream == xz || c.stream == lzip)
            stream[c.offset] = static_cast<char>(stream[c.offset] ^ 0x55);
        std::string output;
        bool ok = true;
        const std::string log = decodeLogged(LzmaDecoder(), stream, output, ok);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_THAT(output, IsEmpty()) << c.what;
        EXPECT_THAT(log, HasSubstr("LZMA decompression failed: ")) << c.what;
    }
}

TEST(LzmaDecoder, OutputLimitIsInclusive)
{
    constexpr uint64_t Limit = 20000;
    struct Case { size_t size; bool ok; };
    const Case cases[] = { { Limit - 1, true }, { Limit, true }, { Limit + 1, false }, { 3 * Limit, false } };
    for (const auto& c : cases) {
        const std::string data = lzmafixtures::sampleData(c.size);
        for (const Format format : AllFormats) {
            std::string output;
            bool ok = !c.ok;
            const std::string log = decodeLogged(LzmaDecoder(Limit), encode(format, data), output, ok);
            EXPECT_EQ(ok, c.ok) << name(format) << " " << c.size;
            if (c.ok) {
                EXPECT_EQ(output, data);
            } else {
                EXPECT_THAT(output, IsEmpty());
                EXPECT_THAT(log, HasSubstr("LZMA decompression output exceeded limit (20000 bytes)"));
            }
        }
    }
}

TEST(LzmaDecoder, DefaultOutputLimitRefusesOneByteMore)
{
    const std::string bomb = lzmafixtures::encodeXzZeros(LzmaDecoder::DefaultOutputLimit + 1);
    ASSERT_LT(bomb.size(), 1u << 20);
    std::string output;
    bool ok = true;
    const std::string log = decodeLogged(LzmaDecoder(), bomb, output, ok);
    EXPECT_FALSE(ok);
    EXPECT_THAT(output, IsEmpty());
    EXPECT_THAT(log, HasSubstr("LZMA decompression output exceeded limit (268435456 bytes)"));
}

TEST(LzmaDecoder, MemoryLimitRefusesHugeDictionaries)
{
    const std::string data = lzmafixtures::sampleData(5000);
    std::string xz = lzmafixtures::encodeXz(data);
    lzmafixtures::setXzDictionary(xz, 40);  // 4 GiB
    std::string lzma = lzmafixtures::encodeLzma(data);
    lzmafixtures::setLzmaDictionary(lzma, 1u << 30);
    std::string lzip = lzmafixtures::encodeLzip(data);
    lzmafixtures::setLzipDictionary(lzip, 29);  // 512 MiB, lzip's largest

    for (const auto& [what, stream] : { std::pair{ "xz", xz }, std::pair{ "lzma", lzma }, std::pair{ "lzip", lzip } }) {
        std::string output;
        bool ok = true;
        const std::string log = decodeLogged(LzmaDecoder(), stream, output, ok);
        EXPECT_FALSE(ok) << what;
        EXPECT_THAT(output, IsEmpty()) << what;
        EXPECT_THAT(log, HasSubstr(fmt::format("LZMA decompression failed: {}", static_cast<int>(LZMA_MEMLIMIT_ERROR)))) << what;
    }
}

TEST(LzmaDecoder, LargeDictionaryWithinMemoryLimitDecodes)
{
    // xz's strongest preset uses a 64 MiB dictionary; that must still work.
    const std::string data = lzmafixtures::sampleData(5000);
    std::string xz = lzmafixtures::encodeXz(data);
    lzmafixtures::setXzDictionary(xz, 28);  // 64 MiB
    std::string lzip = lzmafixtures::encodeLzip(data);
    lzmafixtures::setLzipDictionary(lzip, 26);  // 64 MiB
    for (const std::string& stream : { xz, lzip }) {
        std::string output;
        EXPECT_TRUE(LzmaDecoder().decompress(stream, output));
        EXPECT_EQ(output, data);
    }
}

TEST(LzmaDecoder, LowerMemoryLimitIsHonoured)
{
    const std::string data = lzmafixtures::sampleData(5000);
    std::string output;
    EXPECT_FALSE(LzmaDecoder(LzmaDecoder::DefaultOutputLimit, 1 << 20).decompress(lzmafixtures::encodeXz(data, 6), output));
    EXPECT_TRUE(LzmaDecoder(LzmaDecoder::DefaultOutputLimit, 1 << 20).decompress(lzmafixtures::encodeXz(data, 0), output));
    EXPECT_EQ(output, data);
}

TEST(LzmaDecoder, ResourceManagerEntryPoint)
{
    const std::string data = lzmafixtures::sampleData(20000);
    std::string output = "stale";
    EXPECT_TRUE(ResourceManager::decompressLzma(lzmafixtures::encodeLzip(data), output));
    EXPECT_EQ(output, data);
    EXPECT_TRUE(ResourceManager::decompressLzma(lzmafixtures::encodeXz(""), output));
    EXPECT_THAT(output, IsEmpty());
}
