#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <framework/platform/softwarerasterizer.h>

TEST(SoftwareRasterizer, ThreadsForTheMachine)
{
    struct Case { unsigned processors; unsigned threads; };
    for (const Case c : { Case{ 1, 1 }, Case{ 2, 2 }, Case{ 4, 4 }, Case{ 15, 4 }, Case{ 64, 4 } })
        EXPECT_EQ(SoftwareRasterizer::threadsFor(c.processors), c.threads) << c.processors;
}

TEST(SoftwareRasterizer, TheUsersThreadCountIsKept)
{
    const char* before = std::getenv("LP_NUM_THREADS");
    const std::string saved = before ? before : "";

    setenv("LP_NUM_THREADS", "7", 1);
    SoftwareRasterizer::chooseThreads();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");

    unsetenv("LP_NUM_THREADS");
    SoftwareRasterizer::chooseThreads();
    const char* chosen = std::getenv("LP_NUM_THREADS");
    ASSERT_NE(chosen, nullptr);
    const int threads = std::atoi(chosen);
    EXPECT_GE(threads, 1);
    EXPECT_LE(threads, static_cast<int>(SoftwareRasterizer::MostThreads));

    if (before)
        setenv("LP_NUM_THREADS", saved.c_str(), 1);
    else
        unsetenv("LP_NUM_THREADS");
}
