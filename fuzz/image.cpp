#include <framework/graphics/image.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (const ImagePtr image = Image::loadFromMemory(data, size)) {
        image->nextMipmap();
        image->flipVertically();
    }
    return 0;
}
