#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <framework/stdext/thread.h>
#include <framework/stdext/threadchecker.h>

#include "support/threadviolationrecorder.h"

namespace
{
    class ThreadCheckerTest : public ::testing::Test
    {
    protected:
        static std::vector<testsupport::ThreadViolationRecorder::Report> takeReports() { return testsupport::ThreadViolationRecorder::take(); }

        template<typename F>
        static void onOtherThread(F&& work)
        {
            std::thread thread(std::forward<F>(work));
            thread.join();
        }

        testsupport::ThreadViolationRecorder recorder;
    };
}

TEST_F(ThreadCheckerTest, FirstUserOwnsAndOthersAreReported)
{
    const stdext::ThreadChecker checker;
    EXPECT_EQ(checker.owner(), stdext::ThreadChecker::NoOwner);
    checker.check("window poll");
    const int16_t self = stdext::getThreadId();
    EXPECT_EQ(checker.owner(), self);
    EXPECT_TRUE(takeReports().empty());

    int16_t other = -1;
    bool ownedThere = true;
    onOtherThread([&] {
        other = stdext::getThreadId();
        ownedThere = checker.isOwnedByCurrentThread();
        checker.check("window poll");
    });
    EXPECT_FALSE(ownedThere);
    const auto reports = takeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].what, "window poll");
    EXPECT_EQ(reports[0].owner, self);
    EXPECT_EQ(reports[0].caller, other);
    // A stray use does not steal the state.
    EXPECT_EQ(checker.owner(), self);
    checker.check("window poll");
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(ThreadCheckerTest, BindAndReleaseHandOwnershipOver)
{
    const stdext::ThreadChecker checker;
    checker.bindToCurrentThread();

    // The other thread takes over explicitly, as the logic loop does at its start.
    onOtherThread([&] {
        checker.bindToCurrentThread();
        checker.check("dispatcher poll");
    });
    checker.check("dispatcher poll");
    ASSERT_EQ(takeReports().size(), 1u);

    // Released at the loop's end: whoever comes next owns it.
    checker.release();
    checker.check("dispatcher poll");
    EXPECT_EQ(checker.owner(), stdext::getThreadId());
    EXPECT_TRUE(takeReports().empty());
}

TEST_F(ThreadCheckerTest, ConcurrencyExactlyOneThreadTakesAnUnownedChecker)
{
    const stdext::ThreadChecker checker;
    constexpr int Threads = 8;
    std::atomic<int> owners{ 0 };
    std::atomic<bool> go{ false };
    std::vector<std::thread> threads;
    for (int i = 0; i < Threads; ++i) {
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            if (checker.isOwnedByCurrentThread())
                ++owners;
        });
    }
    go = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(owners.load(), 1);
}

TEST(ThreadCheckerDeathTest, DefaultHandlerAbortsNamingTheUse)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const stdext::ThreadChecker checker;
    checker.bindToCurrentThread();
    EXPECT_DEATH(
        {
            std::thread thread([&] { checker.check("clipboard read"); });
            thread.join();
        },
        "Thread ownership violated: clipboard read is owned by thread");
}

TEST(ThreadOwner, IsTheCheckerOnlyInDebugBuilds)
{
    struct Holder
    {
        [[no_unique_address]] stdext::ThreadOwner owner;
        int value;
    };
    // Release builds carry no per-owner state at all.
    EXPECT_EQ(sizeof(Holder) == sizeof(int), !stdext::ThreadChecksEnabled);
}
