#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <gtest/gtest.h>

#include <framework/sound/audiogeneration.h>

// One null-back-end device and context per test (the test main selects the
// null back end), closed again afterwards so no test sees another's names.
class OpenAlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        device = alcOpenDevice(nullptr);
        ASSERT_NE(device, nullptr) << "the null back end should always open";
        context = alcCreateContext(device, nullptr);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(alcMakeContextCurrent(context));
    }

    void TearDown() override
    {
        alcMakeContextCurrent(nullptr);
        if (context)
            alcDestroyContext(context);
        if (device)
            alcCloseDevice(device);
        audiogeneration::advance();
    }

    ALCdevice* device{ nullptr };
    ALCcontext* context{ nullptr };
};
