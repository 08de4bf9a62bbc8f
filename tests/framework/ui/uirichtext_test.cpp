#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <framework/luaengine/luainterface.h>
#include <framework/ui/uirichtext.h>
#include <framework/ui/uiwidget.h>

#include "../graphics/fontfixtures.h"
#include "uitestsupport.h"

namespace
{
    const Color Default = Color::white;

    struct ColoredCase
    {
        std::string input;
        std::string text;
        std::vector<TextColorSpan> spans;
        std::vector<TextEvent> events;
    };

    std::string describe(const std::vector<TextEvent>& events)
    {
        std::string out;
        for (const TextEvent& e : events)
            out += e.text + "@" + std::to_string(e.start) + "-" + std::to_string(e.end) + (e.noUnderline ? "!" : "") + " ";
        return out;
    }
}

TEST(RichText, ColoredTextGivesPlainTextSpansAndEvents)
{
    const Color red(255, 0, 0);
    const std::vector<ColoredCase> cases = {
        // The text runs to the last comma before the closing brace.
        { "{Hello, world, #ff0000}", "Hello, world", { { 0, red } }, {} },
        { "abc{x, red}def", "abcxdef", { { 0, Default }, { 3, red }, { 4, Default } }, {} },
        { "plain", "plain", { { 0, Default } }, {} },
        { "", "", {}, {} },
        { "[text-event]Buy[/text-event] now", "Buy now", { { 0, Default } }, { { "Buy", 0, 3, false } } },
        { "[text-event]a[/text-event] and [text-event]b[/text-event]", "a and b", { { 0, Default } },
          { { "a", 0, 1, false }, { "b", 6, 7, false } } },
        { "[text-event]\x01quiet[/text-event]", "quiet", { { 0, Default } }, { { "quiet", 0, 5, true } } },
        // A piece across lines is no event, but its markers still go.
        { "[text-event]a\nb[/text-event] [text-event]c[/text-event]", "a\nb c", { { 0, Default } }, { { "c", 4, 5, false } } },
        // Events inside a coloured piece count from the start of the whole text.
        { "go {[text-event]here[/text-event], red}!", "go here!", { { 0, Default }, { 3, red }, { 7, Default } },
          { { "here", 3, 7, false } } },
        // Not colour pieces: no comma, an empty text, nothing after the comma, no closing brace.
        { "{abc}", "{abc}", { { 0, Default } }, {} },
        { "{, red}", "{, red}", { { 0, Default } }, {} },
        { "{a,}", "{a,}", { { 0, Default } }, {} },
        { "{a, red", "{a, red", { { 0, Default } }, {} },
        // A colour that does not read keeps its text in the default colour.
        { "{Hello, #of0000}!", "Hello!", { { 0, Default }, { 5, Default } }, {} },
    };
    for (const ColoredCase& c : cases) {
        std::vector<TextColorSpan> spans;
        std::vector<TextEvent> events;
        EXPECT_EQ(uirichtext::parseColoredText(c.input, Default, spans, events), c.text) << c.input;
        EXPECT_EQ(spans, c.spans) << c.input;
        EXPECT_EQ(describe(events), describe(c.events)) << c.input;
    }
}

TEST(RichText, ColourPiecesFollowThePatternsEdges)
{
    // Spaces alone after the comma: the last one is the colour.
    const auto spaces = uirichtext::findColorPiece("{a,   }");
    ASSERT_TRUE(spaces);
    EXPECT_EQ(spaces->text, "a");
    EXPECT_EQ(spaces->color, " ");
    // A brace inside the text belongs to it; the search goes on past a piece that fails.
    const auto nested = uirichtext::findColorPiece("{x} {a{b, blue}");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->begin, 4u);
    EXPECT_EQ(nested->text, "a{b");
    EXPECT_EQ(nested->color, "blue");
}

