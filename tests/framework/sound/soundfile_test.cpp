#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cstring>
#include <vector>

#include <framework/sound/oggsoundfile.h>
#include <framework/sound/soundbuffer.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include "oggfixture.h"
#include "openalfixture.h"

#include "support/lastlogmessage.h"

namespace
{
    SoundFilePtr openOgg(const std::string& bytes, const std::string& name = "tone.ogg")
    {
        return SoundFile::fromStream(std::make_shared<FileStream>(name, bytes));
    }

    std::vector<char> readAll(SoundFile& file)
    {
        std::vector<char> all;
        std::vector<char> chunk(4096);
        int got;
        while ((got = file.read(chunk.data(), static_cast<int>(chunk.size()))) > 0)
            all.insert(all.end(), chunk.begin(), chunk.begin() + got);
        return all;
    }

    using testsupport::lastLogMessage;
}

TEST(SoundFile, FormatSizeAndResetOfGeneratedOggFiles)
{
    struct Case { int channels; int rate; long frames; int32_t format; };
    const Case cases[] = {
        { 1, 22050, 3000, AL_FORMAT_MONO16 },
        { 2, 44100, 5000, AL_FORMAT_STEREO16 },
    };
    for (const auto& c : cases) {
        const auto file = openOgg(soundtest::makeOgg({ .channels = c.channels, .rate = c.rate, .frames = c.frames }));
        ASSERT_NE(file, nullptr) << c.channels;
        EXPECT_EQ(file->getSampleFormat(), c.format);
        EXPECT_EQ(file->getChannels(), c.channels);
        EXPECT_EQ(file->getRate(), c.rate);
        EXPECT_EQ(file->getBps(), 16);
        EXPECT_EQ(file->getSize(), c.frames * c.channels * 2);
        EXPECT_EQ(file->getName(), "tone.ogg");

        const auto first = readAll(*file);
        EXPECT_EQ(static_cast<long>(first.size()), c.frames * c.channels * 2);
        char byte;
        EXPECT_EQ(file->read(&byte, 1), 0) << "at the end";
        file->reset();
        EXPECT_EQ(readAll(*file), first) << "a reset reads the same bytes again";
    }
}

TEST(SoundFile, RefusedInputs)
{
    EXPECT_THROW(
        {
            try {
                openOgg("just some text, long enough", "notes.ogg");
            } catch (const stdext::exception& e) {
                EXPECT_STREQ(e.what(), "unknown sound file format notes.ogg");
                throw;
            }
        },
        stdext::exception);
    EXPECT_THROW(openOgg("Og", "short.ogg"), stdext::exception);

    EXPECT_EQ(openOgg(soundtest::makeNonVorbisOgg(), "other.ogg"), nullptr);
    EXPECT_THAT(lastLogMessage(), testing::EndsWith("Ogg file not supported: other.ogg"));

    // A Vorbis stream without a single sample is refused, not handed on as size 0.
    EXPECT_EQ(openOgg(soundtest::makeOgg({ .frames = 0 }), "empty.ogg"), nullptr);
    EXPECT_THAT(lastLogMessage(), testing::HasSubstr("Ogg file not supported: empty.ogg"));

    // Cut off after the headers: the length cannot be told.
    const std::string whole = soundtest::makeOgg({ .frames = 20000 });
    EXPECT_EQ(openOgg(whole.substr(0, 200), "cut.ogg"), nullptr);
}

namespace
{
    // The byte offsets of the Ogg pages of a stream, in order, and its end.
    std::vector<size_t> pageOffsets(const std::string& bytes)
    {
        std::vector<size_t> offsets;
        size_t at = 0;
        while (at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
            offsets.push_back(at);
            const auto segments = static_cast<uint8_t>(bytes[at + 26]);
            size_t body = 0;
            for (size_t i = 0; i < segments; ++i)
                body += static_cast<uint8_t>(bytes[at + 27 + i]);
            at += 27 + segments + body;
        }
        offsets.push_back(at);
        return offsets;
    }
}

// A page lost from the middle of a stream is a hole the decoder reports once;
// reading goes on past it instead of ending the sound there.
TEST(SoundFile, ReadsOnPastAHoleInTheStream)
{
    const std::string whole = soundtest::makeOgg({ .channels = 2, .frames = 44100 * 20, .frequency = 1234.5f });
    const std::vector<size_t> pages = pageOffsets(whole);
    ASSERT_EQ(pages.back(), whole.size());
    ASSERT_GE(pages.size(), 9u) << "enough pages that one from the middle is sound, not a header";
    const size_t lost = pages.size() / 2;
    const std::string holed = whole.substr(0, pages[lost]) + whole.substr(pages[lost + 1]);

    const auto file = openOgg(holed, "holed.ogg");
    ASSERT_NE(file, nullptr);
    const int size = file->getSize();
    std::vector<char> buffer(static_cast<size_t>(size));
    // One read for the whole sound: an early stop at the hole would leave about half.
    const int got = file->read(buffer.data(), size);
    EXPECT_GT(got, size / 3 * 2) << pages.size() - 1 << " pages";
    EXPECT_LT(got, size) << "the lost page's samples are not made up";
}

using SoundBufferTest = OpenAlTest;

TEST_F(SoundBufferTest, FillsFromAFileAndRefusesFilesWithoutFormat)
{
    const auto file = openOgg(soundtest::makeOgg({ .channels = 2, .rate = 32000, .frames = 1000 }));
    ASSERT_NE(file, nullptr);
    SoundBuffer buffer;
    ASSERT_NE(buffer.getBufferId(), 0u);
    ASSERT_TRUE(buffer.fillBuffer(file));
    ALint size = 0, frequency = 0, channels = 0, bits = 0;
    alGetBufferi(buffer.getBufferId(), AL_SIZE, &size);
    alGetBufferi(buffer.getBufferId(), AL_FREQUENCY, &frequency);
    alGetBufferi(buffer.getBufferId(), AL_CHANNELS, &channels);
    alGetBufferi(buffer.getBufferId(), AL_BITS, &bits);
    EXPECT_EQ(size, 4000);
    EXPECT_EQ(frequency, 32000);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);

    struct NoFormat : SoundFile
    {
        NoFormat() : SoundFile(std::make_shared<FileStream>("odd.raw", std::string_view())) { m_channels = 3; m_bps = 16; m_size = 6; }
    };
    EXPECT_FALSE(buffer.fillBuffer(std::make_shared<NoFormat>()));
    EXPECT_THAT(lastLogMessage(), testing::EndsWith("Unable to determine sample format for 'odd.raw'"));

    EXPECT_FALSE(buffer.fillBuffer(AL_FORMAT_MONO16, "\0\0\0", 3, 8000));
    EXPECT_THAT(lastLogMessage(), testing::HasSubstr("Unable to fill audio buffer data: "));
}
