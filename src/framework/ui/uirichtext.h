#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <framework/core/color.h>

#include "uitexttypes.h"

// The markup of coloured text ("{text, colour}") and of clickable text
// ("[text-event]text[/text-event]"). A hand scanner: server texts can be long,
// and a backtracking matcher recurses per character.
namespace uirichtext
{
    constexpr std::string_view EventOpen = "[text-event]";
    constexpr std::string_view EventClose = "[/text-event]";
    // An event text starting with this byte is drawn without its underline.
    constexpr char NoUnderlineMark = '\x01';

    // One "{text, colour}" piece: the text runs to the last comma before the closing brace.
    struct ColorPiece
    {
        size_t begin{ 0 };
        size_t end{ 0 };
        std::string_view text;
        std::string_view color;
    };

    // One event piece: the shortest text between the markers, on one line.
    struct EventPiece
    {
        size_t begin{ 0 };
        size_t end{ 0 };
        std::string_view inner;
    };

    // The leftmost piece starting at or after `from`.
    std::optional<ColorPiece> findColorPiece(std::string_view text, size_t from = 0);
    std::optional<EventPiece> findEventPiece(std::string_view text, size_t from = 0);

    // The piece without its event markers; its events, positioned from `base`, are appended.
    std::string extractTextEvents(std::string_view piece, size_t base, std::vector<TextEvent>& events);

    // The events of a plain text: matched pieces lose their markers, the rest stays as written.
    std::string parseTextEvents(std::string_view text, std::vector<TextEvent>& events);

    // The text of a coloured markup, its spans (uncoloured pieces in `defaultColor`) and its events.
    std::string parseColoredText(std::string_view text, const Color& defaultColor, std::vector<TextColorSpan>& spans,
                                 std::vector<TextEvent>& events);

    // Entry j: the position in the drawn text of the text's position j (text.size() + 1 entries).
    std::vector<size_t> mapTextToDrawnText(std::string_view text, std::string_view drawn);
}
