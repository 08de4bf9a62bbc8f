#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <vector>

#include <framework/sound/combinedsoundsource.h>
#include <framework/sound/soundsource.h>

#include "openalfixture.h"

namespace
{
    class SoundSourceTest : public OpenAlTest
    {
    protected:
        void SetUp() override
        {
            OpenAlTest::SetUp();
            SoundSource::setFadeClock([this] { return now; });
        }
        void TearDown() override
        {
            SoundSource::setFadeClock(nullptr);
            OpenAlTest::TearDown();
        }

        static float alGain(const SoundSource& source)
        {
            float gain = -1.0f;
            alGetSourcef(source.getSourceId(), AL_GAIN, &gain);
            return gain;
        }

        float now = 100.0f;
    };
}

TEST_F(SoundSourceTest, NewSourceDefaults)
{
    const auto source = std::make_shared<SoundSource>();
    ASSERT_NE(source->getSourceId(), 0u);
    EXPECT_FLOAT_EQ(source->getGain(), 1.0f);
    EXPECT_FLOAT_EQ(source->getPitch(), 1.0f);
    float distance = 0.0f;
    alGetSourcef(source->getSourceId(), AL_REFERENCE_DISTANCE, &distance);
    EXPECT_FLOAT_EQ(distance, 128.0f);
    EXPECT_TRUE(source->isPlaying()) << "a source never played counts as active";
    EXPECT_EQ(source->getKind(), SoundSource::Plain);
}

TEST_F(SoundSourceTest, FadesFollowTheClock)
{
    struct Step { float at; float gain; SoundSource::FadeState state; };
    struct Case { const char* name; SoundSource::FadeState fade; float fadeTime; float startGain; std::vector<Step> steps; bool stopsAtEnd; };
    const Case cases[] = {
        { "fade in", SoundSource::FadeIn, 2.0f, 0.8f,
          { { 0.0f, 0.0f, SoundSource::FadeIn }, { 0.5f, 0.2f, SoundSource::FadeIn }, { 2.0f, 0.8f, SoundSource::FadeNone }, { 3.0f, 0.8f, SoundSource::FadeNone } }, false },
        { "fade out", SoundSource::FadeOut, 1.0f, 0.5f,
          { { 0.25f, 0.375f, SoundSource::FadeOut }, { 0.75f, 0.125f, SoundSource::FadeOut }, { 1.0f, 0.5f, SoundSource::FadeNone } }, true },
        { "fade in of no length", SoundSource::FadeIn, 0.0f, 0.7f, { { 0.0f, 0.7f, SoundSource::FadeNone } }, false },
    };
    for (const auto& c : cases) {
        now = 100.0f;
        const auto source = std::make_shared<SoundSource>();
        // Two seconds of silence, so the source plays while it fades.
        const std::vector<int16_t> silence(16000, 0);
        const auto buffer = std::make_shared<SoundBuffer>();
        ASSERT_TRUE(buffer->fillBuffer(AL_FORMAT_MONO16, silence.data(), 32000, 8000));
        source->setBuffer(buffer);
        source->play();
        source->setGain(c.startGain);
        source->setFading(c.fade, c.fadeTime);
        for (const auto& step : c.steps) {
            now = 100.0f + step.at;
            source->update();
            EXPECT_NEAR(source->getGain(), step.gain, 1e-4) << c.name << " at " << step.at;
            EXPECT_NEAR(alGain(*source), step.gain, 1e-4) << c.name << " at " << step.at;
            EXPECT_EQ(source->getFadeState(), step.state) << c.name << " at " << step.at;
        }
        if (c.stopsAtEnd) {
            ALint state = 0;
            alGetSourcei(source->getSourceId(), AL_SOURCE_STATE, &state);
            EXPECT_EQ(state, AL_STOPPED) << c.name;
        }
    }
}

TEST_F(SoundSourceTest, NewFadeGoesOnFromTheDonePartOfTheRunningOne)
{
    const auto source = std::make_shared<SoundSource>();
    source->setGain(1.0f);
    source->setFading(SoundSource::FadeIn, 1.0f);
    now += 0.5f;
    source->update();
    ASSERT_NEAR(source->getGain(), 0.5f, 1e-4);

    source->setFading(SoundSource::FadeOut, 2.0f);
    EXPECT_NEAR(source->getFadeStartTime(), now - 1.0f, 1e-4);
    EXPECT_NEAR(source->getFadeGain(), 0.5f, 1e-4);

    // A running fade of no length counts as finished: no division by zero
    // reaches the gain.
    const auto instant = std::make_shared<SoundSource>();
    instant->setGain(0.6f);
    instant->setFading(SoundSource::FadeOut, 0.0f);
    instant->setFading(SoundSource::FadeIn, 1.0f);
    EXPECT_NEAR(instant->getFadeStartTime(), now - 1.0f, 1e-4) << "the fade-out counts as done";
    now += 0.5f;
    instant->update();
    EXPECT_TRUE(std::isfinite(instant->getGain()));
    EXPECT_NEAR(instant->getGain(), 0.6f, 1e-4);
    EXPECT_EQ(instant->getFadeState(), SoundSource::FadeNone);

    instant->setFading(SoundSource::FadeIn, 1.0f);

    // The clock going backwards leaves the gain within the fade's range.
    now -= 10.0f;
    instant->update();
    EXPECT_GE(instant->getGain(), 0.0f);
    EXPECT_LE(instant->getGain(), 0.6f);
}

TEST_F(SoundSourceTest, EffectsAndEmptyGroups)
{
    const auto source = std::make_shared<SoundSource>();
    source->removeEffect();
    source->setEffect(nullptr);
    EXPECT_EQ(source->getEffectSlotId(), 0u);

    const auto group = std::make_shared<CombinedSoundSource>();
    EXPECT_EQ(group->getSourceId(), 0u);
    EXPECT_FALSE(group->isPlaying());
    group->play();
    group->setGain(0.3f);
    group->update();
    EXPECT_FALSE(group->isPlaying());

    const auto first = std::make_shared<SoundSource>();
    const auto second = std::make_shared<SoundSource>();
    group->addSource(first);
    group->addSource(second);
    group->setGain(0.4f);
    EXPECT_FLOAT_EQ(first->getGain(), 0.4f);
    EXPECT_FLOAT_EQ(second->getGain(), 0.4f);
    EXPECT_TRUE(group->isPlaying()) << "never played counts as active";
    // Without buffers the members stop as soon as they start.
    group->play();
    EXPECT_FALSE(group->isPlaying());
}

TEST_F(SoundSourceTest, SourceOfAClosedDeviceIsInert)
{
    auto source = std::make_shared<SoundSource>();
    const uint32_t id = source->getSourceId();
    source->play();
    audiogeneration::advance();
    EXPECT_FALSE(source->isPlaying()) << "its name belongs to a device that is gone";
    source->setGain(0.2f);
    EXPECT_FLOAT_EQ(source->getGain(), 0.2f);
    // Its destructor leaves the name alone: on a reopened device that name
    // may be someone else's.
    source.reset();
    EXPECT_TRUE(alIsSource(id));
}
