#include <framework/graphics/apngloader.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ApngData decoded;
    if (loadApng(data, size, decoded) == 0)
        freeApngData(decoded);
    return 0;
}
