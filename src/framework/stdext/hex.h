#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace stdext
{
    // Lowercase base-16 text without leading zeros ("0" for 0).
    std::string toHex(uint64_t value);

    // Reads the leading hexadecimal digits; the rest of the text is ignored.
    // Throws string_error "Invalid hexadecimal input" when there is no digit or
    // the value does not fit into 64 bits.
    uint64_t fromHex(std::string_view text);

    // The value of one hexadecimal digit of either case, or -1. Inline: colour
    // and entity readers call it once per character.
    constexpr int hexDigitValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
}
