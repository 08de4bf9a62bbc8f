#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <framework/graphics/drawpool.h>

// The preparing side records and publishes while the main side takes the
// frames and a third thread asks for repaints; buffers come back from both.
TEST(DrawPoolConcurrency, FramesRecordedOnAWorkerAreTakenOnceEachByTheMainThread)
{
    constexpr int Frames = 500;
    auto pool = DrawPool::create(DrawPoolType::LIGHT);
    std::atomic<bool> stop{ false };

    std::thread repaints([&] {
        while (!stop.load())
            pool->repaint();
    });
    std::thread worker([&] {
        for (int frame = 0; frame < Frames; ++frame) {
            while (!pool->canRepaint())
                std::this_thread::yield();
            pool->resetState();
            for (int i = 0; i < 50; ++i) {
                DrawMethod method;
                method.dest = Rect(i * 4, frame % 100, 4, 4);
                pool->add(Color(uint8_t(i % 3 * 80), 0, 0, 255), nullptr, method);
            }
            pool->publish();
        }
    });

    int taken = 0;
    while (taken < Frames) {
        if (pool->isFrameReady()) {
            pool->drawObjects();
            ++taken;
        } else {
            std::this_thread::yield();
        }
    }
    worker.join();
    stop = true;
    repaints.join();
    EXPECT_EQ(taken, Frames);
    EXPECT_FALSE(pool->isFrameReady());
}
