#include <gtest/gtest.h>

#include <client/base/gamefeatures.h>
#include <client/things/thingtype.h>
#include <client/map/minimap.h>
#include <client/things/thingtypemanager.h>
#include <client/widgets/uiitem.h>
#include <client/widgets/uimapanchorlayout.h>
#include <client/widgets/uiminimap.h>
#include <client/widgets/uiprogressrect.h>
#include <framework/core/filestream.h>
#include <framework/graphics/bitmapfont.h>
#include <framework/graphics/fontmanager.h>
#include <framework/graphics/texture.h>

#include "../ui/uidisplaysupport.h"
#include "client/things/datfixture.h"

namespace
{
    struct Probe
    {
        const char* what;
        Point at;
        uidisplay::Rgb color;
    };

    void expectPixels(const Image& frame, std::initializer_list<Probe> probes)
    {
        for (const Probe& probe : probes) {
            const uidisplay::Rgb seen = uidisplay::at(frame, probe.at.x, probe.at.y);
            EXPECT_TRUE(uidisplay::near(seen, probe.color)) << probe.what << " at (" << probe.at.x << ", " << probe.at.y << "): " << seen[0] << " "
                                                 << seen[1] << " " << seen[2];
        }
    }

    // Every glyph from 32 on a solid white 6 × 8 block.
    BitmapFontPtr blockFont()
    {
        constexpr int Width = 6;
        constexpr int Height = 8;
        auto font = std::make_shared<BitmapFont>("blocks");
        font->setGlyphHeight(Height);
        font->setFirstGlyph(32);
        std::vector<uint8_t> pixels(static_cast<size_t>(16 * Width * 16 * Height * 4), 255);
        font->setTexture(std::make_shared<Texture>(std::make_shared<Image>(Size(16 * Width, 16 * Height), 4, pixels.data())));
        for (int c = 32; c < BitmapFont::GlyphCount; ++c)
            font->setGlyph(c, Rect((c % 16) * Width, (c / 16) * Height, Width, Height), Size(Width, Height), Point(0, 0), Width);
        return font;
    }
}

// Item 100 drawn from a solid blue 32 × 32 picture, scaled into a 64 × 64
// widget, with the count in its bottom-right corner.
TEST_F(GraphicsOnDisplay, AnItemWidgetScalesItsItemAndShowsItsCount)
{
    const GameFeatures savedFeatures = g_gameFeatures;
    g_gameFeatures.storeClientVersion(1098);
    g_gameFeatures.setFeature(Bsq::GameSpritesU32, true);
    Image picture(Size(32, 32), 4);
    for (size_t i = 0; i < picture.getPixels().size(); i += 4)
        picture.getPixels()[i + 2] = picture.getPixels()[i + 3] = 255;
    work->write("thing.png", picture.encodePNG());
    g_things.init();
    datfixture::Bytes dat;
    dat.header(1, 100, 0, 0, 0);
    dat.record(datfixture::Bytes(), datfixture::Format{});
    FileStream stream("items.dat", dat.str());
    g_things.readDat(stream);
    g_things.rawGetThingType(100, ThingCategoryItem)->editDetails().customImage = "/thing.png";
    {
        const uidisplay::Screen screen;
        const uidisplay::ToolkitScope toolkit;
        g_lua.registerClass<UIItem, UIWidget>();
        const BitmapFontPtr savedFont = g_fonts.getDefaultWidgetFont();
        g_fonts.setDefaultWidgetFont(blockFont());
        const auto item = std::make_shared<UIItem>();
        g_fonts.setDefaultWidgetFont(savedFont);
        g_ui.getRootWidget()->addChild(item);
        item->setRect(Rect(20, 20, 64, 64));
        item->setItemId(100);
        item->setDisplayCount(5);
        g_dispatcher.poll();

        g_ui.render();
        uidisplay::Screen::draw();
        const Image frame = uidisplay::Screen::read();
        const uidisplay::Rgb countGrey{ 191, 191, 191 };
        expectPixels(frame, {
            { "item, top left of the widget", { 21, 21 }, uidisplay::blue },
            { "item, scaled past its own 32 pixels", { 75, 40 }, uidisplay::blue },
            { "count over the item, bottom right", { 80, 80 }, countGrey },
            { "outside the widget", { 90, 90 }, uidisplay::black },
        });
        EXPECT_EQ(uidisplay::extentOf(frame, countGrey), Rect(78, 76, 6, 8)) << "one glyph against the bottom-right corner";
        item->destroy();
    }
    g_things.terminate();
    g_gameFeatures = savedFeatures;
}

