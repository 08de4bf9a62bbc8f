#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <framework/app/exitwatchdog.h>

namespace
{
    using namespace std::chrono_literals;

    bool endsWithin(const std::atomic<bool>& ended, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!ended.load()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
}

// A close request that comes during start-up waits for the loop: the grace
// period counts from the loop's first turn, not from the signal.
TEST(ExitWatchdog, TheGracePeriodCountsFromTheLoopsFirstTurn)
{
    std::atomic<bool> ended{ false };
    ExitWatchdog watchdog;
    watchdog.start([&] { ended.store(true); }, 200ms);
    watchdog.firstRequest();
    EXPECT_FALSE(endsWithin(ended, 800ms)) << "the scripts could not answer yet";
    watchdog.loopRunning();
    EXPECT_TRUE(endsWithin(ended, 5000ms)) << "once the loop runs, an unanswered request ends the process";
    watchdog.stop();
}

TEST(ExitWatchdog, AnAnsweredRequestOrASecondSignal)
{
    std::atomic<bool> ended{ false };
    ExitWatchdog watchdog;
    watchdog.start([&] { ended.store(true); }, 200ms);
    watchdog.loopRunning();
    watchdog.firstRequest();
    watchdog.requestAnswered();
    EXPECT_FALSE(endsWithin(ended, 600ms)) << "answered: nothing ends";
    watchdog.stop();

    // Before the loop runs, a second signal still ends at once.
    watchdog.start([&] { ended.store(true); }, 60s);
    watchdog.firstRequest();
    watchdog.repeatedRequest();
    EXPECT_TRUE(endsWithin(ended, 5000ms));
    watchdog.stop();
}
