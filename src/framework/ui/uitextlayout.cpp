#include "uitextlayout.h"

#include <charconv>
#include <sstream>

#include <fmt/format.h>

namespace uitextlayout
{
    size_t utf8Boundary(std::string_view text, size_t at)
    {
        if (at >= text.size())
            return text.size();
        // Back over continuation bytes to the lead byte of the character that `at` cuts.
        size_t cut = at;
        while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80)
            --cut;
        return cut;
    }

    std::string overflowCut(std::string_view text, uint16_t length, std::string_view mark)
    {
        if (length == 0 || text.size() <= length)
            return std::string(text);
        if (mark.size() > length)
            return std::string(text.substr(0, utf8Boundary(text, length)));
        std::string cut(text.substr(0, utf8Boundary(text, length - mark.size())));
        cut.append(mark);
        return cut;
    }

    std::string ttfBaseName(std::string_view file)
    {
        std::string_view name = file;
        if (const size_t dot = name.rfind('.'); dot != std::string_view::npos)
            name = name.substr(0, dot);
        if (const size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos)
            name = name.substr(slash + 1);
        return std::string(name);
    }

    std::string ttfFontName(std::string_view baseName, int size, int strokeWidth, const Color& strokeColor)
    {
        std::string name = fmt::format("{}_{}", baseName, size);
        if (strokeWidth > 0) {
            const uint32_t rgba = strokeColor.rgba();
            name += fmt::format("_s{}_{:02x}{:02x}{:02x}{:02x}", strokeWidth, rgba & 0xFF, (rgba >> 8) & 0xFF, (rgba >> 16) & 0xFF,
                                (rgba >> 24) & 0xFF);
        }
        return name;
    }

    Stroke parseStroke(std::string_view text)
    {
        std::istringstream in{ std::string(text) };
        Stroke stroke;
        if (!(in >> stroke.width)) {
            stroke.width = 0;
            return stroke;
        }
        Color color;
        if (in >> color)
            stroke.color = color;
        return stroke;
    }

    FontNameParts splitFontName(std::string_view name)
    {
        if (const size_t stroke = name.find("_s"); stroke != std::string_view::npos)
            name = name.substr(0, stroke);
        FontNameParts parts;
        const size_t underscore = name.rfind('_');
        if (underscore == std::string_view::npos || underscore + 1 >= name.size())
            return parts;
        const std::string_view digits = name.substr(underscore + 1);
        int size = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
        if (error != std::errc() || end != digits.data() + digits.size())
            return parts;
        parts.size = size;
        parts.baseName = std::string(name.substr(0, underscore));
        return parts;
    }
    std::string collapseWhiteSpace(std::string_view text, bool keepLineFeeds)
    {
        const auto collapses = [keepLineFeeds](char c) {
            return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || (c == '\n' && !keepLineFeeds);
        };
        std::string out;
        out.reserve(text.size());
        bool inRun = false;
        for (const char c : text) {
            if (collapses(c)) {
                if (!inRun)
                    out.push_back(' ');
                inRun = true;
                continue;
            }
            out.push_back(c);
            inRun = false;
        }
        const std::string_view trimmed = keepLineFeeds ? " \t\r\f\v" : " \t\r\n\f\v";
        const size_t first = out.find_first_not_of(trimmed);
        if (first == std::string::npos)
            return {};
        return out.substr(first, out.find_last_not_of(trimmed) - first + 1);
    }

    std::string_view stripLeadingLineBreak(std::string_view text)
    {
        if (text.starts_with("\r\n"))
            return text.substr(2);
        if (text.starts_with('\n'))
            return text.substr(1);
        return text;
    }

    std::string addBoundarySpaces(std::string text, bool leading, bool trailing)
    {
        if (text.empty())
            return leading || trailing ? " " : "";
        if (leading)
            text.insert(text.begin(), ' ');
        if (trailing)
            text.push_back(' ');
        return text;
    }

    WhiteSpaceRule whiteSpaceRule(std::string_view value)
    {
        if (value == "nowrap")
            return { .wrap = false, .autoResize = true };
        if (value == "pre")
            return { .wrap = false, .autoResize = true, .stripLeadingLineBreak = true, .collapse = false };
        if (value == "pre-wrap")
            return { .stripLeadingLineBreak = true, .collapse = false };
        if (value == "pre-line")
            return { .stripLeadingLineBreak = true, .keepLineFeeds = true };
        return {};
    }
}
