#include <thread>

#include <gtest/gtest.h>

#include <framework/core/eventdispatcher.h>
#include <framework/stdext/thread.h>

#include "support/threadviolationrecorder.h"

namespace
{
    template<typename F>
    void onOtherThread(F&& work)
    {
        std::thread thread(std::forward<F>(work));
        thread.join();
    }
}

// The logic dispatcher's hand-over as the application does it: polled on the
// main thread during start-up, bound by the logic loop, released at its end.
TEST(EventDispatcherOwnership, PollsFromAThreadThatDoesNotOwnItAreReported)
{
    if (!stdext::ThreadChecksEnabled)
        GTEST_SKIP() << "thread checks are compiled out with NDEBUG";
    const testsupport::ThreadViolationRecorder recorder;
    for (const DispatcherRole role : { DispatcherRole::Logic, DispatcherRole::Graphics }) {
        EventDispatcher dispatcher(role);
        dispatcher.init();
        dispatcher.poll();

        onOtherThread([&] { dispatcher.poll(); });
        const auto reports = recorder.take();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].owner, stdext::getThreadId());

        onOtherThread([&] {
            dispatcher.bindPollThread();
            dispatcher.poll();
        });
        dispatcher.poll();
        EXPECT_EQ(recorder.take().size(), 1u);

        dispatcher.releasePollThread();
        dispatcher.poll();
        onOtherThread([&] { dispatcher.poll(); });
        EXPECT_EQ(recorder.take().size(), 1u);
    }
}

TEST(EventDispatcherOwnership, TheDrawDispatcherMovesBetweenThreadsFreely)
{
    const testsupport::ThreadViolationRecorder recorder;
    EventDispatcher dispatcher(DispatcherRole::Draw);
    dispatcher.init();
    dispatcher.poll();
    onOtherThread([&] { dispatcher.poll(); });
    EXPECT_TRUE(recorder.take().empty());
}
