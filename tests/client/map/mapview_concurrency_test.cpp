#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include <client/map/lightview.h>
#include <client/map/mapview.h>
#include <client/things/spritemanager.h>
#include <framework/core/resourcemanager.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/drawpoolmanager.h>

#include "mapdrawtestsupport.h"

// Frames prepared the way the application does: the map pass on this
// thread while the light and text passes run on workers; the map changes
// only between frames.
class MapViewConcurrencyTest : public MapSpriteTest
{
};

TEST_F(MapViewConcurrencyTest, LightAndTextPassesReadWhileTheMapPassRuns)
{
    for (int x = -9; x <= 9; ++x)
        for (int y = -7; y <= 8; ++y) {
            g_map.addThing(item(Ground), Center.translated(x, y));
            if ((x + y) % 4 == 0)
                g_map.addThing(item(Lamp), Center.translated(x, y));
        }
    g_map.addThing(item(BigCorpse), Center.translated(2, 2));
    g_map.setLight({ 40, 215 });
    const auto view = std::make_shared<MapView>();
    g_map.addMapView(view.get());
    view->setCameraPosition(Center);
    view->setDrawLights(true);
    view->refreshAmbientLight();
    ASSERT_TRUE(view->isDrawingLights());

    size_t lastSources = 0;
    for (int frame = 0; frame < 40; ++frame) {
        view->placeInRect(Rect(0, 0, 480, 352));
        view->prepareFrame();
        std::vector<std::future<void>> tasks;
        tasks.push_back(g_threadPool->submit([&] {
            g_atlas.preDraw(DrawPoolType::LIGHT, [&] {
                view->getLightView()->resetShade();
                view->drawMapLights();
                lastSources = view->getLightView()->getSources().size();
                view->getLightView()->draw(view->getDestRect(), view->getSrcRect());
            });
        }));
        tasks.push_back(g_threadPool->submit([&] { g_atlas.preDraw(DrawPoolType::FOREGROUND_MAP, [&] { view->drawMapTexts(Rect(0, 0, 480, 352)); }); }));
        g_atlas.preDraw(DrawPoolType::MAP, [&] { view->drawMapFloors(); }, [&] { view->registerEvents(); }, view->getDestRect(), view->getSrcRect());
        for (std::future<void>& task : tasks)
            task.get();
        g_atlas.get(DrawPoolType::LIGHT)->drawObjects();
        g_atlas.get(DrawPoolType::MAP)->drawObjects();

        // Between frames the logic thread changes the map and moves the camera.
        const Position changed = Center.translated(frame % 7 - 3, frame % 5 - 2);
        if (frame % 2 == 0)
            g_map.addThing(item(Lamp), changed);
        else
            g_map.cleanTile(changed);
        view->setCameraPosition(Center.translated(frame % 3 - 1, 0));
    }
    EXPECT_GT(lastSources, 10u);
    g_map.removeMapView(view.get());
}
