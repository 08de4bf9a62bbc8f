#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/core/clock.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/ui/uitextedit.h>

#include "../graphics/fontfixtures.h"
#include "recordeddraws.h"
#include "uitestsupport.h"

using uidrawtest::ofColor;
using uidrawtest::Quad;
using uidrawtest::record;

using namespace uidrawtest::colors;

namespace
{
    // The sheet cell of a code in the 10 by 16 fixture font.
    Rect cell(char c) { return Rect((static_cast<uint8_t>(c) % 16) * 10, (static_cast<uint8_t>(c) / 16) * 16, 10, 16); }

    std::vector<Quad> textured(const std::vector<Quad>& quads)
    {
        std::vector<Quad> found;
        for (const Quad& quad : quads)
            if (quad.textured && quad.texture)
                found.push_back(quad);
        return found;
    }

    std::vector<Quad> filled(const std::vector<Quad>& quads, const Color& color)
    {
        std::vector<Quad> found;
        for (const Quad& quad : ofColor(quads, color))
            if (!quad.texture)
                found.push_back(quad);
        return found;
    }
}

// What a text edit records into a draw pool, on the 10 by 16 fixture font.
class UITextEditDrawTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        g_atlas.init(0);
    }
    void TearDown() override
    {
        g_atlas.terminate();
        UITest::TearDown();
    }

    std::shared_ptr<UITextEdit> makeEdit(const Rect& rect = Rect(0, 0, 200, 20))
    {
        auto edit = std::make_shared<UITextEdit>();
        s_made.push_back(edit);
        edit->setBitmapFont(fontfixtures::uniformFont(10, 16));
        // Focused under the root, so that it is active and shows its cursor.
        g_ui.getRootWidget()->addChild(edit);
        edit->focus();
        edit->setRect(rect);
        poll();
        return edit;
    }

    static std::vector<Quad> draw(const std::shared_ptr<UITextEdit>& edit)
    {
        return record([&] { edit->draw(edit->getRect(), DrawPoolType::FOREGROUND); });
    }
};

TEST_F(UITextEditDrawTest, GlyphsComeFromTheirCellsClippedToTheArea)
{
    auto edit = makeEdit(Rect(5, 5, 25, 20));
    edit->setAutoScroll(false);
    edit->setColor(red);
    edit->setText("abc");

    const std::vector<Quad> glyphs = textured(draw(edit));
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].dest, Rect(5, 5, 10, 16));
    EXPECT_EQ(glyphs[0].src, cell('a'));
    EXPECT_EQ(glyphs[1].dest, Rect(15, 5, 10, 16));
    EXPECT_EQ(glyphs[1].src, cell('b'));
    // The third glyph crosses the right edge: it and its source lose the same five columns.
    EXPECT_EQ(glyphs[2].dest, Rect(25, 5, 5, 16));
    EXPECT_EQ(glyphs[2].src, Rect(cell('c').left(), cell('c').top(), 5, 16));
    for (const Quad& glyph : glyphs)
        EXPECT_EQ(glyph.color.rgba(), red.rgba());

    // Scrolled by six pixels to show the cursor: the first glyph is cut on its left, its source with it.
    edit->setAutoScroll(true);
    edit->setCursorPos(3);
    ASSERT_EQ(edit->getTextVirtualOffset(), Point(6, 0));
    const std::vector<Quad> scrolled = textured(draw(edit));
    ASSERT_FALSE(scrolled.empty());
    EXPECT_EQ(scrolled[0].dest, Rect(5, 5, 4, 16));
    EXPECT_EQ(scrolled[0].src, Rect(cell('a').left() + 6, cell('a').top(), 4, 16));

    edit->setColor(Color::alpha);
    EXPECT_TRUE(textured(draw(edit)).empty()) << "a transparent edit draws no glyphs";
}

TEST_F(UITextEditDrawTest, ColouredTextDrawsOneRecordPerColour)
{
    auto edit = makeEdit();
    edit->setColoredText("{ab, #ff0000}{c, #00ff00}{d, #ff0000}");
    ASSERT_EQ(edit->getText(), "abcd");

    const std::vector<Quad> glyphs = textured(draw(edit));
    const std::vector<Quad> reds = ofColor(glyphs, red);
    const std::vector<Quad> greens = ofColor(glyphs, green);
    ASSERT_EQ(reds.size(), 3u);
    ASSERT_EQ(greens.size(), 1u);
    EXPECT_EQ(glyphs.size(), 4u) << "no glyph is drawn twice in the widget colour";
    EXPECT_EQ(reds[0].src, cell('a'));
    EXPECT_EQ(reds[2].dest, Rect(30, 0, 10, 16));
    EXPECT_EQ(greens[0].dest, Rect(20, 0, 10, 16));
    EXPECT_EQ(greens[0].src, cell('c'));

    // Typing drops the colours with the old text, as any new text does.
    edit->appendText("e");
    EXPECT_EQ(ofColor(textured(draw(edit)), white).size(), 5u);
}

