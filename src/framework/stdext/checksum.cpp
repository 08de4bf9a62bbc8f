#include "checksum.h"

#include <zlib.h>

namespace stdext
{
    uint32_t adler32(const uint8_t* buffer, size_t size)
    {
        const uLong initial = ::adler32_z(0L, nullptr, 0);
        if (size == 0)
            return static_cast<uint32_t>(initial);
        return static_cast<uint32_t>(::adler32_z(initial, buffer, size));
    }
}
