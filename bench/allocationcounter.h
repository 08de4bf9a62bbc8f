#pragma once

#include <cstdint>

struct lua_State;

// Heap allocations made by the calling thread: every operator new of the
// benchmark binary and, once counted, every block a Lua state asks of its
// allocator. Benchmarks report the change per item as "allocs_per_item".
namespace benchalloc
{
    uint64_t threadAllocations();
    // Wraps the state's allocator; the count follows the state until it closes.
    void countLuaAllocations(lua_State* L);

    // The calling thread's allocations since the count was made, per item.
    class Count
    {
    public:
        Count() : m_start(threadAllocations()) {}
        double perItem(int64_t items) const { return items > 0 ? static_cast<double>(threadAllocations() - m_start) / static_cast<double>(items) : 0; }

    private:
        uint64_t m_start;
    };
}
