#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <client/base/gamefeatures.h>
#include <client/things/spriteappearances.h>
#include <client/things/spritemanager.h>
#include <framework/core/resourcemanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/stdext/thread.h>

#include "spritefixtures.h"
#include "spritestoretest.h"

namespace
{
    class SpriteStoresConcurrency : public SpriteStoreTest
    {
    protected:
        // Twenty sprites; sprite i has i transparent pixels, then three of red i.
        void writeSpriteFile()
        {
            std::vector<std::optional<std::string>> records;
            for (uint8_t i = 1; i <= 20; ++i) {
                const char red = static_cast<char>(i);
                records.emplace_back(spritefixtures::encodeRuns({ { i, 3, std::string{ red, 0, 0, red, 0, 0, red, 0, 0 } } }));
            }
            work.write("many.spr", spritefixtures::writeSpriteFile(7, records, false));
        }

        static bool isSprite(const ImagePtr& image, uint32_t id) { return image && image->getPixels()[id * 4] == id; }
    };
}

// With textures built on workers every thread reads through its own stream.
TEST_F(SpriteStoresConcurrency, ThreadsReadThroughTheirOwnStreams)
{
    writeSpriteFile();
    ASSERT_TRUE(g_sprites.loadSpr("/many"));
    // Switched after the load: the streams are reopened, one per worker.
    g_sprites.setAsyncQuery([] { return true; });
    g_sprites.reopenStreams();

    // Consecutive thread numbers map to different slots.
    std::atomic<int> ready{ 0 };
    std::atomic<int> failures{ 0 };
    std::atomic<bool> anyLoading{ false };
    const auto reader = [&] {
        stdext::getThreadId();
        ++ready;
        while (ready < 2) std::this_thread::yield();
        for (int round = 0; round < 50; ++round) {
            for (uint32_t id = 1; id <= 20; ++id) {
                bool loading = false;
                if (!isSprite(g_sprites.getSpriteImage(id, loading), id))
                    ++failures;
                anyLoading = anyLoading || loading;
            }
        }
    };
    std::thread first(reader);
    while (ready < 1) std::this_thread::yield();
    std::thread second(reader);
    first.join();
    second.join();
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(anyLoading);
}

// Readers keep the streams they took while the logic thread reopens them.
TEST_F(SpriteStoresConcurrency, ReopeningWhileThreadsRead)
{
    writeSpriteFile();
    g_sprites.setAsyncQuery([] { return true; });
    ASSERT_TRUE(g_sprites.loadSpr("/many"));
    std::atomic<bool> done{ false };
    std::atomic<int> wrong{ 0 };
    const auto reader = [&] {
        while (!done) {
            for (uint32_t id = 1; id <= 20; ++id) {
                bool loading = false;
                const ImagePtr image = g_sprites.getSpriteImage(id, loading);
                if (!loading && !isSprite(image, id))
                    ++wrong;
            }
        }
    };
    std::thread first(reader), second(reader);
    for (int i = 0; i < 30; ++i)
        g_sprites.reopenStreams();
    done = true;
    first.join();
    second.join();
    EXPECT_EQ(wrong, 0);
}

// One thread decodes a sheet; the others see it loading or see its whole picture.
TEST_F(SpriteStoresConcurrency, SheetPixelsArePublishedWhole)
{
    work.write("shared.bin", spritefixtures::writeSheet(spritefixtures::writePatternBitmap()));
    g_spriteAppearances.setPath("/");
    g_spriteAppearances.addSpriteSheet(std::make_shared<SpriteSheet>(1, 144, 0, "shared.bin"));
    std::atomic<int> images{ 0 };
    std::atomic<int> wrong{ 0 };
    const auto reader = [&] {
        for (int i = 0; i < 100000 && images < 100; ++i) {
            bool loading = false;
            if (const ImagePtr image = g_spriteAppearances.getSpriteImage(13, loading)) {
                ++images;
                // Offset 12: row 1, column 0; its pixel (3, 4) is the sheet's (3, 36).
                const uint8_t* pixel = image->getPixelData() + (4 * 32 + 3) * 4;
                if (pixel[0] != (3 + 36) / 3 || pixel[1] != 36 || pixel[2] != 3 || pixel[3] != 255)
                    ++wrong;
            } else if (!loading) {
                ++wrong;
            } else {
                std::this_thread::yield();
            }
        }
    };
    std::thread first(reader), second(reader);
    first.join();
    second.join();
    EXPECT_GT(images, 0);
    EXPECT_EQ(wrong, 0);
}

// The logic thread unloads and registers the sheets again (a new catalogue)
// while texture tasks look sprites up: a reader finds the sheet or none,
// and a picture it gets is whole.
TEST_F(SpriteStoresConcurrency, SheetsReplacedWhileThreadsLookUp)
{
    // Long enough that the path is a block of its own, not kept inline.
    const std::string folder = "/a-catalogue-folder-with-a-long-name/";
    std::filesystem::create_directory(work.path() / folder.substr(1));
    work.write(folder.substr(1) + "shared.bin", spritefixtures::writeSheet(spritefixtures::writePatternBitmap()));
    std::atomic<bool> done{ false };
    std::atomic<int> images{ 0 };
    std::atomic<int> wrong{ 0 };
    const auto reader = [&] {
        while (!done) {
            bool loading = false;
            if (const ImagePtr image = g_spriteAppearances.getSpriteImage(13, loading)) {
                ++images;
                const uint8_t* pixel = image->getPixelData() + (4 * 32 + 3) * 4;
                if (pixel[1] != 36 || pixel[3] != 255)
                    ++wrong;
            }
        }
    };
    std::thread first(reader), second(reader);
    for (int round = 0; round < 300; ++round) {
        g_spriteAppearances.unload();
        g_spriteAppearances.setPath(folder);
        for (int sheet = 0; sheet < 8; ++sheet)
            g_spriteAppearances.addSpriteSheet(std::make_shared<SpriteSheet>(1 + sheet * 144, 144 + sheet * 144, 0, "shared.bin"));
        std::this_thread::yield();
    }
    // The last sheets stay: the readers get pictures from them.
    for (int wait = 0; wait < 5000 && images < 10 && wrong == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = true;
    first.join();
    second.join();
    EXPECT_GE(images, 10);
    EXPECT_EQ(wrong, 0);
}
