#include "giffixtures.h"

#include <framework/graphics/gifscanner.h>

#include <gtest/gtest.h>

using namespace giffixtures;

namespace
{
    GifScanResult scan(const std::string& bytes)
    {
        return GifScanner::scan(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

TEST(GifScanner, CountsImagesAndReadsLoopCount)
{
    const struct { int frames, loop; uint16_t expectedLoop; } cases[] = {
        { 1, -1, 1 }, { 3, 0, 0 }, { 2, 3, 4 }, { 2, 65535, 65535 }, { 2, 65534, 65535 },
    };
    for (const auto& c : cases) {
        GifSpec spec;
        spec.frames = c.frames;
        spec.loop = c.loop;
        const GifScanResult result = scan(make(spec));
        EXPECT_TRUE(result.valid) << c.loop;
        EXPECT_EQ(result.imageCount, uint32_t(c.frames));
        EXPECT_EQ(result.loopCount, c.expectedLoop) << c.loop;
    }
}

TEST(GifScanner, AnimationExtensionIdentifierIsAccepted)
{
    GifSpec spec;
    std::string bytes = make(spec);
    std::string ext = netscapeLoop(0);
    ext.replace(3, 11, "ANIMEXTS1.0");
    bytes.insert(19, ext);
    EXPECT_EQ(scan(bytes).loopCount, 0);
}

TEST(GifScanner, EndOfDataAtBlockBoundaryIsValid)
{
    GifSpec spec;
    spec.frames = 2;
    spec.trailer = false;
    const GifScanResult result = scan(make(spec));
    EXPECT_TRUE(result.valid);
    EXPECT_EQ(result.imageCount, 2u);
}

TEST(GifScanner, MalformedStructureIsInvalid)
{
    GifSpec spec;
    const std::string good = make(spec);
    std::string unknownBlock = good;
    unknownBlock.insert(19, "\x99");
    const std::vector<std::pair<const char*, std::string>> cases = {
        { "twelve bytes", good.substr(0, 12) },
        { "unknown block", unknownBlock },
        { "sub-block past the end", good.substr(0, good.size() - 3) },
        { "descriptor cut short", good.substr(0, 19 + 5) },
        { "extension without label", good.substr(0, 19) + "\x21" },
        { "no LZW code size", good.substr(0, 19 + 10) },
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(scan(bytes).valid) << name;
}
