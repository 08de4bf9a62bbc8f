#pragma once

#include <fstream>
#include <string>

#include <framework/graphics/image.h>

namespace testsupport
{
    // Writes an image where a test wants it; the program itself writes only
    // into its write directory.
    inline void saveNativePNG(const Image& image, const std::string& path)
    {
        const std::string bytes = image.encodePNG();
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    }
}
