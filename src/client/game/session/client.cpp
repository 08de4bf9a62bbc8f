#include "client.h"

#include <client/base/gameconfig.h>
#include <client/game/initorder.h>
#include <client/game/paperdollmanager.h>
#include <client/game/session/game.h>
#include <client/things/spriteappearances.h>
#include <client/things/spritemanager.h>
#include <client/things/thingtypemanager.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/eventdispatcher.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/framebuffer.h>
#include <framework/graphics/shadermanager.h>
#include <framework/sound/soundmanager.h>
#include <framework/stdext/logger.h>
#include <framework/ui/uimanager.h>
#include <framework/ui/uiwidget.h>

Client g_client BRISQUEL_INIT_ORDER(InitOrder::Client);

Client::Client()
{
    m_effectAlpha.fill(1.0f);
}

float Client::getEffectAlpha(int source) const
{
    if (source < 0 || source >= EffectSourceCount)
        return 1.0f;
    return m_effectAlpha[static_cast<std::size_t>(source)];
}

void Client::init()
{
    g_gameConfig.init();
    for (const auto* start : { &m_mapLifecycle.startMap, &m_mapLifecycle.startMinimap }) {
        if (*start)
            (*start)();
    }
    g_game.init();
    g_shaders.init();
    // The sound system picks its versioned sound folder and catalogue by the game's versions.
    g_sounds.setProtocolVersionSource([] { return static_cast<int32_t>(g_game.getProtocolVersion()); });
    g_sounds.setClientVersionSource([] { return static_cast<int32_t>(g_game.getClientVersion()); });
    g_spriteAppearances.init();
    g_things.init();
    // The sprite store opens a stream per worker while textures load on workers.
    g_sprites.setAsyncQuery([] { return g_app.isLoadingAsyncTexture(); });
}

void Client::dropMapWidget()
{
    m_gameMapWidget.reset();
    m_gameMap = nullptr;
}

void Client::terminate()
{
    dropMapWidget();
    g_game.terminate();
    for (const auto* stop : { &m_mapLifecycle.stopMap, &m_mapLifecycle.stopMinimap }) {
        if (*stop)
            (*stop)();
    }
    g_things.terminate();
    g_sounds.setProtocolVersionSource(nullptr);
    g_sounds.setClientVersionSource(nullptr);
    g_sprites.terminate();
    g_spriteAppearances.terminate();
    g_shaders.terminate();
    g_sprites.setAsyncQuery(nullptr);
    g_paperdolls.clear();
    g_gameConfig.terminate();
}

bool Client::isLoadingAsyncTexture() { return g_game.isUsingProtobuf(); }

void Client::onLoadingAsyncTextureChanged(bool)
{
    if (!g_sprites.hasStreams())
        return;
    try {
        g_sprites.reopenStreams();
    } catch (const std::exception& e) {
        g_logger.error("Failed to reopen the sprite streams of '{}': {}", g_sprites.getFileName(), e.what());
    }
}

void Client::doMapScreenshot(std::string fileName)
{
    if (!m_gameMapWidget || m_gameMapWidget->isDestroyed())
        return;
    const DrawPool* pool = g_atlas.get(DrawPoolType::MAP);
    if (!pool || !pool->getFrameBuffer())
        return;
    if (fileName.empty())
        fileName = "screenshot_map.png";
    const auto border = static_cast<uint16_t>(3 * g_gameConfig.getSpriteSize());
    pool->getFrameBuffer()->doScreenshot(std::move(fileName), border, border);
}

void Client::draw(DrawPoolType type)
{
    // Offline nothing of the game is drawn; the pools keep their last frame.
    if (!g_game.isOnline())
        return;
    if (m_gameMap) {
        // The draw dispatcher is drained while the window is visible.
        if (type == DrawPoolType::FOREGROUND_MAP)
            g_drawDispatcher.poll();
        m_gameMap->drawMapPool(type);
        return;
    }
    g_atlas.preDraw(type, [type] {
        if (type == DrawPoolType::FOREGROUND_MAP)
            g_drawDispatcher.poll();
    });
}

UIWidgetPtr Client::getGameMapWidget() const
{
    if (m_gameMapWidget && !m_gameMapWidget->isDestroyed())
        return m_gameMapWidget;
    const UIWidgetPtr root = g_ui.getRootWidget();
    UIWidgetPtr widget = root ? root->recursiveGetChildById("gameMapPanel") : nullptr;
    if (!dynamic_cast<GameMapDrawer*>(widget.get()) || widget->isDestroyed())
        return nullptr;
    return widget;
}

void Client::setMapWidget(const UIWidgetPtr& widget)
{
    m_gameMapWidget = widget;
    m_gameMap = dynamic_cast<GameMapDrawer*>(widget.get());
}

void Client::findGameMap()
{
    if (m_gameMapWidget && !m_gameMapWidget->isDestroyed())
        return;
    m_gameMapWidget = getGameMapWidget();
    m_gameMap = dynamic_cast<GameMapDrawer*>(m_gameMapWidget.get());
}

// Logic thread, before the pools' tasks start: they only read what this places.
void Client::preLoad()
{
    findGameMap();
    if (m_gameMap)
        m_gameMap->prepareMapFrame();
}

bool Client::canDraw(DrawPoolType type) const
{
    switch (type) {
        case DrawPoolType::MAP:
            return g_game.isOnline();
        case DrawPoolType::LIGHT:
            return g_game.isOnline() && m_gameMap && g_atlas.isEnabled(type);
        case DrawPoolType::FOREGROUND:
            return g_atlas.canRepaint(type);
        case DrawPoolType::CREATURE_INFORMATION:
        case DrawPoolType::FOREGROUND_MAP:
            return g_game.isOnline() && g_atlas.canRepaint(type);
        default:
            return false;
    }
}
