#include "qvmlnodearena.h"

QVMLNodeArena::Share QVMLNodeArena::create()
{
    return Share(new QVMLNodeArena());
}

void* QVMLNodeArena::allocate(size_t bytes, size_t alignment)
{
    void* memory = m_memory.allocate(bytes, alignment);
    m_shares.fetch_add(1, std::memory_order_relaxed);
    return memory;
}

void QVMLNodeArena::release()
{
    // The last share sees every write made under the others before the memory goes.
    if (m_shares.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}
