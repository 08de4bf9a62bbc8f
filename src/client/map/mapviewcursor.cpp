// The map view's cursor and highlighted tile.

#include "mapview.h"

#include <algorithm>
#include <cmath>
#include <future>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/animatedtext.h>
#include <client/game/creature.h>
#include <client/game/item.h>
#include <client/game/missile.h>
#include <client/game/statictext.h>
#include <client/things/thingtype.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/graphics.h>
#include <framework/graphics/painter.h>
#include <framework/graphics/shadermanager.h>
#include <framework/graphics/texturemanager.h>
#include <framework/platform/inputevent.h>
#include <framework/platform/mouse.h>
#include <framework/platform/platformwindow.h>
#include <framework/stdext/logger.h>

#include "lightview.h"
#include "map.h"
#include "statictextplacement.h"
#include "tile.h"
#include "mapviewsupport.h"

using namespace mapviewsupport;

void MapView::updateHighlight(const Position& position)
{
    if (m_highlightedTile) {
        m_highlightedTile->unselect();
        m_highlightedTile.reset();
    }
    if (!m_drawHighlightTarget)
        return;
    m_highlightedTile = m_shiftHeld ? pickTile(position) : g_map.getTile(position);
    if (m_highlightedTile)
        m_highlightedTile->select(m_shiftHeld ? TileSelectNoFilter : TileSelectFiltered);
}

std::vector<std::string> MapView::cursorNames(const Position& position) const
{
    std::vector<std::string> names;
    if (!m_cursorAnimations)
        return names;
    const TilePtr tile = pickTile(position);
    if (!tile)
        return names;
    if (const CreaturePtr creature = tile->getTopCreature(false)) {
        if (creature->isMonster())
            names.emplace_back("attack");
        else if (creature->isNpc())
            names.emplace_back("talk");
    }
    const ThingPtr useThing = tile->getTopUseThing();
    if (useThing && (useThing->isContainer() || useThing->isLyingCorpse()))
        names.emplace_back(useThing->isLyingCorpse() && g_gameFeatures.getFeature(Bsq::GameContainerTypes) ? "quicklootcursor" : "containercursor");
    else if (useThing && useThing->isUsable())
        names.emplace_back("pointinghand");
    else if (tile->isWalkable(false))
        names.emplace_back("walk");
    return names;
}

void MapView::refreshCursor(const Position& position)
{
    updateHighlight(position);
    if (g_mouse.isCursorChanged())
        return;
    // A name whose cursor is not loaded gives way to the next.
    for (const std::string& name : cursorNames(position)) {
        const int id = g_mouse.getCursorId(name);
        if (id != -1) {
            g_window.setMouseCursor(id);
            return;
        }
    }
    showDefaultCursor();
}

void MapView::showDefaultCursor()
{
    const int id = g_mouse.getCursorId("default");
    if (id != -1)
        g_window.setMouseCursor(id);
    else
        g_window.restoreMouseCursor();
}

void MapView::keyboardModifiersChanged(const InputEvent& event)
{
    const bool shift = (event.keyboardModifiers & Fw::KeyboardShiftModifier) != 0;
    if (shift == m_shiftHeld)
        return;
    m_shiftHeld = shift;
    refreshCursor(m_mousePosition);
}
