// TrueType faces as a module ships them: the first byte picks the pixel size,
// the second the stroke width, the rest is the face. A face loads into a
// bitmap font or is refused with a log line; nothing is read past the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <framework/core/color.h>
#include <framework/graphics/ttfloader.h>
#include <framework/stdext/logger.h>

#include "support/scratchfiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_logger.setLevel(Fw::LogFatal);
    scratchfiles::mount();
    TTFLoader::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // Sizes up to 40 pixels keep each run's sheet small.
    const int pixelSize = 1 + data[0] % 40;
    const int strokeWidth = data[1] % 4;
    scratchfiles::write("face.ttf", std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
    if (const BitmapFontPtr font = TTFLoader::load("/face.ttf", pixelSize, strokeWidth, Color::red)) {
        if (font->getGlyphHeight() < 0)
            __builtin_trap();
    }
    return 0;
}
