#include "thingtypearena.h"

#include <new>

void* ThingTypeArena::allocate(size_t bytes, size_t alignment)
{
    size_t start = (m_used + alignment - 1) / alignment * alignment;
    if (start + bytes > BlockSize || m_blocks.empty()) {
        if (bytes + alignment > BlockSize)
            throw std::bad_alloc();
        // Left uninitialised: each thing type initialises its own bytes.
        m_blocks.emplace_back(new std::byte[BlockSize]);
        start = 0;
    }
    m_used = start + bytes;
    m_references.fetch_add(1, std::memory_order_relaxed);
    // Blocks come from operator new, aligned for any fundamental type.
    return m_blocks.back().get() + start;
}
