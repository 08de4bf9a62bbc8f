#pragma once

#include <optional>
#include <string>
#include <string_view>

// RFC 4648 base64 with the standard alphabet and "=" padding. Decoding is
// strict: the length must be a multiple of 4, padding is required and may
// only close the last group, and no other symbol (not even white space) is
// accepted.
class Base64
{
public:
    static std::string encode(std::string_view bytes);
    static std::optional<std::string> decode(std::string_view text);
};
