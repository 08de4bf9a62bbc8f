#pragma once

#include <string>
#include <string_view>

// Conversions between UTF-8, Latin-1 and UTF-16 (a wide string of 16-bit
// units). Malformed input gives an empty result; nothing here throws.
namespace stdext
{
    // Keeps tab, line feed, carriage return, 0x20-0x7F and 0xA0-0xFF; every other
    // code point is dropped.
    std::string utf8ToLatin1(std::string_view text);
    std::string latin1ToUtf8(std::string_view text);

    std::u16string utf8ToUtf16(std::string_view text);
    std::string utf16ToUtf8(std::u16string_view text);

    std::u16string latin1ToUtf16(std::string_view text);
    std::string utf16ToLatin1(std::u16string_view text);

    bool isValidUtf8(std::string_view text);
}
