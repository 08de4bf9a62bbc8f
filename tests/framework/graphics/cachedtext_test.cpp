#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <framework/graphics/cachedtext.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/textpicturecache.h>

#include "fontfixtures.h"

namespace
{
    // The vertices and texture coordinates a pool records for one draw of the text.
    struct Recorded
    {
        VertexArray vertices;
        VertexArray textureCoords;
    };

    class CachedTextDrawTest : public testing::Test
    {
    protected:
        void SetUp() override { g_atlas.init(0); }
        void TearDown() override { g_atlas.terminate(); }

        static Recorded recorded(CachedText& text, const Rect& rect) { return recorded([&] { text.draw(rect, Color::white); }); }
        static Recorded recordedAt(CachedText& text, const Point& corner) { return recorded([&] { text.drawAt(corner, Color::white); }); }

        static Recorded recorded(const std::function<void()>& draw)
        {
            constexpr DrawPoolType pool = DrawPoolType::LIGHT;
            g_atlas.repaint(pool);
            g_atlas.preDraw(pool, draw);
            Recorded drawn;
            for (const DrawObject& object : g_atlas.get(pool)->getPublishedObjects()) {
                if (!object.coords)
                    continue;
                drawn.vertices.append(object.coords->getVertexArray(), object.coords->getVertices().size());
                drawn.textureCoords.append(object.coords->getTextureCoordArray(), object.coords->getTextureCoords().size());
            }
            g_atlas.get(pool)->drawObjects();
            return drawn;
        }
    };

    TEST(CachedTextTest, LaysOutOnlyWhenTextFontOrAlignmentChange)
    {
        CachedText text;
        text.setText("abc");
        EXPECT_EQ(text.getLayoutCount(), 0u) << "no font, nothing to lay out";
        const BitmapFontPtr font = fontfixtures::uniformFont(10, 16);
        text.setFont(font);
        EXPECT_EQ(text.getLayoutCount(), 1u);
        EXPECT_EQ(text.getTextSize(), Size(30, 16));
        text.setText("abc");
        text.setFont(font);
        text.setAlign(CachedText::DefaultAlign);
        EXPECT_EQ(text.getLayoutCount(), 1u);
        text.setAlign(BitmapFont::AlignTopLeft);
        EXPECT_EQ(text.getLayoutCount(), 2u);
    }

    TEST_F(CachedTextDrawTest, RebuildsItsQuadsOnlyForANewRectangleSizeOrFont)
    {
        CachedText text;
        const BitmapFontPtr font = fontfixtures::uniformFont(10, 16);
        text.setFont(font);
        text.setText("ab");
        const Recorded first = recorded(text, Rect(0, 0, 100, 20));
        EXPECT_EQ(text.getRebuildCount(), 1u);
        ASSERT_EQ(text.getCoords().getVertexCount(), 12);
        // Centred in 100 × 20: the 20 × 16 text starts at (40, 2).
        EXPECT_EQ(text.getCoords().getVertices()[0], 40.0f);
        EXPECT_EQ(text.getCoords().getVertices()[1], 2.0f);
        ASSERT_EQ(first.vertices.size(), 24u);
        EXPECT_EQ(first.vertices[0], 40.0f);

        text.draw(Rect(0, 0, 100, 20), Color::red);
        EXPECT_EQ(text.getRebuildCount(), 1u);
        // Moved, not rebuilt: recorded at the new place, the cached quads left where they were made.
        const Recorded moved = recorded(text, Rect(10, -5, 100, 20));
        EXPECT_EQ(text.getRebuildCount(), 1u);
        ASSERT_EQ(moved.vertices.size(), 24u);
        EXPECT_EQ(moved.vertices[0], 50.0f);
        EXPECT_EQ(moved.vertices[1], -3.0f);
        EXPECT_EQ(text.getCoords().getVertices()[0], 40.0f);
        EXPECT_EQ(text.getCoordsRect(), Rect(0, 0, 100, 20));

        text.draw(Rect(10, 0, 90, 20), Color::white);
        EXPECT_EQ(text.getRebuildCount(), 2u) << "another size";
        text.setFont(fontfixtures::uniformFont(5, 8));
        text.draw(Rect(10, 0, 90, 20), Color::white);
        EXPECT_EQ(text.getRebuildCount(), 3u);
    }

