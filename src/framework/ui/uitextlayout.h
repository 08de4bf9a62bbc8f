#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <framework/core/color.h>

// The pure steps of a widget's text layout and font naming.
namespace uitextlayout
{
    // The text cut to at most `length` bytes with the overflow mark at its end;
    // unchanged when it fits or `length` is 0. A character is never split, and
    // a mark longer than the room is left out.
    std::string overflowCut(std::string_view text, uint16_t length, std::string_view mark);

    // The byte count at or below `at` that ends on a character boundary.
    size_t utf8Boundary(std::string_view text, size_t at);

    // A font file's name without its extension and folders: the dot is looked
    // for in the whole path first.
    std::string ttfBaseName(std::string_view file);
    // base_size, and for a stroke _s<width>_<rrggbbaa>.
    std::string ttfFontName(std::string_view baseName, int size, int strokeWidth, const Color& strokeColor);

    // "<width> <colour>": a width that does not read is 0; the colour only when both read.
    struct Stroke
    {
        int width{ 0 };
        std::optional<Color> color;
    };
    Stroke parseStroke(std::string_view text);

    // The base name and size of a TrueType font name (base_size, maybe followed by
    // _s...); no base name when the size part does not read.
    struct FontNameParts
    {
        std::string baseName;
        int size{ 12 };
    };
    FontNameParts splitFontName(std::string_view name);

    // White space of markup text. Runs of space, tab, vertical tab, form feed,
    // carriage return (and line feed unless line feeds are kept) become one
    // space, a kept line feed ends a run, and the ends are trimmed.
    std::string collapseWhiteSpace(std::string_view text, bool keepLineFeeds);
    // Without one leading CR LF pair, or else one leading LF.
    std::string_view stripLeadingLineBreak(std::string_view text);
    // The space that survives before and after the text where it meets inline
    // neighbours; an empty text with either becomes one space.
    std::string addBoundarySpaces(std::string text, bool leading, bool trailing);

    // How one "white-space" value lays out markup text.
    struct WhiteSpaceRule
    {
        bool wrap{ true };
        bool autoResize{ false };
        bool stripLeadingLineBreak{ false };
        bool collapse{ true };
        bool keepLineFeeds{ false };
    };
    WhiteSpaceRule whiteSpaceRule(std::string_view value);
}
