#pragma once

#include <optional>
#include <string>

#include <framework/core/color.h>

// A TrueType font named in the game setup: "file|size|stroke width|stroke
// colour", the last two optional. Any other font name is a plain name.
struct FontDescriptor
{
    std::string file;
    int size = 0;
    int strokeWidth = 0;
    Color strokeColor = Color::black;

    // None for a plain name and for a descriptor whose size is unreadable or
    // below 1 (logged at debug level).
    static std::optional<FontDescriptor> parse(const std::string& name);
    // The name under which the font manager registered the descriptor's
    // font; the text itself when it is no descriptor or the font failed.
    static std::string resolve(const std::string& name);
};
