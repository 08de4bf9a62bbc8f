#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <framework/app/applicationdrawevents.h>
#include <framework/ui/uideclarations.h>

#include "gamemapdrawer.h"

// The game client (g_client): the drawing factors the scripts tune, and the
// receiver of the application's frame preparation.
class Client : public ApplicationDrawEvents
{
public:
    // Effects record the source they came from; the factor goes by it.
    static constexpr int EffectSourceCount = 5;

    Client();

    // The game managers come up and go down here in their fixed order.
    void init();
    void terminate();
    // The map and the minimap sit above the client: the program hands in their
    // starts and stops. Init starts the map, then the minimap, after the game
    // setup; terminate stops them in the same order after the game.
    struct MapLifecycle
    {
        std::function<void()> startMap, startMinimap, stopMap, stopMinimap;
    };
    void setMapLifecycle(MapLifecycle lifecycle) { m_mapLifecycle = std::move(lifecycle); }

    void preLoad() override;
    void draw(DrawPoolType type) override;
    bool canDraw(DrawPoolType type) const override;
    // While the asset catalogue is in use, its sheets are decoded on the pool's
    // workers, and scripts cannot switch that off.
    bool isLoadingAsyncTexture() override;
    bool isLoadingAsyncTextureForced() override { return isLoadingAsyncTexture(); }
    // The sprite streams follow the new mode.
    void onLoadingAsyncTextureChanged(bool loadingAsync) override;
    // Saves the map pool's picture, less three sprites on each axis; only
    // while the game's map widget is held. An empty name is "screenshot_map.png".
    void doMapScreenshot(std::string fileName) override;

    // 1.0 for a source outside 0 to 4.
    float getEffectAlpha(int source) const;
    float getMissileAlpha() const { return m_missileAlpha; }

    void setEffectAlpha(float alpha) { m_effectAlpha[0] = alpha; }
    void setOwnSpellEffectAlpha(float alpha) { m_effectAlpha[1] = alpha; }
    void setOtherPlayerSpellEffectAlpha(float alpha) { m_effectAlpha[2] = alpha; }
    void setCreatureSpellEffectAlpha(float alpha) { m_effectAlpha[3] = alpha; }
    void setBossAreaCreatureEffectAlpha(float alpha) { m_effectAlpha[4] = alpha; }
    void setMissileAlpha(float alpha) { m_missileAlpha = alpha; }

    // Lets the map widgets go (they live on in the widget tree): at the game's
    // end, on the logic thread between frames, and when the client stops.
    void dropMapWidget();

    // The held game map widget (empty while none is held): the parent of the
    // widgets attached to things and tiles.
    const UIWidgetPtr& getMapWidget() const { return m_gameMapWidget; }
    void setMapWidget(const UIWidgetPtr& widget);

    // The game's map widget ("gameMapPanel") that draws the map pools, found
    // before each frame while it lives.
    GameMapDrawer* getGameMapDrawer() const { return m_gameMap; }
    // That widget while it lives: the one of the last frame, else a fresh
    // look-up. The frame's own pointer changes only before a frame.
    UIWidgetPtr getGameMapWidget() const;

private:
    void findGameMap();

    std::array<float, EffectSourceCount> m_effectAlpha;
    float m_missileAlpha = 1.0f;
    MapLifecycle m_mapLifecycle;
    // Its widget keeps the drawer alive; both change only before the pools are prepared.
    UIWidgetPtr m_gameMapWidget;
    GameMapDrawer* m_gameMap = nullptr;
};

extern Client g_client;
