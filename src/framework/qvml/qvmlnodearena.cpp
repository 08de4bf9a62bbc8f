#include "qvmlnodearena.h"

#include "qvmlblockcache.h"

namespace
{
    // The arena whose releases this thread is batching, and how many it has counted.
    thread_local QVMLNodeArena* t_batchArena = nullptr;
    thread_local size_t t_batchedReleases = 0;
}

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
    if (this == t_batchArena) {
        ++t_batchedReleases;
        return;
    }
    releaseShares(1);
}

void QVMLNodeArena::releaseCreator()
{
    const size_t dropped = m_unusedShares + 1;
    m_unusedShares = 0;
    releaseShares(dropped);
}

void QVMLNodeArena::releaseShares(size_t count)
{
    // The last share sees every write made under the others before the memory goes.
    if (m_shares.fetch_sub(count, std::memory_order_acq_rel) == count)
        delete this;
}

// The caller holds a share of the arena throughout, so the counted releases never free it early.
QVMLNodeArena::BatchedRelease::BatchedRelease(QVMLNodeArena* arena)
    : m_previousArena(t_batchArena), m_previousCount(t_batchedReleases)
{
    t_batchArena = arena;
    t_batchedReleases = 0;
}

QVMLNodeArena::BatchedRelease::~BatchedRelease()
{
    QVMLNodeArena* arena = t_batchArena;
    const size_t count = t_batchedReleases;
    t_batchArena = m_previousArena;
    t_batchedReleases = m_previousCount;
    if (count > 0)
        arena->releaseShares(count);
}
