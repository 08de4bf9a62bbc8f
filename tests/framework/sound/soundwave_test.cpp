#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <framework/sound/soundbuffer.h>
#include <framework/sound/soundsource.h>

#include "oggfixture.h"
#include "support/processrunner.h"
#include "support/tempworkdir.h"

// OpenAL reads its back end once per process, so the tone is played by a
// child run of this binary on the wave back end, and the file checked here.
namespace
{
    constexpr const char* ChildVariable = "BRISQUEL_SOUND_WAVE_CHILD";
    constexpr int Rate = 44100;
    constexpr long ToneFrames = 22050; // half a second
    constexpr float Amplitude = 0.5f;
    constexpr float Gain = 0.5f;

    void playToneIntoTheWaveDevice()
    {
        ALCdevice* device = alcOpenDevice(nullptr);
        ASSERT_NE(device, nullptr);
        ALCcontext* context = alcCreateContext(device, nullptr);
        ASSERT_TRUE(alcMakeContextCurrent(context));
        {
            const auto file = SoundFile::fromStream(std::make_shared<FileStream>("tone.ogg",
                soundtest::makeOgg({ .channels = 1, .rate = Rate, .frames = ToneFrames, .amplitude = Amplitude })));
            ASSERT_NE(file, nullptr);
            const auto buffer = std::make_shared<SoundBuffer>();
            ASSERT_TRUE(buffer->fillBuffer(file));
            const auto source = std::make_shared<SoundSource>();
            source->setBuffer(buffer);
            source->setRelative(true);
            source->setGain(Gain);
            source->play();
            for (int i = 0; i < 200 && source->isPlaying(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_FALSE(source->isPlaying());
            source->stop();
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    // The 16-bit mono samples of the file's data chunk.
    std::vector<int16_t> readWaveSamples(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{ std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        const size_t data = bytes.find("data");
        if (data == std::string::npos || data + 8 > bytes.size())
            return {};
        std::vector<int16_t> samples((bytes.size() - data - 8) / 2);
        std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
        return samples;
    }
}

TEST(SoundWave, PlayedToneIsWrittenWithItsLevelAndLength)
{
    if (std::getenv(ChildVariable)) {
        playToneIntoTheWaveDevice();
        return;
    }

    testsupport::TempWorkDir dir;
    const auto wave = dir.path() / "out.wav";
    const auto config = dir.path() / "alsoft.conf";
    std::ofstream(config) << "[general]\nchannels = mono\nfrequency = " << Rate << "\nsample-type = int16\n[wave]\nfile = " << wave.string() << "\n";

    const auto result = testsupport::runProcess(std::filesystem::read_symlink("/proc/self/exe").string(), { "--gtest_filter=SoundWave.PlayedToneIsWrittenWithItsLevelAndLength" },
        dir.str(), { std::string(ChildVariable) + "=1", "ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + config.string(), "GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0" });
    ASSERT_EQ(result.status, 0) << result.output;

    const auto samples = readWaveSamples(wave);
    ASSERT_FALSE(samples.empty());
    size_t first = samples.size(), last = 0;
    int peak = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const int level = std::abs(static_cast<int>(samples[i]));
        peak = std::max(peak, level);
        if (level > 200) {
            first = std::min(first, i);
            last = i;
        }
    }
    ASSERT_LT(first, last);
    const double seconds = static_cast<double>(last - first) / Rate;
    EXPECT_NEAR(seconds, static_cast<double>(ToneFrames) / Rate, 0.02);
    const double expectedPeak = Amplitude * Gain * 32767.0;
    EXPECT_NEAR(peak, expectedPeak, expectedPeak * 0.08);
}
