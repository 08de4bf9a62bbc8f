#pragma once

#include <cstdint>

// How `BitmapFont::wrapText` may break lines, after the CSS properties of the same names.
struct TextWrapOptions
{
    // 1: a line may break inside a word at any character.
    int32_t wordBreak{ 0 };
    // 2: a line may break inside a word at any character; 1 or 2: a forced break may take a hyphen.
    int32_t overflowWrap{ 1 };
    // 1 or 2: a soft hyphen at a break shows "-"; 2: a forced break inside a word shows "-" too.
    int32_t hyphens{ 1 };
    bool noBreakSpace{ true };
    bool softHyphen{ true };
    bool zeroWidthSpace{ true };
    bool wordJoiner{ true };
    // false: CJK characters may end a line at any character.
    bool keepCjk{ false };
};

// One change the wrapper made to the text, at a byte position of its output
// as it stood then: `length` bytes inserted (a line feed or a hyphen), or,
// when negative, -length bytes of the input dropped (a zero-width space or a
// soft hyphen). Applied in order, the edits carry input positions to output ones.
struct TextWrapEdit
{
    int32_t at{ 0 };
    int32_t length{ 0 };

    bool operator==(const TextWrapEdit&) const = default;
};
