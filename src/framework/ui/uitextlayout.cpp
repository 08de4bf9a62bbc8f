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
}
