#include "pngfixtures.h"

#include <framework/graphics/apngloader.h>
#include <framework/graphics/pngerror.h>
#include <framework/stdext/exception.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace pngfixtures;

namespace
{
    struct Decoded
    {
        int rc;
        ApngData data;
        ~Decoded() { freeApngData(data); }
        std::vector<uint8_t> frame(uint32_t k) const
        {
            const size_t size = size_t(data.width) * data.height * 4;
            return { data.pixels + size * k, data.pixels + size * (k + 1) };
        }
    };

    void decode(const std::string& bytes, Decoded& out)
    {
        std::istringstream in(bytes);
        out.rc = loadApng(in, out.data);
    }

    std::vector<uint8_t> px(std::initializer_list<uint8_t> bytes) { return bytes; }
}

struct VariantCase
{
    const char* name;
    PngSpec spec;
    std::vector<uint8_t> expected;
};

TEST(PngVariants, NormalisedToRgba)
{
    PngSpec gray1;
    gray1.width = 8;
    gray1.colorType = PNG_COLOR_TYPE_GRAY;
    gray1.bitDepth = 1;
    gray1.rows = { 0b10000001 };

    PngSpec gray16Key;
    gray16Key.width = 2;
    gray16Key.colorType = PNG_COLOR_TYPE_GRAY;
    gray16Key.bitDepth = 16;
    gray16Key.rows = { 0x12, 0x34, 0xAB, 0xCD };
    gray16Key.grayKey = true;
    gray16Key.grayKeyValue = 0x1234;

    PngSpec grayAlpha;
    grayAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    grayAlpha.rows = { 0x40, 0x80 };

    PngSpec rgb16;
    rgb16.colorType = PNG_COLOR_TYPE_RGB;
    rgb16.bitDepth = 16;
    rgb16.rows = { 0x11, 0x00, 0x22, 0x00, 0x33, 0x00 };

    PngSpec paletteAlpha;
    paletteAlpha.width = 2;
    paletteAlpha.colorType = PNG_COLOR_TYPE_PALETTE;
    paletteAlpha.palette = { { 10, 20, 30 }, { 40, 50, 60 } };
    paletteAlpha.paletteAlpha = { 0 };
    paletteAlpha.rows = { 0, 1 };

    PngSpec paletteOpaque = paletteAlpha;
    paletteOpaque.paletteAlpha.clear();

    PngSpec interlacedRgb;
    interlacedRgb.width = 3;
    interlacedRgb.height = 3;
    interlacedRgb.colorType = PNG_COLOR_TYPE_RGB;
    interlacedRgb.interlaced = true;
    for (int i = 0; i < 9; ++i)
        interlacedRgb.rows.insert(interlacedRgb.rows.end(), { uint8_t(i), uint8_t(i * 2), uint8_t(i * 3) });
    std::vector<uint8_t> interlacedExpected;
    for (int i = 0; i < 9; ++i)
        interlacedExpected.insert(interlacedExpected.end(), { uint8_t(i), uint8_t(i * 2), uint8_t(i * 3), 255 });

    PngSpec plainRgba;
    plainRgba.rows = { 1, 2, 3, 4 };

    const std::vector<VariantCase> cases = {
        { "gray 1-bit", gray1, px({ 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255,
                                    0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255 }) },
        { "gray 16-bit with tRNS", gray16Key, px({ 0x12, 0x12, 0x12, 0, 0xAB, 0xAB, 0xAB, 255 }) },
        { "gray alpha", grayAlpha, px({ 0x40, 0x40, 0x40, 0x80 }) },
        { "rgb 16-bit", rgb16, px({ 0x11, 0x22, 0x33, 255 }) },
        { "palette with tRNS", paletteAlpha, px({ 10, 20, 30, 0, 40, 50, 60, 255 }) },
        { "palette", paletteOpaque, px({ 10, 20, 30, 255, 40, 50, 60, 255 }) },
        { "interlaced rgb", interlacedRgb, interlacedExpected },
        { "rgba", plainRgba, px({ 1, 2, 3, 4 }) },
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d;
        decode(encode(c.spec), d);
        ASSERT_EQ(d.rc, 0);
        EXPECT_EQ(d.data.width, c.spec.width);
        EXPECT_EQ(d.data.channels, 4);
        EXPECT_EQ(d.data.colorType, 6);
        EXPECT_EQ(d.frame(0), c.expected);
    }
}

TEST(PngStill, RecordOfAStillFile)
{
    Decoded d;
    decode(rgba(2, 1, { 1, 2, 3, 4, 5, 6, 7, 8 }), d);
    ASSERT_EQ(d.rc, 0);
    EXPECT_EQ(d.data.frameCount, 1u);
    EXPECT_EQ(d.data.declaredFrames, 1u);
    EXPECT_EQ(d.data.plays, 0u);
    EXPECT_EQ(d.data.firstFrame, 0u);
    EXPECT_EQ(d.data.delays, nullptr);
}

