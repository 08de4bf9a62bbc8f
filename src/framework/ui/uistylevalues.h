#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "uicsstypes.h"

// Readers of the number forms of style values. They never consult the
// process locale: a decimal point is always '.', whatever the program set.
namespace uistylevalues
{
    // The C-style floating-point number at the start of the text (white space,
    // sign, digits, point, exponent) and how many bytes it took; none when the
    // text does not start with a number.
    struct LeadingNumber
    {
        float value{ 0.0f };
        size_t length{ 0 };
    };
    std::optional<LeadingNumber> leadingFloat(std::string_view text);
    // The number when it is the whole text.
    std::optional<float> wholeFloat(std::string_view text);
    // A base-10 integer that is the whole text (leading white space and a sign allowed).
    std::optional<int32_t> wholeInteger(std::string_view text);

    // Lengths from styles stay within this many pixels either way: far past
    // any screen, and small enough that the layouts can add many of them
    // (margins, paddings, borders, positions) without overflowing an int.
    constexpr int32_t MaxLength = 1 << 20;
    int32_t clampLength(int64_t length);
    // A number read leniently (digits anywhere, rounded) as a clamped length.
    int32_t lenientLength(std::string_view text);

    // "normal" (any case) is 0; otherwise a trailing "px" is cut and the rest read leniently.
    int32_t gapLength(std::string_view text);
    // "auto", "content", a percentage, pixels or a plain number; anything else auto.
    Css::FlexBasis flexBasis(std::string_view text);
    // A CSS length; the text is trimmed and lower-cased in place first.
    Css::Length cssLength(std::string& text);
}
