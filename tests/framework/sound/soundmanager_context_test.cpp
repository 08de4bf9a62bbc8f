#include <gtest/gtest.h>

#include <AL/al.h>

#include <functional>
#include <string>

#include <framework/core/point.h>
#include <framework/sound/soundsource.h>

#include "oggfixture.h"
#include "soundmanagerfixture.h"

// The device opens with init; its context, the audio library's mixing state,
// is made only when something that holds OpenAL names is first wanted.

TEST_F(SoundManagerTest, WhatMakesNoSoundMakesNoContext)
{
    EXPECT_TRUE(g_sounds.isOpen());
    EXPECT_TRUE(g_sounds.isAudioEnabled());
    EXPECT_FALSE(g_sounds.hasContext());

    // What the program does at rest, or a script before its first sound.
    pollLater();
    const auto channel = g_sounds.getChannel(3);
    channel->setGain(0.5f);
    channel->setEnabled(false);
    channel->setEnabled(true);
    g_sounds.stopAll();
    g_sounds.stopAllExceptMusic();
    g_sounds.disableAudio();
    g_sounds.enableAudio();
    g_sounds.refreshProtocolSoundSettings();
    g_sounds.playUISound(987654);
    EXPECT_TRUE(g_sounds.setAudioDevice("auto"));
    pollLater();
    EXPECT_FALSE(g_sounds.hasContext());
    EXPECT_TRUE(g_sounds.isAudioEnabled());

    g_sounds.terminate();
    EXPECT_FALSE(g_sounds.isOpen());
}

TEST_F(SoundManagerTest, TheFirstUseMakesTheContext)
{
    writeFile("tone.ogg", soundtest::makeOgg({ .channels = 1, .rate = 44100, .frames = 1000 }));
    struct Case
    {
        const char* use;
        std::function<void()> run;
    };
    const Case cases[] = {
        { "play", [] { ASSERT_NE(g_sounds.play("tone"), nullptr); } },
        { "play on a channel", [] { ASSERT_NE(g_sounds.getChannel(4)->play("tone", 0, 1, 1), nullptr); } },
        { "preload", [] { EXPECT_TRUE(g_sounds.preload("tone")); } },
        { "a source made directly", [] { EXPECT_NE(std::make_shared<SoundSource>()->getSourceId(), 0u); } },
        { "an effect", [] { g_sounds.createSoundEffect(); } },
        { "the listener's position", [] { g_sounds.setPosition(Point(3, 4)); } },
        { "the reverb question", [] { g_sounds.isEaxEnabled(); } },
    };
    for (const Case& c : cases) {
        g_sounds.terminate();
        g_sounds.setAudioEnabled(true);
        g_sounds.init();
        ASSERT_FALSE(g_sounds.hasContext()) << c.use;
        c.run();
        EXPECT_TRUE(g_sounds.hasContext()) << c.use;
        EXPECT_TRUE(g_sounds.isAudioEnabled()) << c.use;
    }
}

TEST_F(SoundManagerTest, ASoundPlaysOnTheContextItsFirstUseMade)
{
    writeFile("tone.ogg", soundtest::makeOgg({ .channels = 1, .rate = 44100, .frames = 44100 }));
    ASSERT_FALSE(g_sounds.hasContext());
    const auto source = g_sounds.play("tone");
    ASSERT_NE(source, nullptr);
    waitForOpens();
    pollLater();
    ALint state = 0;
    alGetSourcei(source->getSourceId(), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);

    // The listener set before the first sound is the context's listener.
    g_sounds.terminate();
    g_sounds.setAudioEnabled(true);
    g_sounds.init();
    g_sounds.setPosition(Point(7, -2));
    ALfloat x = 0, y = 0, z = 1;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, -2.0f);
    EXPECT_EQ(z, 0.0f);
}
