#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <client/game/item.h>
#include <client/things/spritemanager.h>
#include <client/things/thingtype.h>
#include <client/widgets/uiitem.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/fontmanager.h>
#include <framework/graphics/drawpoolmanager.h>

#include "client/game/attachmenttestsupport.h"
#include "client/things/datfixture.h"
#include "client/things/spritefixtures.h"
#include "framework/graphics/fontfixtures.h"

namespace
{
    // What an item widget left in the foreground pool.
    struct Recorded
    {
        size_t frameBufferSteps{ 0 };
        size_t drawObjects{ 0 };
        std::vector<Rect> quads;
    };

    Recorded recordForeground(const std::function<void()>& draw)
    {
        g_atlas.repaint(DrawPoolType::FOREGROUND);
        g_atlas.preDraw(DrawPoolType::FOREGROUND, draw);
        DrawPool* pool = g_atlas.get(DrawPoolType::FOREGROUND);
        Recorded recorded;
        for (const DrawObject& object : pool->getPublishedObjects()) {
            if (object.frameBufferStep != DrawObject::FrameBufferStep::None)
                ++recorded.frameBufferSteps;
            if (!object.coords)
                continue;
            ++recorded.drawObjects;
            const auto& vertices = object.coords->getVertices();
            for (size_t at = 0; at + 12 <= vertices.size(); at += 12)
                recorded.quads.push_back(uidrawtest::quadRect(vertices, at));
        }
        pool->drawObjects();
        return recorded;
    }
}

// Item widgets over a sprite file of opaque sprites: a widget whose frame
// buffer would only be released 1:1 around one opaque picture draws the
// picture straight; anything that needs the frame buffer keeps it.
class ItemWidgetDrawTest : public AttachmentTest
{
protected:
    enum WidgetItem : uint16_t
    {
        Plain = 100, // one opaque sprite
        TopLeftOfFour, // 2 x 2 cells, the sprite in the top-left one: 64 pixels from its corner to the frame's
        BottomRightOfFour, // 2 x 2 cells, the sprite in the bottom-right one: 32 pixels
        Pictured, // one cell, drawn from a picture of its own
        Stackable, // one opaque sprite, a stack
    };

    void SetUp() override
    {
        AttachmentTest::SetUp();
        writeFile("/things.spr",
                  spritefixtures::writeSpriteFile(1, { spritefixtures::encodeRuns({ { 0, 32 * 32, std::string(32 * 32 * 3, '\x40') } }) }, false));
        ASSERT_TRUE(g_sprites.loadSpr("/things"));
        const datfixture::Format format{ .version = 960, .spritesU32 = false, .animators = false };
        datfixture::FrameGroup one;
        one.sprites = { 1 };
        datfixture::FrameGroup topLeft;
        topLeft.width = topLeft.height = 2;
        // Cell (0, 0) is the bottom-right one.
        topLeft.sprites = { 0, 0, 0, 1 };
        datfixture::FrameGroup bottomRight = topLeft;
        bottomRight.sprites = { 1, 0, 0, 0 };
        datfixture::Bytes dat;
        dat.header(1, Stackable, 0, 0, 0);
        for (const auto& group : { one, topLeft, bottomRight, one })
            dat.record(datfixture::Bytes(), { group }, format);
        dat.record(datfixture::Bytes().u8(ThingAttrStackable), { one }, format);
        g_things.init();
        FileStream stream("widgets.dat", dat.str());
        g_things.readDat(stream);
        g_lua.registerClass<UIItem, UIWidget>();
    }

    void TearDown() override
    {
        g_sprites.unload();
        AttachmentTest::TearDown();
    }

    static std::shared_ptr<UIItem> widgetAt(const Rect& rect, uint16_t id = Plain)
    {
        auto widget = std::make_shared<UIItem>();
        widget->setRect(rect);
        widget->setItemId(id);
        return widget;
    }
};

