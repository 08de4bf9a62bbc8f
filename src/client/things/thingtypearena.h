#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Memory for the thing types of one load: a file holds tens of thousands,
// made together and dropped together, so they are carved out of large
// blocks instead of one heap allocation each. Every thing type keeps the
// arena alive through its allocator; the blocks go with the last of them.
class ThingTypeArena
{
public:
    void* allocate(size_t bytes, size_t alignment);

private:
    static constexpr size_t BlockSize = 1024 * 1024;

    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    size_t m_used{ BlockSize };
};

using ThingTypeArenaPtr = std::shared_ptr<ThingTypeArena>;

// Allocates from an arena; freeing is left to the arena's end.
template<typename T>
class ThingTypeArenaAllocator
{
public:
    using value_type = T;

    explicit ThingTypeArenaAllocator(ThingTypeArenaPtr arena) : m_arena(std::move(arena)) {}
    template<typename U>
    ThingTypeArenaAllocator(const ThingTypeArenaAllocator<U>& other) : m_arena(other.arena()) {}

    T* allocate(size_t count) { return static_cast<T*>(m_arena->allocate(count * sizeof(T), alignof(T))); }
    void deallocate(T*, size_t) {}

    const ThingTypeArenaPtr& arena() const { return m_arena; }
    template<typename U>
    bool operator==(const ThingTypeArenaAllocator<U>& other) const { return m_arena == other.arena(); }

private:
    ThingTypeArenaPtr m_arena;
};
