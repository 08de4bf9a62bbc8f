#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <thread>

#include <framework/sound/soundfile.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include "oggfixture.h"
#include "soundmanagerfixture.h"

namespace
{
    ALint sourceState(const SoundSourcePtr& source)
    {
        ALint state = 0;
        alGetSourcei(source->getSourceId(), AL_SOURCE_STATE, &state);
        return state;
    }

    const std::string& shortTone()
    {
        // 1,000 mono frames: 2,000 bytes, well under the preload threshold.
        static const std::string bytes = soundtest::makeOgg({ .channels = 1, .rate = 44100, .frames = 1000 });
        return bytes;
    }
}

TEST_F(SoundManagerTest, DeviceNamesAndTheDefault)
{
    EXPECT_THAT(g_sounds.getAudioDevices(), testing::Contains("No Output"));
    EXPECT_TRUE(g_sounds.setAudioDevice("auto"));
    EXPECT_EQ(g_sounds.getAudioDevice(), "");
    EXPECT_TRUE(g_sounds.setAudioDevice("(auto-select)"));

    // No in-place reopen here: a switch goes through the fallback, which
    // tries the default when the name does not open.
    EXPECT_TRUE(g_sounds.setAudioDevice("no such device"));
    EXPECT_EQ(g_sounds.getAudioDevice(), "");
    EXPECT_TRUE(g_sounds.isAudioEnabled());

    g_sounds.terminate();
    g_sounds.setAudioEnabled(true);
    EXPECT_TRUE(g_sounds.setAudioDevice("still no such device")) << "with nothing open the name goes to init";
    EXPECT_EQ(g_sounds.getAudioDevice(), "");
    const auto messages = g_logger.getLogMessages();
    EXPECT_THAT(messages.back().message, testing::HasSubstr("Unable to open audio device 'still no such device', falling back to default"));
}

TEST_F(SoundManagerTest, FallbackMakesTheOldDevicesObjectsInert)
{
    writeFile("tone.ogg", shortTone());
    g_sounds.preload("tone");
    const auto source = g_sounds.play("tone");
    ASSERT_NE(source, nullptr);
    const auto effect = g_sounds.createSoundEffect();

    ASSERT_TRUE(g_sounds.setAudioDevice("another name"));
    EXPECT_TRUE(g_sounds.getPlayingSources().empty());
    EXPECT_EQ(g_sounds.getPreloadedCount(), 0u);

    // A new source on the new device may get the old one's OpenAL name; the
    // old object neither reports it nor deletes it.
    const auto fresh = std::make_shared<SoundSource>();
    EXPECT_FALSE(source->isPlaying());
    source->setGain(0.1f);
    effect->setPreset("generic");
    float gain = 0.0f;
    alGetSourcef(fresh->getSourceId(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 1.0f);
}

TEST_F(SoundManagerTest, PreloadedAndStreamedPlays)
{
    writeFile("short.ogg", shortTone());
    writeFile("long.ogg", soundtest::makeOgg({ .channels = 2, .rate = 44100, .frames = 30000 })); // 120,000 bytes

    g_sounds.preload("short");
    g_sounds.preload("long.ogg");
    EXPECT_EQ(g_sounds.getPreloadedCount(), 1u) << "only files of at most 100,000 bytes are preloaded";

    const auto plain = g_sounds.play("short", 0.0f, 0.0f, 0.0f);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getKind(), SoundSource::Plain);
    EXPECT_NE(plain->getBuffer(), nullptr);
    EXPECT_FLOAT_EQ(plain->getGain(), 1.0f) << "gain 0 means 1.0";
    EXPECT_FLOAT_EQ(plain->getPitch(), 1.0f) << "pitch 0 means 1.0";
    EXPECT_TRUE(plain->isRelative());
    EXPECT_EQ(plain->getName(), "/short.ogg");

    const auto streamed = std::dynamic_pointer_cast<StreamSoundSource>(g_sounds.play("long", 0.0f, 0.5f, 1.0f));
    ASSERT_NE(streamed, nullptr);
    EXPECT_TRUE(streamed->isWaitingForFile());
    EXPECT_EQ(g_sounds.getPendingFileCount(), 1u);
    waitForOpens();
    EXPECT_EQ(sourceState(streamed), AL_INITIAL) << "silent until the poll after its load";
    pollLater();
    EXPECT_EQ(g_sounds.getPendingFileCount(), 0u);
    EXPECT_FALSE(streamed->isWaitingForFile());
    EXPECT_EQ(sourceState(streamed), AL_PLAYING);
    EXPECT_EQ(std::count(g_sounds.getPlayingSources().begin(), g_sounds.getPlayingSources().end(), streamed), 1);

    // A missing file: a source at once, stopped and dropped by the poll after the failed open.
    const auto missing = g_sounds.play("nothing-here");
    ASSERT_NE(missing, nullptr);
    waitForOpens();
    pollLater();
    EXPECT_FALSE(missing->isPlaying());
    EXPECT_EQ(std::count(g_sounds.getPlayingSources().begin(), g_sounds.getPlayingSources().end(), missing), 0);
}

