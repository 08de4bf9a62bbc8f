#pragma once

#include <memory>
#include <string>

#include <client/base/gamefeatures.h>
#include <client/things/thingtype.h>
#include <framework/core/filestream.h>
#include <framework/core/threadpool.h>

#include "datfixture.h"
#include "spritestoretest.h"

// Thing types of one thing-data format over the sprite stores: textures are
// built on the calling thread unless a test turns the pool builds on, and
// every build has ended before the stores are emptied.
class ThingTextureTestBase : public SpriteStoreTest
{
protected:
    void SetUp() override
    {
        m_savedFeatures = g_gameFeatures;
        SpriteStoreTest::SetUp();
        g_gameFeatures.storeClientVersion(1098);
        g_gameFeatures.setFeature(Bsq::GameSpritesU32, true);
        g_gameFeatures.setFeature(Bsq::GameEnhancedAnimations, true);
    }

    void TearDown() override
    {
        g_threadPool->waitForTasks();
        ThingType::setLightSourceAdder(nullptr);
        SpriteStoreTest::TearDown();
        g_gameFeatures = m_savedFeatures;
    }

    // One record read as item 100 (or creature 1).
    static std::shared_ptr<ThingType> makeType(const datfixture::FrameGroup& group, ThingCategory category = ThingCategoryItem,
                                               const datfixture::Bytes& attributes = datfixture::Bytes())
    {
        const std::string record =
            datfixture::Bytes().record(attributes, { group }, datfixture::Format{}, category == ThingCategoryCreature).str();
        auto type = std::make_shared<ThingType>();
        FileStream stream("record.dat", record);
        type->unserialize(category == ThingCategoryItem ? 100 : 1, category, stream);
        return type;
    }

private:
    GameFeatures m_savedFeatures;
};
