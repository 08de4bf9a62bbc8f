#include "giffixtures.h"
#include "pngfixtures.h"
#include "../core/resourcetestfixture.h"

#include <framework/core/base64.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/image.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include <gtest/gtest.h>

#include "support/nativepng.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <climits>
#include <filesystem>

namespace
{
    ImagePtr fromBytes(const std::string& bytes)
    {
        return Image::loadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    ImagePtr rgbaImage(int w, int h, std::vector<uint8_t> pixels) { return std::make_shared<Image>(Size(w, h), 4, pixels.data()); }

    std::string jpeg(int w, int h)
    {
        std::vector<uint8_t> pixels(size_t(w) * h * 3, 128);
        std::string out;
        stbi_write_jpg_to_func([](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size_t(size));
        }, &out, w, h, 3, pixels.data(), 90);
        return out;
    }

    // Warnings and errors logged while it lives: through the logger's
    // callback, or from standard output where the logger only prints.
    class LogCapture
    {
    public:
        LogCapture()
        {
            testing::internal::CaptureStdout();
            g_logger.setOnLog([this](Fw::LogLevel level, std::string_view message, int64_t) {
                if (level >= Fw::LogWarning)
                    m_callbackLines.emplace_back(message);
            });
        }
        ~LogCapture() { finish(); }

        const std::vector<std::string>& lines()
        {
            finish();
            return m_callbackLines.empty() ? m_printedLines : m_callbackLines;
        }

    private:
        void finish()
        {
            if (m_finished)
                return;
            m_finished = true;
            g_logger.setOnLog(nullptr);
            std::istringstream printed(testing::internal::GetCapturedStdout());
            for (std::string line; std::getline(printed, line);)
                m_printedLines.push_back(line);
        }

        bool m_finished = false;
        std::vector<std::string> m_callbackLines, m_printedLines;
    };

    class ImageFiles : public testing::Test
    {
    protected:
        void SetUp() override
        {
            dir = std::filesystem::temp_directory_path() / ("brisquel-image-" + std::to_string(::getpid()));
            std::filesystem::create_directories(dir);
        }
        void TearDown() override
        {
            Image::setFileReader(nullptr);
            Image::setFileWriter(nullptr);
            std::filesystem::remove_all(dir);
        }
        std::filesystem::path dir;
    };
}

TEST(ImageLoad, ApngGivesShownFrameAndAnimationFrames)
{
    pngfixtures::ApngSpec spec;
    spec.defaultImage = { 7, 7, 7, 255 };
    spec.frames = { { 1, 1, 0, 0, 1, 10, 0, 0, { 1, 0, 0, 255 } }, { 1, 1, 0, 0, 1, 20, 0, 0, { 2, 0, 0, 255 } } };
    const ImagePtr image = fromBytes(pngfixtures::encodeApng(spec));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getPixels(), (std::vector<uint8_t>{ 1, 0, 0, 255 }));
    ASSERT_EQ(image->getFrames().size(), 2u);
    EXPECT_EQ(image->getFrames()[0].delay, 100);
    EXPECT_EQ(image->getFrames()[1].delay, 50);
    EXPECT_EQ(image->getFrames()[1].image->getPixels(), (std::vector<uint8_t>{ 2, 0, 0, 255 }));
    EXPECT_EQ(image->getLoopCount(), 0);
}

TEST(ImageLoad, StillPngHasNoFrames)
{
    const ImagePtr image = fromBytes(pngfixtures::rgba(1, 1, { 1, 2, 3, 4 }));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getChannels(), 4);
    EXPECT_TRUE(image->getFrames().empty());
}

TEST(ImageLoad, TransparencyHintNeedsFourZeroBytes)
{
    EXPECT_FALSE(fromBytes(pngfixtures::rgba(1, 1, { 0, 0, 0, 255 }))->hasTransparentPixel());
    EXPECT_TRUE(fromBytes(pngfixtures::rgba(2, 1, { 0, 0, 5, 255, 0, 9, 0, 255 }))->hasTransparentPixel());
}

