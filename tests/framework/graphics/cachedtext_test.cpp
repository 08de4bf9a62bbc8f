#include <gtest/gtest.h>

#include <framework/graphics/cachedtext.h>

#include "fontfixtures.h"

namespace
{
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

    TEST(CachedTextTest, RebuildsItsQuadsOnlyForANewRectangleOrFont)
    {
        CachedText text;
        const BitmapFontPtr font = fontfixtures::uniformFont(10, 16);
        text.setFont(font);
        text.setText("ab");
        text.draw(Rect(0, 0, 100, 20), Color::white);
        EXPECT_EQ(text.getRebuildCount(), 1u);
        ASSERT_EQ(text.getCoords().getVertexCount(), 12);
        // Centred in 100 × 20: the 20 × 16 text starts at (40, 2).
        EXPECT_EQ(text.getCoords().getVertices()[0], 40.0f);
        EXPECT_EQ(text.getCoords().getVertices()[1], 2.0f);

        text.draw(Rect(0, 0, 100, 20), Color::red);
        EXPECT_EQ(text.getRebuildCount(), 1u);
        text.draw(Rect(10, 0, 100, 20), Color::white);
        EXPECT_EQ(text.getRebuildCount(), 2u);
        EXPECT_EQ(text.getCoords().getVertices()[0], 50.0f);

        text.setFont(fontfixtures::uniformFont(5, 8));
        text.draw(Rect(10, 0, 100, 20), Color::white);
        EXPECT_EQ(text.getRebuildCount(), 3u);
    }

    TEST(CachedTextTest, QuadsMovedWithTheirRectangleMatchAFreshLayoutThere)
    {
        // Clipped on the right, so the move must keep the clipped texture coordinates too.
        const BitmapFontPtr font = fontfixtures::uniformFont(10, 16);
        CachedText moved;
        moved.setFont(font);
        moved.setText("abc");
        moved.draw(Rect(0, 0, 25, 16), Color::white);
        moved.draw(Rect(7, -3, 25, 16), Color::white);
        CachedText fresh;
        fresh.setFont(font);
        fresh.setText("abc");
        fresh.draw(Rect(7, -3, 25, 16), Color::white);
        ASSERT_EQ(moved.getCoords().getVertexCount(), 18);
        EXPECT_TRUE(moved.getCoords().getVertices() == fresh.getCoords().getVertices());
        EXPECT_TRUE(moved.getCoords().getTextureCoords() == fresh.getCoords().getTextureCoords());

        // Another size lays the quads out again: the third glyph is no longer clipped.
        moved.draw(Rect(7, -3, 40, 16), Color::white);
        fresh.draw(Rect(7, -3, 40, 16), Color::white);
        EXPECT_TRUE(moved.getCoords().getVertices() == fresh.getCoords().getVertices());
        EXPECT_TRUE(moved.getCoords().getTextureCoords() == fresh.getCoords().getTextureCoords());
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
