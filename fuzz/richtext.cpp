// Rich text: the hand scanner finds what the colour and event patterns find
// (checked against std::regex on short inputs, where its recursion is harmless),
// the plain text keeps every event at its place, and the map from the text to
// its wrapped form stays ordered and inside the wrapped text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <framework/graphics/bitmapfont.h>
#include <framework/ui/uirichtext.h>

namespace
{
    const std::regex& colorPattern()
    {
        static const std::regex pattern("\\{([^\\}]+),[ ]*([^\\}]+)\\}");
        return pattern;
    }

    const std::regex& eventPattern()
    {
        static const std::regex pattern("\\[text-event\\](.*?)\\[/text-event\\]");
        return pattern;
    }

    BitmapFontPtr testFont()
    {
        static const BitmapFontPtr font = [] {
            auto f = std::make_shared<BitmapFont>("fuzz");
            f->setGlyphHeight(8);
            f->setGlyphSpacing(Size(1, 0));
            for (int c = 32; c < BitmapFont::GlyphCount; ++c)
                f->setGlyph(c, Rect(0, 0, 2 + c % 5, 8), Size(2 + c % 5, 8), Point(0, 0), 2 + c % 5);
            return f;
        }();
        return font;
    }

    void check(bool condition)
    {
        if (!condition)
            std::abort();
    }

    template<typename Piece, typename Groups>
    void compareWithPattern(const std::string& text, const std::regex& pattern, Groups groups)
    {
        auto begin = std::sregex_iterator(text.begin(), text.end(), pattern);
        size_t from = 0;
        for (auto it = begin; it != std::sregex_iterator(); ++it) {
            const std::optional<Piece> piece = groups.find(text, from);
            check(piece.has_value());
            check(piece->begin == static_cast<size_t>(it->position(0)));
            check(piece->end == piece->begin + static_cast<size_t>(it->length(0)));
            groups.compare(*piece, *it);
            from = piece->end;
        }
        check(!groups.find(text, from).has_value());
    }

    struct ColorGroups
    {
        std::optional<uirichtext::ColorPiece> find(const std::string& text, size_t from) const { return uirichtext::findColorPiece(text, from); }
        void compare(const uirichtext::ColorPiece& piece, const std::smatch& match) const
        {
            check(piece.text == match.str(1));
            check(piece.color == match.str(2));
        }
    };

    struct EventGroups
    {
        std::optional<uirichtext::EventPiece> find(const std::string& text, size_t from) const { return uirichtext::findEventPiece(text, from); }
        void compare(const uirichtext::EventPiece& piece, const std::smatch& match) const { check(piece.inner == match.str(1)); }
    };

    void checkEvents(const std::string& text, const std::vector<TextEvent>& events)
    {
        for (const TextEvent& event : events) {
            check(event.start <= event.end && event.end <= text.size());
            check(text.compare(event.start, event.end - event.start, event.text) == 0);
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int width = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    // The patterns' matcher recurses per character: only short inputs go through it.
    if (text.size() <= 96) {
        compareWithPattern<uirichtext::ColorPiece>(text, colorPattern(), ColorGroups{});
        compareWithPattern<uirichtext::EventPiece>(text, eventPattern(), EventGroups{});
    }

    std::vector<TextColorSpan> spans;
    std::vector<TextEvent> events;
    const std::string colored = uirichtext::parseColoredText(text, Color::white, spans, events);
    checkEvents(colored, events);
    for (size_t i = 0; i < spans.size(); ++i) {
        check(spans[i].start >= 0 && static_cast<size_t>(spans[i].start) <= colored.size());
        check(i == 0 || spans[i - 1].start <= spans[i].start);
    }

    std::vector<TextEvent> plainEvents;
    const std::string plain = uirichtext::parseTextEvents(text, plainEvents);
    checkEvents(plain, plainEvents);

    const std::string wrapped = testFont()->wrapText(plain, width);
    const std::vector<size_t> map = uirichtext::mapTextToDrawnText(plain, wrapped);
    check(map.size() == plain.size() + 1);
    for (size_t j = 0; j < map.size(); ++j)
        check(map[j] <= wrapped.size() && (j == 0 || map[j - 1] <= map[j]));
    return 0;
}
