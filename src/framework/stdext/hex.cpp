#include "hex.h"

#include "exception.h"

namespace stdext
{
    std::string toHex(uint64_t value)
    {
        static constexpr char digits[] = "0123456789abcdef";
        char buffer[16];
        size_t start = sizeof(buffer);
        do {
            buffer[--start] = digits[value & 0xF];
            value >>= 4;
        } while (value != 0);
        return std::string(buffer + start, sizeof(buffer) - start);
    }

    uint64_t fromHex(std::string_view text)
    {
        uint64_t value = 0;
        bool anyDigit = false;
        bool overflow = false;
        for (const char c : text) {
            const int digit = hexDigitValue(c);
            if (digit < 0)
                break;
            anyDigit = true;
            if (value > (UINT64_MAX >> 4))
                overflow = true;
            value = (value << 4) | static_cast<uint64_t>(digit);
        }
        if (!anyDigit || overflow)
            throw string_error("Invalid hexadecimal input");
        return value;
    }
}
