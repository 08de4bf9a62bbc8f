#include <fstream>

#include <gtest/gtest.h>

#include <client/base/gamefeatures.h>
#include <client/game/creature.h>
#include <client/things/spritemanager.h>
#include <client/things/thingtype.h>
#include <client/map/minimap.h>
#include <client/things/thingtypemanager.h>
#include <client/widgets/uicreature.h>
#include <client/widgets/uiitem.h>
#include <client/widgets/uimapanchorlayout.h>
#include <client/widgets/uiminimap.h>
#include <client/widgets/uiprogressrect.h>
#include <framework/core/clock.h>
#include <framework/core/filestream.h>
#include <framework/graphics/bitmapfont.h>
#include <framework/graphics/fontmanager.h>
#include <framework/graphics/texture.h>

#include "../ui/uidisplaysupport.h"
#include "client/things/datfixture.h"
#include "client/things/spritefixtures.h"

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

    // Item types 100 to `lastId` of sprite 1 each, the last drawn from `image` instead.
    // Items 100 to lastId, the last drawn from image; displacedId, if any, displaced by (4, 4).
    void readItemTypes(uint16_t lastId, const std::string& image, uint16_t displacedId = 0)
    {
        g_things.init();
        datfixture::Bytes dat;
        dat.header(1, lastId, 0, 0, 0);
        // From version 1000 the file's attribute codes above 16 are one higher.
        const datfixture::Bytes displaced = datfixture::Bytes().u8(ThingAttrDisplacement + 1).u16(4).u16(4);
        for (int id = 100; id <= lastId; ++id)
            dat.record(id == displacedId ? displaced : datfixture::Bytes(), datfixture::Format{});
        FileStream stream("items.dat", dat.str());
        g_things.readDat(stream);
        g_things.rawGetThingType(lastId, ThingCategoryItem)->editDetails().customImage = image;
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
    readItemTypes(100, "/thing.png");
    {
        const uidisplay::Screen screen;
        const uidisplay::ToolkitScope toolkit;
        g_lua.registerClass<UIItem, UIWidget>();
        const BitmapFontPtr savedFont = g_fonts.getDefaultWidgetFont();
        g_fonts.setDefaultWidgetFont(uidisplay::blockFont());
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

namespace
{
    uidisplay::Rgb rgbOf(const Color& color)
    {
        return { static_cast<int>(color.r() * 255.0f + 0.5f), static_cast<int>(color.g() * 255.0f + 0.5f),
                 static_cast<int>(color.b() * 255.0f + 0.5f) };
    }

    // One 32 x 32 sprite of 3-byte pixels, each given by its place; none
    // where `rgb` answers nothing (a transparent pixel).
    template<typename F>
    std::string sprite(F rgb)
    {
        std::vector<spritefixtures::Run> runs(1);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const std::string pixel = rgb(x, y);
                if (pixel.empty()) {
                    if (runs.back().coloured != 0)
                        runs.emplace_back();
                    ++runs.back().transparent;
                } else {
                    ++runs.back().coloured;
                    runs.back().pixels += pixel;
                }
            }
        }
        return spritefixtures::encodeRuns(runs);
    }
}

