#include <gtest/gtest.h>

#include <vector>

#include <client/map/minimap.h>
#include <framework/core/threadpool.h>

#include "maptestsupport.h"

namespace
{
    class PathFinderConcurrencyTest : public MapTest
    {
    protected:
        void SetUp() override
        {
            MapTest::SetUp();
            g_minimap.init();
        }
        void TearDown() override
        {
            g_threadPool->waitForTasks();
            g_dispatcher.poll();
            g_minimap.clean();
            MapTest::TearDown();
        }
    };
}

// Searches on the workers read the minimap while the logic thread writes
// records into new blocks (rehashing the floor's table), cleans it and
// changes the map's tiles; each search answers once.
TEST_F(PathFinderConcurrencyTest, SearchesWhileTheLogicThreadChangesTheMinimapAndTheMap)
{
    for (int x = 95; x <= 109; ++x)
        g_map.addThing(item(Ground), { x, 100, 7 });
    const auto seenLand = [](int round) {
        for (int x = 110; x < 160; x += 3)
            g_minimap.updateTile({ x, 100 + round % 7, 7 }, MinimapTile{ MinimapTileWasSeen, 20, static_cast<uint8_t>(10 + round % 5) });
    };
    seenLand(0);

    constexpr int Searches = 8;
    int answered = 0;
    std::vector<int> answers(Searches, 0);
    for (int i = 0; i < Searches; ++i) {
        // Within the unseen steps a search may take past the seen ground.
        const Position goal(112 + i * 3, 98 + i % 5, 7);
        g_map.findPathAsync(Center, goal, [&answers, &answered, i, goal](const PathFindResultPtr& result) {
            ++answers[i];
            ++answered;
            EXPECT_EQ(result->destination, goal);
        });
    }
    for (int round = 1; answered < Searches; ++round) {
        seenLand(round);
        // Far blocks: each one is a new entry in the floor's table.
        g_minimap.updateTile({ 1000 + round * 64 % 60000, 3000, 7 }, MinimapTile{ MinimapTileWasSeen, 30, 10 });
        if (round % 50 == 0)
            g_minimap.clean();
        const Position changed(95 + round % 15, 101, 7);
        if (round % 2)
            g_map.addThing(item(Ground), changed);
        else
            g_map.cleanTile(changed);
        g_dispatcher.poll();
    }
    g_threadPool->waitForTasks();
    g_dispatcher.poll();
    EXPECT_EQ(answers, std::vector<int>(Searches, 1));
}
