#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "uidisplaysupport.h"

#include <framework/graphics/drawpool.h>
#include <framework/graphics/fontmanager.h>
#include <framework/ui/uiwidget.h>

namespace
{
    using namespace uidisplay;

    // Glyphs of 6 x 8 cut from a sheet of stripes and half transparent
    // pixels, so that a glyph sampled from the wrong place shows.
    void writeStripedFont(testsupport::TempWorkDir& work)
    {
        Image sheet(Size(128, 112), 4);
        auto& pixels = sheet.getPixels();
        for (int y = 0; y < 112; ++y)
            for (int x = 0; x < 128; ++x) {
                uint8_t* p = &pixels[static_cast<size_t>((y * 128 + x) * 4)];
                p[0] = static_cast<uint8_t>(x * 37 + y * 11);
                p[1] = static_cast<uint8_t>(x % 3 == 0 ? 255 : 90);
                p[2] = static_cast<uint8_t>(y * 29);
                p[3] = static_cast<uint8_t>((x + y) % 4 == 0 ? 128 : 255);
            }
        work.write("stripes.png", sheet.encodePNG());
        work.write("stripes.qvfont", "Font\n  name: stripes\n  texture: stripes.png\n  glyph-size: 8 8\n  height: 8\n"
                                     "  space-width: 6\n  fixed-glyph-width: 6\n");
    }

    // Rows of small widgets whose backgrounds alternate between two colours,
    // each with a text, and a half transparent one among them.
    UIWidgetPtr buildGrid()
    {
        auto screen = std::make_shared<UIWidget>();
        g_ui.getRootWidget()->addChild(screen);
        screen->setRect(Rect(0, 0, ScreenWidth, ScreenHeight));
        for (int i = 0; i < 96; ++i) {
            auto cell = std::make_shared<UIWidget>();
            screen->addChild(cell);
            cell->setRect(Rect((i % 8) * 20, (i / 8) * 10, 19, 9));
            cell->setBackgroundColor(i % 2 == 0 ? Color(200, 40, 40, 255) : Color(30, 60, 220, 180));
            cell->setFont("stripes");
            cell->setColor(i % 3 == 0 ? Color::white : Color(255, 255, 0, 255));
            cell->setText(i % 5 == 0 ? "AB" : "C");
            if (i == 45)
                cell->setOpacity(0.5f);
        }
        return screen;
    }

    // The picture and the number of draw calls it took.
    std::pair<Image, size_t> renderFrame(bool batching)
    {
        DrawPool* pool = g_atlas.get(DrawPoolType::FOREGROUND);
        pool->setBatching(batching);
        g_painter->clear(Color::black);
        g_atlas.repaint(DrawPoolType::FOREGROUND);
        g_ui.render();
        size_t draws = 0;
        for (const DrawObject& object : pool->getPublishedObjects())
            draws += object.coords ? 1 : 0;
        uidisplay::Screen::draw();
        return { uidisplay::Screen::read(), draws };
    }
}

// Colours and untextured backgrounds between texts batch into a few draws,
// with the pixels of one draw for every change; the first frames place the
// font in the atlas, so both paths draw it from there.
TEST_F(GraphicsOnDisplay, BatchedWidgetsDrawThePixelsOfOneDrawPerChange)
{
    writeStripedFont(*work);
    const uidisplay::Screen screen;
    const uidisplay::ToolkitScope toolkit;
    g_fonts.init();
    ASSERT_TRUE(g_fonts.importFont("/stripes"));
    const UIWidgetPtr grid = buildGrid();
    g_dispatcher.poll();
    for (int i = 0; i < 2; ++i)
        renderFrame(false);

    const auto [unbatched, unbatchedDraws] = renderFrame(false);
    const auto [batched, batchedDraws] = renderFrame(true);
    EXPECT_GT(unbatchedDraws, 190u) << "one draw for every background and every text";
    EXPECT_LE(batchedDraws, 4u) << "the half transparent cell alone breaks the batch";
    EXPECT_TRUE(near(at(batched, 1, 4), Rgb{ 200, 40, 40 })) << "a background shows";
    int differing = 0;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (at(batched, x, y) != at(unbatched, x, y) && differing++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " differs";
    EXPECT_EQ(differing, 0);
    grid->destroy();
    g_atlas.get(DrawPoolType::FOREGROUND)->setBatching(true);
}