TEST(PngStill, BadInputGivesMinusOneAndZeroedRecord)
{
    const std::string good = rgba(1, 1, { 1, 2, 3, 4 });
    std::string badCrc = good;
    badCrc[30] ^= 1; // inside IHDR
    const std::vector<std::pair<const char*, std::string>> cases = {
        { "empty", "" },
        { "not png", "hello world, not a picture" },
        { "truncated", good.substr(0, good.size() - 20) },
        { "checksum", badCrc },
        { "no IEND", good.substr(0, good.size() - 12) },
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Decoded d;
        d.data.width = 77;
        decode(bytes, d);
        EXPECT_EQ(d.rc, -1);
        EXPECT_EQ(d.data.pixels, nullptr);
        EXPECT_EQ(d.data.width, 0u);
    }
}

TEST(PngCaps, OversizedHeaderRejectedBeforeDecoding)
{
    // 4097 x 4096 is above the per-frame pixel budget; the image data is junk
    // that is never looked at.
    std::string file("\x89PNG\r\n\x1a\n", 8);
    file += ihdrChunk(4097, 4096);
    file += chunk("IDAT", "junk");
    file += chunk("IEND", "");
    Decoded d;
    decode(file, d);
    EXPECT_EQ(d.rc, -1);
}

TEST(PngCaps, TotalOfAllFramesIsBounded)
{
    // 1024 x 1024 hidden default image plus tiny frames: 16 stored frames fit
    // the total budget, 17 do not.
    for (const uint32_t declared : { 15u, 16u }) {
        ApngSpec spec;
        spec.width = spec.height = 1024;
        spec.defaultImage.assign(1024 * 1024 * 4, 0);
        for (uint32_t i = 0; i < declared; ++i)
            spec.frames.push_back({ 1, 1, 0, 0, 1, 10, 0, 0, { 1, 2, 3, 255 } });
        Decoded d;
        decode(encodeApng(spec), d);
        EXPECT_EQ(d.rc, declared == 15 ? 0 : -1) << declared;
        if (d.rc == 0) {
            EXPECT_EQ(d.data.frameCount, 16u);
        }
    }
}

TEST(PngCaps, DeclaredFrameCountAboveFramesPresentFails)
{
    ApngSpec spec;
    spec.frames = { { 1, 1, 0, 0, 1, 10, 0, 0, { 9, 9, 9, 255 } }, { 1, 1, 0, 0, 1, 10, 0, 0, { 8, 8, 8, 255 } } };
    spec.declaredFrames = 0x7FFFFFFF;
    Decoded d;
    decode(encodeApng(spec), d);
    EXPECT_EQ(d.rc, -1);
}

TEST(Apng, HiddenDefaultImageIsStoredBeforeTheAnimation)
{
    ApngSpec spec;
    spec.defaultImage = { 7, 7, 7, 255 };
    spec.frames = {
        { 1, 1, 0, 0, 1, 10, 0, 0, { 1, 0, 0, 255 } },
        { 1, 1, 0, 0, 2, 10, 0, 0, { 2, 0, 0, 255 } },
        { 1, 1, 0, 0, 3, 10, 0, 0, { 3, 0, 0, 255 } },
    };
    spec.plays = 5;
    Decoded d;
    decode(encodeApng(spec), d);
    ASSERT_EQ(d.rc, 0);
    EXPECT_EQ(d.data.firstFrame, 1u);
    EXPECT_EQ(d.data.frameCount, 4u);
    EXPECT_EQ(d.data.declaredFrames, 3u);
    EXPECT_EQ(d.data.plays, 5u);
    ASSERT_NE(d.data.delays, nullptr);
    EXPECT_EQ(d.data.delays[0], 100);
    EXPECT_EQ(d.data.delays[1], 200);
    EXPECT_EQ(d.data.delays[2], 300);
    EXPECT_EQ(d.frame(0), px({ 7, 7, 7, 255 }));
    EXPECT_EQ(d.frame(3), px({ 3, 0, 0, 255 }));
}

TEST(Apng, BlendOverComposesWithIntegerArithmetic)
{
    ApngSpec spec;
    spec.width = 2;
    spec.frames = {
        { 2, 1, 0, 0, 0, 0, 0, 0, { 200, 100, 0, 255, 10, 20, 30, 255 } },
        { 1, 1, 1, 0, 0, 0, 0, 1, { 0, 0, 255, 128 } },
        { 1, 1, 0, 0, 0, 0, 0, 1, { 50, 50, 50, 0 } },
    };
    Decoded d;
    decode(encodeApng(spec), d);
    ASSERT_EQ(d.rc, 0);
    // (src * a + dst * (255 - a)) / 255 with a = 128; alpha min(255, 255 * 127 / 255 + 128).
    EXPECT_EQ(d.frame(1), px({ 200, 100, 0, 255, 10 * 127 / 255, 20 * 127 / 255, (255 * 128 + 30 * 127) / 255, 255 }));
    // A fully transparent source pixel leaves the canvas.
    EXPECT_EQ(d.frame(2), d.frame(1));
}