TEST(ImageLoad, FormatChecks)
{
    const std::string picture = jpeg(2, 2);
    const std::vector<std::pair<const char*, std::string>> rejected = {
        { "empty", "" },
        { "two jpeg bytes", "\xFF\xD8" },
        { "jpeg signature then junk", std::string("\xFF\xD8\xFF", 3) + "junkjunkjunk" },
        { "gif87 prefix only", "GIF87a" },
        { "gif lookalike", "GIF90a" + std::string(20, '\0') },
        { "text", "just some text that is not a picture" },
    };
    for (const auto& [name, bytes] : rejected)
        EXPECT_FALSE(fromBytes(bytes)) << name;

    const ImagePtr image = fromBytes(picture);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getChannels(), 4);
    EXPECT_EQ(image->getPixels().size(), 16u);
    EXPECT_FALSE(Image::loadGif(reinterpret_cast<const uint8_t*>(picture.data()), picture.size()));
}

TEST(ImageLoad, JpegAboveThePixelCapIsRejected)
{
    std::string picture = jpeg(8, 8);
    const size_t sof = picture.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // Height and width of 4097 x 4096.
    picture[sof + 5] = char(0x10);
    picture[sof + 6] = char(0x01);
    picture[sof + 7] = char(0x10);
    picture[sof + 8] = char(0x00);
    EXPECT_FALSE(Image::loadJpeg(reinterpret_cast<const uint8_t*>(picture.data()), picture.size()));
}

TEST(ImageGif, StillAndAnimated)
{
    giffixtures::GifSpec still;
    const ImagePtr one = fromBytes(giffixtures::make(still));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->getPixels(), (std::vector<uint8_t>{ 0x10, 0x20, 0x30, 255 }));
    EXPECT_TRUE(one->getFrames().empty());

    giffixtures::GifSpec animated;
    animated.frames = 3;
    animated.loop = 0;
    animated.delayCentiseconds = 5;
    const ImagePtr three = fromBytes(giffixtures::make(animated));
    ASSERT_TRUE(three);
    ASSERT_EQ(three->getFrames().size(), 3u);
    EXPECT_EQ(three->getFrames()[0].delay, 50);
    EXPECT_EQ(three->getLoopCount(), 0);

    giffixtures::GifSpec noLoop = animated;
    noLoop.loop = -1;
    EXPECT_EQ(fromBytes(giffixtures::make(noLoop))->getLoopCount(), 1);
}

TEST(ImageGif, FrameDelays)
{
    // The decoder reports hundredths of a second as milliseconds.
    const struct { int centiseconds; uint16_t ms; } cases[] = {
        { -1, 100 }, { 0, 100 }, { 1, 100 }, { 2, 20 }, { 6553, 65530 }, { 6554, 65535 }, { 65535, 65535 },
    };
    for (const auto& c : cases) {
        giffixtures::GifSpec spec;
        spec.frames = 2;
        spec.delayCentiseconds = c.centiseconds;
        const ImagePtr image = fromBytes(giffixtures::make(spec));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->getFrames().size(), 2u);
        EXPECT_EQ(image->getFrames()[1].delay, c.ms) << c.centiseconds;
    }
}

