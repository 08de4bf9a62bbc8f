#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

// Memory for the thing types of one load: a file holds tens of thousands,
// made together and dropped together, so they are carved out of large
// blocks instead of one heap allocation each. Each allocation holds the
// arena, as does its maker until the load ends; the blocks go with the last
// of them. Counting allocations rather than allocator copies keeps the load
// to one shared-counter update per thing type.
class ThingTypeArena
{
public:
    struct Releaser
    {
        void operator()(ThingTypeArena* arena) const { arena->release(); }
    };
    using Hold = std::unique_ptr<ThingTypeArena, Releaser>;

    // The maker's reference; allocations are made on the maker's thread.
    static Hold create() { return Hold(new ThingTypeArena()); }

    void* allocate(size_t bytes, size_t alignment);
    // Drops one reference (an allocation given back, on any thread, or the maker's).
    void release()
    {
        if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    static constexpr size_t BlockSize = 1024 * 1024;

    ThingTypeArena() = default;

    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    size_t m_used{ BlockSize };
    std::atomic<size_t> m_references{ 1 };
};

// Allocates from an arena; the memory itself goes with the arena.
template<typename T>
class ThingTypeArenaAllocator
{
public:
    using value_type = T;

    explicit ThingTypeArenaAllocator(ThingTypeArena* arena) : m_arena(arena) {}
    template<typename U>
    ThingTypeArenaAllocator(const ThingTypeArenaAllocator<U>& other) : m_arena(other.arena()) {}

    T* allocate(size_t count) { return static_cast<T*>(m_arena->allocate(count * sizeof(T), alignof(T))); }
    void deallocate(T*, size_t) { m_arena->release(); }

    ThingTypeArena* arena() const { return m_arena; }
    template<typename U>
    bool operator==(const ThingTypeArenaAllocator<U>& other) const { return m_arena == other.arena(); }

private:
    ThingTypeArena* m_arena;
};