    TEST_F(CachedTextDrawTest, QuadsMovedWithTheirRectangleMatchAFreshLayoutThere)
    {
        // Clipped on the right, so the move must keep the clipped texture coordinates too.
        const BitmapFontPtr font = fontfixtures::uniformFont(10, 16);
        CachedText moved;
        moved.setFont(font);
        moved.setText("abc");
        recorded(moved, Rect(0, 0, 25, 16));
        // Twice: each move is from where the quads were made, not from the last place.
        recorded(moved, Rect(3, 4, 25, 16));
        const Recorded movedDrawn = recorded(moved, Rect(7, -3, 25, 16));
        CachedText fresh;
        fresh.setFont(font);
        fresh.setText("abc");
        const Recorded freshDrawn = recorded(fresh, Rect(7, -3, 25, 16));
        ASSERT_EQ(movedDrawn.vertices.size(), 36u);
        EXPECT_TRUE(movedDrawn.vertices == freshDrawn.vertices);
        EXPECT_TRUE(movedDrawn.textureCoords == freshDrawn.textureCoords);

        // Another size lays the quads out again: the third glyph is no longer clipped.
        const Recorded relaid = recorded(moved, Rect(7, -3, 40, 16));
        const Recorded freshRelaid = recorded(fresh, Rect(7, -3, 40, 16));
        EXPECT_TRUE(relaid.vertices == freshRelaid.vertices);
        EXPECT_TRUE(relaid.textureCoords == freshRelaid.textureCoords);
        EXPECT_TRUE(moved.getCoords().getVertices() == fresh.getCoords().getVertices());
    }