// Frames restored to the previous image from the third frame on once made a
// decoder read before its buffer (found by the fuzz target).
TEST(ImageGif, RestoreToPreviousFramesDecodeSafely)
{
    const char* inputs[] = {
        "R0lGODlhAQABBoAAABAgMP///yH/C05FVFNDQVBFMi4wAwEAAAMBAAAAIfkEAAUAAAAsAAAAAAEAAQAAAgJEAQAh+QQABQAAACH5ACwAAAAAAQABAAACAkQBACH5BCwFAAAALAAAAAABAAgAAAICRAEAIfkEAAUAAAAsAAAAAAEAAQAAAgJEAQA7",
        "R0lGODlhAQAN/4AAABAgMP///yH/C05FVFNDQVBFMi4wAwEAAAAh+QQABQAAACwAAAAAAQCkAAACAkQBACH5BMwFAAAALAAAAAABAAkAAAICRAEAIfkEAAUAAAAsAAAAAAEAAQAAAgJEAQA7",
    };
    for (const char* input : inputs) {
        const std::optional<std::string> bytes = Base64::decode(input);
        ASSERT_TRUE(bytes);
        const ImagePtr image = Image::loadFromMemory(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
        if (image) {
            EXPECT_EQ(image->getWidth(), 1) << input;
            EXPECT_GE(image->getFrames().size(), 2u) << input;
        }
    }
}

namespace
{
    // The colours of giffixtures::composed, with 4 for a transparent pixel.
    std::vector<uint8_t> rgba(const std::vector<int>& colours)
    {
        static const uint8_t table[5][4] = { { 0, 0, 0, 255 }, { 255, 0, 0, 255 }, { 0, 255, 0, 255 }, { 0, 0, 255, 255 }, { 0, 0, 0, 0 } };
        std::vector<uint8_t> out;
        for (const int c : colours)
            out.insert(out.end(), table[c], table[c] + 4);
        return out;
    }
}

// Each frame is drawn over what the previous frame's disposal left: kept
// (0, 1), cleared to transparent (2) or restored to the picture before it (3);
// transparent pixels show what lies below, and pixels off the screen are cut.
TEST(ImageGif, FramesComposeByDisposal)
{
    using giffixtures::FrameSpec;
    const struct {
        const char* name;
        std::vector<FrameSpec> frames;
        std::vector<std::vector<int>> pictures;
    } cases[] = {
        { "kept, transparent shows below",
          { { 0, 0, 2, 1, { 1, 1 }, 1 }, { 1, 0, 1, 1, { 0 }, 0, 0 }, { 0, 0, 2, 1, { 0, 2 }, 0, 0 } },
          { { 1, 1 }, { 1, 1 }, { 1, 2 } } },
        { "background clears the rectangle",
          { { 0, 0, 2, 1, { 1, 1 }, 0 }, { 1, 0, 1, 1, { 2 }, 2 }, { 0, 0, 1, 1, { 3 } } },
          { { 1, 1 }, { 1, 2 }, { 3, 4 } } },
        { "previous restores the picture before",
          { { 0, 0, 2, 1, { 1, 1 } }, { 0, 0, 2, 1, { 2, 3 }, 3 }, { 1, 0, 1, 1, { 0 }, 0, 0 } },
          { { 1, 1 }, { 2, 3 }, { 1, 1 } } },
        { "previous on the first frame leaves the background",
          { { 0, 0, 1, 1, { 1 }, 3 }, { 1, 0, 1, 1, { 2 } } },
          { { 1, 4 }, { 4, 2 } } },
        { "cut at the screen's edge",
          { { 1, 0, 3, 1, { 2, 3, 1 } }, { 0, 0, 2, 1, { 1, 0 }, 0, 0 } },
          { { 4, 2 }, { 1, 2 } } },
    };
    for (const auto& c : cases) {
        const ImagePtr image = fromBytes(giffixtures::composed(2, 1, c.frames));
        ASSERT_TRUE(image) << c.name;
        ASSERT_EQ(image->getFrames().size(), c.pictures.size()) << c.name;
        for (size_t i = 0; i < c.pictures.size(); ++i)
            EXPECT_EQ(image->getFrames()[i].image->getPixels(), rgba(c.pictures[i])) << c.name << " frame " << i;
        EXPECT_EQ(image->getPixels(), rgba(c.pictures[0])) << c.name;
    }
}

TEST(ImageGif, InterlacedRowsLandInPlace)
{
    giffixtures::FrameSpec frame{ 0, 0, 1, 10, {} };
    std::vector<int> expected;
    for (int y = 0; y < 10; ++y) {
        frame.indices.push_back(uint8_t(y % 4));
        expected.push_back(y % 4);
    }
    frame.interlaced = true;
    const ImagePtr image = fromBytes(giffixtures::composed(1, 10, { frame }));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getPixels(), rgba(expected));
}

