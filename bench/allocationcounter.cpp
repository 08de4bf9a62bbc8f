#include "allocationcounter.h"

#include <cstdlib>
#include <new>

#include <lua.hpp>

// The benchmark binary's own operator new: the system allocator behind a
// per-thread count. A per-thread count costs no shared cache line, so four
// producer threads measure the same as without it. The library's operator
// delete frees with the system allocator, so it needs no replacement.
namespace
{
    constinit thread_local uint64_t allocations = 0;

    void* allocate(std::size_t size)
    {
        ++allocations;
        if (void* block = std::malloc(size ? size : 1))
            return block;
        throw std::bad_alloc();
    }

    void* allocateAligned(std::size_t size, std::align_val_t alignment)
    {
        ++allocations;
        const auto align = static_cast<std::size_t>(alignment);
        // aligned_alloc wants a size that is a multiple of the alignment.
        const std::size_t rounded = (size + align - 1) / align * align;
        if (void* block = std::aligned_alloc(align, rounded ? rounded : align))
            return block;
        throw std::bad_alloc();
    }

    struct LuaAllocator
    {
        lua_Alloc function = nullptr;
        void* data = nullptr;
    };

    // One Lua state at a time in the benchmarks.
    LuaAllocator luaAllocator;

    void* countingLuaAlloc(void* data, void* block, size_t oldSize, size_t newSize)
    {
        if (newSize > 0 && (!block || newSize > oldSize))
            ++allocations;
        const auto* wrapped = static_cast<const LuaAllocator*>(data);
        return wrapped->function(wrapped->data, block, oldSize, newSize);
    }
}

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }

namespace benchalloc
{
    uint64_t threadAllocations() { return allocations; }

    void countLuaAllocations(lua_State* L)
    {
        void* data = nullptr;
        const lua_Alloc current = lua_getallocf(L, &data);
        if (current == &countingLuaAlloc)
            return;
        luaAllocator = { current, data };
        lua_setallocf(L, &countingLuaAlloc, &luaAllocator);
    }
}
