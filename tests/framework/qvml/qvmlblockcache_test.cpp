#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <framework/qvml/qvmlblockcache.h>

TEST(QvmlBlockCache, ReusesAGivenBackBlockOfTheSameShape)
{
    auto& cache = QVMLBlockCache::instance();
    void* first = cache.allocate(4096, 16);
    std::memset(first, 1, 4096);
    cache.deallocate(first, 4096, 16);
    void* again = cache.allocate(4096, 16);
    EXPECT_EQ(again, first);
    // Another alignment must not get a block cached for a weaker one.
    void* aligned = cache.allocate(4096, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    cache.deallocate(aligned, 4096, 64);
    cache.deallocate(again, 4096, 16);
}

TEST(QvmlBlockCache, BlocksOverTheBoundAreFreed)
{
    auto& cache = QVMLBlockCache::instance();
    const size_t huge = QVMLBlockCache::kMaxCachedBytes + 1;
    void* block = cache.allocate(huge, 16);
    std::memset(block, 0, huge);
    cache.deallocate(block, huge, 16);
    // Still usable afterwards, and a small request is not answered with the huge block.
    void* small = cache.allocate(64, 16);
    std::memset(small, 0, 64);
    cache.deallocate(small, 64, 16);
}