// A frame rectangle far larger than the screen would be decoded row by row;
// it is refused before that, as is a frame whose pixel data ends early.
TEST(ImageGif, OversizedAndDamagedFramesAreRefused)
{
    std::string huge = giffixtures::composed(1, 1, { { 0, 0, 1, 1, { 1 } } });
    const size_t descriptor = huge.find('\x2C', 25);
    ASSERT_NE(descriptor, std::string::npos);
    huge.replace(descriptor + 5, 4, giffixtures::le16(65535) + giffixtures::le16(65535));
    EXPECT_FALSE(fromBytes(huge));

    ASSERT_TRUE(fromBytes(giffixtures::composed(8, 8, { { 0, 0, 8, 8, std::vector<uint8_t>(64, 2) } })));
    EXPECT_FALSE(fromBytes(giffixtures::composed(8, 8, { { 0, 0, 8, 8, std::vector<uint8_t>(10, 2) } })));
}

TEST(ImageGif, LargeAnimationsFallBackToTheFirstFrame)
{
    const struct { uint16_t side; int frames; bool animated; } cases[] = {
        // The pixel budget is reached at exactly 16 frames of 1024 x 1024.
        { 1, 1025, false }, { 1, 1024, true }, { 1024, 17, false }, { 1024, 16, true },
    };
    for (const auto& c : cases) {
        LogCapture log;
        giffixtures::GifSpec spec;
        spec.width = spec.height = c.side;
        spec.frames = c.frames;
        const ImagePtr image = fromBytes(giffixtures::make(spec));
        ASSERT_TRUE(image) << c.frames;
        EXPECT_EQ(image->getWidth(), c.side);
        EXPECT_EQ(image->getFrames().size(), c.animated ? size_t(c.frames) : 0u) << c.frames;
        ASSERT_EQ(log.lines().size(), c.animated ? 0u : 1u) << c.frames;
        if (!c.animated) {
            EXPECT_EQ(log.lines()[0], fmt::format("GIF animation too large ({}x{}, {} frames); only the first frame is shown.",
                                                c.side, c.side, c.frames));
        }
    }
}

TEST(ImagePixels, NextMipmap)
{
    // 3 x 3 uses the top-left 2 x 2 block; the pixel with alpha below 16
    // counts neither for colour nor for alpha, and alpha is divided by 4.
    auto image = rgbaImage(3, 3, {
        100, 0, 0, 255,   200, 0, 0, 255,   9, 9, 9, 9,
        0, 40, 0, 255,    50, 0, 0, 10,     9, 9, 9, 9,
        9, 9, 9, 9,       9, 9, 9, 9,       9, 9, 9, 9,
    });
    ASSERT_TRUE(image->nextMipmap());
    EXPECT_EQ(image->getSize(), Size(1, 1));
    EXPECT_EQ(image->getPixels(), (std::vector<uint8_t>{ 100, 13, 0, 255 * 3 / 4 }));
    EXPECT_FALSE(image->nextMipmap());

    auto row = rgbaImage(4, 1, { 10, 0, 0, 255, 30, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0 });
    ASSERT_TRUE(row->nextMipmap());
    EXPECT_EQ(row->getSize(), Size(2, 1));
    EXPECT_EQ(row->getPixels(), (std::vector<uint8_t>{ 20, 0, 0, 255, 0, 0, 0, 0 }));

    Image empty(Size(0, 0));
    EXPECT_FALSE(empty.nextMipmap());
    Image wrongChannels(Size(4, 4), 3);
    EXPECT_FALSE(wrongChannels.nextMipmap());
}

