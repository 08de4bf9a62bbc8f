#pragma once

#include <cstddef>
#include <new>

// Memory for shared events, kept for reuse: posting an event in the steady
// state allocates nothing, and a polled batch is not handed back to the
// system (which trimmed the heap on every poll). Any thread may take or give
// back a block; at most freeLimit() are kept in the shared list and at most
// MaxLocalBlocks by each thread, the rest are freed. The limit starts at
// MaxFreeBlocks and doubles, up to MaxKeptBlocks, whenever a thread finds the
// list empty after blocks were freed past it: the work keeps more blocks in
// flight than the limit, and each poll would free what the next posts take
// from the heap again.
class EventBlockPool
{
public:
    // Fits a shared event and a shared scheduled event with their counts (128
    // and 152 bytes): a larger block only spreads a long queue over more memory.
    static constexpr size_t BlockSize = 160;
    // A poll's worth of blocks of several busy producers (2.5 MiB): with fewer,
    // producers that run a few batches ahead of the poll took the surplus of
    // each poll from the system allocator again.
    static constexpr size_t MaxFreeBlocks = 16384;
    // The most the limit grows to (20 MiB).
    static constexpr size_t MaxKeptBlocks = 8 * MaxFreeBlocks;
    static constexpr size_t LocalBatch = 64;
    static constexpr size_t MaxLocalBlocks = 2 * LocalBatch;

    static void* allocate();
    static void deallocate(void* block) noexcept;
    // Blocks kept for reuse at the moment of the call: the shared ones and the calling thread's.
    static size_t freeBlocks();
    static size_t freeLimit();
};

// An allocator for std::allocate_shared that takes its one block from the pool.
template<typename T>
struct EventBlockAllocator
{
    using value_type = T;

    EventBlockAllocator() = default;
    template<typename U>
    EventBlockAllocator(const EventBlockAllocator<U>&) noexcept {}

    T* allocate(size_t count)
    {
        if constexpr (sizeof(T) <= EventBlockPool::BlockSize && alignof(T) <= alignof(std::max_align_t)) {
            if (count == 1)
                return static_cast<T*>(EventBlockPool::allocate());
        }
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }

    void deallocate(T* pointer, size_t count) noexcept
    {
        if constexpr (sizeof(T) <= EventBlockPool::BlockSize && alignof(T) <= alignof(std::max_align_t)) {
            if (count == 1) {
                EventBlockPool::deallocate(pointer);
                return;
            }
        }
        ::operator delete(pointer);
    }

    template<typename U>
    bool operator==(const EventBlockAllocator<U>&) const noexcept { return true; }
};