TEST_F(ItemWidgetDrawTest, AnOpaqueItemShownOneToOneIsDrawnStraightAndWidgetsAlikeShareADraw)
{
    const auto first = widgetAt(Rect(10, 20, 32, 32));
    const auto second = widgetAt(Rect(50, 20, 32, 32));
    const Recorded recorded = recordForeground([&] {
        first->drawSelf(DrawPoolType::FOREGROUND);
        second->drawSelf(DrawPoolType::FOREGROUND);
    });
    EXPECT_EQ(recorded.frameBufferSteps, 0u);
    EXPECT_EQ(recorded.drawObjects, 1u) << "both pictures in one draw";
    EXPECT_EQ(recorded.quads, (std::vector<Rect>{ Rect(10, 20, 32, 32), Rect(50, 20, 32, 32) })) << "each where its frame buffer would have shown it";

    // Larger things: straight where the frame is as large as the widget.
    struct Case
    {
        const char* what;
        uint16_t id;
        int side;
        std::optional<Rect> straight;
    };
    const std::vector<Case> cases{
        { "a 64-pixel frame in a 64-pixel widget", TopLeftOfFour, 64, Rect(10, 20, 32, 32) },
        { "a 64-pixel frame shrunk into a sprite-sized widget", TopLeftOfFour, 32, std::nullopt },
        { "a sprite-sized frame of a larger thing", BottomRightOfFour, 32, Rect(10, 20, 32, 32) },
        { "a sprite-sized frame grown into a 64-pixel widget", BottomRightOfFour, 64, std::nullopt },
    };
    for (const Case& c : cases) {
        const auto widget = widgetAt(Rect(10, 20, c.side, c.side), c.id);
        const Recorded large = recordForeground([&] { widget->drawSelf(DrawPoolType::FOREGROUND); });
        ASSERT_EQ(large.quads.size(), 1u) << c.what;
        if (c.straight) {
            EXPECT_EQ(large.frameBufferSteps, 0u) << c.what;
            EXPECT_EQ(large.quads[0], *c.straight) << c.what;
        } else {
            EXPECT_EQ(large.frameBufferSteps, 2u) << c.what;
        }
    }
}

TEST_F(ItemWidgetDrawTest, WhatTheFrameBufferChangesKeepsIt)
{
    const std::string translucent = "/translucent.png";
    {
        Image picture(Size(32, 32), 4);
        for (size_t i = 0; i < picture.getPixels().size(); i += 4)
            picture.getPixels()[i] = picture.getPixels()[i + 3] = 128;
        writeFile(translucent, picture.encodePNG());
    }
    struct Case
    {
        const char* what;
        std::function<void(UIItem& widget, DrawPool& pool)> setUp;
    };
    const std::vector<Case> cases{
        { "scaled into 64 x 64", [](UIItem& widget, DrawPool&) { widget.setRect(Rect(10, 20, 64, 64)); } },
        { "flipped", [](UIItem& widget, DrawPool&) { widget.setFlipDirection(1); } },
        { "an attached effect", [this](UIItem& widget, DrawPool&) { widget.getItem()->attachEffect(imageEffect(30, 4, 4)); } },
        { "marked", [](UIItem& widget, DrawPool&) { widget.getItem()->setMarked(Color::red); } },
        { "a translucent colour", [](UIItem& widget, DrawPool&) { widget.setColor(Color(1.0f, 1.0f, 1.0f, 0.5f)); } },
        { "half the pool's opacity", [](UIItem&, DrawPool& pool) { pool.setOpacity(0.5f); } },
        { "a one-shot opacity waiting", [](UIItem&, DrawPool& pool) { pool.setOpacity(0.5f, true); } },
        { "another composition mode", [](UIItem&, DrawPool& pool) { pool.setCompositionMode(1); } },
        { "a transform", [](UIItem&, DrawPool& pool) { pool.translate(3, 0); } },
        { "the pool's scale factor", [](UIItem&, DrawPool& pool) { pool.setScaleFactorValue(0.5f); } },
        { "translucent pixels",
          [&translucent](UIItem& widget, DrawPool&) {
              g_things.rawGetThingType(Pictured, ThingCategoryItem)->editDetails().customImage = translucent;
              widget.setItemId(Pictured);
          } },
    };
    for (const Case& c : cases) {
        const auto widget = widgetAt(Rect(10, 20, 32, 32));
        DrawPool& pool = *g_atlas.get(DrawPoolType::FOREGROUND);
        const Recorded recorded = recordForeground([&] {
            c.setUp(*widget, pool);
            widget->drawSelf(DrawPoolType::FOREGROUND);
            pool.setScaleFactorValue(1.0f);
        });
        EXPECT_EQ(recorded.frameBufferSteps, 2u) << c.what << ": bound and released";
        EXPECT_FALSE(recorded.quads.empty()) << c.what << ": the picture drawn into the frame buffer";
    }
}

// The charges, when shown and not 0, in plain decimal from 2 pixels right of
// and below the widget's top-left corner, over the picture.
TEST_F(ItemWidgetDrawTest, TheChargesTextWhenShownAndNotZero)
{
    const BitmapFontPtr previous = g_fonts.getDefaultWidgetFont();
    // New widgets start with it.
    g_fonts.setDefaultWidgetFont(fontfixtures::uniformFont(10, 16));
    const struct
    {
        bool shown;
        uint32_t charges;
        size_t glyphs;
    } cases[] = { { true, 7, 1 }, { true, 1234, 4 }, { true, 0, 0 }, { false, 7, 0 } };
    for (const auto& c : cases) {
        const auto widget = widgetAt(Rect(10, 20, 32, 32));
        widget->getItem()->setCharges(c.charges);
        widget->setShowCharges(c.shown);
        const Recorded recorded = recordForeground([&] { widget->drawSelf(DrawPoolType::FOREGROUND); });
        ASSERT_EQ(recorded.quads.size(), 1 + c.glyphs) << c.shown << " " << c.charges << ": the picture and a glyph a digit";
        if (c.glyphs == 0)
            continue;
        EXPECT_EQ(recorded.quads[0], Rect(10, 20, 32, 32)) << "the picture first";
        EXPECT_EQ(recorded.quads[1].topLeft(), Point(12, 22)) << c.charges;
        EXPECT_EQ(recorded.quads.back().left(), 12 + 10 * static_cast<int>(c.glyphs - 1)) << c.charges << ": one glyph a digit";
    }
    g_fonts.setDefaultWidgetFont(previous);
}

