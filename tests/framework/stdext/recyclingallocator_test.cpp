#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <framework/stdext/recyclingallocator.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace
{
    // Types of their own, so that no other test's blocks sit in the lists.
    struct Record
    {
        int values[16]{};
    };
    struct OtherRecord
    {
        int values[16]{};
    };
    struct ThreadRecord
    {
        int values[16]{};
    };
}

TEST(StdextRecyclingAllocator, FreedBlocksComeBackLastFirstAndOnlyToSingleObjects)
{
    stdext::RecyclingAllocator<Record> allocator;
    std::vector<Record*> blocks;
    for (int i = 0; i < 3; ++i)
        blocks.push_back(allocator.allocate(1));
    for (Record* block : blocks)
        allocator.deallocate(block, 1);

    // An array never takes a kept block.
    Record* array = allocator.allocate(3);
    EXPECT_EQ(std::set<Record*>(blocks.begin(), blocks.end()).count(array), 0u);
    allocator.deallocate(array, 3);

    EXPECT_EQ(allocator.allocate(1), blocks[2]);
    EXPECT_EQ(allocator.allocate(1), blocks[1]);
    EXPECT_EQ(allocator.allocate(1), blocks[0]);
    // The list is empty now: the next block is new.
    Record* fresh = allocator.allocate(1);
    EXPECT_EQ(std::set<Record*>(blocks.begin(), blocks.end()).count(fresh), 0u);
    for (Record* block : blocks)
        allocator.deallocate(block, 1);
    allocator.deallocate(fresh, 1);

    // Each type has a list of its own.
    stdext::RecyclingAllocator<OtherRecord> other;
    OtherRecord* otherBlock = other.allocate(1);
    EXPECT_NE(static_cast<void*>(otherBlock), static_cast<void*>(fresh));
    other.deallocate(otherBlock, 1);
}

TEST(StdextRecyclingAllocator, SharedObjectsReuseTheBlockOfTheLastOneFreed)
{
    const stdext::RecyclingAllocator<Record> allocator;
    auto first = std::allocate_shared<Record>(allocator);
    first->values[0] = 7;
    const void* address = first.get();
    first.reset();
    const auto second = std::allocate_shared<Record>(allocator);
    EXPECT_EQ(second.get(), address);
    // Made anew: the old values are gone.
    EXPECT_EQ(second->values[0], 0);
}

TEST(StdextRecyclingAllocator, BlocksFreedOnAnotherThreadStayWithThatThread)
{
    // The other thread's list takes the blocks and gives them back to the
    // heap when the thread ends (the leak check sees any it keeps).
    stdext::RecyclingAllocator<ThreadRecord> allocator;
    std::vector<ThreadRecord*> blocks;
    for (int i = 0; i < 4; ++i)
        blocks.push_back(allocator.allocate(1));
    std::thread([&] {
        for (ThreadRecord* block : blocks)
            allocator.deallocate(block, 1);
        EXPECT_EQ(allocator.allocate(1), blocks.back());
        allocator.deallocate(blocks.back(), 1);
    }).join();
}

#if defined(__SANITIZE_ADDRESS__)
TEST(StdextRecyclingAllocator, KeptBlocksArePoisonedUntilTakenAgain)
{
    stdext::RecyclingAllocator<Record> allocator;
    Record* block = allocator.allocate(1);
    EXPECT_FALSE(__asan_region_is_poisoned(block, sizeof(Record)));
    allocator.deallocate(block, 1);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_TRUE(__asan_address_is_poisoned(&block->values[15]));
    EXPECT_EQ(allocator.allocate(1), block);
    EXPECT_FALSE(__asan_region_is_poisoned(block, sizeof(Record)));
    allocator.deallocate(block, 1);
}
#endif
