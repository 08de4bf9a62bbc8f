#pragma once

#include <cstdint>
#include <string>

#include <framework/core/color.h>
#include <framework/core/rect.h>
#include <framework/graphics/textwrapoptions.h>

// The records of a widget text that the widget and the text edit share.

// A colour that applies from a byte position of the text up to the next span.
struct TextColorSpan
{
    int32_t start{ 0 };
    Color color;

    bool operator==(const TextColorSpan& other) const { return start == other.start && color == other.color; }
};

// A clickable piece of the text: byte positions, end exclusive.
struct TextEvent
{
    std::string text;
    uint64_t start{ 0 };
    uint64_t end{ 0 };
    bool noUnderline{ false };

    bool operator==(const TextEvent& other) const
    {
        return text == other.text && start == other.start && end == other.end && noUnderline == other.noUnderline;
    }
};

// Where one line piece of a text event lies on the screen.
struct TextEventArea
{
    Rect rect;
    std::string text;
};

// The white-space options handed to the font's wrapper, and the text's language.
struct TextLayoutOptions : TextWrapOptions
{
    std::string lang;
};