TEST_F(SoundManagerTest, PollGateAndCollections)
{
    writeFile("short.ogg", shortTone());
    g_sounds.preload("short");

    // Called every 10 ms, the poll does its work on every tenth call: a
    // stopped source is dropped only then.
    pollLater();
    int worked = 0;
    for (int i = 0; i < 30; ++i) {
        g_sounds.play("short")->stop();
        now += 10;
        g_sounds.poll();
        worked += g_sounds.getPlayingSources().empty();
    }
    EXPECT_EQ(worked, 3);

    struct Case { int drops; int collections; };
    for (const Case c : { Case{ 25, 0 }, Case{ 26, 1 } }) {
        // Drops until a collection: the count starts from nothing after it.
        collections = 0;
        for (int i = 0; i < 40 && collections == 0; ++i) {
            g_sounds.play("short")->stop();
            pollLater();
        }
        ASSERT_EQ(collections, 1);
        collections = 0;
        for (int i = 0; i < c.drops; ++i)
            g_sounds.play("short")->stop();
        pollLater();
        EXPECT_EQ(collections, c.collections) << c.drops;
    }
}

// Without a clock of its own the manager polls by the frame clock; a clock
// set later is read from the next call on, whatever the frame time says.
TEST_F(SoundManagerTest, PollGateOnTheFrameClock)
{
    writeFile("short.ogg", shortTone());
    g_sounds.preload("short");
    pollLater();
    const int64_t savedFrameTime = g_clock.micros();
    const auto frameAt = [](int64_t millis) { g_clock.setFrameTime(millis * 1000); };

    g_sounds.setClock(nullptr);
    const int64_t start = now + 1000;
    int worked = 0;
    for (int i = 0; i < 30; ++i) {
        g_sounds.play("short")->stop();
        frameAt(start + 10 * i);
        g_sounds.poll();
        worked += g_sounds.getPlayingSources().empty();
    }
    EXPECT_EQ(worked, 3);

    // The frame clock is 10 ms short of the next poll; the test's clock is past it.
    g_sounds.setClock([this] { return now; });
    now = start + 290 + SoundManager::PollInterval;
    g_sounds.play("short")->stop();
    g_sounds.poll();
    EXPECT_TRUE(g_sounds.getPlayingSources().empty());
    g_clock.setFrameTime(savedFrameTime);
}

TEST_F(SoundManagerTest, NothingIsMadeWithoutADevice)
{
    writeFile("short.ogg", shortTone());
    g_sounds.terminate();
    g_sounds.setAudioEnabled(true);
    EXPECT_FALSE(g_sounds.isAudioEnabled());
    EXPECT_EQ(g_sounds.play("short"), nullptr);
    EXPECT_EQ(g_sounds.playOnChannel(3, "short"), nullptr);
    g_sounds.playUISound(5);
    EXPECT_EQ(g_sounds.getPendingFileCount(), 0u);
    EXPECT_TRUE(g_sounds.getPlayingSources().empty());
    EXPECT_EQ(g_sounds.getChannel(1)->play("short", 0, 1, 1), nullptr);

    // Switched off: the same, and the listed sources stop.
    g_sounds.init();
    const auto playing = g_sounds.play("short");
    ASSERT_NE(playing, nullptr);
    g_sounds.disableAudio();
    EXPECT_FALSE(playing->isPlaying());
    EXPECT_EQ(g_sounds.play("short"), nullptr);
    g_sounds.enableAudio();
    EXPECT_TRUE(g_sounds.isAllAmbientsRefreshDue());
}

