#pragma once

#include <cstddef>
#include <cstdint>

namespace stdext
{
    // Adler-32 (RFC 1950) from its initial value; an empty buffer gives 1.
    uint32_t adler32(const uint8_t* buffer, size_t size);
}