TEST(RichText, PlainTextEventsKeepUnmatchedMarkers)
{
    std::vector<TextEvent> events;
    EXPECT_EQ(uirichtext::parseTextEvents("[text-event]a\nb[/text-event] [text-event]c[/text-event]", events),
              "[text-event]a\nb[/text-event] c");
    EXPECT_EQ(describe(events), "c@29-30 ");
    events.clear();
    EXPECT_EQ(uirichtext::parseTextEvents("x[text-event]\x01y[/text-event]z", events), "xyz");
    EXPECT_EQ(describe(events), "y@1-2! ");
}

TEST(RichText, LongServerTextsScanWithoutDeepRecursion)
{
    // A pattern matcher that recurses per character overflows the stack on texts like these.
    std::string text = "[text-event]" + std::string(200000, 'x') + "[/text-event]";
    std::vector<TextEvent> events;
    EXPECT_EQ(uirichtext::parseTextEvents(text, events).size(), 200000u);
    ASSERT_EQ(events.size(), 1u);
    std::vector<TextColorSpan> spans;
    const std::string colored = "{" + std::string(200000, 'y') + ", red}";
    EXPECT_EQ(uirichtext::parseColoredText(colored, Default, spans, events).size(), 200000u);
}

TEST(RichText, PositionMapFollowsWrapping)
{
    struct MapCase
    {
        std::string text;
        std::string drawn;
        std::vector<size_t> map;
    };
    const std::vector<MapCase> cases = {
        { "ab", "ab", { 0, 1, 2 } },
        // A space replaced by a line break: the break is passed first, then the space.
        { "ab cd", "ab\ncd", { 0, 1, 3, 3, 4, 5 } },
        // An inserted hyphen and line break are skipped over.
        { "abcd", "ab-\ncd", { 0, 1, 4, 5, 6 } },
        // A space dropped at the break.
        { "a  b", "a \nb", { 0, 1, 3, 3, 4 } },
        { "abc", "", { 0, 0, 0, 0 } },
    };
    for (const MapCase& c : cases)
        EXPECT_EQ(uirichtext::mapTextToDrawnText(c.text, c.drawn), c.map) << c.text << " / " << c.drawn;
}

namespace
{
    // A label with a font of its own, without the font manager.
    class FontedLabel : public UIWidget
    {
    public:
        using UIWidget::setFontObject;
    };
}

// The colours of wrapped text stay on their characters when the wrapper drops
// soft hyphens and zero-width spaces, whether a line breaks there or not.
TEST_F(UITest, WrappedColourSpansFollowDroppedBreakCharacters)
{
    struct SpanCase
    {
        const char* text;
        int width;
        std::string drawn;
        int greenStart;
    };
    const std::vector<SpanCase> cases = {
        { "{a\xc2\xad" "b\xe2\x80\x8b" "c, #ff0000}{de, #00ff00}", 200, "abcde", 3 },
        { "{aaa\xc2\xad" "bbb, #ff0000}{c, #00ff00}", 50, "aaa-\nbbbc", 8 },
        { "{aaa\xe2\x80\x8b" "bbb, #ff0000}{c, #00ff00}", 50, "aaa\nbbbc", 7 },
    };
    g_lua.registerClass<FontedLabel, UIWidget>();
    for (const SpanCase& c : cases) {
        const auto w = std::make_shared<FontedLabel>();
        g_ui.getRootWidget()->addChild(w);
        w->setFontObject(fontfixtures::uniformFont(10, 16));
        w->setRect(Rect(0, 0, c.width, 40));
        w->setTextWrap(true);
        w->setColoredText(c.text);
        EXPECT_EQ(w->getDrawText(), c.drawn) << c.text;
        ASSERT_EQ(w->getDrawnColorSpans().size(), 2u) << c.text;
        EXPECT_EQ(w->getDrawnColorSpans()[0].start, 0) << c.text;
        EXPECT_EQ(w->getDrawnColorSpans()[1].start, c.greenStart) << c.text;
        w->destroy();
    }
}
