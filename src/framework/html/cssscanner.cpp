#include "cssscanner.h"

#include <algorithm>

namespace css::scanner
{
    size_t skipQuoted(std::string_view text, size_t i)
    {
        const char quote = text[i++];
        while (i < text.size() && text[i] != quote)
            i += text[i] == '\\' ? 2 : 1;
        return std::min(i + 1, text.size());
    }

    size_t findClosing(std::string_view text, size_t i, char open, char close, bool escapes)
    {
        int depth = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '"' || c == '\'') {
                i = skipQuoted(text, i);
                continue;
            }
            if (escapes && c == '\\') {
                i += 2;
                continue;
            }
            if (c == open)
                ++depth;
            else if (c == close && --depth == 0)
                return i;
            ++i;
        }
        return std::string_view::npos;
    }
}
