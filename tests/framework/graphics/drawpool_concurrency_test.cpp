#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <framework/graphics/cachedtext.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/textureatlas.h>

#include "drawpoolfixtures.h"
#include "fontfixtures.h"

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

// The main side places and frees the font sheet's atlas region while a
// worker draws cached text and rectangles of that sheet: the pool reads the
// region's owner and placement as the main side rewrites them.
TEST(DrawPoolConcurrency, TextIsRecordedWhileItsSheetEntersAndLeavesTheAtlas)
{
    constexpr int Frames = 300;
    g_atlas.init(0);
    const auto sheet = drawpooltest::texture(160, 256, 41);
    const BitmapFontPtr font = fontfixtures::uniformFont(10, 16);
    font->setTexture(sheet);
    DrawPool* pool = g_atlas.get(DrawPoolType::FOREGROUND_MAP);
    const TextureAtlasPtr atlas = pool->getAtlas();
    ASSERT_TRUE(atlas);

    std::atomic<bool> done{ false };
    std::thread worker([&] {
        CachedText text;
        text.setFont(font);
        text.setText("race");
        for (int frame = 0; frame < Frames; ++frame) {
            // Not the pool's refresh delay: the tests' clock may stand still.
            pool->repaint();
            while (!pool->canRepaint())
                std::this_thread::yield();
            g_atlas.preDraw(DrawPoolType::FOREGROUND_MAP, [&] {
                text.draw(Rect(frame % 7, 0, 100, 20), Color::white);
                g_atlas.addTexturedRect(Rect(0, 30, 10, 16), sheet, Rect(0, 0, 10, 16));
            });
        }
        done = true;
    });
    for (int i = 0; !done.load(); ++i) {
        if (i % 2 == 0)
            atlas->addTexture(sheet);
        else
            atlas->removeTexture(sheet->getId(), false);
        if (pool->isFrameReady())
            pool->drawObjects();
    }
    worker.join();
    EXPECT_EQ(atlas->getLayerCount(0), 1u) << "the sheet keeps coming back to its place";
    g_atlas.terminate();
}

// The preparing side sets new draw hooks with every frame, as the map view
// does, while the main side runs the ones it has: a hook being run is never
// freed under it, and each run sees the frame number its hook was made with.
TEST(DrawPoolConcurrency, DrawHooksAreReplacedWhileTheMainThreadRunsThem)
{
    constexpr int Frames = 2000;
    auto pool = DrawPool::create(DrawPoolType::MAP);
    std::atomic<bool> stop{ false };
    std::thread worker([&, last = Frames] {
        for (int frame = 1; frame <= last; ++frame) {
            // Captures on the heap: a freed hook shows as its number lost.
            auto number = std::make_shared<int>(frame);
            pool->setBeforeDraw([number] { EXPECT_GT(*number, 0); });
            pool->setAfterDraw([number, last] { EXPECT_LE(*number, last); });
        }
        stop = true;
    });
    int runs = 0;
    while (!stop.load() || runs == 0) {
        if (const std::function<void()> before = pool->getBeforeDraw()) {
            before();
            ++runs;
        }
        if (const std::function<void()> after = pool->getAfterDraw())
            after();
    }
    worker.join();
    EXPECT_GT(runs, 0);
}
