#include <cstdlib>
#include <memory>
#include <vector>

#include "display/graphics/graphicsfixture.h"

#include <client/game/informationbar.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/framebuffer.h>
#include <framework/graphics/textureatlas.h>

// A creature's bar drawn as one quad of its picture must show the pixels of
// the black rectangle and the fill it stands for, over a grey ground and
// through the creature-information pool: on the frame that uploads the
// picture, and on the next, when it is drawn from the pool's atlas. Fills of
// none, one pixel, half and all, in the colours of health and of a covered
// creature.
TEST_F(GraphicsOnDisplay, ABarDrawnAsAPictureShowsThePixelsOfItsRectangles)
{
    constexpr int Width = 80, Height = 24;
    struct Bar
    {
        Point at;
        int fill;
        Color color;
    };
    const std::vector<Bar> bars = { { { 2, 2 }, 0, Color(0, 188, 0) },   { { 40, 2 }, 1, Color(255, 0, 0) },
                                    { { 2, 10 }, 14, Color(96, 96, 96) }, { { 40, 10 }, InformationBar::MaxFill, Color(102, 204, 255) },
                                    { { 20, 17 }, 7, Color(255, 113, 0) } };
    g_atlas.init(32);
    InformationBar drawn;
    const auto frame = [&](bool asPicture) {
        auto target = std::make_shared<FrameBuffer>();
        target->resize(Size(Width, Height));
        target->bind();
        {
            const gfxtest::DriverAllocations driver;
            g_atlas.repaint(DrawPoolType::CREATURE_INFORMATION);
            g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [&] {
                g_atlas.addFilledRect(Rect(0, 0, Width, Height), Color(128, 128, 128));
                for (const Bar& bar : bars)
                    drawn.draw(Rect(bar.at, Size(InformationBar::Width, InformationBar::Height)), bar.fill, bar.color, asPicture);
            });
            g_atlas.drawPool(DrawPoolType::CREATURE_INFORMATION);
        }
        std::vector<uint8_t> pixels(size_t{ Width } * Height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        target->release();
        g_graphicsDispatcher.poll();
        return pixels;
    };

    const std::vector<uint8_t> expected = frame(false);
    ASSERT_FALSE(drawn.getPicture());
    // Black and filled pixels both: the comparison is not of two grey frames.
    int black = 0, red = 0, blackWanted = 0;
    for (size_t i = 0; i < expected.size(); i += 4) {
        black += expected[i] == 0 && expected[i + 1] == 0 && expected[i + 2] == 0;
        red += expected[i] == 255 && expected[i + 1] == 0;
    }
    for (const Bar& bar : bars)
        blackWanted += InformationBar::Width * InformationBar::Height - 2 * bar.fill;
    EXPECT_EQ(black, blackWanted);
    EXPECT_EQ(red, 2);

    for (const char* pass : { "uploaded", "from the atlas" }) {
        SCOPED_TRACE(pass);
        const std::vector<uint8_t> seen = frame(true);
        ASSERT_TRUE(drawn.getPicture());
        int differing = 0;
        for (size_t i = 0; i < seen.size(); ++i)
            differing += seen[i] != expected[i];
        EXPECT_EQ(differing, 0);
    }
    const TextureAtlasPtr& atlas = g_atlas.get(DrawPoolType::CREATURE_INFORMATION)->getAtlas();
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(atlas->placementOf(*drawn.getPicture()).inAtlas()) << "placed by the first frame, so the second drew from the atlas";
    g_atlas.terminate();
}
