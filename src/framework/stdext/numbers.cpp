#include "numbers.h"

namespace stdext
{
    namespace
    {
        bool isDigit(char c) { return c >= '0' && c <= '9'; }

        // Unsigned arithmetic so that overlong digit runs wrap instead of overflowing.
        uint64_t appendDigit(uint64_t value, char digit)
        {
            return value * 10u + static_cast<uint64_t>(digit - '0');
        }

        int64_t toSigned(uint64_t magnitude, bool negative)
        {
            const uint64_t value = negative ? uint64_t{ 0 } - magnitude : magnitude;
            return static_cast<int64_t>(value);
        }
    }

    int64_t toRoundedInteger(std::string_view text)
    {
        bool negative = false;
        bool seenDigit = false;
        bool seenPoint = false;
        int roundingDigit = -1;
        uint64_t value = 0;

        for (const char c : text) {
            if (c == '-') {
                if (!seenDigit)
                    negative = true;
            } else if (c == '.') {
                seenPoint = true;
            } else if (isDigit(c)) {
                seenDigit = true;
                if (!seenPoint)
                    value = appendDigit(value, c);
                else if (roundingDigit < 0)
                    roundingDigit = c - '0';
            }
        }

        if (!seenDigit)
            return 0;
        if (seenPoint && roundingDigit >= 5)
            value += 1;
        return toSigned(value, negative);
    }

    std::vector<int64_t> parseIntegers(std::string_view text)
    {
        std::vector<int64_t> result;
        bool open = false;
        bool negative = false;
        uint64_t value = 0;

        for (const char c : text) {
            if (isDigit(c)) {
                value = open ? appendDigit(value, c) : static_cast<uint64_t>(c - '0');
                open = true;
            } else if (open) {
                result.push_back(toSigned(value, negative));
                open = false;
                negative = false;
            } else {
                negative = c == '-';
            }
        }
        if (open)
            result.push_back(toSigned(value, negative));
        if (result.empty())
            result.push_back(0);
        return result;
    }
}
