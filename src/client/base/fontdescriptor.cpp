#include "fontdescriptor.h"

#include <vector>

#include <framework/graphics/fontmanager.h>
#include <framework/stdext/cast.h>
#include <framework/stdext/logger.h>

std::optional<FontDescriptor> FontDescriptor::parse(const std::string& name)
{
    if (name.find('|') == std::string::npos)
        return std::nullopt;
    // A "|" at the very end adds no empty part.
    std::vector<std::string> parts;
    for (size_t start = 0; start < name.size();) {
        const size_t bar = name.find('|', start);
        const size_t end = bar == std::string::npos ? name.size() : bar;
        parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    if (parts.size() < 2)
        return std::nullopt;

    FontDescriptor descriptor;
    descriptor.file = parts[0];
    if (!stdext::cast(std::string_view(parts[1]), descriptor.size)) {
        g_logger.debug("Invalid TTF size in font descriptor: {}", name);
        return std::nullopt;
    }
    if (descriptor.size < 1) {
        g_logger.debug("TTF size must be > 0 in font descriptor: {}", name);
        return std::nullopt;
    }
    if (parts.size() > 2 && (!stdext::cast(std::string_view(parts[2]), descriptor.strokeWidth) || descriptor.strokeWidth < 0))
        descriptor.strokeWidth = 0;
    if (parts.size() > 3 && !stdext::cast(std::string_view(parts[3]), descriptor.strokeColor)) {
        g_logger.debug("Invalid stroke color in font descriptor: {}", name);
        descriptor.strokeColor = Color::black;
    }
    return descriptor;
}

std::string FontDescriptor::resolve(const std::string& name)
{
    const auto descriptor = parse(name);
    if (!descriptor)
        return name;
    std::string registered = g_fonts.importTTFFont(descriptor->file, descriptor->size, descriptor->strokeWidth, descriptor->strokeColor);
    return registered.empty() ? name : registered;
}