TEST(ImagePixels, BlitAndPasteClipToTheDestination)
{
    const std::vector<uint8_t> red = { 255, 0, 0, 255 }, clear = { 0, 0, 0, 0 };
    auto source = rgbaImage(2, 2, { 1, 1, 1, 255, 2, 2, 2, 0, 3, 3, 3, 255, 4, 4, 4, 255 });

    auto dest = rgbaImage(2, 2, { 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255 });
    dest->blit({ 1, 1 }, source);
    EXPECT_EQ(dest->getPixels(), (std::vector<uint8_t>{ 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 1, 1, 1, 255 }));

    dest->blit({ -1, -1 }, source);
    EXPECT_EQ(std::vector<uint8_t>(dest->getPixels().begin(), dest->getPixels().begin() + 4),
              (std::vector<uint8_t>{ 4, 4, 4, 255 }));

    const std::vector<uint8_t> before = dest->getPixels();
    for (const Point& at : { Point(2, 0), Point(0, 2), Point(-2, 0), Point(INT_MAX, INT_MAX), Point(INT_MIN, INT_MIN) })
        dest->blit(at, source);
    EXPECT_EQ(dest->getPixels(), before);

    auto large = std::make_shared<Image>(Size(5, 5));
    auto small = rgbaImage(1, 1, red);
    small->paste(large);
    EXPECT_EQ(small->getPixels(), clear);

    auto target = std::make_shared<Image>(Size(3, 1));
    target->paste(source);
    EXPECT_EQ(target->getPixels(), (std::vector<uint8_t>{ 1, 1, 1, 255, 2, 2, 2, 0, 0, 0, 0, 0 }));

    auto threeChannels = std::make_shared<Image>(Size(4, 4), 3);
    target->blit({ 0, 0 }, threeChannels);
    target->blit({ 0, 0 }, nullptr);
    EXPECT_EQ(target->getPixels(), (std::vector<uint8_t>{ 1, 1, 1, 255, 2, 2, 2, 0, 0, 0, 0, 0 }));
}

TEST(ImagePixels, MasksAndChannelOperations)
{
    auto image = rgbaImage(3, 1, { 255, 0, 255, 255, 0, 0, 0, 0, 1, 2, 3, 4 });
    auto masked = std::make_shared<Image>(*image);
    masked->overwriteMask(Color::pink);
    EXPECT_EQ(masked->getPixels(), (std::vector<uint8_t>{ 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0 }));

    auto absent = std::make_shared<Image>(*image);
    absent->overwriteMask(Color::green);
    EXPECT_EQ(absent->getPixels(), std::vector<uint8_t>(12, 0));

    auto painted = std::make_shared<Image>(*image);
    painted->overwrite(Color(0x30, 0x20, 0x10, 0x80));
    EXPECT_EQ(painted->getPixels(), (std::vector<uint8_t>{ 0x30, 0x20, 0x10, 0x80, 0, 0, 0, 0, 0x30, 0x20, 0x10, 0x80 }));
    // Float channels are scaled by 255 and truncated.
    painted->overwrite(Color(0.5f, 1.0f, 0.0f, 0.999f));
    EXPECT_EQ(std::vector<uint8_t>(painted->getPixels().begin(), painted->getPixels().begin() + 4),
              (std::vector<uint8_t>{ 127, 255, 0, 254 }));

    auto swapped = std::make_shared<Image>(*image);
    swapped->swapRedBlue();
    swapped->setOpaque();
    EXPECT_EQ(swapped->getPixels(), (std::vector<uint8_t>{ 255, 0, 255, 255, 0, 0, 0, 255, 3, 2, 1, 255 }));

    auto tall = rgbaImage(1, 3, { 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3 });
    tall->flipVertically();
    EXPECT_EQ(tall->getPixels(), (std::vector<uint8_t>{ 3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1 }));
}

TEST(ImageQr, SizeAndBorder)
{
    const ImagePtr bare = Image::fromQRCode("hello", 0);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->getSize(), Size(21, 21));
    EXPECT_EQ(std::vector<uint8_t>(bare->getPixels().begin(), bare->getPixels().begin() + 4),
              (std::vector<uint8_t>{ 0, 0, 0, 255 })); // finder pattern corner
    const ImagePtr negative = Image::fromQRCode("hello", -3);
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->getPixels(), bare->getPixels());

    const ImagePtr framed = Image::fromQRCode("hello", 2);
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->getWidth(), 25);
    EXPECT_EQ(std::vector<uint8_t>(framed->getPixels().begin(), framed->getPixels().begin() + 4),
              (std::vector<uint8_t>{ 255, 255, 255, 255 }));

    LogCapture log;
    EXPECT_FALSE(Image::fromQRCode(std::string(5000, 'x'), 1));
    EXPECT_FALSE(Image::fromQRCode("hello", 1 << 20));
    ASSERT_EQ(log.lines().size(), 2u);
    // The code may be a login link: only its start reaches the log.
    EXPECT_EQ(log.lines()[0].rfind("Failed to encode qr-code: '" + std::string(16, 'x') + "...': ", 0), 0u);
    EXPECT_EQ(log.lines()[1].rfind("Failed to encode qr-code: 'hello': ", 0), 0u);
}

