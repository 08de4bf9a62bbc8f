#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <framework/sound/streamsoundsource.h>

#include "oggfixture.h"
#include "openalfixture.h"

namespace
{
    SoundFilePtr toneFile(long frames, int channels = 1, int rate = 44100)
    {
        return SoundFile::fromStream(std::make_shared<FileStream>("stream.ogg",
            soundtest::makeOgg({ .channels = channels, .rate = rate, .frames = frames })));
    }

    ALint sourceInt(const SoundSource& source, ALenum what)
    {
        ALint value = -1;
        alGetSourcei(source.getSourceId(), what, &value);
        return value;
    }

    // A decoder that runs dry: some bytes once, nothing after any rewind.
    struct DryFile : SoundFile
    {
        DryFile() : SoundFile(std::make_shared<FileStream>("dry.ogg", std::string_view())) { m_channels = 1; m_bps = 16; m_rate = 8000; m_size = 1000; }
        int read(void* buffer, int size) override
        {
            if (given)
                return 0;
            given = true;
            const int n = std::min(size, 1000);
            std::memset(buffer, 0, static_cast<size_t>(n));
            return n;
        }
        void reset() override { ++resets; }
        bool given = false;
        int resets = 0;
    };
}

using StreamSoundSourceTest = OpenAlTest;

TEST_F(StreamSoundSourceTest, ShortFileQueuesOneBufferAndStopsWhenPlayed)
{
    // 25,000 frames of mono 16-bit: 50,000 bytes, under a chunk; about half a second at 48 kHz.
    const auto file = toneFile(25000, 1, 48000);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->getSize(), 50000);

    const auto stream = std::make_shared<StreamSoundSource>();
    EXPECT_EQ(stream->getKind(), SoundSource::Streamed);
    stream->setFile(file);
    stream->play();
    EXPECT_EQ(sourceInt(*stream, AL_BUFFERS_QUEUED), 1);
    EXPECT_TRUE(stream->hasEnded());
    EXPECT_TRUE(stream->isPlaying());

    // The null back end mixes in real time.
    for (int i = 0; i < 300 && stream->isPlaying(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stream->update();
    }
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_EQ(sourceInt(*stream, AL_BUFFERS_QUEUED), 0);

    // Played again: from the start.
    stream->play();
    EXPECT_EQ(sourceInt(*stream, AL_BUFFERS_QUEUED), 1);
    EXPECT_TRUE(stream->isPlaying());
    stream->stop();
}

TEST_F(StreamSoundSourceTest, LoopingFillsWholeChunksAndLeavesOpenAlLoopingOff)
{
    const auto stream = std::make_shared<StreamSoundSource>();
    stream->setFile(toneFile(25000));
    stream->setLooping(true);
    EXPECT_TRUE(stream->isLooping());
    EXPECT_EQ(sourceInt(*stream, AL_LOOPING), AL_FALSE);
    stream->play();
    EXPECT_EQ(sourceInt(*stream, AL_BUFFERS_QUEUED), StreamSoundSource::BufferCount);
    EXPECT_FALSE(stream->hasEnded());
    ALint size = 0;
    alGetBufferi(stream->getBuffers()[0]->getBufferId(), AL_SIZE, &size);
    EXPECT_EQ(size, StreamSoundSource::ChunkSize) << "the refill wrapped to the start";
    stream->stop();
    EXPECT_FALSE(stream->isPlaying());
    EXPECT_EQ(sourceInt(*stream, AL_BUFFERS_QUEUED), 0);
}

TEST_F(StreamSoundSourceTest, LoopingFileThatYieldsNothingAfterARewindEnds)
{
    const auto dry = std::make_shared<DryFile>();
    const auto stream = std::make_shared<StreamSoundSource>();
    stream->setLooping(true);
    stream->setFile(dry);
    stream->play();
    EXPECT_TRUE(stream->hasEnded());
    EXPECT_EQ(dry->resets, 1) << "one rewind, not a refill loop";
    EXPECT_EQ(sourceInt(*stream, AL_BUFFERS_QUEUED), 1);

    for (int i = 0; i < 300 && stream->isPlaying(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stream->update();
    }
    EXPECT_FALSE(stream->isPlaying()) << "the dry looping stream stopped";
}

TEST_F(StreamSoundSourceTest, PlayBeforeTheFileArrives)
{
    const auto waiting = std::make_shared<StreamSoundSource>();
    waiting->play();
    EXPECT_TRUE(waiting->isPlaying());
    EXPECT_TRUE(waiting->isWaitingForFile());
    EXPECT_EQ(sourceInt(*waiting, AL_BUFFERS_QUEUED), 0);
    waiting->update();
    EXPECT_EQ(sourceInt(*waiting, AL_SOURCE_STATE), AL_INITIAL);

    waiting->setFile(toneFile(200000));
    EXPECT_FALSE(waiting->isWaitingForFile());
    EXPECT_EQ(sourceInt(*waiting, AL_BUFFERS_QUEUED), StreamSoundSource::BufferCount);
    EXPECT_EQ(sourceInt(*waiting, AL_SOURCE_STATE), AL_PLAYING);
    waiting->stop();

    // Stopped while waiting: the file is kept but does not start.
    const auto stopped = std::make_shared<StreamSoundSource>();
    stopped->play();
    stopped->stop();
    EXPECT_FALSE(stopped->isPlaying());
    stopped->setFile(toneFile(1000));
    EXPECT_NE(stopped->getSoundFile(), nullptr);
    EXPECT_EQ(sourceInt(*stopped, AL_BUFFERS_QUEUED), 0);
    EXPECT_EQ(sourceInt(*stopped, AL_SOURCE_STATE), AL_INITIAL);
}

TEST_F(StreamSoundSourceTest, PickedMonoChannelHalvesStereo)
{
    const auto stream = std::make_shared<StreamSoundSource>();
    stream->setMonoChannel(1);
    stream->setFile(toneFile(60000, 2));
    stream->play();
    const auto buffer = stream->getBuffers()[0]->getBufferId();
    ALint channels = 0, size = 0;
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    alGetBufferi(buffer, AL_SIZE, &size);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(size, StreamSoundSource::ChunkSize);
    stream->stop();
}

// A stream made while no context was current has no OpenAL source: it never
// sounds, so it counts as not playing and its owner's poll lets it go.
TEST_F(StreamSoundSourceTest, AStreamWithoutAnOpenAlSourceIsNotPlaying)
{
    alcMakeContextCurrent(nullptr);
    const auto orphan = std::make_shared<StreamSoundSource>();
    alcMakeContextCurrent(context);
    ASSERT_EQ(orphan->getSourceId(), 0u);
    orphan->play();
    EXPECT_FALSE(orphan->isPlaying()) << "waiting for its file";
    orphan->setFile(toneFile(1000));
    orphan->play();
    orphan->update();
    EXPECT_FALSE(orphan->isPlaying());
}
