// The area the map is aware of: creatures known by id, the central position,
// the aware range, and the tiles and blocks that fall out of it.

#include "map.h"

#include <algorithm>
#include <cmath>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/creature.h>
#include <client/game/localplayer.h>
#include <client/game/missile.h>
#include <client/game/session/game.h>
#include <client/game/statictext.h>
#include <framework/core/eventdispatcher.h>
#include <framework/stdext/logger.h>

#include "mapsoundinterface.h"
#include "mapviewinterface.h"
#include "minimapinterface.h"
#include "tile.h"
#include "tilepathfacts.h"

namespace
{
    // The check posted by setCentralPosition: a local player that stands
    // elsewhere and is missing from its own tile is put at the centre.
    void placeMissingLocalPlayer(const Position& centre)
    {
        const LocalPlayerPtr player = g_game.getLocalPlayer();
        if (!player || player->getPosition() == centre)
            return;
        if (const TilePtr tile = player->getTile(); tile && tile->getThingStackPos(player) != -1)
            return;
        if (!player->isRemoved())
            player->onDisappear();
        player->setPosition(centre);
        player->onAppear();
        g_logger.debug("Forced player position update");
    }
}

void Map::addCreature(const CreaturePtr& creature)
{
    if (!creature)
        return;
    m_knownCreatures[creature->getId()] = creature;
    if (m_knownCreatures.size() > m_creatureSweepAt)
        forgetCreaturesOffMap(creature);
}

void Map::forgetCreaturesOffMap(const CreaturePtr& added)
{
    absl::erase_if(m_knownCreatures, [&](const auto& entry) {
        const CreaturePtr& creature = entry.second;
        if (creature == added || creature->isLocalPlayer())
            return false;
        const TilePtr& tile = getTile(creature->getPosition());
        return !tile || tile->getThingStackPos(creature) < 0;
    });
    // The next sweep waits for as many new entries as are left: each costs a constant share.
    m_creatureSweepAt = std::max(KnownCreatureSweep, 2 * m_knownCreatures.size());
}

CreaturePtr Map::getCreatureById(uint32_t id) const
{
    const auto it = m_knownCreatures.find(id);
    return it != m_knownCreatures.end() ? it->second : nullptr;
}

void Map::removeCreatureById(uint32_t id)
{
    if (id != 0)
        m_knownCreatures.erase(id);
}

void Map::setCentralPosition(const Position& position)
{
    if (m_centralPosition == position)
        return;
    const Position oldCenter = m_centralPosition;
    m_centralPosition = position;
    removeUnawareThings();
    if (m_sounds) {
        const double distance = std::hypot(static_cast<double>(position.x - oldCenter.x), static_cast<double>(position.y - oldCenter.y));
        if (!oldCenter.isValid() || oldCenter.z != position.z || distance > 1.5)
            m_sounds->requestFullRefresh();
    }
    g_dispatcher.addEvent([this] { placeMissingLocalPlayer(m_centralPosition); });
    for (MapViewInterface* view : m_mapViews)
        view->onMapCenterChange(position, oldCenter);
}

void Map::setAwareRange(const MapAwareRange& range)
{
    m_awareRange = range;
    removeUnawareThings();
}

void Map::resetAwareRange()
{
    const GridSize viewport = g_gameConfig.getMapViewPort();
    setAwareRange({ static_cast<uint8_t>(viewport.width), static_cast<uint8_t>(viewport.height), static_cast<uint8_t>(viewport.width + 1),
                    static_cast<uint8_t>(viewport.height + 1) });
}

uint8_t Map::getFirstAwareFloor() const
{
    if (m_centralPosition.z > g_gameConfig.getMapSeaFloor())
        return static_cast<uint8_t>(m_centralPosition.z - g_gameConfig.getMapAwareUndergroundFloorRange());
    return 0;
}

uint8_t Map::getLastAwareFloor() const
{
    if (m_centralPosition.z > g_gameConfig.getMapSeaFloor())
        return std::min<uint8_t>(static_cast<uint8_t>(m_centralPosition.z + g_gameConfig.getMapAwareUndergroundFloorRange()), g_gameConfig.getMapMaxZ());
    return g_gameConfig.getMapSeaFloor();
}