TEST_F(ImageFiles, EncodeAndLoadRoundTrip)
{
    auto image = rgbaImage(2, 1, { 1, 2, 3, 4, 5, 6, 7, 8 });
    const std::string path = (dir / "shot.png").string();
    testsupport::saveNativePNG(*image, path);

    const ImagePtr loaded = Image::load((dir / "shot").string());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getPixels(), image->getPixels());
}

// Without the virtual file system there is no write directory: nothing is
// written, whatever the name.
TEST_F(ImageFiles, NoWriteWithoutTheFileSystem)
{
    const auto image = rgbaImage(1, 1, { 1, 2, 3, 4 });
    for (const std::string& name : { (dir / "native.png").string(), std::string("relative.png"), std::string("../escaped.png") }) {
        EXPECT_THROW(image->savePNG(name), stdext::exception) << name;
        EXPECT_FALSE(std::filesystem::exists(name)) << name;
    }
}

TEST_F(ImageFiles, LoadFailuresAreLogged)
{
    LogCapture log;
    const std::string missing = (dir / "missing").string();
    EXPECT_FALSE(Image::load(missing));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Unable to load image '" + missing + ".png': unable to open file", 0), 0u);
}

TEST_F(ImageFiles, HooksReplaceTheFileAccess)
{
    std::string requested, written;
    Image::setFileReader([&](const std::string& path) {
        requested = path;
        return pngfixtures::rgba(1, 1, { 9, 8, 7, 6 });
    });
    Image::setFileWriter([&](const std::string&, std::string_view bytes) { written = bytes; });
    const ImagePtr image = Image::load("/images/icon.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(requested, "/images/icon.png");
    image->savePNG("/screenshots/a.png");
    EXPECT_EQ(written.substr(1, 3), "PNG");

    Image::setFileWriter([](const std::string& path, std::string_view) {
        throw stdext::exception("failed to open file '{}' for write", path);
    });
    EXPECT_THROW(image->savePNG("/x.png"), stdext::exception);
    Image threeChannels(Size(1, 1), 3);
    EXPECT_THROW(threeChannels.savePNG("/y.png"), stdext::exception);
}

// With the virtual file system running, images are read from the search path
// and saved into the write directory.
class ImageResources : public ResourceTest
{
};

TEST_F(ImageResources, DefaultsGoThroughTheResourceManager)
{
    makeFile("data/images/icon.png", pngfixtures::rgba(1, 1, { 9, 8, 7, 6 }));
    ASSERT_TRUE(resources.addSearchPath((root / "data").string()));
    const fs::path writeDir = useWriteDir();

    const ImagePtr image = Image::load("/images/icon");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getPixels(), (std::vector<uint8_t>{ 9, 8, 7, 6 }));

    image->savePNG("/shot.png");
    ASSERT_TRUE(fs::exists(writeDir / "shot.png"));
    const ImagePtr saved = fromBytes(slurp(writeDir / "shot.png"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getPixels(), image->getPixels());
}

TEST_F(ImageResources, FailuresAreReported)
{
    // No write directory: nowhere to create the file.
    try {
        Image(Size(1, 1)).savePNG("/shot.png");
        ADD_FAILURE() << "saved without a write directory";
    } catch (const stdext::exception& e) {
        EXPECT_STREQ(e.what(), "failed to open file '/shot.png' for write");
    }

    LogCapture log;
    EXPECT_FALSE(Image::load("/nothing/here"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Unable to load image '/nothing/here.png': ", 0), 0u);
}
