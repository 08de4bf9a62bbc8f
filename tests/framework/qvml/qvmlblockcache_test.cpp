#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <framework/qvml/qvmlblockcache.h>

// The cache is the process's own: the parses of earlier tests may have filled
// it up to its bound, so each test starts from an empty one.
TEST(QvmlBlockCache, ReusesAGivenBackBlockOfTheSameShape)
{
    auto& cache = QVMLBlockCache::instance();
    cache.trim();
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
    cache.trim();
    void* small = cache.allocate(64, 16);
    const size_t before = cache.cachedBytes();
    ASSERT_LE(before, QVMLBlockCache::kMaxCachedBytes);

    // A block that fits is kept, and handed out again.
    cache.deallocate(small, 64, 16);
    EXPECT_EQ(cache.cachedBytes(), before + 64);
    EXPECT_EQ(cache.allocate(64, 16), small);
    EXPECT_EQ(cache.cachedBytes(), before);

    // Blocks that would take the total over the bound go back to the system.
    for (const size_t over : { QVMLBlockCache::kMaxCachedBytes - before + 1, QVMLBlockCache::kMaxCachedBytes + 1 }) {
        void* block = cache.allocate(over, 16);
        std::memset(block, 0, over);
        cache.deallocate(block, over, 16);
        EXPECT_EQ(cache.cachedBytes(), before) << over << " bytes";
    }

    cache.deallocate(small, 64, 16);
}

TEST(QvmlBlockCache, ATrimGivesEveryHeldBlockBack)
{
    auto& cache = QVMLBlockCache::instance();
    void* block = cache.allocate(QVMLBlockCache::kMaxCachedBytes, 16);
    cache.deallocate(block, QVMLBlockCache::kMaxCachedBytes, 16);
    cache.trim();
    EXPECT_EQ(cache.cachedBytes(), 0u);
    // With room again, a block given back is kept.
    void* small = cache.allocate(64, 16);
    cache.deallocate(small, 64, 16);
    EXPECT_EQ(cache.cachedBytes(), 64u);
    cache.trim();
}