TEST_F(SoundManagerTest, StopAllExceptMusic)
{
    writeFile("a.ogg", soundtest::makeOgg({ .frames = 200000 }));
    g_sounds.preload("a");
    ASSERT_EQ(g_sounds.getPreloadedCount(), 0u);
    writeFile("b.ogg", shortTone());
    g_sounds.preload("b");

    const auto music = g_sounds.getChannel(SoundManager::MusicChannel);
    music->enqueue("b", 0, 1, 1);
    // The streamed long sound: the short tone can end before the checks on a busy machine.
    const auto musicSource = music->play("a", 0, 1, 1);
    const auto effect = g_sounds.playOnChannel(3, "b");
    const auto direct = g_sounds.play("b");
    g_sounds.getChannel(4)->enqueue("b", 0, 1, 1);
    ASSERT_NE(musicSource, nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getChannel(), 3);

    g_sounds.stopAllExceptMusic();
    EXPECT_TRUE(musicSource->isPlaying());
    EXPECT_EQ(music->getQueue().size(), 1u);
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_FALSE(direct->isPlaying());
    EXPECT_TRUE(g_sounds.getChannel(4)->getQueue().empty());

    g_sounds.stopAll();
    EXPECT_FALSE(musicSource->isPlaying());
    EXPECT_TRUE(music->getQueue().empty());
}

TEST_F(SoundManagerTest, UISoundsComeFromTheCatalogue)
{
    writeFile("ui.ogg", shortTone());
    g_sounds.preload("ui");
    g_sounds.getChannel(SoundManager::UIChannel)->setGain(0.5f);
    g_sounds.playUISound(987654);
    EXPECT_TRUE(g_sounds.getPlayingSources().empty()) << "unknown id: nothing";
    g_sounds.playUISound(0);
    EXPECT_TRUE(g_sounds.getPlayingSources().empty());
}

// A preload says whether the sound can play; a file too large to hold is
// answered no from its size alone, and one that is no Ogg stream fails from
// its first bytes, before its body is read.
TEST_F(SoundManagerTest, PreloadAnswersAndChecksAFileBeforeItsBodyIsRead)
{
    writeFile("short.ogg", shortTone());
    writeFile("long.ogg", soundtest::makeOgg({ .channels = 2, .rate = 44100, .frames = 30000 }));
    EXPECT_TRUE(g_sounds.preload("short"));
    EXPECT_TRUE(g_sounds.preload("long")) << "streamed when played";
    EXPECT_EQ(g_sounds.getPreloadedCount(), 1u);

    // A real first page, then a sparse tail past the bound.
    writeFile("huge.ogg", shortTone().substr(0, 58));
    std::filesystem::resize_file(dir.path() / "huge.ogg", uintmax_t(SoundFile::MaxFileSize) + 1);
    const auto refusal = [](const std::string& name) {
        try {
            g_sounds.preload(name);
        } catch (const stdext::exception& e) {
            return std::string(e.what());
        }
        return std::string("no failure");
    };
    // Too large: a plain "no" with the reason logged, not a failure of the call.
    EXPECT_EQ(refusal("huge"), "no failure");
    EXPECT_FALSE(g_sounds.preload("huge"));
    EXPECT_THAT(g_logger.getLogMessages().back().message, testing::HasSubstr("larger than"));
    std::string notFirstPage = shortTone();
    notFirstPage[5] = 0; // no beginning-of-stream flag
    writeFile("middle.ogg", notFirstPage);
    EXPECT_THAT(refusal("middle"), testing::HasSubstr("unknown sound file format"));
    EXPECT_EQ(g_sounds.getPreloadedCount(), 1u);

    // Without a device nothing can hold a buffer: a clear answer, no failure.
    g_sounds.terminate();
    EXPECT_FALSE(g_sounds.preload("short"));
    EXPECT_THAT(g_logger.getLogMessages().back().message, testing::HasSubstr("no audio device is open"));
}
