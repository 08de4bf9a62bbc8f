#pragma once

#include <string>
#include <string_view>

#include <framework/core/rect.h>

// Pictures of what was drawn: the pixels are read on the main thread, and
// encoded and written on the worker pool, so that no frame waits for the file.
namespace screenshot
{
    // Saves the area of the bound frame buffer (not empty, inside it) as a PNG
    // file. Main thread. A failure to write is logged as
    // "Can't do <kind>: <reason>".
    void save(const Rect& area, std::string fileName, std::string_view kind);
}
