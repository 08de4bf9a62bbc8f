#include <gtest/gtest.h>

#include <client/base/gamefeatures.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/clock.h>
#include <framework/core/filestream.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/garbagecollection.h>

#include "datfixture.h"
#include "spritefixtures.h"
#include "thingtexturetest.h"

namespace
{
    class ThingTextureConcurrency : public ThingTextureTestBase
    {
    protected:
        void SetUp() override
        {
            ThingTextureTestBase::SetUp();
            g_atlas.init(0);
            g_things.init();
        }

        void TearDown() override
        {
            g_threadPool->waitForTasks();
            g_things.terminate();
            g_atlas.terminate();
            GarbageCollection::reset();
            ThingTextureTestBase::TearDown();
        }
    };
}

// Workers build the phase textures that the logic thread's draws ask for,
// while the same thread sweeps idle textures away between frames.
TEST_F(ThingTextureConcurrency, WorkersBuildWhileTheLogicThreadDrawsAndSweeps)
{
    std::string pixels;
    for (int i = 0; i < 32 * 32; ++i)
        pixels += "\x40\x50\x60";
    work.write("things.spr", spritefixtures::writeSpriteFile(1, { spritefixtures::encodeRuns({ { 0, 1024, pixels } }) }, true));
    ASSERT_TRUE(g_sprites.loadSpr("/things"));
    g_sprites.setAsyncQuery([] { return true; });
    g_sprites.reopenStreams();

    constexpr uint16_t Items = 300;
    datfixture::Bytes file;
    file.header(1, 100 + Items - 1, 0, 0, 0);
    datfixture::FrameGroup group;
    group.phases = 3;
    group.sprites = { 1, 1, 1 };
    for (int i = 0; i < Items; ++i)
        file.record(datfixture::Bytes(), { group }, datfixture::Format{});
    FileStream stream("things.dat", file.str());
    g_things.readDat(stream);
    const ThingTypeList& items = g_things.getThingTypes(ThingCategoryItem);

    int64_t now = 1'000'000'000;
    for (int frame = 0; frame < 40; ++frame) {
        g_atlas.repaint(DrawPoolType::MAP);
        g_atlas.preDraw(DrawPoolType::MAP, [&] {
            for (const ThingTypePtr& item : items) {
                item->draw(Point(32, 32), 0, 0, 0, 0, frame, Color::white);
                item->getExactSize(0, 0, 0, 0, frame % 3);
                item->getExactHeight();
            }
        });
        g_atlas.get(DrawPoolType::MAP)->drawObjects();
        now += 61'000'000;
        g_clock.setFrameTime(now);
        for (int run = 0; run < 3; ++run)
            GarbageCollection::sweepThingTextures();
    }
    g_threadPool->waitForTasks();
    for (const ThingTypePtr& item : items)
        EXPECT_FALSE(item->isLoading());
    // Asked for again, each type ends up with its textures; a build that
    // met a busy stream is tried again on the next request.
    size_t built = 0;
    for (int round = 0; round < 20 && built < Items; ++round) {
        built = 0;
        for (const ThingTypePtr& item : items) {
            if (item->isNull())
                continue;
            item->getTexture(0);
            built += item->holdsTextures() ? 1 : 0;
        }
        g_threadPool->waitForTasks();
    }
    EXPECT_EQ(built, Items);
}