// Outfit 1 has two layers: a white body whose bottom-right quarter is
// transparent, and a mask of four quarters, yellow (head), red (body), green
// (legs) and blue (feet). A creature widget of 64 x 64 shows the outfit 1:1
// at (36, 36), each quarter in its outfit colour; marked, only the body's
// silhouette takes the marked colour.
TEST_F(GraphicsOnDisplay, ACreatureWidgetColoursEachMaskQuarterAndMarksOnlyTheSilhouette)
{
    const GameFeatures savedFeatures = g_gameFeatures;
    g_gameFeatures.storeClientVersion(1098);
    g_gameFeatures.setFeature(Bsq::GameSpritesU32, true);
    const std::string white("\xff\xff\xff", 3);
    const std::string body = sprite([&](int x, int y) { return x >= 16 && y >= 16 ? std::string() : white; });
    const std::string mask = sprite([](int x, int y) {
        const bool right = x >= 16, bottom = y >= 16;
        return std::string(!bottom ? (right ? "\xff\0\0" : "\xff\xff\0") : (right ? "\0\0\xff" : "\0\xff\0"), 3);
    });
    work->write("things.spr", spritefixtures::writeSpriteFile(1, { body, mask }, true));
    ASSERT_TRUE(g_sprites.loadSpr("/things"));
    g_things.init();
    datfixture::FrameGroup group;
    group.layers = 2;
    group.patternX = 4;
    for (int direction = 0; direction < 4; ++direction)
        group.sprites.insert(group.sprites.end(), { 1, 2 });
    datfixture::Bytes dat;
    dat.header(1, 0, 1, 0, 0).record(datfixture::Bytes(), { group }, datfixture::Format{}, true);
    FileStream stream("creatures.dat", dat.str());
    g_things.readDat(stream);

    Outfit outfit;
    outfit.setCategory(ThingCategoryCreature);
    outfit.setId(1);
    outfit.setHead(82);
    outfit.setBody(94);
    outfit.setLegs(10);
    outfit.setFeet(114);
    {
        const uidisplay::Screen screen;
        const uidisplay::ToolkitScope toolkit;
        g_lua.registerClass<UICreature, UIWidget>();
        const auto widget = std::make_shared<UICreature>();
        g_ui.getRootWidget()->addChild(widget);
        widget->setRect(Rect(20, 20, 64, 64));
        widget->setOutfit(outfit);
        g_dispatcher.poll();
        const auto frame = [&] {
            g_ui.render();
            uidisplay::Screen::draw();
            return uidisplay::Screen::read();
        };

        const Image plain = frame();
        expectPixels(plain, {
            { "head quarter", { 44, 44 }, rgbOf(outfit.getHeadColor()) },
            { "body quarter", { 60, 44 }, rgbOf(outfit.getBodyColor()) },
            { "legs quarter", { 44, 60 }, rgbOf(outfit.getLegsColor()) },
            { "feet quarter, where the body is transparent", { 60, 60 }, uidisplay::black },
            { "around the outfit", { 30, 30 }, uidisplay::black },
        });

        // Marked red at the pulse's peak: alpha 0.6 over the outfit.
        widget->setImageColor(Color::red);
        g_clock.setFrameTime(0);
        const Image marked = frame();
        const auto over = [](const Color& below) {
            const uidisplay::Rgb b = rgbOf(below);
            return uidisplay::Rgb{ static_cast<int>(0.6 * 255 + 0.4 * b[0]), static_cast<int>(0.4 * b[1]), static_cast<int>(0.4 * b[2]) };
        };
        expectPixels(marked, {
            { "marked head", { 44, 44 }, over(outfit.getHeadColor()) },
            { "marked legs", { 44, 60 }, over(outfit.getLegsColor()) },
            { "no mark where the body is transparent", { 60, 60 }, uidisplay::black },
            { "no mark around the outfit", { 30, 30 }, uidisplay::black },
        });
        widget->destroy();
    }
    g_things.terminate();
    g_sprites.unload();
    g_gameFeatures = savedFeatures;
}

// Two 32 x 32 item widgets over a red background. Item 100's picture has
// pixels of many colours, opaque left of x 24 and above y 24, clear
// elsewhere: shown 1:1, each pixel is the picture's own or the background.
// Item 101's picture is blue at half alpha: through the frame buffer it is
// blended twice, (255 * 0.5, 0, 255 * 0.5 * 0.5), not once.
TEST_F(GraphicsOnDisplay, ItemWidgetsShownOneToOneKeepTheirFrameBuffersPixels)
{
    const GameFeatures savedFeatures = g_gameFeatures;
    g_gameFeatures.storeClientVersion(1098);
    g_gameFeatures.setFeature(Bsq::GameSpritesU32, true);
    const auto shade = [](int x, int y) { return uidisplay::Rgb{ x * 8, y * 8, 255 - x * 4 - y * 3 }; };
    const auto opaque = [](int x, int y) { return x < 24 && y < 24; };
    const std::string many = sprite([&](int x, int y) {
        if (!opaque(x, y))
            return std::string();
        const uidisplay::Rgb rgb = shade(x, y);
        return std::string{ static_cast<char>(rgb[0]), static_cast<char>(rgb[1]), static_cast<char>(rgb[2]) };
    });
    work->write("things.spr", spritefixtures::writeSpriteFile(1, { many }, true));
    ASSERT_TRUE(g_sprites.loadSpr("/things"));
    Image halfBlue(Size(32, 32), 4);
    for (size_t i = 0; i < halfBlue.getPixels().size(); i += 4) {
        halfBlue.getPixels()[i + 2] = 255;
        halfBlue.getPixels()[i + 3] = 128;
    }
    work->write("half.png", halfBlue.encodePNG());
    // Item 102 is item 100 displaced: its frame buffer undoes the displacement.
    readItemTypes(102, "/half.png", 102);
    ASSERT_EQ(g_things.rawGetThingType(102, ThingCategoryItem)->getDisplacement(), Point(4, 4));
    g_things.rawGetThingType(101, ThingCategoryItem)->editDetails().customImage = "/half.png";
    g_things.rawGetThingType(102, ThingCategoryItem)->editDetails().customImage.clear();
    {
        const uidisplay::Screen screen;
        const uidisplay::ToolkitScope toolkit;
        g_lua.registerClass<UIItem, UIWidget>();
        std::vector<std::shared_ptr<UIItem>> items;
        for (const uint16_t id : { 100, 101, 102 }) {
            const auto item = std::make_shared<UIItem>();
            g_ui.getRootWidget()->addChild(item);
            item->setRect(Rect(20 + (id - 100) * 40, 20, 32, 32));
            item->setBackgroundColor(Color::red);
            item->setItemId(id);
            items.push_back(item);
        }
        g_dispatcher.poll();

        g_ui.render();
        uidisplay::Screen::draw();
        const Image frame = uidisplay::Screen::read();
        for (const uint16_t id : { 100, 102 }) {
            const int left = 20 + (id - 100) * 40;
            int differing = 0;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    const uidisplay::Rgb expected = opaque(x, y) ? shade(x, y) : uidisplay::red;
                    if (uidisplay::at(frame, left + x, 20 + y) != expected && ++differing <= 3)
                        ADD_FAILURE() << "item " << id << " at (" << x << ", " << y << ")";
                }
            }
            EXPECT_EQ(differing, 0) << "pixels of item " << id << " not exactly the picture's or the background's";
        }
        expectPixels(frame, { { "item 101, blended twice", { 70, 30 }, { 127, 0, 64 } } });
        for (const auto& item : items)
            item->destroy();
    }
    g_things.terminate();
    g_sprites.unload();
    g_gameFeatures = savedFeatures;
}

