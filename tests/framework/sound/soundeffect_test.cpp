#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <AL/efx.h>

#include <framework/sound/efxfunctions.h>
#include <framework/sound/soundeffect.h>
#include <framework/sound/soundsource.h>
#include <framework/stdext/logger.h>

#include "openalfixture.h"

#include "support/lastlogmessage.h"

namespace
{
    using testsupport::lastLogMessage;
}

using SoundEffectTest = OpenAlTest;

TEST_F(SoundEffectTest, PresetIsAppliedAndReadBack)
{
    const EfxFunctions& efx = EfxFunctions::current();
    ASSERT_TRUE(efx.complete());
    ASSERT_TRUE(efx.eaxReverb) << "OpenAL Soft offers the EAX reverb";

    const auto effect = std::make_shared<SoundEffect>(device);
    ASSERT_TRUE(effect->isUsable());
    effect->setPreset("generic");
    float density = 0, gain = 0, decay = 0, hfReference = 0;
    efx.getEffectf(effect->getEffectId(), AL_EAXREVERB_DENSITY, &density);
    efx.getEffectf(effect->getEffectId(), AL_EAXREVERB_GAIN, &gain);
    efx.getEffectf(effect->getEffectId(), AL_EAXREVERB_DECAY_TIME, &decay);
    efx.getEffectf(effect->getEffectId(), AL_EAXREVERB_HFREFERENCE, &hfReference);
    EXPECT_FLOAT_EQ(density, 1.0f);
    EXPECT_FLOAT_EQ(gain, 0.3162f);
    EXPECT_FLOAT_EQ(decay, 1.49f);
    EXPECT_FLOAT_EQ(hfReference, 5000.0f);

    effect->setPreset("cave");
    ALint limit = -1, type = 0;
    efx.getEffecti(effect->getEffectId(), AL_EAXREVERB_DECAY_HFLIMIT, &limit);
    efx.getEffecti(effect->getEffectId(), AL_EFFECT_TYPE, &type);
    EXPECT_EQ(limit, 0);
    EXPECT_EQ(type, AL_EFFECT_EAXREVERB);

    // A name not in the table changes nothing.
    effect->setPreset("Generic");
    EXPECT_THAT(lastLogMessage(), testing::EndsWith("Failed to find preset: Generic"));
    efx.getEffectf(effect->getEffectId(), AL_EAXREVERB_DECAY_TIME, &decay);
    EXPECT_FLOAT_EQ(decay, 2.91f);
}

TEST_F(SoundEffectTest, SourcesShareTheSlot)
{
    const auto effect = std::make_shared<SoundEffect>(device);
    const auto first = std::make_shared<SoundSource>();
    const auto second = std::make_shared<SoundSource>();
    first->setEffect(effect);
    second->setEffect(effect);
    EXPECT_NE(effect->getSlotId(), 0u);
    EXPECT_EQ(first->getEffectSlotId(), effect->getSlotId());
    EXPECT_EQ(second->getEffectSlotId(), effect->getSlotId());
    first->removeEffect();
    EXPECT_EQ(first->getEffectSlotId(), 0u);
}

TEST_F(SoundEffectTest, EffectWithoutEfxDoesNothingAndSaysSoOnce)
{
    // No device: nothing is generated, and presets are ignored with one line.
    const auto effect = std::make_shared<SoundEffect>(nullptr);
    EXPECT_THAT(lastLogMessage(), testing::EndsWith("Unable to locate OpenAl EFX extension"));
    EXPECT_FALSE(effect->isUsable());
    effect->setPreset("generic");
    effect->setPreset("cave");
    const auto messages = g_logger.getLogMessages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_THAT(messages.back().message, testing::HasSubstr("without EFX support"));
    EXPECT_THAT(messages[messages.size() - 2].message, testing::EndsWith("Unable to locate OpenAl EFX extension"));
}