TEST(Apng, DisposeBackgroundClearsTheFrameRectangle)
{
    ApngSpec spec;
    spec.width = 2;
    spec.frames = {
        { 2, 1, 0, 0, 0, 0, 0, 0, { 1, 1, 1, 255, 2, 2, 2, 255 } },
        { 1, 1, 1, 0, 0, 0, 1, 0, { 9, 9, 9, 255 } },
        { 1, 1, 0, 0, 0, 0, 0, 1, { 0, 0, 0, 0 } },
    };
    Decoded d;
    decode(encodeApng(spec), d);
    ASSERT_EQ(d.rc, 0);
    EXPECT_EQ(d.frame(1), px({ 1, 1, 1, 255, 9, 9, 9, 255 }));
    EXPECT_EQ(d.frame(2), px({ 1, 1, 1, 255, 0, 0, 0, 0 }));
}

TEST(Apng, DisposePreviousRestoresTheCanvas)
{
    ApngSpec spec;
    spec.width = 2;
    spec.frames = {
        { 2, 1, 0, 0, 0, 0, 0, 0, { 1, 1, 1, 255, 2, 2, 2, 255 } },
        { 1, 1, 1, 0, 0, 0, 2, 0, { 9, 9, 9, 255 } },
        { 1, 1, 0, 0, 0, 0, 0, 0, { 5, 5, 5, 255 } },
    };
    Decoded d;
    decode(encodeApng(spec), d);
    ASSERT_EQ(d.rc, 0);
    EXPECT_EQ(d.frame(1), px({ 1, 1, 1, 255, 9, 9, 9, 255 }));
    EXPECT_EQ(d.frame(2), px({ 5, 5, 5, 255, 2, 2, 2, 255 }));
}

TEST(Apng, FirstAnimationFrameUsesSourceAndBackground)
{
    ApngSpec spec;
    spec.width = 2;
    spec.defaultImage = { 200, 200, 200, 255, 200, 200, 200, 255 };
    spec.frames = {
        { 2, 1, 0, 0, 0, 0, 2, 1, { 100, 0, 0, 128, 0, 100, 0, 128 } },
        { 1, 1, 0, 0, 0, 0, 0, 1, { 0, 0, 0, 0 } },
    };
    Decoded d;
    decode(encodeApng(spec), d);
    ASSERT_EQ(d.rc, 0);
    // Blend OVER is drawn as SOURCE: the pixels are copied as they are.
    EXPECT_EQ(d.frame(1), px({ 100, 0, 0, 128, 0, 100, 0, 128 }));
    // Dispose PREVIOUS acts as BACKGROUND: the next frame sees a cleared canvas.
    EXPECT_EQ(d.frame(2), px({ 0, 0, 0, 0, 0, 0, 0, 0 }));
}

TEST(Apng, FramePastTheCanvasIsRejected)
{
    ApngSpec spec;
    spec.width = 2;
    spec.frames = {
        { 2, 1, 0, 0, 0, 0, 0, 0, { 1, 1, 1, 255, 2, 2, 2, 255 } },
        { 2, 1, 1, 0, 0, 0, 0, 0, { 9, 9, 9, 255, 9, 9, 9, 255 } },
    };
    Decoded d;
    decode(encodeApng(spec), d);
    EXPECT_EQ(d.rc, -1);
}

TEST(Apng, FrameDelays)
{
    const struct { uint16_t num, den, ms; } cases[] = {
        { 1, 0, 10 }, { 0, 10, 0 }, { 70, 1, 65535 }, { 1, 100, 10 }, { 3, 1000, 3 }, { 65535, 65535, 1000 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(apng::frameDelay(c.num, c.den), c.ms) << c.num << "/" << c.den;
}

TEST(PngWrite, RoundTripAndInvalidInput)
{
    const std::vector<uint8_t> pixels = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    std::ostringstream out;
    savePng(out, 3, 1, pixels.data());
    Decoded d;
    decode(out.str(), d);
    ASSERT_EQ(d.rc, 0);
    EXPECT_EQ(d.frame(0), pixels);

    std::ostringstream sink;
    try {
        savePng(sink, 0, 10, pixels.data());
        FAIL() << "expected PngError";
    } catch (const PngError& e) {
        EXPECT_STREQ(e.what(), "invalid image");
    }
    try {
        savePngChecked(sink, 10, 0, pixels.data());
        FAIL() << "expected stdext::exception";
    } catch (const stdext::exception& e) {
        EXPECT_STREQ(e.what(), "failed to save PNG: invalid image");
    }
}

TEST(PngWrite, FailingStreamRaises)
{
    const std::vector<uint8_t> pixels(16, 0);
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_THROW(savePng(out, 2, 2, pixels.data()), PngError);
}
