#include <thread>

#include <gtest/gtest.h>

#include <framework/core/wakeup.h>

TEST(WakeupConcurrency, ANoticeGivenBeforeTheWaitEndsItAtOnceAndOnlyOnce)
{
    Wakeup wakeup;
    EXPECT_FALSE(wakeup.waitFor(0));
    wakeup.notify();
    wakeup.notify();
    // Were the notice lost, this would wait its ten seconds out.
    EXPECT_TRUE(wakeup.waitFor(10000000));
    EXPECT_FALSE(wakeup.waitFor(1000));
}

TEST(WakeupConcurrency, ANoticeFromAnotherThreadEndsAWait)
{
    Wakeup wakeup;
    std::thread notifier([&wakeup] { wakeup.notify(); });
    EXPECT_TRUE(wakeup.waitFor(10000000));
    notifier.join();
}
