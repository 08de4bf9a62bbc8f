#include <array>
#include <memory>
#include <thread>
#include <vector>

#include "graphicsfixture.h"

#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/framebuffer.h>
#include <framework/graphics/painter.h>
#include <framework/graphics/textureatlas.h>

namespace
{
    std::array<int, 4> pixel(int x, int y)
    {
        std::array<uint8_t, 4> rgba{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return { rgba[0], rgba[1], rgba[2], rgba[3] };
    }

    constexpr std::array<int, 4> red{ 255, 0, 0, 255 };
    constexpr std::array<int, 4> green{ 0, 255, 0, 255 };
    constexpr std::array<int, 4> blue{ 0, 0, 255, 255 };

    // The pools draw into this instead of the window, which may be hidden.
    class PoolScreen
    {
    public:
        PoolScreen()
        {
            g_graphics.setViewportSize(Size(64, 64));
            g_atlas.init(0);
            g_atlas.resizeForeground(Size(64, 64), 1.0f);
            m_target->resize(Size(64, 64));
            m_target->bind();
        }
        ~PoolScreen()
        {
            m_target->release();
            g_atlas.terminate();
        }
        PoolScreen(const PoolScreen&) = delete;
        PoolScreen& operator=(const PoolScreen&) = delete;

        static void draw()
        {
            const gfxtest::DriverAllocations driver;
            g_atlas.draw();
        }

    private:
        std::shared_ptr<FrameBuffer> m_target = std::make_shared<FrameBuffer>();
    };
}

TEST_F(GraphicsOnDisplay, ForegroundRecordedOnAWorkerIsDrawnOnTheMainThread)
{
    const PoolScreen screen;
    std::thread worker([] {
        g_atlas.preDraw(DrawPoolType::FOREGROUND, [] {
            g_atlas.addFilledRect(Rect(0, 0, 32, 64), Color(255, 0, 0, 255));
            g_atlas.addFilledRect(Rect(32, 0, 32, 64), Color(0, 255, 0, 255));
        });
    });
    worker.join();
    ASSERT_TRUE(g_atlas.needsDraw());
    PoolScreen::draw();
    EXPECT_EQ(pixel(8, 30), red);
    EXPECT_EQ(pixel(50, 30), green);
    EXPECT_FALSE(g_atlas.needsDraw()) << "nothing new: the frame is not drawn again";

    // Drawn again without a new frame, the pool's frame buffer still holds the picture.
    g_painter->clear(Color::black);
    PoolScreen::draw();
    EXPECT_EQ(pixel(8, 30), red);
    EXPECT_EQ(pixel(50, 30), green);
}

TEST_F(GraphicsOnDisplay, AtlasedTextureIsDrawnFromItsLayerOnceCopied)
{
    const PoolScreen screen;
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i + 2] = 255;
        pixels[i + 3] = 255;
    }
    auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(8, 8), 4, pixels.data()));
    texture->allowAtlas();
    const auto record = [&texture] {
        g_atlas.repaint(DrawPoolType::FOREGROUND);
        g_atlas.preDraw(DrawPoolType::FOREGROUND, [&texture] { g_atlas.addTexturedRect(Rect(16, 16, 32, 32), texture, Rect(0, 0, 8, 8)); });
    };

    record();
    PoolScreen::draw();
    EXPECT_EQ(pixel(32, 32), blue) << "first drawn from its own texture";
    const TextureAtlasPtr& atlas = g_atlas.get(DrawPoolType::FOREGROUND)->getAtlas();
    ASSERT_TRUE(atlas);
    const TextureRegion* region = atlas->findRegion(*texture);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->ready.load()) << "copied after the pool's replay";

    record();
    const auto& objects = g_atlas.get(DrawPoolType::FOREGROUND)->getPublishedObjects();
    ASSERT_FALSE(objects.empty());
    EXPECT_EQ(objects[0].state.textureId, region->atlasTexture.load()->getId());
    EXPECT_EQ(objects[0].state.texture, nullptr);
    PoolScreen::draw();
    EXPECT_EQ(pixel(32, 32), blue);
    EXPECT_EQ(pixel(4, 4), (std::array<int, 4>{ 0, 0, 0, 255 }));
}
