// Spectator patterns as scripts write them. The first byte picks the
// direction; the rest is the pattern. A pattern that parses is an odd grid
// that holds every cell character of the text, and each of its cells can be
// read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <client/map/spectatorpattern.h>
#include <framework/stdext/logger.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Refused patterns are logged; the log is not what is tested.
    static const bool quiet = (g_logger.setLevel(Fw::LogFatal), true);
    (void)quiet;
    const auto direction = static_cast<Bsq::Direction>(data[0] % 8);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto pattern = SpectatorPattern::parse(text, direction);
    if (!pattern)
        return 0;
    const int width = pattern->getWidth();
    const int height = pattern->getHeight();
    if (width % 2 == 0 || height % 2 == 0)
        std::abort();
    size_t cells = 0;
    for (const char c : text)
        cells += std::string_view("10+-NnEeSsWw").find(c) != std::string_view::npos;
    if (cells != static_cast<size_t>(width) * static_cast<size_t>(height))
        std::abort();
    volatile int on = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            on = on + pattern->isOn(x, y);
    return 0;
}
