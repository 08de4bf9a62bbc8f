#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <framework/core/threadpool.h>

using namespace std::chrono_literals;

TEST(ThreadPool, WorkerCountIsHardwareMinusOneClampedToTwoAndTwelve)
{
    const struct { unsigned hardware; unsigned workers; } cases[] = {
        { 0, 2 }, { 1, 2 }, { 2, 2 }, { 3, 2 }, { 4, 3 }, { 8, 7 }, { 13, 12 }, { 64, 12 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThreadPool::workerCountFor(c.hardware), c.workers) << c.hardware;

    ASSERT_TRUE(g_threadPool);
    EXPECT_EQ(g_threadPool->getThreadCount(), ThreadPool::defaultWorkerCount());
}

TEST(ThreadPool, TasksStartInQueueOrder)
{
    std::vector<int> order;
    {
        ThreadPool pool(1);
        std::mutex mutex;
        for (int i = 0; i < 50; ++i)
            pool.detach([&, i] { std::lock_guard lock(mutex); order.push_back(i); });
    }
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(ThreadPool, FuturesCarryResultsAndExceptions)
{
    ThreadPool pool(2);
    auto value = pool.submit([] { return 6 * 7; });
    auto failing = pool.submit([]() -> int { throw std::runtime_error("task failed"); });
    auto nothing = pool.submit([] {});
    EXPECT_EQ(value.get(), 42);
    EXPECT_THROW(failing.get(), std::runtime_error);
    nothing.get();
}

TEST(ThreadPool, TaskWaitsForTasksItSubmitted)
{
    // The logic task submits frame tasks and waits for them on the other workers.
    ThreadPool pool(2);
    auto outer = pool.submit([&pool] {
        int sum = 0;
        for (int round = 0; round < 20; ++round) {
            auto a = pool.submit([] { return 1; });
            auto b = pool.submit([] { return 2; });
            sum += a.get() + b.get();
        }
        return sum;
    });
    EXPECT_EQ(outer.get(), 60);
}

TEST(ThreadPool, DestructorDrainsQueuedRunningAndNestedTasks)
{
    std::atomic<int> done{ 0 };
    {
        ThreadPool pool(2);
        for (int i = 0; i < 10; ++i) {
            pool.detach([&] {
                std::this_thread::sleep_for(2ms);
                ++done;
            });
        }
        pool.detach([&] {
            std::this_thread::sleep_for(20ms);
            pool.detach([&] { ++done; }); // queued while the pool is being destroyed
            ++done;
        });
    }
    EXPECT_EQ(done.load(), 12);
}

TEST(ThreadPool, ThrowingDetachedTaskLeavesWorkerServing)
{
    ThreadPool pool(1);
    pool.detach([] { throw std::runtime_error("lost task"); });
    EXPECT_EQ(pool.submit([] { return 5; }).get(), 5);
}

TEST(ThreadPool, WaitForTasksReturnsWhenIdle)
{
    ThreadPool pool(3);
    std::atomic<int> done{ 0 };
    for (int i = 0; i < 30; ++i)
        pool.detach([&] { ++done; });
    pool.waitForTasks();
    EXPECT_EQ(done.load(), 30);
}
