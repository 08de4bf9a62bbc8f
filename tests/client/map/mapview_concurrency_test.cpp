#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include <client/game/animatedtext.h>
#include <client/game/creature.h>
#include <client/game/statictext.h>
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
    // Creatures with lights, one standing under the corpse's reach, and an effect.
    for (const Position& at : { Center, Center.translated(1, 1), Center.translated(-3, 2) })
        place(10 + at.x, at)->setLight({ 3, 180 });
    g_map.addThing(effect(2), Center.translated(-1, -1));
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
        // The text task runs the draw dispatcher first, as the client's does.
        tasks.push_back(g_threadPool->submit([&] {
            g_atlas.preDraw(DrawPoolType::FOREGROUND_MAP, [&] {
                g_drawDispatcher.poll();
                view->drawMapTexts(Rect(0, 0, 480, 352));
            });
        }));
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
        if (frame % 3 == 0) {
            const auto missile = std::make_shared<Missile>();
            missile->setId(1);
            missile->setPath(changed, Center);
            g_map.addThing(missile, changed);
            g_map.addAnimatedText(std::make_shared<AnimatedText>(std::to_string(frame), 180), Center);
        }
        if (frame % 4 == 1) {
            const auto bubble = std::make_shared<StaticText>();
            bubble->addMessage("Ann", 1, "hello");
            g_map.addStaticText(bubble, Center.translated(0, 1));
        }
        m_clock.advance(50);
        g_dispatcher.poll();
        view->setCameraPosition(Center.translated(frame % 3 - 1, 0));
    }
    EXPECT_GT(lastSources, 10u);
    g_map.removeMapView(view.get());
}

// The interface draws creatures' outfits (the battle list's, the outfit
// window's) on a worker while the map pass draws the same creatures: the
// frames a creature keeps from draw to draw are the map pass's alone.
TEST_F(MapViewConcurrencyTest, OutfitsDrawnByTheInterfaceWhileTheMapPassDrawsTheirCreatures)
{
    for (int x = -9; x <= 9; ++x)
        for (int y = -7; y <= 8; ++y)
            g_map.addThing(item(Ground), Center.translated(x, y));
    std::vector<CreaturePtr> creatures;
    for (int i = 0; i < 4; ++i)
        creatures.push_back(place(20 + i, Center.translated(i - 2, 1)));
    const auto view = std::make_shared<MapView>();
    g_map.addMapView(view.get());
    view->setCameraPosition(Center);

    for (int frame = 0; frame < 40; ++frame) {
        view->placeInRect(Rect(0, 0, 480, 352));
        view->prepareFrame();
        std::future<void> interface = g_threadPool->submit([&] {
            g_atlas.preDraw(DrawPoolType::FOREGROUND, [&] {
                for (const CreaturePtr& creature : creatures)
                    creature->drawOutfit(Rect(0, 0, 64, 64), 64, frame % 2 == 0);
            });
        });
        g_atlas.preDraw(DrawPoolType::MAP, [&] { view->drawMapFloors(); }, [&] { view->registerEvents(); }, view->getDestRect(), view->getSrcRect());
        interface.get();
        g_atlas.get(DrawPoolType::FOREGROUND)->drawObjects();
        g_atlas.get(DrawPoolType::MAP)->drawObjects();
        // Between frames the logic thread turns them, which the next frame's draws resolve anew.
        for (size_t i = 0; i < creatures.size(); ++i)
            creatures[i]->setDirection(static_cast<Bsq::Direction>((frame + i) % 4));
        m_clock.advance(50);
        g_dispatcher.poll();
    }
    g_map.removeMapView(view.get());
}
