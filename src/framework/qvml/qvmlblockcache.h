#pragma once

#include <cstddef>
#include <memory_resource>

// Upstream memory of the node arenas. Blocks given back are kept, up to a bound, for the
// next parse: fresh blocks from the system cost a page fault per page on first use.
// Safe to use from any thread.
class QVMLBlockCache : public std::pmr::memory_resource
{
public:
    static constexpr size_t kMaxCachedBytes = size_t{ 32 } << 20;

    static QVMLBlockCache& instance();

    // Bytes held for reuse now; never above kMaxCachedBytes.
    size_t cachedBytes() const;
    // Gives every held block back to the system.
    void trim();

private:
    void* do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void* block, size_t bytes, size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};
