#pragma once

#include <cstddef>
#include <string_view>

// Code-point boundaries of UTF-8 text addressed by byte index. Edits move by
// whole code points so that no cut leaves half a character behind.
namespace uitextutf8
{
    inline bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

    // The start of the code point holding byte `index`; the length stays the length.
    inline size_t snapBack(std::string_view text, size_t index)
    {
        if (index >= text.size())
            return text.size();
        while (index > 0 && isContinuation(text[index]))
            --index;
        return index;
    }

    // The boundary after the code point starting at or before `index`.
    inline size_t next(std::string_view text, size_t index)
    {
        if (index >= text.size())
            return text.size();
        ++index;
        while (index < text.size() && isContinuation(text[index]))
            ++index;
        return index;
    }

    // The start of the code point that ends at `index`.
    inline size_t previous(std::string_view text, size_t index)
    {
        if (index == 0)
            return 0;
        if (index > text.size())
            index = text.size();
        return snapBack(text, index - 1);
    }
}