    // A text placed by its corner is recorded as one drawn in a rectangle of
    // its own size there, through moves, new texts and another size between.
    TEST_F(CachedTextDrawTest, ATextDrawnByItsCornerRecordsWhatItsOwnRectangleWould)
    {
        struct Step
        {
            const char* text;
            Point corner;
            Size drawnBetween; // drawn in a rectangle of this size first, when valid
        };
        const Step steps[] = {
            { "ab", { 0, 0 }, {} },       { "ab", { 5, -7 }, {} },       { "ab", { 12, 30 }, {} },
            { "abcd", { 12, 30 }, {} },   { "abcd", { -3, 4 }, {} },     { "abcd", { 8, 8 }, { 100, 20 } },
            { "abcd", { 9, 8 }, {} },     { "", { 9, 8 }, {} },          { "a", { 1, 2 }, {} },
        };
        const BitmapFontPtr font = fontfixtures::uniformFont(10, 16);
        CachedText byCorner, inRectangle;
        for (CachedText* text : { &byCorner, &inRectangle })
            text->setFont(font);
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.text) + " at " + std::to_string(step.corner.x) + "," + std::to_string(step.corner.y));
            byCorner.setText(step.text);
            inRectangle.setText(step.text);
            if (step.drawnBetween.isValid())
                recorded(byCorner, Rect(Point(0, 0), step.drawnBetween));
            const Recorded drawn = recordedAt(byCorner, step.corner);
            const Recorded expected = recorded(inRectangle, Rect(step.corner, inRectangle.getTextSize()));
            EXPECT_EQ(drawn.vertices.size(), 12 * std::string(step.text).size());
            EXPECT_TRUE(drawn.vertices == expected.vertices);
            EXPECT_TRUE(drawn.textureCoords == expected.textureCoords);
        }
        EXPECT_EQ(byCorner.getRebuildCount(), inRectangle.getRebuildCount() + 2) << "moves rebuild nothing; the other size twice";
    }

    // One recorded quad: where, from which texels and from which texture.
    struct Drawn
    {
        Rect dest;
        Rect src;
        const Texture* texture;
    };

    std::vector<Drawn> drawnQuads(const std::function<void()>& draw)
    {
        constexpr DrawPoolType pool = DrawPoolType::LIGHT;
        g_atlas.repaint(pool);
        g_atlas.preDraw(pool, draw);
        const auto rectAt = [](const VertexArray& values, size_t at) {
            return Rect::fromEdges(static_cast<int>(values[at]), static_cast<int>(values[at + 1]), static_cast<int>(values[at + 10]) - 1,
                                   static_cast<int>(values[at + 11]) - 1);
        };
        std::vector<Drawn> quads;
        for (const DrawObject& object : g_atlas.get(pool)->getPublishedObjects()) {
            if (!object.coords)
                continue;
            const VertexArray& vertices = object.coords->getVertices();
            const VertexArray& coords = object.coords->getTextureCoords();
            for (size_t at = 0; at + 12 <= vertices.size() && at + 12 <= coords.size(); at += 12)
                quads.push_back({ rectAt(vertices, at), rectAt(coords, at), object.state.texture.get() });
        }
        g_atlas.get(pool)->drawObjects();
        return quads;
    }

    // The uniform font with its sheet's pixels kept, so that texts can be
    // painted; with `overhang`, "a" stands 2 left of and 1 above its place,
    // as an outlined glyph's ink may.
    BitmapFontPtr paintableFont(bool overhang = false)
    {
        const BitmapFontPtr font = fontfixtures::uniformFont(10, 16);
        const auto sheet = std::make_shared<Image>(Size(160, 256), 4);
        font->setSheetSource("uniform", [sheet] { return sheet; });
        if (overhang)
            font->setGlyph('a', font->getGlyphsTextureCoords()['a'], Size(10, 16), Point(-2, -1), 10);
        return font;
    }

    // Drawn as a picture, a text is one quad that covers what its glyph quads
    // cover, aligned and cut by the rectangle the same way, from the texels
    // of the picture that lie there.
    TEST_F(CachedTextDrawTest, APictureTextIsOneQuadOverWhereItsGlyphsStand)
    {
        struct Case
        {
            const char* name;
            bool overhang;
            Rect rect;
            int align;
            Rect src;
        };
        const Case cases[] = {
            { "its own size", false, Rect(5, 7, 30, 16), CachedText::DefaultAlign, Rect(0, 0, 30, 16) },
            { "centred in a larger one", false, Rect(0, 0, 100, 20), CachedText::DefaultAlign, Rect(0, 0, 30, 16) },
            { "right and bottom", false, Rect(0, 0, 100, 20), BitmapFont::AlignRight | BitmapFont::AlignBottom, Rect(0, 0, 30, 16) },
            { "cut on the right", false, Rect(0, 0, 25, 16), BitmapFont::AlignTopLeft, Rect(0, 0, 25, 16) },
            { "cut on both sides", false, Rect(10, 0, 20, 16), CachedText::DefaultAlign, Rect(5, 0, 20, 16) },
            { "cut at the bottom", false, Rect(3, 3, 40, 10), BitmapFont::AlignTopLeft, Rect(0, 0, 30, 10) },
            { "ink past the box, with room for it", true, Rect(0, 0, 100, 20), CachedText::DefaultAlign, Rect(0, 0, 32, 17) },
            { "ink past the box, cut by its own size", true, Rect(5, 7, 30, 16), CachedText::DefaultAlign, Rect(2, 1, 30, 16) },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const BitmapFontPtr font = paintableFont(c.overhang);
            CachedText glyphs, picture;
            for (CachedText* text : { &glyphs, &picture }) {
                text->setFont(font);
                text->setAlign(c.align);
                text->setText("abc");
            }
            picture.setDrawnAsPicture(true);
            const auto glyphQuads = drawnQuads([&] { glyphs.draw(c.rect, Color::white); });
            const auto pictureQuads = drawnQuads([&] { picture.draw(c.rect, Color::white); });
            ASSERT_FALSE(glyphQuads.empty());
            Rect covered;
            for (const Drawn& quad : glyphQuads)
                covered = covered.isValid() ? covered.united(quad.dest) : quad.dest;
            ASSERT_EQ(pictureQuads.size(), 1u);
            EXPECT_EQ(pictureQuads[0].dest, covered);
            EXPECT_EQ(pictureQuads[0].src, c.src);
            ASSERT_TRUE(picture.getPicture());
            EXPECT_EQ(pictureQuads[0].texture, picture.getPicture().get());
            EXPECT_EQ(picture.getPicture()->getSize(), c.overhang ? Size(32, 17) : Size(30, 16));
            // Placed by its corner, the same as in a rectangle of its size there.
            const auto atCorner = drawnQuads([&] { picture.drawAt(Point(4, 9), Color::white); });
            ASSERT_EQ(atCorner.size(), 1u);
            EXPECT_EQ(atCorner[0].dest, Rect(4, 9, 30, 16));
        }
    }

    TEST_F(CachedTextDrawTest, APictureIsPaintedOncePerTextFontOrAlignment)
    {
        CachedText text;
        text.setFont(paintableFont());
        text.setText("ab");
        text.setDrawnAsPicture(true);
        drawnQuads([&] { text.draw(Rect(0, 0, 100, 20), Color::white); });
        const TexturePtr first = text.getPicture();
        ASSERT_TRUE(first);
        // Other places, sizes and colours use the same picture.
        drawnQuads([&] {
            for (const Color& color : { Color::red, Color::white }) {
                text.draw(Rect(7, 3, 40, 20), color);
                text.drawAt(Point(1, 1), color);
            }
        });
        EXPECT_EQ(text.getPicture(), first);
        EXPECT_EQ(text.getRebuildCount(), 1u);
        text.setText("abc");
        drawnQuads([&] { text.draw(Rect(0, 0, 100, 20), Color::white); });
        ASSERT_TRUE(text.getPicture());
        EXPECT_NE(text.getPicture(), first);
        EXPECT_EQ(text.getPicture()->getSize(), Size(30, 16));
        text.setAlign(BitmapFont::AlignTopLeft);
        text.setFont(paintableFont());
        drawnQuads([&] { text.draw(Rect(0, 0, 100, 20), Color::white); });
        EXPECT_EQ(text.getRebuildCount(), 3u);

        // A font without its sheet's pixels draws the glyphs, one quad each.
        CachedText unpainted;
        unpainted.setFont(fontfixtures::uniformFont(10, 16));
        unpainted.setText("abc");
        unpainted.setDrawnAsPicture(true);
        EXPECT_EQ(drawnQuads([&] { unpainted.draw(Rect(0, 0, 100, 20), Color::white); }).size(), 3u);
        EXPECT_FALSE(unpainted.getPicture());
    }

    // Texts of the same text, font and alignment share the picture while one
    // of them holds it; the cache keeps none alive and stays within its bound.
    TEST_F(CachedTextDrawTest, TextsOfOneNameShareOnePicture)
    {
        const BitmapFontPtr font = paintableFont();
        const auto pictureOf = [&](CachedText& text, const std::string& value, int align) {
            text.setFont(font);
            text.setAlign(align);
            text.setText(value);
            text.setDrawnAsPicture(true);
            drawnQuads([&] { text.draw(Rect(0, 0, 100, 20), Color::white); });
            return text.getPicture();
        };
        CachedText first, second, otherAlign, otherFont;
        TexturePtr shared = pictureOf(first, "Rat", CachedText::DefaultAlign);
        ASSERT_TRUE(shared);
        EXPECT_EQ(pictureOf(second, "Rat", CachedText::DefaultAlign), shared);
        EXPECT_EQ(second.getRebuildCount(), 0u) << "found, not painted";
        EXPECT_NE(pictureOf(otherAlign, "Rat", BitmapFont::AlignTopLeft), shared);
        otherFont.setFont(paintableFont());
        otherFont.setText("Rat");
        otherFont.setDrawnAsPicture(true);
        drawnQuads([&] { otherFont.draw(Rect(0, 0, 100, 20), Color::white); });
        EXPECT_NE(otherFont.getPicture(), shared);

        // Once no text holds it, the picture is gone and the next is painted anew.
        const std::weak_ptr<Texture> released = shared;
        shared.reset();
        first.setText("Bat");
        second.setText("Bat");
        EXPECT_TRUE(released.expired());
        CachedText later;
        pictureOf(later, "Rat", CachedText::DefaultAlign);
        EXPECT_EQ(later.getRebuildCount(), 1u);

        std::vector<CachedText> many(TextPictureCache::Capacity + 20);
        for (size_t i = 0; i < many.size(); ++i)
            pictureOf(many[i], "name " + std::to_string(i), CachedText::DefaultAlign);
        EXPECT_LE(TextPictureCache::local().size(), TextPictureCache::Capacity);
        for (const CachedText& text : many)
            EXPECT_TRUE(text.getPicture());
    }

    TEST(CachedTextTest, WrapsAt275Pixels)
    {
        CachedText text;
        text.setFont(fontfixtures::uniformFont(10, 16));
        text.setText("short text");
        text.wrapText();
        EXPECT_EQ(text.getText(), "short text");
        text.setText(std::string(20, 'a') + " " + std::string(20, 'b'));
        text.wrapText();
        EXPECT_EQ(text.getText(), std::string(20, 'a') + " \n" + std::string(20, 'b'));
        EXPECT_EQ(text.getTextSize().height(), 32);
    }

    TEST(CachedTextTest, DrawsNothingWithoutAFont)
    {
        CachedText text;
        text.setText("abc");
        text.draw(Rect(0, 0, 10, 10), Color::white);
        EXPECT_EQ(text.getRebuildCount(), 0u);
        EXPECT_EQ(text.getCoords().getVertexCount(), 0);
    }
}
