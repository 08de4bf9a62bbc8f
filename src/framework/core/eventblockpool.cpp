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
    constinit size_t sharedLimit = EventBlockPool::MaxFreeBlocks;
    // Set when blocks were freed past the limit, cleared when the limit grows.
    constinit bool trimmed = false;

    // Called with the lock held when a thread found the list empty.
    void growLimitIfTrimmed()
    {
        if (trimmed && sharedLimit < EventBlockPool::MaxKeptBlocks) {
            sharedLimit *= 2;
            trimmed = false;
        }
    }

    // Each thread keeps a few blocks of its own, so that most takes and gives
    // touch no shared lock: blocks move between a thread and the shared list
    // a batch at a time. The state is trivially destructible; a closer run at
    // thread exit hands the blocks back and sends later calls to the shared list.
    enum class LocalState : uint8_t
    {
        Unused,
        Open,
        Closed
    };

    struct LocalBlocks
    {
        FreeBlock* head;
        size_t count;
        LocalState state;
    };

    constinit thread_local LocalBlocks localBlocks{ nullptr, 0, LocalState::Unused };

    // Moves up to `count` blocks from the thread's list to the shared one; the
    // shared list's overflow is freed outside the lock.
    void giveBack(LocalBlocks& local, size_t count)
    {
        FreeBlock* overflow = nullptr;
        {
            const std::lock_guard guard(poolLock);
            for (; count > 0 && local.head; --count) {
                FreeBlock* block = local.head;
                local.head = block->next;
                --local.count;
                if (freeCount < sharedLimit) {
                    block->next = freeList;
                    freeList = block;
                    ++freeCount;
                } else {
                    block->next = overflow;
                    overflow = block;
                    trimmed = true;
                }
            }
        }
        while (overflow) {
            FreeBlock* next = overflow->next;
            ::operator delete(overflow);
            overflow = next;
        }
    }

    struct LocalBlocksCloser
    {
        ~LocalBlocksCloser()
        {
            giveBack(localBlocks, localBlocks.count);
            localBlocks.state = LocalState::Closed;
        }
    };

    // False once the thread's closer has run (late frees at thread exit).
    bool openLocalBlocks(LocalBlocks& local)
    {
        if (local.state == LocalState::Unused) {
            thread_local LocalBlocksCloser closer;
            (void)closer;
            local.state = LocalState::Open;
        }
        return local.state == LocalState::Open;
    }

    void* takeShared()
    {
        const std::lock_guard guard(poolLock);
        if (FreeBlock* block = freeList) {
            freeList = block->next;
            --freeCount;
            return block;
        }
        growLimitIfTrimmed();
        return nullptr;
    }

    // Takes a batch from the shared list into the thread's; answers one block of it.
    void* refill(LocalBlocks& local)
    {
        const std::lock_guard guard(poolLock);
        for (size_t i = 0; i < EventBlockPool::LocalBatch && freeList; ++i) {
            FreeBlock* block = freeList;
            freeList = block->next;
            --freeCount;
            block->next = local.head;
            local.head = block;
            ++local.count;
        }
        FreeBlock* block = local.head;
        if (!block) {
            growLimitIfTrimmed();
            return nullptr;
        }
        local.head = block->next;
        --local.count;
        return block;
    }
}

void* EventBlockPool::allocate()
{
    LocalBlocks& local = localBlocks;
    if (FreeBlock* block = local.head) {
        local.head = block->next;
        --local.count;
        return block;
    }
    void* block = openLocalBlocks(local) ? refill(local) : takeShared();
    return block ? block : ::operator new(BlockSize);
}

void EventBlockPool::deallocate(void* block) noexcept
{
    if (!block)
        return;
    LocalBlocks& local = localBlocks;
    auto* entry = static_cast<FreeBlock*>(block);
    entry->next = local.head;
    local.head = entry;
    ++local.count;
    // Past its closer a thread keeps nothing.
    if (!openLocalBlocks(local))
        giveBack(local, local.count);
    else if (local.count > MaxLocalBlocks)
        giveBack(local, LocalBatch);
}

size_t EventBlockPool::freeBlocks()
{
    const std::lock_guard guard(poolLock);
    return freeCount + localBlocks.count;
}

size_t EventBlockPool::freeLimit()
{
    const std::lock_guard guard(poolLock);
    return sharedLimit;
}
