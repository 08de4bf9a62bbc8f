#include "mapmodellink.h"

#include "map.h"
#include "tile.h"

TilePtr MapModelLink::getTile(const Position& position) { return m_map.getTile(position); }
TilePtr MapModelLink::getOrCreateTile(const Position& position) { return m_map.createTile(position); }
bool MapModelLink::removeThing(const ThingPtr& thing) { return m_map.removeThing(thing); }
bool MapModelLink::removeStaticText(const StaticTextPtr& text) { return m_map.removeStaticText(text); }
bool MapModelLink::removeAnimatedText(const AnimatedTextPtr& text) { return m_map.removeAnimatedText(text); }
void MapModelLink::addAnimatedText(const AnimatedTextPtr& text, const Position& position) { m_map.addAnimatedText(text, position); }
Position MapModelLink::getCentralPosition() { return m_map.getCentralPosition(); }
void MapModelLink::findPathAsync(const Position& from, const Position& to, std::function<void(const PathFindResultPtr&)> callback)
{
    m_map.findPathAsync(from, to, std::move(callback));
}
bool MapModelLink::isWidgetAttached(const UIWidgetPtr& widget) { return m_map.isAttachedWidget(widget); }
void MapModelLink::addAttachedWidgetToObject(const UIWidgetPtr& widget, const std::shared_ptr<LuaObject>& owner) { m_map.registerAttachedWidget(widget, owner); }
bool MapModelLink::removeAttachedWidgetFromObject(const UIWidgetPtr& widget) { return m_map.unregisterAttachedWidget(widget); }
void MapModelLink::tellMinimapOfDescribedTile() { m_map.tellMinimapOfDescribedTile(); }
// The tile's ground and its speed are read from the types of its things; it
// keeps their priorities.
void MapModelLink::onThingTypeChanged(const Position& position)
{
    if (const TilePtr& tile = m_map.getTile(position))
        tile->onThingTypeChanged();
    m_map.forgetPathFacts(position);
}
void MapModelLink::requestViewsRefresh() { m_map.refreshOverlays(); }
void MapModelLink::resetAwareRange() { m_map.resetAwareRange(); }
void MapModelLink::cleanSession() { m_map.cleanGameState(); }
Light MapModelLink::getLight() { return m_map.getLight(); }
uint8_t MapModelLink::getAwareRangeLeft() { return m_map.getAwareRange().left; }
uint8_t MapModelLink::getAwareRangeTop() { return m_map.getAwareRange().top; }

uint32_t MapModelLink::getTileFlags(const Position& position)
{
    const TilePtr& tile = m_map.getTile(position);
    return tile ? tile->getFlags() : 0;
}

uint16_t MapModelLink::getGroundSpeed(const TilePtr& tile) { return tile ? tile->getGroundSpeed() : 100; }
uint8_t MapModelLink::getDrawElevation(const TilePtr& tile) { return tile ? tile->getDrawElevation() : 0; }

void MapModelLink::addWalkingCreature(const TilePtr& tile, const CreaturePtr& creature)
{
    if (tile)
        tile->registerWalkingCreature(creature);
}

void MapModelLink::removeWalkingCreature(const TilePtr& tile, const CreaturePtr& creature)
{
    if (tile)
        tile->unregisterWalkingCreature(creature);
}

bool MapModelLink::canShoot(const TilePtr& tile, int distance) { return tile && tile->canShoot(distance); }

void MapModelLink::updateSelectedThing(const TilePtr& tile)
{
    if (tile)
        tile->updateSelectedThing(TileSelectFiltered);
}

bool MapModelLink::isWalkable(const TilePtr& tile, bool ignoreCreatures) { return tile && tile->isWalkable(ignoreCreatures); }

std::vector<CreaturePtr> MapModelLink::getWalkingCreatures(const TilePtr& tile)
{
    return tile ? tile->getWalkingCreatures() : std::vector<CreaturePtr>{};
}
