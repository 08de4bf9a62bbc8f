#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <framework/graphics/animatedtexture.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/texturemanager.h>

// Textures are sized on worker threads while the painter reads matrices on
// the main thread; the registry hands out one id per size and never moves a
// matrix once made.
TEST(TextureConcurrency, MatrixRegistryAnswersEveryThreadAlike)
{
    constexpr int Threads = 4;
    std::vector<std::vector<uint16_t>> ids(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t, &ids] {
            for (int size = 1; size <= 200; ++size) {
                const uint16_t id = g_textures.getMatrixId(Size(size, 7000 + size), (size + t) % 2 == 0);
                ids[size_t(t)].push_back(g_textures.getMatrixId(Size(size, 7000 + size), false));
                EXPECT_NE(g_textures.getMatrix(id), nullptr);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 1; t < Threads; ++t)
        EXPECT_EQ(ids[size_t(t)], ids[0]);
}

// The manager's poll moves the shared frame while the logic thread restarts
// the animation and other threads read their own phase and the current frame.
TEST(TextureConcurrency, AnimationPhaseIsMovedByPollAndRestartWithoutRace)
{
    std::vector<ImagePtr> images;
    for (int i = 0; i < 3; ++i)
        images.push_back(std::make_shared<Image>(Size(1, 1), 4));
    auto animation = std::make_shared<AnimatedTexture>(Size(1, 1), images, std::vector<uint16_t>{ 0, 0, 0 }, 0);
    g_atlas.init(0);
    std::atomic<bool> stop{ false };
    std::thread poll([&] {
        while (!stop)
            animation->update();
    });
    std::thread logic([&] {
        for (int i = 0; i < 2000; ++i) {
            animation->restart();
            animation->setOnMap(i % 2 == 0);
            EXPECT_TRUE(animation->getCurrentFrame());
        }
    });
    std::thread particles([&] {
        uint32_t index = 0;
        Timer timer;
        for (int i = 0; i < 2000; ++i) {
            EXPECT_TRUE(animation->get(index, timer));
            g_atlas.takeRepaint(DrawPoolType::FOREGROUND);
        }
    });
    logic.join();
    particles.join();
    stop = true;
    poll.join();
    EXPECT_LT(animation->getCurrentFrameIndex(), 3u);
    g_atlas.terminate();
}