bool Map::isAwareOfPosition(const Position& position, const MapAwareRange& range) const
{
    if ((position.z < getFirstAwareFloor() || position.z > getLastAwareFloor()) && range == m_awareRange)
        return false;
    Position projected = position;
    while (projected.z != m_centralPosition.z) {
        const bool moved = projected.z < m_centralPosition.z ? projected.coveredDown() : projected.coveredUp();
        if (!moved)
            return false;
    }
    return m_centralPosition.x - range.left <= projected.x && projected.x <= m_centralPosition.x + range.right
        && m_centralPosition.y - range.top <= projected.y && projected.y <= m_centralPosition.y + range.bottom;
}

void Map::removeUnawareThings()
{
    tellMinimapOfDescribedTile();
    const auto creatures = m_knownCreatures;
    for (const auto& [id, creature] : creatures)
        if (!isAwareOfPosition(creature->getPosition()))
            removeThing(creature);

    g_drawDispatcher.addEvent([this] {
        std::erase_if(m_staticTexts, [this](const StaticTextPtr& text) { return text->getMessageMode() == 0 && !isAwareOfPosition(text->getPosition()); });
    });

    if (g_gameFeatures.getFeature(Bsq::GameKeepUnawareTiles))
        return;
    const MapAwareRange range = tileAwareRange();
    // The ambiences of what left the aware area are worked out anew once.
    if (dropTilesWhere([&](const Position& position) { return !isAwareOfPosition(position, range); }) && m_sounds)
        m_sounds->requestFullRefresh();
}

MapAwareRange Map::tileAwareRange() const
{
    MapAwareRange range = m_awareRange;
    if (g_gameFeatures.getFeature(Bsq::GameWideAwareTiles))
        range = { static_cast<uint8_t>(range.left * 4), static_cast<uint8_t>(range.top * 4), static_cast<uint8_t>(range.right * 4),
                  static_cast<uint8_t>(range.bottom * 4) };
    return range;
}

template<typename Predicate>
bool Map::dropTilesWhere(const Predicate& drop)
{
    tellMinimapOfDescribedTile();
    // The tiles to drop are taken out first: their removal events may change the map.
    std::vector<TilePtr> dropped;
    for (MapFloor& floor : m_floors) {
        for (auto& [index, block] : floor.blocks)
            for (TilePtr& tile : block->tiles())
                if (tile && drop(tile->getPosition())) {
                    // An empty one is not cleaned below, which would tell the block.
                    block->setPathFacts(MapTileBlock::slotOf(tile->getPosition()), TilePathFacts::NoTile);
                    dropped.push_back(std::exchange(tile, nullptr));
                }
        absl::erase_if(floor.blocks, [](const auto& entry) { return entry.second->isEmpty(); });
        floor.forgetCachedBlock();
    }
    forgetLastSlot();
    for (const TilePtr& tile : dropped) {
        if (!tile->isEmpty())
            tile->clean();
        notifyTileUpdate(tile->getPosition(), nullptr, TileUpdateKind::Cleaned);
    }
    return !dropped.empty();
}

size_t Map::getBlockCount() const
{
    size_t count = 0;
    for (const MapFloor& floor : m_floors)
        count += floor.blocks.size();
    return count;
}

void Map::noteBlockMade()
{
    if (m_blockSweepPosted || getBlockCount() <= m_blockSweepAt)
        return;
    // After the message: its reading holds tiles of the blocks it makes.
    m_blockSweepPosted = true;
    g_dispatcher.addEvent([this] {
        m_blockSweepPosted = false;
        dropFarBlocks();
    });
}

bool Map::isFarTile(const Position& position, const MapAwareRange& range) const
{
    if (!g_gameFeatures.getFeature(Bsq::GameKeepUnawareTiles))
        return !isAwareOfPosition(position, range);
    // Kept unaware, but not without end: by the distance on its own floor.
    return std::abs(position.x - m_centralPosition.x) > FarTiles || std::abs(position.y - m_centralPosition.y) > FarTiles;
}

void Map::dropFarBlocks()
{
    const MapAwareRange range = tileAwareRange();
    if (dropTilesWhere([&](const Position& position) { return isFarTile(position, range); }) && m_sounds)
        m_sounds->requestFullRefresh();
    // Each sweep waits for as many new blocks as are left: each costs a constant share.
    m_blockSweepAt = std::max(BlockSweep, 2 * getBlockCount());
}
