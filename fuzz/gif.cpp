#include <framework/graphics/gifscanner.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GifScanner::scan(data, size);
    return 0;
}
