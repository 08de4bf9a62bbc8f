#include "eventblockpool.h"

#include <mutex>

#include "spinlock.h"

namespace
{
    struct FreeBlock
    {
        FreeBlock* next;
    };

    // Constant-initialised, so that events made during static initialisation find it ready.
    constinit SpinLock poolLock;
    constinit FreeBlock* freeList = nullptr;
    constinit size_t freeCount = 0;
}

void* EventBlockPool::allocate()
{
    {
        const std::lock_guard guard(poolLock);
        if (FreeBlock* block = freeList) {
            freeList = block->next;
            --freeCount;
            return block;
        }
    }
    return ::operator new(BlockSize);
}

void EventBlockPool::deallocate(void* block) noexcept
{
    if (!block)
        return;
    {
        const std::lock_guard guard(poolLock);
        if (freeCount < MaxFreeBlocks) {
            auto* entry = static_cast<FreeBlock*>(block);
            entry->next = freeList;
            freeList = entry;
            ++freeCount;
            return;
        }
    }
    ::operator delete(block);
}

size_t EventBlockPool::freeBlocks()
{
    const std::lock_guard guard(poolLock);
    return freeCount;
}
