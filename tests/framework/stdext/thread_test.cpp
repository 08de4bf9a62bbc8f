#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include <framework/stdext/thread.h>

TEST(StdextThread, NumbersAreStablePerThreadAndDistinct)
{
    const int16_t mine = stdext::getThreadId();
    EXPECT_GE(mine, 0);
    EXPECT_EQ(stdext::getThreadId(), mine);

    std::vector<int16_t> ids(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < ids.size(); ++i)
        threads.emplace_back([&ids, i] {
            ids[i] = stdext::getThreadId();
            EXPECT_EQ(stdext::getThreadId(), ids[i]);
        });
    for (auto& t : threads)
        t.join();

    std::set<int16_t> distinct(ids.begin(), ids.end());
    distinct.insert(mine);
    EXPECT_EQ(distinct.size(), ids.size() + 1);
    for (const int16_t id : ids)
        EXPECT_GT(id, mine); // handed out in the order threads first ask
}

TEST(StdextThread, NoLogicThreadRecordedAtStart)
{
    EXPECT_EQ(g_dispatcherThreadId.load(), -1);
}
