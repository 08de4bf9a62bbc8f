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

    // The value of one hexadecimal digit of either case, or -1.
    int hexDigitValue(char c);
}
