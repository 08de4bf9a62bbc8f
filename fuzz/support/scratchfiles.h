#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sstream>
#include <string_view>
#include <vector>

#include <framework/core/resourcemanager.h>
#include <framework/graphics/apngloader.h>

// A scratch directory mounted as the virtual file system's root, for fuzz
// targets whose input names other files (a font sheet, a particle texture).
// It is made once per process and removed at exit.
namespace scratchfiles
{
    inline const std::filesystem::path& root()
    {
        static const std::filesystem::path made = [] {
            std::string pattern = (std::filesystem::temp_directory_path() / "brisquel-fuzz-XXXXXX").string();
            const char* dir = mkdtemp(pattern.data());
            if (!dir)
                std::abort();
            return std::filesystem::path(dir);
        }();
        // Registered once the path is made, so that it runs before the path is destroyed.
        static const bool removedAtExit = [] {
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(root(), ignored);
            });
            return true;
        }();
        (void)removedAtExit;
        return made;
    }

    // Starts the file system with the scratch directory as its only search path.
    inline void mount()
    {
        g_resources.init(nullptr);
        if (!g_resources.addSearchPath(root().string()))
            std::abort();
    }

    // Writes a file below the scratch directory ("fuzz/sheet.png"), making its folders.
    inline void write(std::string_view name, std::string_view bytes)
    {
        const std::filesystem::path path = root() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // A small RGBA picture as a PNG: in each cell of `cell` pixels a block of
    // opaque pixels of its own width, so that a font's sheet scan finds edges.
    inline std::string pngPicture(int width, int height, int cell)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int index = (y / cell) * (width / cell) + x / cell;
                if (x % cell <= index % cell) {
                    uint8_t* pixel = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
                    pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
                }
            }
        }
        std::ostringstream out;
        savePng(out, static_cast<uint32_t>(width), static_cast<uint32_t>(height), pixels.data());
        return out.str();
    }
}