TEST_F(UITextEditDrawTest, SelectionDrawsItsBackgroundThenItsGlyphs)
{
    auto edit = makeEdit();
    edit->setText("abcd");
    edit->setSelectionColor(green);
    edit->setSelectionBackgroundColor(blue);
    edit->setSelection(1, 3);

    std::vector<Quad> quads = draw(edit);
    const std::vector<Quad> backgrounds = filled(quads, blue);
    ASSERT_EQ(backgrounds.size(), 2u);
    EXPECT_EQ(backgrounds[0].dest, Rect(10, 0, 10, 16));
    EXPECT_EQ(backgrounds[1].dest, Rect(20, 0, 10, 16));
    const std::vector<Quad> selected = ofColor(textured(quads), green);
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0].src, cell('b'));
    EXPECT_EQ(selected[1].src, cell('c'));
    // Backgrounds go under the selected glyphs.
    const auto firstOf = [&](const Color& color, bool isTextured) {
        for (size_t i = 0; i < quads.size(); ++i)
            if (quads[i].color.rgba() == color.rgba() && (quads[i].texture != nullptr) == isTextured)
                return i;
        return quads.size();
    };
    EXPECT_LT(firstOf(blue, false), firstOf(green, true));
    EXPECT_EQ(filled(quads, white).size(), 1u) << "the cursor, outside the selection, in the widget colour";

    // A cursor inside the selection takes the selection colour.
    edit->setCursorPos(2);
    quads = draw(edit);
    ASSERT_EQ(filled(quads, green).size(), 1u);
    EXPECT_EQ(filled(quads, green)[0].dest, Rect(20, 0, 1, 16));
    EXPECT_EQ(filled(quads, blue).size(), 2u);

    edit->clearSelection();
    quads = draw(edit);
    EXPECT_TRUE(filled(quads, blue).empty());
    EXPECT_TRUE(ofColor(textured(quads), green).empty());
}

TEST_F(UITextEditDrawTest, PlaceholderShowsOnlyWhileEmpty)
{
    auto edit = makeEdit();
    edit->setPlaceholderBitmapFont(fontfixtures::uniformFont(10, 16));
    edit->setPlaceholder("hi");
    edit->setPlaceholderColor(grey);

    std::vector<Quad> shown = ofColor(textured(draw(edit)), grey);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].src, cell('h'));
    EXPECT_EQ(shown[1].src, cell('i'));
    EXPECT_EQ(shown[0].dest.left(), 0);
    EXPECT_EQ(shown[1].dest.left(), 10);
    EXPECT_EQ(shown[0].dest.verticalCenter(), Rect(0, 0, 200, 20).verticalCenter()) << "centred on the line by default";

    edit->appendText("x");
    EXPECT_TRUE(ofColor(textured(draw(edit)), grey).empty());

    edit->setText("");
    edit->setPlaceholderColor(Color::alpha);
    EXPECT_TRUE(textured(draw(edit)).empty()) << "a transparent placeholder draws nothing";
}

TEST_F(UITextEditDrawTest, CursorBlinksAndHidesWhenItCannotBeUsed)
{
    struct Case
    {
        const char* name;
        int64_t elapsed;
        std::function<void(UITextEdit&)> setUp;
        bool drawn;
    };
    const std::vector<Case> cases{
        { "at the start of the cycle", 0, nullptr, true },
        { "at the last shown millisecond", 333, nullptr, true },
        { "in the hidden half", 334, nullptr, false },
        { "at the end of the hidden half", 665, nullptr, false },
        { "once the cycle is over", 666, nullptr, false },
        { "disabled", 0, [](UITextEdit& e) { e.setEnabled(false); }, false },
        { "cursor turned off", 0, [](UITextEdit& e) { e.setCursorVisible(false); }, false },
        { "scrolled out of view", 0,
          [](UITextEdit& e) {
              e.setAutoScroll(false);
              e.setText("abcdefghijklmnopqrstuvwxyz");
              e.setCursorPos(26);
          },
          false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto edit = makeEdit();
        edit->setText("ab");
        edit->setCursorPos(2);
        if (c.setUp)
            c.setUp(*edit);
        const int64_t now = g_clock.millis();
        edit->setCursorBlinkStart(now - c.elapsed);
        const std::vector<Quad> cursor = filled(draw(edit), white);
        if (!c.drawn) {
            EXPECT_TRUE(cursor.empty());
            continue;
        }
        ASSERT_EQ(cursor.size(), 1u);
        // One pixel wide, on the right edge of the glyph before it, one glyph tall.
        EXPECT_EQ(cursor[0].dest, Rect(19, 0, 1, 16));
    }

    // The frame that finds the cycle over starts a new one, so the next frame shows the cursor again.
    auto edit = makeEdit();
    edit->setCursorBlinkStart(g_clock.millis() - 700);
    EXPECT_TRUE(filled(draw(edit), white).empty());
    EXPECT_EQ(edit->getCursorBlinkStart(), g_clock.millis());
    EXPECT_EQ(filled(draw(edit), white).size(), 1u);
}
