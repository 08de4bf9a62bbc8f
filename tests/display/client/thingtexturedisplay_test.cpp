#include <memory>
#include <string>

#include "display/graphics/graphicsfixture.h"

#include <client/base/gamefeatures.h>
#include <client/things/spritemanager.h>
#include <client/things/thingtype.h>
#include <framework/core/filestream.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/image.h>
#include <framework/graphics/paintershaderprogram.h>

#include "client/things/datfixture.h"

namespace
{
    // A 1 × 1 item whose phase 0 is drawn from a custom picture: no sprite store needed.
    class ThingTextureOnDisplay : public GraphicsOnDisplay
    {
    protected:
        void SetUp() override
        {
            GraphicsOnDisplay::SetUp();
            m_savedFeatures = g_gameFeatures;
            g_gameFeatures.storeClientVersion(1098);
            g_gameFeatures.setFeature(Bsq::GameSpritesU32, true);
            Image picture(Size(32, 32), 4);
            for (size_t i = 0; i < picture.getPixels().size(); i += 4)
                picture.getPixels()[i] = picture.getPixels()[i + 3] = 255;
            work->write("thing.png", picture.encodePNG());
        }

        void TearDown() override
        {
            g_threadPool->waitForTasks();
            g_sprites.setAsyncQuery({});
            g_gameFeatures = m_savedFeatures;
            GraphicsOnDisplay::TearDown();
        }

        static std::shared_ptr<ThingType> makeType()
        {
            const std::string record = datfixture::Bytes().record(datfixture::Bytes(), datfixture::Format{}).str();
            auto type = std::make_shared<ThingType>();
            FileStream stream("record.dat", record);
            type->unserialize(100, ThingCategoryItem, stream);
            type->editDetails().customImage = "/thing.png";
            return type;
        }

    private:
        GameFeatures m_savedFeatures;
    };
}

// Built on a worker, a phase texture reaches the GPU when the main thread
// polls its dispatcher; built on the main thread, at once.
TEST_F(ThingTextureOnDisplay, PhaseTexturesAreUploadedOnTheMainThread)
{
    const auto here = makeType();
    const PhaseTexturePtr built = here->getTexture(0);
    ASSERT_TRUE(built->texture);
    EXPECT_NE(built->texture->getId(), 0u);
    EXPECT_TRUE(built->texture->canAtlas());

    g_sprites.setAsyncQuery([] { return true; });
    const auto pooled = makeType();
    EXPECT_FALSE(pooled->getTexture(0)->texture);
    g_threadPool->waitForTasks();
    const PhaseTexturePtr entry = pooled->getTexture(0);
    ASSERT_TRUE(entry->texture);
    EXPECT_EQ(entry->texture->getId(), 0u) << "not uploaded by the worker";
    g_graphicsDispatcher.poll();
    EXPECT_NE(entry->texture->getId(), 0u);
    EXPECT_EQ(entry->texture->getSize(), Size(32, 32));
}

// A shader that asks for a frame buffer gets the frame drawn centred into
// one of two cells a side, which is then drawn where the frame belongs.
TEST_F(ThingTextureOnDisplay, FrameBufferShadersDrawTheFrameCentredInASquare)
{
    g_atlas.init(32);
    const auto type = makeType();
    const auto shader = std::make_shared<PainterShaderProgram>();
    shader->setUseFramebuffer(true);
    g_atlas.repaint(DrawPoolType::LIGHT);
    g_atlas.preDraw(DrawPoolType::LIGHT, [&] {
        g_atlas.setShaderProgram(shader, true);
        type->draw(Point(100, 200), 0, 0, 0, 0, 0, Color::white, true, nullptr);
    });
    size_t actions = 0;
    std::vector<Rect> quads;
    for (const DrawObject& object : g_atlas.get(DrawPoolType::LIGHT)->getPublishedObjects()) {
        actions += object.isAction() ? 1 : 0;
        if (object.coords && object.coords->getVertexCount() == 6) {
            const auto& v = object.coords->getVertices();
            quads.push_back(Rect::fromEdges(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[10]) - 1, static_cast<int>(v[11]) - 1));
        }
    }
    EXPECT_EQ(actions, 2u) << "bind and release";
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0], Rect(16, 16, 32, 32)) << "(64 - 32) / 2 into the 64-pixel square";
    {
        const gfxtest::DriverAllocations driver;
        g_atlas.get(DrawPoolType::LIGHT)->drawObjects();
    }
    g_atlas.terminate();
}
