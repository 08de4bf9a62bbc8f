#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/graphics/informationframe.h"

#include <client/game/informationbar.h>
#include <framework/graphics/cachedtext.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/fontmanager.h>
#include <framework/graphics/framebuffer.h>
#include <framework/graphics/textureatlas.h>

// A creature's bar drawn as one quad of its picture must show the pixels of
// the black rectangle and the fill it stands for, over a grey ground and
// through the creature-information pool: on the frame that uploads the
// picture, and on the next, when it is drawn from the pool's atlas. Fills of
// none, one pixel, half and all, in the colours of health and of a covered
// creature; filtered as a bitmap font's names are, and smoothly as a
// TrueType font's are.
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
    bool smooth = false;
    const auto frame = [&](bool asPicture) {
        return gfxtest::informationFrame(Size(Width, Height), [&] {
            for (const Bar& bar : bars)
                drawn.draw(Rect(bar.at, Size(InformationBar::Width, InformationBar::Height)), bar.fill, bar.color, asPicture, smooth);
        });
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

    for (const bool filtered : { false, true }) {
        SCOPED_TRACE(filtered ? "smooth" : "nearest");
        smooth = filtered;
        for (const char* pass : { "uploaded", "from the atlas" }) {
            SCOPED_TRACE(pass);
            const std::vector<uint8_t> seen = frame(true);
            ASSERT_TRUE(drawn.getPicture());
            EXPECT_EQ(drawn.getPicture()->isSmooth(), filtered);
            int differing = 0;
            for (size_t i = 0; i < seen.size(); ++i)
                differing += seen[i] != expected[i];
            EXPECT_EQ(differing, 0);
        }
        const TextureAtlasPtr& atlas = g_atlas.get(DrawPoolType::CREATURE_INFORMATION)->getAtlas();
        ASSERT_TRUE(atlas);
        EXPECT_TRUE(atlas->placementOf(*drawn.getPicture()).inAtlas()) << "placed by the first frame, so the second drew from the atlas";
    }
    g_atlas.terminate();
}

// From the atlas, the bars of creatures and the names between them, filtered
// alike, are one buffer: drawn as recorded, one creature's over the last's.
TEST_F(GraphicsOnDisplay, BarsAndNamesFromTheAtlasShareOneBuffer)
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::ofstream(work->path() / "DejaVuSans.ttf", std::ios::binary) << bytes.str();
    g_fonts.init();
    const BitmapFontPtr font = g_fonts.getFont(g_fonts.importTTFFont("DejaVuSans.ttf", 12, 1, Color::black));
    ASSERT_TRUE(font && font->getTexture() && font->getTexture()->isSmooth());

    g_atlas.init(32);
    std::vector<InformationBar> bars(3);
    std::vector<CachedText> names(3);
    for (size_t i = 0; i < names.size(); ++i) {
        names[i].setFont(font);
        names[i].setAlign(BitmapFont::AlignHorizontalCenter | 4);
        names[i].setText("Rat " + std::to_string(i));
        names[i].setDrawnAsPicture(true);
    }
    auto target = std::make_shared<FrameBuffer>();
    target->resize(Size(96, 64));
    target->bind();
    size_t objects = 0;
    for (int frame = 0; frame < 2; ++frame) {
        const gfxtest::DriverAllocations driver;
        g_atlas.repaint(DrawPoolType::CREATURE_INFORMATION);
        g_atlas.preDraw(DrawPoolType::CREATURE_INFORMATION, [&] {
            for (size_t i = 0; i < bars.size(); ++i) {
                const Point at(4 + 8 * static_cast<int>(i), 16 + 8 * static_cast<int>(i));
                bars[i].draw(Rect(at, Size(InformationBar::Width, InformationBar::Height)), 20, Color(0, 188, 0), true, true);
                names[i].draw(Rect(at - Point(0, 14), names[i].getTextSize()), Color(0, 188, 0));
            }
        });
        objects = g_atlas.get(DrawPoolType::CREATURE_INFORMATION)->getPublishedObjects().size();
        g_atlas.drawPool(DrawPoolType::CREATURE_INFORMATION);
        g_graphicsDispatcher.poll();
    }
    target->release();
    EXPECT_EQ(objects, 1u);
    g_atlas.terminate();
    g_fonts.terminate();
}
