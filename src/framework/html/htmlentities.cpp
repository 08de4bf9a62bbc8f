#include "htmlentities.h"

#include <cstdint>
#include <optional>

#include <framework/stdext/hex.h>

namespace
{
    // A non-digit reads as 99, above every base, so one comparison ends a number.
    int digitValue(char c)
    {
        const int value = stdext::hexDigitValue(c);
        return value < 0 ? 99 : value;
    }

    bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    // The C library's strtol over a bounded text: leading space, a sign, a "0x"
    // before hexadecimal digits; no digit or a value beyond 32 bits fails.
    std::optional<int64_t> readNumber(std::string_view text, int base)
    {
        size_t i = 0;
        while (i < text.size() && isCSpace(text[i]))
            ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        if (base == 16 && i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')
            && digitValue(text[i + 2]) < 16)
            i += 2;
        int64_t value = 0;
        bool any = false;
        bool overflow = false;
        for (; i < text.size() && digitValue(text[i]) < base; ++i) {
            any = true;
            if (!overflow) {
                value = value * base + digitValue(text[i]);
                overflow = value > INT32_MAX + int64_t{ 1 };
            }
        }
        if (!any || overflow)
            return std::nullopt;
        value = negative ? -value : value;
        if (value > INT32_MAX || value < INT32_MIN)
            return std::nullopt;
        return value;
    }

    void appendUtf8(std::string& out, uint32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Appends the replacement of one reference name; false when it is not one.
    bool appendReference(std::string& out, std::string_view name)
    {
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name == "nbsp")
            out += '\xA0';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const auto value = hex ? readNumber(name.substr(2), 16) : readNumber(name.substr(1), 10);
            if (!value || *value < 1 || *value > 0x10FFFF)
                return false;
            appendUtf8(out, static_cast<uint32_t>(*value));
        } else
            return false;
        return true;
    }
}

std::string decodeHtmlEntities(std::string_view text)
{
    size_t amp = text.find('&');
    if (amp == std::string_view::npos)
        return std::string(text);

    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    // The next ";" is remembered, so a text full of "&" and no ";" stays linear.
    size_t semicolon = 0;
    bool semicolonKnown = false;
    while (amp != std::string_view::npos) {
        out.append(text.substr(pos, amp - pos));
        pos = amp + 1;
        if (!semicolonKnown || (semicolon != std::string_view::npos && semicolon < pos)) {
            semicolon = text.find(';', pos);
            semicolonKnown = true;
        }
        if (semicolon != std::string_view::npos && appendReference(out, text.substr(pos, semicolon - pos))) {
            pos = semicolon + 1;
        } else {
            out += '&';
        }
        amp = text.find('&', pos);
    }
    out.append(text.substr(pos));
    return out;
}
