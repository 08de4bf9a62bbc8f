#pragma once

#include <cstddef>

#include "qvmlnodearena.h"

// Allocates shared nodes, control block included, from a parse's arena. Giving the
// memory back only drops the arena share it held.
template<typename T>
class QVMLNodeAllocator
{
public:
    using value_type = T;

    explicit QVMLNodeAllocator(QVMLNodeArena* arena) : m_arena(arena) {}
    template<typename U>
    QVMLNodeAllocator(const QVMLNodeAllocator<U>& other) : m_arena(other.arena()) {}

    T* allocate(size_t count) { return static_cast<T*>(m_arena->allocate(count * sizeof(T), alignof(T))); }
    void deallocate(T*, size_t) noexcept { m_arena->release(); }

    QVMLNodeArena* arena() const { return m_arena; }

    template<typename U>
    bool operator==(const QVMLNodeAllocator<U>& other) const { return m_arena == other.arena(); }

private:
    QVMLNodeArena* m_arena;
};