// The game screen's item slot, styled as the game module ships it, 34 × 34
// with a border of 1, holding an item whose 32 × 32 picture has a colour of
// its own at each pixel: inside the border the picture is shown 1:1, each
// pixel its own (scaled to the slot's 34, two rows and columns would be
// doubled, the outer ring would lie under the border, and the rows and
// columns whose pixel centres fall on a texel's edge would go either way
// with the rasteriser's rounding).
TEST_F(GraphicsOnDisplay, TheGameScreensItemSlotShowsItsItemOneToOneInsideItsBorder)
{
    const GameFeatures savedFeatures = g_gameFeatures;
    g_gameFeatures.storeClientVersion(1098);
    g_gameFeatures.setFeature(Bsq::GameSpritesU32, true);
    const auto shade = [](int x, int y) { return uidisplay::Rgb{ x * 8, y * 8, 255 - x * 4 - y * 3 }; };
    const std::string many = sprite([&](int x, int y) {
        const uidisplay::Rgb rgb = shade(x, y);
        return std::string{ static_cast<char>(rgb[0]), static_cast<char>(rgb[1]), static_cast<char>(rgb[2]) };
    });
    work->write("things.spr", spritefixtures::writeSpriteFile(1, { many }, true));
    ASSERT_TRUE(g_sprites.loadSpr("/things"));
    readItemTypes(100, "");
    std::ifstream styles(BRISQUEL_SOURCE_DIR "/data/modules/game/gamescreen.qvui");
    ASSERT_TRUE(styles.good());
    {
        const uidisplay::Screen screen;
        const uidisplay::ToolkitScope toolkit;
        g_lua.registerClass<UIItem, UIWidget>();
        // The slot's style alone: the file's others build on the modules' styles.
        for (const QVMLNodePtr& node : QVMLDocument::parse(styles, "gamescreen.qvui")->children()) {
            if (node->tag().starts_with("ItemSlot "))
                g_ui.importStyleFromQVML(node);
        }
        const auto slot = std::make_shared<UIItem>();
        g_ui.getRootWidget()->addChild(slot);
        slot->setStyle("ItemSlot");
        ASSERT_EQ(slot->getSize(), Size(34, 34));
        slot->setRect(Rect(20, 20, 34, 34));
        slot->setItemId(100);
        g_dispatcher.poll();

        g_ui.render();
        uidisplay::Screen::draw();
        const Image frame = uidisplay::Screen::read();
        int differing = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (uidisplay::at(frame, 21 + x, 21 + y) != shade(x, y) && ++differing <= 3)
                    ADD_FAILURE() << "the picture's pixel (" << x << ", " << y << ") not at (" << 21 + x << ", " << 21 + y << ")";
            }
        }
        EXPECT_EQ(differing, 0) << "pixels inside the border not the picture's own, 1:1";
        const uidisplay::Rgb border{ 0x5a, 0x6b, 0x80 };
        expectPixels(frame, {
            { "border, left", { 20, 36 }, border },
            { "border, right", { 53, 36 }, border },
            { "border, top", { 36, 20 }, border },
            { "border, bottom", { 36, 53 }, border },
        });
        slot->destroy();
    }
    g_things.terminate();
    g_sprites.unload();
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
