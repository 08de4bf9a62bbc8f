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
}
