#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <client/base/gamefeatures.h>
#include <client/things/thingtype.h>
#include <framework/core/filestream.h>

#include "datfixture.h"

// Puts g_gameFeatures on a format of the thing-data file and back afterwards.
class DatReaderTest : public testing::Test
{
protected:
    void TearDown() override { g_gameFeatures = m_saved; }

    void useFormat(const datfixture::Format& format, bool negativeOffset = false)
    {
        m_format = format;
        g_gameFeatures.storeClientVersion(format.version);
        g_gameFeatures.setFeature(Bsq::GameSpritesU32, format.spritesU32);
        g_gameFeatures.setFeature(Bsq::GameEnhancedAnimations, format.animators);
        g_gameFeatures.setFeature(Bsq::GameIdleAnimations, format.groupTypes);
        g_gameFeatures.setFeature(Bsq::GameNegativeOffset, negativeOffset);
    }

    // One record read as item 100 (or creature 1).
    std::shared_ptr<ThingType> read(const datfixture::Bytes& record, ThingCategory category = ThingCategoryItem)
    {
        auto type = std::make_shared<ThingType>();
        FileStream stream("record.dat", record.str());
        type->unserialize(category == ThingCategoryItem ? 100 : 1, category, stream);
        return type;
    }

    // The message of the exception that reading the record throws, or "" when none.
    std::string failure(const datfixture::Bytes& record, ThingCategory category = ThingCategoryItem)
    {
        try {
            read(record, category);
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    datfixture::Format m_format;

private:
    GameFeatures m_saved = g_gameFeatures;
};
