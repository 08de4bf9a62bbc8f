#include "uistylevalues.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include <framework/stdext/logger.h>
#include <framework/stdext/numbers.h>
#include <framework/stdext/string.h>

namespace
{
    size_t skipSpaces(std::string_view text)
    {
        size_t pos = 0;
        while (pos < text.size() && stdext::isSpace(text[pos]))
            ++pos;
        return pos;
    }

    // Steps past one leading sign; true for a minus.
    bool takeSign(std::string_view text, size_t& pos)
    {
        if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-'))
            return false;
        return text[pos++] == '-';
    }

    std::string trimmedLower(std::string_view text)
    {
        std::string word(text);
        stdext::trim(word);
        stdext::tolower(word);
        return word;
    }
}

std::optional<uistylevalues::LeadingNumber> uistylevalues::leadingFloat(std::string_view text)
{
    size_t pos = skipSpaces(text);
    const bool negative = takeSign(text, pos);
    // The sign is taken here so that from_chars never sees a second one.
    if (pos >= text.size() || text[pos] == '+' || text[pos] == '-')
        return std::nullopt;
    float value = 0.0f;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (end == first)
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // As the C library does: too large is infinity, too small is zero.
        bool large = false;
        for (const char* c = first; c < end && *c != '.' && *c != 'e' && *c != 'E'; ++c)
            large = large || (*c > '0' && *c <= '9');
        value = large ? std::numeric_limits<float>::infinity() : 0.0f;
    }
    return LeadingNumber{ negative ? -value : value, static_cast<size_t>(end - text.data()) };
}

std::optional<float> uistylevalues::wholeFloat(std::string_view text)
{
    const auto number = leadingFloat(text);
    if (!number || number->length != text.size())
        return std::nullopt;
    return number->value;
}

std::optional<int32_t> uistylevalues::wholeInteger(std::string_view text)
{
    size_t pos = skipSpaces(text);
    const bool negative = takeSign(text, pos);
    if (pos >= text.size() || text[pos] == '+' || text[pos] == '-')
        return std::nullopt;
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), magnitude);
    if (end != text.data() + text.size())
        return std::nullopt;
    // Out of range saturates, like the C library's conversion, then fits the 32-bit order.
    constexpr uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (error == std::errc::result_out_of_range || magnitude > limit + (negative ? 1 : 0))
        return negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return static_cast<int32_t>(value);
}

namespace
{
    // A style's length past the bound is no length a layout can place: it is
    // said, with the text that gave it, and the bound taken.
    template<typename Shown>
    int32_t clampShown(int64_t length, const Shown& shown)
    {
        const int64_t clamped = std::clamp<int64_t>(length, -uistylevalues::MaxLength, uistylevalues::MaxLength);
        if (clamped != length)
            g_logger.warning("Style length '{}' is beyond {} pixels either way: {} is used", shown, uistylevalues::MaxLength, clamped);
        return static_cast<int32_t>(clamped);
    }
}

int32_t uistylevalues::clampLength(int64_t length) { return clampShown(length, length); }

int32_t uistylevalues::lenientLength(std::string_view text) { return clampShown(stdext::toRoundedInteger(text), text); }

int32_t uistylevalues::gapLength(std::string_view text)
{
    std::string word(text);
    stdext::trim(word);
    std::string lower = word;
    stdext::tolower(lower);
    if (lower == "normal")
        return 0;
    if (word.ends_with("px"))
        word.resize(word.size() - 2);
    return lenientLength(word);
}

Css::FlexBasis uistylevalues::flexBasis(std::string_view text)
{
    const std::string word = trimmedLower(text);
    if (word == "content")
        return { Css::BasisContent, 0.0f };
    // As the C library reads them: the number the text starts with, 0 without one.
    const auto numberBefore = [&](size_t suffix) {
        const auto number = leadingFloat(std::string_view(word).substr(0, word.size() - suffix));
        return number ? number->value : 0.0f;
    };
    if (word.ends_with('%'))
        return { Css::BasisPercent, numberBefore(1) };
    if (word.ends_with("px"))
        return { Css::BasisPixels, numberBefore(2) };
    if (const auto number = wholeFloat(word))
        return { Css::BasisPixels, *number };
    return { Css::BasisAuto, 0.0f };
}

Css::Length uistylevalues::cssLength(std::string& text)
{
    stdext::trim(text);
    stdext::tolower(text);
    Css::Length length;
    length.unit = Css::unitOf(text);
    length.amount = length.unit == Css::UnitAuto || length.unit == Css::UnitFitContent ? 0 : lenientLength(text);
    return length;
}
