#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Lenient integer readers for style and markup values. They never fail;
// digits beyond the 64-bit range wrap modulo 2^64.
namespace stdext
{
    // Integer part of a text such as "12px" or "-3.6", rounded half away from zero
    // by the first digit after the point; characters other than digits, "-" and
    // "." are ignored.
    int64_t toRoundedInteger(std::string_view text);

    // Every run of digits as a number, negative when a "-" stands right before it;
    // a text without digits gives the one value 0.
    std::vector<int64_t> parseIntegers(std::string_view text);
}
