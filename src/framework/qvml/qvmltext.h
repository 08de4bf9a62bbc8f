#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Small text helpers shared by the parser, the emitter and the variable pass.
namespace qvmltext
{
    // The C library's white-space set in the "C" locale.
    constexpr bool isSpace(char c)
    {
        // Tab, line feed, vertical tab, form feed and carriage return are 9 to 13.
        return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
    }

    constexpr std::string_view trim(std::string_view text)
    {
        size_t begin = 0;
        while (begin < text.size() && isSpace(text[begin]))
            ++begin;
        size_t end = text.size();
        while (end > begin && isSpace(text[end - 1]))
            --end;
        return text.substr(begin, end - begin);
    }

    // Removes one pair of enclosing double quotes or apostrophes, without escape processing.
    constexpr std::string_view unquote(std::string_view text)
    {
        if (text.size() > 1 && text.front() == text.back() && (text.front() == '"' || text.front() == '\''))
            return text.substr(1, text.size() - 2);
        return text;
    }

    inline std::string trimUnquote(std::string_view text) { return std::string(unquote(trim(text))); }

    // The markup is UTF-8 text whose only control characters are the white
    // space above. Answers where the first byte that is not such text lies (a
    // control character, or a byte that begins no UTF-8 sequence: overlong
    // forms, surrogates and code points past U+10FFFF included), npos when
    // there is none.
    size_t findNonText(std::string_view text);
}
