#pragma once

#include <vector>

#include <client/base/gamefeatures.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/filestream.h>

#include "client/things/datfixture.h"
#include "transienttest.h"

// Effect and missile types loaded into g_things from a small thing-data file:
// effects 1 to 33 with ten phases on 2 × 2 patterns, except effect 2 (no
// patterns) and effect 3 (three phases on 3 × 3); missiles 1 and 2 on the
// 3 × 3 direction grid. With phase timing, every phase lasts 100 ms.
class TransientThingTest : public TransientTest
{
protected:
    static constexpr uint16_t EffectCount = 33;
    static constexpr uint16_t MissileCount = 2;

    void SetUp() override
    {
        TransientTest::SetUp();
        g_things.init();
        load(false);
    }
    void TearDown() override
    {
        g_things.terminate();
        g_gameFeatures = m_savedFeatures;
        TransientTest::TearDown();
    }

    // Reloads the types with or without phase timing, which also switches the feature.
    void load(bool phaseTiming)
    {
        datfixture::Format format;
        format.animators = phaseTiming;
        g_gameFeatures.storeClientVersion(format.version);
        g_gameFeatures.setFeature(Bsq::GameSpritesU32, format.spritesU32);
        g_gameFeatures.setFeature(Bsq::GameEnhancedAnimations, phaseTiming);

        const datfixture::FrameGroup tenPhases = group(2, 2, 10);
        const datfixture::FrameGroup noPatterns = group(0, 0, 1);
        const datfixture::FrameGroup threeByThree = group(3, 3, 3);
        const datfixture::FrameGroup directions = group(3, 3, 1);

        datfixture::Bytes file;
        file.header(0x4A10, 99, 0, EffectCount, MissileCount);
        for (uint16_t id = 1; id <= EffectCount; ++id)
            file.record({}, { id == 2 ? noPatterns : id == 3 ? threeByThree : tenPhases }, format);
        for (uint16_t id = 1; id <= MissileCount; ++id)
            file.record({}, { directions }, format);
        FileStream stream("transient.dat", file.str());
        g_things.readDat(stream);
    }

private:
    static datfixture::FrameGroup group(uint8_t patternX, uint8_t patternY, uint8_t phases)
    {
        datfixture::FrameGroup made;
        made.patternX = patternX;
        made.patternY = patternY;
        made.phases = phases;
        return made;
    }

    GameFeatures m_savedFeatures = g_gameFeatures;
};
