#include "uirichtext.h"

#include <algorithm>
#include <exception>

namespace uirichtext
{
    namespace
    {
        // The dot of the event pattern stops at these.
        bool isLineTerminator(char c) { return c == '\n' || c == '\r'; }

        // The event text without its no-underline mark.
        std::string_view eventText(std::string_view inner, bool& noUnderline)
        {
            noUnderline = !inner.empty() && inner.front() == NoUnderlineMark;
            return noUnderline ? inner.substr(1) : inner;
        }

        // A colour of the text that does not read keeps its piece in the
        // default colour: the text itself is never lost to a bad colour.
        Color readColor(std::string_view text, const Color& fallback)
        {
            try {
                return Color(text);
            } catch (const std::exception&) {
                return fallback;
            }
        }

        // Removed byte ranges of a piece, in increasing order, to place positions after removal.
        struct RemovedRanges
        {
            std::vector<std::pair<size_t, size_t>> ranges;

            void add(size_t begin, size_t length)
            {
                if (length > 0)
                    ranges.emplace_back(begin, length);
            }

            size_t after(size_t position) const
            {
                size_t removed = 0;
                for (const auto& [begin, length] : ranges) {
                    if (begin + length > position)
                        break;
                    removed += length;
                }
                return position - removed;
            }
        };
    }

    std::optional<ColorPiece> findColorPiece(std::string_view text, size_t from)
    {
        for (size_t open = text.find('{', from); open != std::string_view::npos; open = text.find('{', open + 1)) {
            const size_t close = text.find('}', open + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            // The text takes at least one byte, the colour at least one after the comma.
            if (close < open + 4)
                continue;
            const size_t comma = text.rfind(',', close - 2);
            if (comma == std::string_view::npos || comma < open + 2)
                continue;
            size_t colorBegin = comma + 1;
            while (colorBegin < close && text[colorBegin] == ' ')
                ++colorBegin;
            // Spaces alone: the last one is the colour.
            if (colorBegin == close)
                colorBegin = close - 1;
            return ColorPiece{ open, close + 1, text.substr(open + 1, comma - open - 1), text.substr(colorBegin, close - colorBegin) };
        }
        return std::nullopt;
    }

    std::optional<EventPiece> findEventPiece(std::string_view text, size_t from)
    {
        for (size_t open = text.find(EventOpen, from); open != std::string_view::npos; open = text.find(EventOpen, open + 1)) {
            const size_t innerBegin = open + EventOpen.size();
            const size_t close = text.find(EventClose, innerBegin);
            if (close == std::string_view::npos)
                return std::nullopt;
            const std::string_view inner = text.substr(innerBegin, close - innerBegin);
            if (std::any_of(inner.begin(), inner.end(), isLineTerminator))
                continue;
            return EventPiece{ open, close + EventClose.size(), inner };
        }
        return std::nullopt;
    }

    std::string extractTextEvents(std::string_view piece, size_t base, std::vector<TextEvent>& events)
    {
        if (piece.size() < EventOpen.size() || piece.find(EventOpen) == std::string_view::npos)
            return std::string(piece);

        // The markers go pair by pair, also around texts that span lines.
        std::string result;
        result.reserve(piece.size());
        RemovedRanges removed;
        size_t at = 0;
        while (piece.size() - at >= EventOpen.size()) {
            const size_t open = piece.find(EventOpen, at);
            if (open == std::string_view::npos)
                break;
            const size_t innerBegin = open + EventOpen.size();
            const size_t close = piece.find(EventClose, innerBegin);
            if (close == std::string_view::npos)
                break;
            bool noUnderline = false;
            const std::string_view inner = eventText(piece.substr(innerBegin, close - innerBegin), noUnderline);
            result.append(piece.substr(at, open - at));
            result.append(inner);
            removed.add(open, EventOpen.size() + (noUnderline ? 1 : 0));
            removed.add(close, EventClose.size());
            at = close + EventClose.size();
        }
        result.append(piece.substr(at));

        for (auto match = findEventPiece(piece); match; match = findEventPiece(piece, match->end)) {
            bool noUnderline = false;
            const std::string_view inner = eventText(match->inner, noUnderline);
            const size_t innerAt = static_cast<size_t>(inner.data() - piece.data());
            const size_t start = base + removed.after(innerAt);
            events.push_back(TextEvent{ std::string(inner), start, start + inner.size(), noUnderline });
        }
        return result;
    }

    std::string parseTextEvents(std::string_view text, std::vector<TextEvent>& events)
    {
        std::string result;
        result.reserve(text.size());
        size_t at = 0;
        for (auto match = findEventPiece(text); match; match = findEventPiece(text, at)) {
            result.append(text.substr(at, match->begin - at));
            bool noUnderline = false;
            const std::string_view inner = eventText(match->inner, noUnderline);
            events.push_back(TextEvent{ std::string(inner), result.size(), result.size() + inner.size(), noUnderline });
            result.append(inner);
            at = match->end;
        }
        result.append(text.substr(at));
        return result;
    }

    std::string parseColoredText(std::string_view text, const Color& defaultColor, std::vector<TextColorSpan>& spans,
                                 std::vector<TextEvent>& events)
    {
        spans.reserve(spans.size() + text.size() / 20 + 5);
        std::string result;
        result.reserve(text.size());
        const auto appendPiece = [&](std::string_view piece, const Color& color) {
            const std::string plain = extractTextEvents(piece, result.size(), events);
            spans.push_back(TextColorSpan{ static_cast<int32_t>(result.size()), color });
            result.append(plain);
        };

        size_t at = 0;
        for (auto match = findColorPiece(text); match; match = findColorPiece(text, at)) {
            if (match->begin > at)
                appendPiece(text.substr(at, match->begin - at), defaultColor);
            appendPiece(match->text, readColor(match->color, defaultColor));
            at = match->end;
        }
        if (at < text.size())
            appendPiece(text.substr(at), defaultColor);
        return result;
    }

    std::vector<size_t> mapTextToDrawnText(std::string_view text, std::string_view drawn)
    {
        std::vector<size_t> map(text.size() + 1, 0);
        size_t i = 0;
        size_t j = 0;
        while (j < text.size()) {
            map[j] = i;
            if (i >= drawn.size()) {
                ++j;
            } else if (drawn[i] == text[j]) {
                ++i;
                ++j;
            } else if (drawn[i] == '\n' || drawn[i] == '-') {
                ++i;
            } else if (text[j] == ' ') {
                ++j;
            } else {
                ++i;
                ++j;
            }
        }
        // The rest of the drawn text is passed over.
    map[text.size()] = drawn.size();
        return map;
    }
}
