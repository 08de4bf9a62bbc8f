// Line wrapping of BitmapFont: UTF-8 aware, with the break rules of TextWrapOptions.
#include "bitmapfont.h"

#include <algorithm>

namespace
{
    struct Utf8Char
    {
        uint32_t code;
        size_t length;
    };

    // One character at `at`; a malformed or cut-off sequence counts as its lead byte alone.
    Utf8Char decodeAt(std::string_view text, size_t at)
    {
        const auto lead = static_cast<uint8_t>(text[at]);
        size_t length = 1;
        uint32_t code = lead;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return { lead, 1 };
        }
        if (text.size() - at < length)
            return { lead, 1 };
        for (size_t i = 1; i < length; ++i) {
            const auto next = static_cast<uint8_t>(text[at + i]);
            if ((next & 0xC0) != 0x80)
                return { lead, 1 };
            code = (code << 6) | (next & 0x3F);
        }
        const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return { lead, 1 };
        return { code, length };
    }

    bool isCjk(uint32_t code)
    {
        return (code >= 0x3040 && code <= 0x30FF) || (code >= 0x3400 && code <= 0x4DBF) || (code >= 0x4E00 && code <= 0x9FFF) ||
               (code >= 0xAC00 && code <= 0xD7AF);
    }
}

int BitmapFont::charWidth(std::string_view bytes) const
{
    if (bytes.size() == 1) {
        const auto c = static_cast<uint8_t>(bytes[0]);
        const int advance = m_glyphsAdvance[c] > 0 ? m_glyphsAdvance[c] : m_glyphsSize[c].width();
        return advance + m_glyphSpacing.width();
    }
    return measureText(bytes).width();
}

std::string BitmapFont::wrapText(std::string_view text, int maxWidth, const TextWrapOptions& options,
                                 std::vector<TextWrapEdit>* edits) const
{
    if (text.empty() || maxWidth < 1)
        return std::string(text);

    std::string out;
    out.reserve(text.size() + text.size() / 8 + 8);
    int lineWidth = 0;
    size_t opportunity = std::string::npos;
    int widthAtOpportunity = 0;
    bool hyphenAtOpportunity = false;

    const auto record = [&](size_t index) {
        if (edits)
            edits->push_back({ static_cast<int32_t>(index), 1 });
    };
    const auto newLine = [&] {
        lineWidth = 0;
        opportunity = std::string::npos;
    };
    const auto markOpportunity = [&](bool hyphen) {
        opportunity = out.size();
        widthAtOpportunity = lineWidth;
        hyphenAtOpportunity = hyphen;
    };
    const auto breakLine = [&](bool force) {
        if (opportunity == std::string::npos) {
            if (force && options.hyphens == 2) {
                record(out.size());
                out.push_back('-');
            }
            record(out.size());
            out.push_back('\n');
            lineWidth = 0;
            return;
        }
        size_t at = opportunity;
        if (hyphenAtOpportunity) {
            out.insert(at, 1, '-');
            record(at);
            ++at;
        }
        out.insert(at, 1, '\n');
        record(at);
        lineWidth = std::max(0, lineWidth - widthAtOpportunity);
        opportunity = std::string::npos;
    };

    for (size_t at = 0; at < text.size();) {
        const Utf8Char ch = decodeAt(text, at);
        const std::string_view bytes = text.substr(at, ch.length);
        at += ch.length;

        if (ch.code == '\n' && ch.length == 1) {
            out.push_back('\n');
            newLine();
            continue;
        }
        if ((ch.code == 0x200B && options.zeroWidthSpace) || (ch.code == 0xAD && ch.length == 2 && options.softHyphen)) {
            if (edits)
                edits->push_back({ static_cast<int32_t>(out.size()), -static_cast<int32_t>(ch.length) });
            markOpportunity(ch.code == 0xAD && (options.hyphens == 1 || options.hyphens == 2));
            continue;
        }
        if ((ch.code == ' ' || ch.code == '\t') && ch.length == 1) {
            const int width = charWidth(" ");
            if (lineWidth + width > maxWidth) {
                breakLine(false);
                out.push_back(' ');
                lineWidth += width;
                opportunity = std::string::npos;
            } else {
                out.push_back(' ');
                lineWidth += width;
                markOpportunity(false);
            }
            continue;
        }
        const int width = charWidth(bytes);
        const bool gluing = ch.length > 1 && ((ch.code == 0xA0 && options.noBreakSpace) || (ch.code == 0x2060 && options.wordJoiner));
        if (gluing) {
            if (lineWidth + width > maxWidth)
                breakLine(true);
            out.append(bytes);
            lineWidth += width;
            continue;
        }
        if (ch.code == '-' && ch.length == 1) {
            if (lineWidth + width > maxWidth)
                breakLine(false);
            out.push_back('-');
            lineWidth += width;
            markOpportunity(false);
            continue;
        }
        if (lineWidth + width > maxWidth) {
            const bool anywhere = options.overflowWrap == 2 || options.wordBreak == 1 ||
                                  (ch.length > 1 && isCjk(ch.code) && !options.keepCjk);
            if (opportunity != std::string::npos) {
                breakLine(false);
            } else if (options.overflowWrap != 1 && !anywhere) {
                record(out.size());
                out.push_back('\n');
                newLine();
            } else {
                breakLine(true);
            }
        }
        out.append(bytes);
        lineWidth += width;
    }
    return out;
}
