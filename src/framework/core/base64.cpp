#include "base64.h"

#include <array>
#include <cstdint>

namespace
{
    constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr int8_t Invalid = -1;

    constexpr std::array<int8_t, 256> makeReverseTable()
    {
        std::array<int8_t, 256> table{};
        table.fill(Invalid);
        for (int i = 0; i < 64; ++i)
            table[static_cast<uint8_t>(Alphabet[i])] = static_cast<int8_t>(i);
        return table;
    }

    constexpr std::array<int8_t, 256> Reverse = makeReverseTable();
}

std::string Base64::encode(std::string_view bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 | static_cast<uint8_t>(bytes[i + 2]);
        text += Alphabet[group >> 18 & 63];
        text += Alphabet[group >> 12 & 63];
        text += Alphabet[group >> 6 & 63];
        text += Alphabet[group & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest == 0)
        return text;

    uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
    if (rest == 2)
        group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    text += Alphabet[group >> 18 & 63];
    text += Alphabet[group >> 12 & 63];
    text += rest == 2 ? Alphabet[group >> 6 & 63] : '=';
    text += '=';
    return text;
}

std::optional<std::string> Base64::decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;

    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        size_t padding = 0;
        if (last) {
            if (text[i + 3] == '=')
                padding = text[i + 2] == '=' ? 2 : 1;
        }

        uint32_t group = 0;
        for (size_t k = 0; k < 4 - padding; ++k) {
            const int8_t value = Reverse[static_cast<uint8_t>(text[i + k])];
            if (value == Invalid)
                return std::nullopt;
            group = group << 6 | static_cast<uint32_t>(value);
        }
        group <<= 6 * padding;

        // Bits under the padding are not checked, so that texts of encoders
        // that leave them set still decode.
        bytes += static_cast<char>(group >> 16 & 0xFF);
        if (padding < 2)
            bytes += static_cast<char>(group >> 8 & 0xFF);
        if (padding < 1)
            bytes += static_cast<char>(group & 0xFF);
    }
    return bytes;
}