TEST_F(GraphicsOnDisplay, AProgressRectangleAtAQuarterCoversTheThreeQuartersStillToSweep)
{
    const uidisplay::Screen screen;
    const uidisplay::ToolkitScope toolkit;
    g_lua.registerClass<UIProgressRect, UIWidget>();
    const auto progress = std::make_shared<UIProgressRect>();
    g_ui.getRootWidget()->addChild(progress);
    progress->setRect(Rect(20, 20, 40, 40));
    progress->setBackgroundColor(Color::red);
    progress->setPercent(25);
    g_dispatcher.poll();

    g_ui.render();
    uidisplay::Screen::draw();
    const Image frame = uidisplay::Screen::read();

    // Centre (39, 39): the sweep has passed the top right quarter only.
    expectPixels(frame, {
        { "swept: top right", { 50, 25 }, uidisplay::black },
        { "swept: right of the top middle", { 42, 21 }, uidisplay::black },
        { "still to sweep: top left", { 25, 25 }, uidisplay::red },
        { "still to sweep: bottom left", { 25, 55 }, uidisplay::red },
        { "still to sweep: bottom right", { 55, 55 }, uidisplay::red },
        { "still to sweep: right edge below the middle", { 58, 45 }, uidisplay::red },
        { "outside the widget", { 70, 70 }, uidisplay::black },
    });
    EXPECT_EQ(uidisplay::extentOf(frame, uidisplay::red), Rect(20, 20, 40, 40)) << "the covered part reaches every edge";
    progress->destroy();
}

// The explored minimap behind a minimap widget: block (0, 0) of floor 7 all
// blue, the block to its right never seen, so the widget's own colour fills it.
TEST_F(GraphicsOnDisplay, AMinimapWidgetDrawsTheExploredMinimapInItsPadding)
{
    g_minimap.init();
    for (int y = 0; y < MinimapBlock::Size; ++y)
        for (int x = 0; x < MinimapBlock::Size; ++x)
            g_minimap.updateTile({ x, y, 7 }, MinimapTile{ MinimapTileWasSeen, 5, 10 });
    {
        const uidisplay::Screen screen;
        const uidisplay::ToolkitScope toolkit;
        g_lua.registerClass<UIMinimap, UIWidget>();
        const auto minimap = std::make_shared<UIMinimap>();
        g_ui.getRootWidget()->addChild(minimap);
        minimap->setRect(Rect(20, 20, 72, 72));
        minimap->setPadding(4);
        minimap->setColor(Color::red);
        // Tiles 33 to 96 across the 64 pixels inside the padding.
        minimap->setCameraPosition({ 64, 32, 7 });
        // No satellite pictures: the explored minimap is drawn all the same.
        minimap->setSatelliteMode(true);
        g_dispatcher.poll();

        g_ui.render();
        uidisplay::Screen::draw();
        const Image frame = uidisplay::Screen::read();
        expectPixels(frame, {
            { "seen block, left part of the padding", { 30, 50 }, uidisplay::blue },
            { "unseen block, right part", { 80, 50 }, uidisplay::red },
            { "the padding itself", { 21, 50 }, uidisplay::black },
        });
        EXPECT_EQ(uidisplay::extentOf(frame, uidisplay::blue), Rect(24, 24, 31, 63)) << "tiles 33 to 63 across, 1 to 63 down";
        EXPECT_TRUE(std::dynamic_pointer_cast<UIMapAnchorLayout>(minimap->getLayout())) << "the first drawing makes the map anchor layout";
        minimap->destroy();
    }
    g_minimap.clean();
}