// The remaining time, when shown and not 0, in its short form against the
// widget's bottom-left corner, over the picture; a count of 1 shows nothing.
TEST_F(ItemWidgetDrawTest, TheDurationTextWhenShownAndNotZero)
{
    const BitmapFontPtr previous = g_fonts.getDefaultWidgetFont();
    // New widgets start with it.
    g_fonts.setDefaultWidgetFont(fontfixtures::uniformFont(10, 16));
    const struct
    {
        bool shown;
        uint32_t seconds;
        size_t glyphs;
    } cases[] = { { true, 45, 3 }, { true, 125, 4 }, { true, 0, 0 }, { false, 45, 0 } };
    for (const auto& c : cases) {
        const auto widget = widgetAt(Rect(10, 20, 32, 32));
        widget->getItem()->setDurationTime(c.seconds);
        widget->setShowDuration(c.shown);
        const Recorded recorded = recordForeground([&] { widget->drawSelf(DrawPoolType::FOREGROUND); });
        ASSERT_EQ(recorded.quads.size(), 1 + c.glyphs) << c.shown << " " << c.seconds << ": the picture and a glyph a character";
        if (c.glyphs == 0)
            continue;
        EXPECT_EQ(recorded.quads[0], Rect(10, 20, 32, 32)) << "the picture first";
        EXPECT_EQ(recorded.quads[1].left(), 10) << c.seconds << ": from the left edge";
        EXPECT_EQ(recorded.quads[1].bottom(), 51) << c.seconds << ": on the bottom edge";
        EXPECT_EQ(recorded.quads.back().left(), 10 + 10 * static_cast<int>(c.glyphs - 1)) << c.seconds << ": one glyph a character";
    }
    g_fonts.setDefaultWidgetFont(previous);
}

// The count over the item, against the widget's bottom-right corner: the one
// the widget is given, else a stack's from 2, else a container's value from 1.
TEST_F(ItemWidgetDrawTest, TheCountShownIsTheGivenOneAStacksFromTwoOrAContainersValue)
{
    const BitmapFontPtr previous = g_fonts.getDefaultWidgetFont();
    // New widgets start with it.
    g_fonts.setDefaultWidgetFont(fontfixtures::uniformFont(10, 16));
    const struct
    {
        const char* what;
        uint16_t id;
        int32_t displayCount;
        uint16_t count;
        uint32_t containerValue;
        bool shown;
        size_t glyphs;
    } cases[] = {
        { "a count given to the widget", Plain, 5, 0, 0, true, 1 },
        { "a count given over a stack's", Stackable, 5, 37, 0, true, 1 },
        { "a stack of 37", Stackable, 0, 37, 0, true, 2 },
        { "a stack of 1", Stackable, 0, 1, 0, true, 0 },
        { "a stack's own under a given count below 1", Stackable, -1, 37, 0, true, 2 },
        { "a container's value of 1", Plain, 0, 0, 1, true, 1 },
        { "a container's value of 42", Plain, 0, 0, 42, true, 2 },
        { "a container's value past the signed range", Plain, 0, 0, 0x80000000u, true, 0 },
        { "a stack's value ahead of a container's", Stackable, 0, 1, 9, true, 0 },
        { "nothing to count", Plain, 0, 0, 0, true, 0 },
        { "the count not shown", Stackable, 5, 37, 9, false, 0 },
    };
    for (const auto& c : cases) {
        const auto widget = widgetAt(Rect(10, 20, 32, 32), c.id);
        widget->getItem()->setCountOrSubType(c.count);
        widget->getItem()->setContainerValue(c.containerValue);
        widget->setDisplayCount(c.displayCount);
        widget->setShowCount(c.shown);
        const Recorded recorded = recordForeground([&] { widget->drawSelf(DrawPoolType::FOREGROUND); });
        ASSERT_EQ(recorded.quads.size(), 1 + c.glyphs) << c.what << ": the picture and a glyph a character";
        if (c.glyphs == 0)
            continue;
        EXPECT_EQ(recorded.quads[0], Rect(10, 20, 32, 32)) << c.what << ": the picture first";
        EXPECT_EQ(recorded.quads.back().right(), 41) << c.what << ": against the right edge";
        EXPECT_EQ(recorded.quads.back().bottom(), 51) << c.what << ": on the bottom edge";
    }
    g_fonts.setDefaultWidgetFont(previous);
}
