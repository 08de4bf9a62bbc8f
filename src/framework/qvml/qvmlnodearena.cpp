#include "qvmlnodearena.h"

#include "qvmlblockcache.h"

QVMLNodeArena::QVMLNodeArena() : m_memory(&QVMLBlockCache::instance()) {}

QVMLNodeArena::Share QVMLNodeArena::create()
{
    return Share(new QVMLNodeArena());
}

void* QVMLNodeArena::allocate(size_t bytes, size_t alignment)
{
    void* memory = m_memory.allocate(bytes, alignment);
    if (m_unusedShares == 0) {
        m_shares.fetch_add(kShareBatch, std::memory_order_relaxed);
        m_unusedShares = kShareBatch;
    }
    --m_unusedShares;
    return memory;
}

void QVMLNodeArena::release()
{
    // The last share sees every write made under the others before the memory goes.
    if (m_shares.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void QVMLNodeArena::releaseCreator()
{
    const size_t dropped = m_unusedShares + 1;
    m_unusedShares = 0;
    if (m_shares.fetch_sub(dropped, std::memory_order_acq_rel) == dropped)
        delete this;
}
