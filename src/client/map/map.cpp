#include "map.h"

#include <algorithm>
#include <cmath>

#include <absl/container/inlined_vector.h>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/animatedtext.h>
#include <client/game/creature.h>
#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/mapinterface.h>
#include <client/game/missile.h>
#include <client/game/session/game.h>
#include <client/game/statictext.h>
#include <client/map/initorder.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/threadpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/platform/platformwindow.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/recyclingallocator.h>
#include <framework/ui/uiwidget.h>

#include "mapsoundinterface.h"
#include "mapviewinterface.h"
#include "minimapinterface.h"
#include "pathfinder.h"
#include "pathfloodoptions.h"
#include "spectatorpattern.h"
#include "tile.h"
#include "tilepathfacts.h"

Map g_map BRISQUEL_INIT_ORDER(InitOrder::Map);

namespace
{
    const std::vector<MissilePtr> NoMissiles;

    // Erases that very object, keeping the order of the others.
    template<typename T>
    bool eraseFirst(std::vector<T>& list, const T& value)
    {
        const auto it = std::ranges::find(list, value);
        if (it == list.end())
            return false;
        list.erase(it);
        return true;
    }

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

void Map::init()
{
    m_floors.resize(g_gameConfig.getMapMaxZ() + 1);
    forgetLastSlot();
    resetAwareRange();
    g_mapInterface = &m_link;
}

void Map::terminate()
{
    clean();
    m_pendingStaticTexts.clear();
    m_pendingAnimatedTexts.clear();
    m_spareBlocks.clear();
    m_spareStacks.clear();
    m_spareTiles.clear();
    if (g_mapInterface == &m_link)
        g_mapInterface = nullptr;
}

void Map::clean()
{
    tellMinimapOfDescribedTile();
    cleanGameState();
    if (m_sounds)
        m_sounds->resetMapSounds();
    for (MapFloor& floor : m_floors) {
        floor.blocks.clear();
        floor.forgetCachedBlock();
    }
    forgetLastSlot();
}

void Map::cleanGameState()
{
    tellMinimapOfDescribedTile();
    if (m_sounds)
        m_sounds->resetMapSounds();
    for (MapViewInterface* view : m_mapViews)
        view->followCreature(nullptr);
    // Handlers of the removal events may change the map: work on copies.
    const auto creatures = std::exchange(m_knownCreatures, {});
    for (const auto& [id, creature] : creatures) {
        creature->setWidgetInformation(nullptr);
        removeThing(creature);
    }
    m_knownCreatures.clear();
    m_creatureSweepAt = KnownCreatureSweep;
    m_blockSweepAt = BlockSweep;
    // The register is emptied before any widget is destroyed: the destroy and
    // detach hooks that call back into it find no entry left to dangle.
    const auto widgets = std::exchange(m_attachedWidgets, {});
    for (const auto& [widget, object] : widgets)
        if (!widget->isDestroyed())
            widget->destroy();
    for (MapFloor& floor : m_floors) {
        floor.missiles.clear();
        dropBlocks(floor);
        floor.forgetCachedBlock();
    }
    m_staticTexts.clear();
    m_animatedTexts.clear();
    g_lua.collectGarbage();
}

void Map::dropBlocks(MapFloor& floor)
{
    forgetLastSlot();
    for (auto& [index, block] : floor.blocks) {
        if (m_spareBlocks.size() >= MaxSpareBlocks)
            break;
        // Last slot first, as the block's own destruction would go.
        auto& tiles = block->tiles();
        for (auto tile = tiles.rbegin(); tile != tiles.rend(); ++tile) {
            // A tile nothing else holds lets go of its things here, and may
            // then wait whole for the next tile made.
            if (*tile && tile->use_count() == 1)
                (*tile)->letGoOfThings();
            keepDroppedTile(std::move(*tile));
            tile->reset();
        }
        m_spareBlocks.push_back(std::move(block));
    }
    floor.blocks.clear();
}

void Map::addMapView(MapViewInterface* view) { m_mapViews.push_back(view); }

void Map::removeMapView(MapViewInterface* view)
{
    eraseFirst(m_mapViews, view);
    if (m_gameMapView == view)
        m_gameMapView = nullptr;
}

const TilePtr& Map::makeTile(const Position& position)
{
    // Position::isValid, inline: a description makes every tile it describes.
    if (position.x < 0 || position.x >= 65535 || position.y < 0 || position.y >= 65535 || position.z > g_gameConfig.getMapMaxZ()
        || position.z >= m_floors.size())
        return NoTile;
    MapFloor& floor = m_floors[position.z];
    const uint32_t index = MapTileBlock::indexOf(position);
    MapTileBlock* block = floor.findBlock(index);
    if (!block) {
        auto& made = floor.blocks[index];
        if (m_spareBlocks.empty()) {
            made = std::make_unique<MapTileBlock>(index);
        } else {
            made = std::move(m_spareBlocks.back());
            m_spareBlocks.pop_back();
            made->moveTo(index);
        }
        block = made.get();
        noteBlockMade();
    }
    if (const TilePtr& tile = block->at(position))
        return tile;
    return makeTileIn(*block, position);
}

const TilePtr& Map::makeTileIn(MapTileBlock& block, const Position& position)
{
    TilePtr& tile = block.at(position);
    block.setPathFacts(MapTileBlock::slotOf(position), TilePathFacts::Unknown);
    // A description drops and makes again every tile it describes: their blocks are reused.
    if (!m_spareTiles.empty()) {
        // The slot is empty: the swap leaves nothing for the pop to let go of.
        tile.swap(m_spareTiles.back());
        m_spareTiles.pop_back();
        tile->reuseAt(position);
        return tile;
    }
    tile = std::allocate_shared<Tile>(stdext::RecyclingAllocator<Tile>(), position);
    if (!m_spareStacks.empty()) {
        tile->giveStackRoom(std::move(m_spareStacks.back()));
        m_spareStacks.pop_back();
    }
    return tile;
}

void Map::keepStackRoom(const TilePtr& tile)
{
    // Another holder (a script, a view) still sees the tile with its things.
    if (tile && tile.use_count() == 1 && m_spareStacks.size() < MaxSpareStacks && tile->getThings().capacity() > 0)
        m_spareStacks.push_back(tile->takeStackRoom());
}

void Map::keepDroppedTile(TilePtr&& tile)
{
    if (m_spareTiles.size() < MaxSpareTiles && tile.use_count() == 1 && tile->isPristine())
        m_spareTiles.push_back(std::move(tile));
    else
        keepStackRoom(tile);
}

uint32_t Map::resolvePathFacts(const Position& position) const
{
    const MapTileBlock* block = findBlockOf(position);
    if (!block)
        return TilePathFacts::NoTile;
    const TilePtr& tile = block->at(position);
    uint32_t facts = TilePathFacts::NoTile;
    if (tile) {
        facts = TilePathFacts::of(*tile);
        tile->notePathFactsKept();
    }
    block->setPathFacts(MapTileBlock::slotOf(position), facts);
    return facts;
}

std::vector<TilePtr> Map::getTiles(int8_t floor) const
{
    std::vector<TilePtr> tiles;
    if (floor >= static_cast<int>(m_floors.size()))
        return tiles;
    const size_t first = floor < 0 ? 0 : static_cast<size_t>(floor);
    const size_t last = floor < 0 ? m_floors.size() : first + 1;
    for (size_t z = first; z < last; ++z)
        for (const auto& [index, block] : m_floors[z].blocks)
            for (const TilePtr& tile : block->tiles())
                if (tile)
                    tiles.push_back(tile);
    return tiles;
}

void Map::cleanTile(const Position& position)
{
    tellMinimapOfDescribedTile();
    // Position::isValid, inline: a description cleans every tile it describes.
    if (position.x < 0 || position.x >= 65535 || position.y < 0 || position.y >= 65535 || position.z > g_gameConfig.getMapMaxZ()
        || position.z >= m_floors.size())
        return;
    // Through the kept block: a description cleans every tile it describes.
    const MapFloor& floor = m_floors[position.z];
    const uint32_t index = MapTileBlock::indexOf(position);
    if (MapTileBlock* block = floor.findBlock(index)) {
        TilePtr tile = block->at(position);
        if (!tile) {
            if (m_minimap)
                m_minimap->updateTile(position, nullptr);
        } else {
            tile->clean();
            if (tile->holdsNothing()) {
                // A handler may have dropped the block meanwhile.
                if (MapTileBlock* again = floor.findBlock(index); again && again->at(position) == tile) {
                    again->at(position) = nullptr;
                    keepDroppedTile(std::move(tile));
                }
            }
            notifyTileUpdate(position, nullptr, 2);
        }
    }
    queueStaticTextCleanup(position);
    tellSounds(position);
}

void Map::queueStaticTextCleanup(const Position& position)
{
    // One task per batch of cleaned tiles, however many the server cleans before the next poll.
    const bool post = m_pendingTextCleanups.empty();
    m_pendingTextCleanups.push_back(position);
    if (!post)
        return;
    g_drawDispatcher.addEvent([this] {
        std::vector<Position> positions;
        positions.swap(m_pendingTextCleanups);
        std::erase_if(m_staticTexts, [&](const StaticTextPtr& text) {
            return text->getMessageMode() == 0 && std::ranges::find(positions, text->getPosition()) != positions.end();
        });
        // The room back for the next batch, unless the cleanup started one.
        positions.clear();
        if (m_pendingTextCleanups.empty())
            m_pendingTextCleanups.swap(positions);
    });
}

void Map::tellSounds(const Position& position) const
{
    if (m_sounds)
        m_sounds->onPositionChange(position);
}

void Map::addThing(ThingPtr thing, const Position& position, int16_t stackPos)
{
    tellMinimapOfDescribedTile();
    // An item that tells nobody: the way a description takes for thousands,
    // apart from the rest, which needs more of the call's frame.
    if (thing && thing->isItem() && thing->getClientId() != 0 && !g_game.isTileThingLuaCallbackEnabled() && !hasTileListeners()) {
        if (const TilePtr& tile = createTile(position)) {
            tile->addItem(std::move(thing), stackPos);
            tellSounds(position);
        }
        return;
    }
    addThingAnyWay(std::move(thing), position, stackPos);
}

Map::HeldItem Map::addItemTold(Tile& tile, ThingPtr&& item, int16_t stackPos)
{
    HeldItem held;
    // Past the limit the stack trims one, maybe this item: a count of its own keeps it for the telling.
    if (tile.getThingCount() > static_cast<int>(g_gameConfig.getTileMaxThings()))
        held.own = item;
    held.inStack = tile.addItem(std::move(item), stackPos);
    return held;
}

void Map::addThingAnyWay(ThingPtr&& thing, const Position& position, int16_t stackPos)
{
    if (!thing)
        return;
    if (thing->isItem()) {
        if (thing->getClientId() == 0)
            return;
        const TilePtr& tile = createTile(position);
        if (!tile)
            return;
        // An item runs no script as it appears: with no tile event and no
        // view to tell, nothing needs it here afterwards.
        if (!g_game.isTileThingLuaCallbackEnabled()) {
            // The views and the minimap only read the tile: no script runs here.
            if (!hasTileListeners()) {
                tile->addItem(std::move(thing), stackPos);
            } else {
                const HeldItem held = addItemTold(*tile, std::move(thing), stackPos);
                tellTileUpdate(position, held.thing(), 0);
            }
        } else {
            // The tile keeps itself alive through anything that may run a script.
            tile->addThing(thing, stackPos);
            notifyTileUpdate(position, thing, 0);
        }
        tellSounds(position);
        return;
    }
    if (thing->isMissile()) {
        if (!position.isValid() || position.z >= m_floors.size())
            return;
        m_floors[position.z].missiles.add(std::static_pointer_cast<Missile>(thing));
        thing->setPosition(position);
        thing->onAppear();
        return;
    }
    const TilePtr& tile = createTile(position);
    if (!tile)
        return;
    if (!m_floatingEffect && thing->isEffect() && !tile->getGround())
        return;
    tile->addThing(thing, stackPos);
    notifyTileUpdate(position, thing, 0);
}

void Map::addDescribedThing(ThingPtr&& thing, const Position& position, int16_t stackPos, Tile*& tile)
{
    if (m_describedTileWaiting && m_describedTile != position)
        tellMinimapOfWaitingTile();
    // addThing's way for an item that runs no script, with the tile kept.
    if (thing && thing->isItem() && !g_game.isTileThingLuaCallbackEnabled()) {
        if (thing->getClientId() == 0)
            return;
        if (!tile) {
            const TilePtr& made = createTile(position);
            if (!made)
                return;
            tile = made.get();
        }
        if (!hasTileListeners()) {
            tile->addItem(std::move(thing), stackPos);
        } else {
            const HeldItem held = addItemTold(*tile, std::move(thing), stackPos);
            for (MapViewInterface* view : m_mapViews)
                view->onTileUpdate(position, held.thing(), 0);
            // The tile's things come one after another: the minimap takes
            // the whole tile once, not one record per thing.
            if (m_minimap)
                waitWithDescribedTile(position);
        }
        tellSounds(position);
        return;
    }
    // What a creature's appearance or a tile event runs may change the map.
    tile = nullptr;
    addThing(std::move(thing), position, stackPos);
}

void Map::waitWithDescribedTile(const Position& position)
{
    m_describedTile = position;
    m_describedTileWaiting = true;
    // The description's last tile is told when the message's work is done,
    // unless a change of the map tells it earlier.
    if (m_describedTileTaskPosted)
        return;
    m_describedTileTaskPosted = true;
    g_dispatcher.addEvent([this] {
        m_describedTileTaskPosted = false;
        tellMinimapOfDescribedTile();
    });
}

void Map::tellMinimapOfWaitingTile()
{
    m_describedTileWaiting = false;
    if (m_minimap && m_describedTile.isValid())
        m_minimap->updateTile(m_describedTile, getTile(m_describedTile));
}

bool Map::removeThing(const ThingPtr& thing)
{
    tellMinimapOfDescribedTile();
    if (!thing)
        return false;
    if (thing->isMissile()) {
        const Position position = thing->getPosition();
        if (position.z >= m_floors.size())
            return false;
        return m_floors[position.z].missiles.erase(std::static_pointer_cast<Missile>(thing));
    }
    const TilePtr tile = getTile(thing->getPosition());
    if (!tile || !tile->removeThing(thing))
        return false;
    notifyTileUpdate(thing->getPosition(), thing, 1);
    if (thing->isItem())
        tellSounds(thing->getPosition());
    return true;
}

bool Map::removeThingByPos(const Position& position, int16_t stackPos)
{
    tellMinimapOfDescribedTile();
    const TilePtr& tile = getTile(position);
    return tile && removeThing(tile->getThing(stackPos));
}

ThingPtr Map::getThing(const Position& position, int16_t stackPos) const
{
    const TilePtr& tile = getTile(position);
    return tile ? tile->getThing(stackPos) : nullptr;
}

void Map::colorizeThing(const ThingPtr& thing, const Color& color)
{
    if (!thing)
        return;
    ThingPtr target = thing;
    if (thing->isCreature()) {
        const TilePtr tile = thing->getTile();
        target = tile ? tile->getTopThing() : nullptr;
        if (!target || !target->isItem())
            return;
    } else if (!thing->isItem()) {
        return;
    }
    if (target->getHighlightColor().rgba() != color.rgba())
        target->setHighlight(color);
}

absl::flat_hash_map<Position, ItemPtr, PositionHasher> Map::findItemsById(uint16_t itemId, uint32_t max) const
{
    absl::flat_hash_map<Position, ItemPtr, PositionHasher> found;
    uint32_t count = 0;
    for (const MapFloor& floor : m_floors)
        for (const auto& [index, block] : floor.blocks)
            for (const TilePtr& tile : block->tiles()) {
                if (!tile || tile->isEmpty())
                    continue;
                for (const ItemPtr& item : tile->getItems()) {
                    if (item->getId() != itemId)
                        continue;
                    found.try_emplace(tile->getPosition(), item);
                    if (++count >= max)
                        return found;
                }
            }
    return found;
}

const std::vector<MissilePtr>& Map::getFloorMissiles(uint8_t z) const { return z < m_floors.size() ? m_floors[z].missiles.places() : NoMissiles; }

uint64_t Map::getMissileVisits() const
{
    uint64_t visits = 0;
    for (const MapFloor& floor : m_floors)
        visits += floor.missiles.getVisits();
    return visits;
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
        notifyTileUpdate(tile->getPosition(), nullptr, 2);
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

void Map::setLight(const Light& light)
{
    m_light = light;
    for (MapViewInterface* view : m_mapViews)
        view->refreshLight();
}


void Map::tellTileUpdate(const Position& position, const ThingPtr& thing, uint8_t kind)
{
    tellMinimapOfDescribedTile();
    if (!position.isValid())
        return;
    for (MapViewInterface* view : m_mapViews)
        view->onTileUpdate(position, thing, kind);
    if (thing && thing->isItem() && m_minimap)
        m_minimap->updateTile(position, getTile(position));
}

void Map::refreshOverlays()
{
    g_atlas.repaint(DrawPoolType::CREATURE_INFORMATION);
    g_atlas.repaint(DrawPoolType::FOREGROUND_MAP);
    for (MapViewInterface* view : m_mapViews)
        view->requestRefresh();
}

void Map::collectSpectators(const TilePtr& tile, std::vector<CreaturePtr>& out, absl::flat_hash_set<uint32_t>& seen) const
{
    if (!tile || !tile->hasCreatures())
        return;
    for (const CreaturePtr& creature : tile->getCreatures())
        if (seen.insert(creature->getId()).second)
            out.push_back(creature);
}

std::vector<CreaturePtr> Map::getSpectators(const Position& center, bool multiFloor) const
{
    return getSpectatorsInRangeEx(center, multiFloor, m_awareRange.left, m_awareRange.right, m_awareRange.top, m_awareRange.bottom);
}

std::vector<CreaturePtr> Map::getSpectatorsInRange(const Position& center, bool multiFloor, int xRange, int yRange) const
{
    return getSpectatorsInRangeEx(center, multiFloor, xRange, xRange, yRange, yRange);
}

std::vector<CreaturePtr> Map::getSpectatorsInRangeEx(const Position& center, bool multiFloor, int minXRange, int maxXRange, int minYRange,
                                                     int maxYRange) const
{
    std::vector<CreaturePtr> creatures;
    creatures.reserve(m_knownCreatures.size());
    absl::flat_hash_set<uint32_t> seen;
    seen.reserve(m_knownCreatures.size());
    // The rectangle, cut to the coordinates a tile can have; ranges near the
    // ends of int neither overflow nor cost more than the map holds.
    constexpr int64_t lastCoordinate = 65534;
    const SpectatorArea area{ std::max<int64_t>(0, int64_t(center.x) - minXRange), std::min<int64_t>(lastCoordinate, int64_t(center.x) + maxXRange),
                              std::max<int64_t>(0, int64_t(center.y) - minYRange), std::min<int64_t>(lastCoordinate, int64_t(center.y) + maxYRange) };
    if (area.left > area.right || area.top > area.bottom)
        return creatures;
    const int firstFloor = multiFloor ? getFirstAwareFloor() : center.z;
    const int lastFloor = multiFloor ? getLastAwareFloor() : center.z;
    for (int z = firstFloor; z <= lastFloor; ++z)
        if (z < static_cast<int>(m_floors.size()))
            collectSpectatorsIn(m_floors[z], static_cast<uint8_t>(z), area, creatures, seen);
    return creatures;
}

void Map::collectSpectatorsIn(const MapFloor& floor, uint8_t z, const SpectatorArea& area, std::vector<CreaturePtr>& out,
                              absl::flat_hash_set<uint32_t>& seen) const
{
    // The floor's blocks that meet the area, in the order of their index (a
    // row of blocks after another, left to right): from the area's blocks or
    // from the floor's, whichever are fewer, so the work follows what exists.
    constexpr int64_t side = MapTileBlock::Size;
    constexpr int64_t blocksPerRow = 2048;
    const int64_t firstColumn = area.left / side, lastColumn = area.right / side;
    const int64_t firstRow = area.top / side, lastRow = area.bottom / side;
    absl::InlinedVector<std::pair<uint32_t, const MapTileBlock*>, 16> blocks;
    if ((lastColumn - firstColumn + 1) * (lastRow - firstRow + 1) <= static_cast<int64_t>(floor.blocks.size())) {
        for (int64_t row = firstRow; row <= lastRow; ++row)
            for (int64_t column = firstColumn; column <= lastColumn; ++column) {
                const auto index = static_cast<uint32_t>(row * blocksPerRow + column);
                if (const auto it = floor.blocks.find(index); it != floor.blocks.end())
                    blocks.emplace_back(index, it->second.get());
            }
    } else {
        for (const auto& [index, block] : floor.blocks) {
            const int64_t row = index / blocksPerRow, column = index % blocksPerRow;
            if (row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn)
                blocks.emplace_back(index, block.get());
        }
        std::sort(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // Tiles row by row, left to right, across the blocks of each block row.
    for (size_t first = 0; first < blocks.size();) {
        const uint32_t row = blocks[first].first / blocksPerRow;
        size_t end = first;
        while (end < blocks.size() && blocks[end].first / blocksPerRow == row)
            ++end;
        const int64_t top = std::max<int64_t>(area.top, row * side), bottom = std::min<int64_t>(area.bottom, row * side + side - 1);
        for (int64_t y = top; y <= bottom; ++y)
            for (size_t i = first; i < end; ++i) {
                const int64_t column = blocks[i].first % blocksPerRow;
                const int64_t left = std::max<int64_t>(area.left, column * side), right = std::min<int64_t>(area.right, column * side + side - 1);
                for (int64_t x = left; x <= right; ++x)
                    collectSpectators(blocks[i].second->at(Position(static_cast<int32_t>(x), static_cast<int32_t>(y), z)), out, seen);
            }
        first = end;
    }
}

std::vector<CreaturePtr> Map::getSpectatorsByPattern(const Position& center, const std::string& text, Bsq::Direction direction) const
{
    std::vector<CreaturePtr> creatures;
    const std::optional<SpectatorPattern> pattern = SpectatorPattern::parse(text, direction);
    if (!pattern)
        return creatures;
    creatures.reserve(m_knownCreatures.size());
    absl::flat_hash_set<uint32_t> seen;
    seen.reserve(m_knownCreatures.size());
    const int left = center.x - pattern->getWidth() / 2;
    const int top = center.y - pattern->getHeight() / 2;
    for (int row = 0; row < pattern->getHeight(); ++row)
        for (int column = 0; column < pattern->getWidth(); ++column)
            if (pattern->isOn(column, row))
                collectSpectators(getTile(Position(left + column, top + row, center.z)), creatures, seen);
    return creatures;
}

bool Map::isSightClear(const Position& from, const Position& to) const
{
    if (from == to)
        return true;
    const Position& a = from.z <= to.z ? from : to;
    const Position& b = from.z <= to.z ? to : from;
    const auto sign = [](int64_t v) { return static_cast<int>((v > 0) - (v < 0)); };
    const int sx = sign(static_cast<int64_t>(b.x) - a.x);
    const int sy = sign(static_cast<int64_t>(b.y) - a.y);
    const auto line = [&](int64_t x, int64_t y) {
        return std::abs((static_cast<int64_t>(b.y) - a.y) * x + (static_cast<int64_t>(a.x) - b.x) * y + (static_cast<int64_t>(b.x) - a.x) * b.y
                        + (static_cast<int64_t>(a.y) - b.y) * b.x);
    };
    int64_t x = a.x;
    int64_t y = a.y;
    while (x != b.x || y != b.y) {
        const int64_t eX = line(x + sx, y);
        const int64_t eY = line(x, y + sy);
        const int64_t eXY = line(x + sx, y + sy);
        if (y == b.y) {
            x += sx;
        } else if (x == b.x) {
            y += sy;
        } else {
            if (eX > eY || eX > eXY)
                y += sy;
            if (y == b.y || eY > eX || eY > eXY)
                x += sx;
        }
        const TilePtr& tile = getTile(Position(static_cast<int32_t>(x), static_cast<int32_t>(y), a.z));
        if (tile && !tile->isLookPossible())
            return false;
    }
    for (int z = a.z; z < b.z; ++z) {
        const TilePtr& tile = getTile(Position(b.x, b.y, static_cast<uint8_t>(z)));
        if (tile && !tile->isEmpty())
            return false;
    }
    return true;
}

bool Map::isLookPossible(const Position& position) const
{
    const TilePtr& tile = getTile(position);
    return tile && tile->isLookPossible();
}

uint8_t Map::getMinimapColor(const Position& position) const
{
    if (const TilePtr& tile = getTile(position))
        return tile->getMinimapColor();
    return m_minimap ? m_minimap->getColor(position) : 255;
}

bool Map::isCovered(const Position& position, bool& uncacheable, uint8_t firstFloor) const
{
    Position p = position;
    if (!p.coveredUp())
        return false;
    while (p.z >= firstFloor) {
        if (const TilePtr& tile = getTile(p)) {
            if (tile->hasUncacheableCoverage()) {
                uncacheable = true;
                return false;
            }
            if (tile->isFullyOpaque())
                return true;
        }
        if (const TilePtr& tile = getTile(p.translated(1, 1)); tile && tile->isQuadGroundOrBorder())
            return true;
        if (!p.coveredUp())
            return false;
    }
    return false;
}

bool Map::isCompletelyCovered(const Position& position, uint8_t firstFloor, bool& uncacheable) const
{
    const TilePtr& checkTile = getTile(position);
    Position p = position;
    if (!p.coveredUp())
        return false;
    while (p.z >= firstFloor) {
        bool allQuad = true;
        for (int i = 0; i < 2 && allQuad; ++i)
            for (int j = 0; j < 2 && allQuad; ++j) {
                const TilePtr& tile = getTile(p.translated(i, j));
                allQuad = tile && tile->isQuadGroundOrBorder();
            }
        if (allQuad)
            return true;

        bool allOpaque = true;
        static constexpr int Order[4][2] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } };
        for (const auto& [i, j] : Order) {
            const TilePtr& tile = getTile(p.translated(-i, -j));
            if (tile && tile->hasUncacheableCoverage()) {
                uncacheable = true;
                return false;
            }
            if (!tile || !tile->isFullyOpaque()) {
                allOpaque = false;
                break;
            }
            if (i == 0 && j == 0
                && (!checkTile || (!checkTile->hasFlag(TileNotSingleDimension) && checkTile->getWalkingCreatures().empty())))
                return true;
        }
        if (allOpaque)
            return true;
        if (!p.coveredUp())
            return false;
    }
    return false;
}

namespace
{
    // A text the map does not keep: its clock, which holds it, stops.
    void letGo(const StaticTextPtr& text)
    {
        if (text)
            text->cancelExpiry();
    }
    void letGo(const AnimatedTextPtr& text)
    {
        if (text)
            text->cancelRemoval();
    }

    // Room for one more text at the position: the oldest there goes when the
    // position is full, else the oldest of all when the list is.
    template <typename TextPtr>
    void makeRoom(std::vector<TextPtr>& texts, const Position& position)
    {
        auto oldestHere = texts.end();
        size_t here = 0;
        for (auto it = texts.begin(); it != texts.end(); ++it)
            if ((*it)->getPosition() == position && here++ == 0)
                oldestHere = it;
        auto dropped = here >= Map::MaxTextsPerPosition ? oldestHere : texts.size() >= Map::MaxTexts ? texts.begin() : texts.end();
        if (dropped == texts.end())
            return;
        const TextPtr text = std::move(*dropped);
        texts.erase(dropped);
        letGo(text);
    }
}

void Map::addStaticText(const StaticTextPtr& text, const Position& position)
{
    if (!g_app.isDrawingTexts() || !text)
        return;
    // Plain names: clang 14 cannot capture a structured binding in a lambda.
    const auto pushed = m_pendingStaticTexts.push(text, position);
    letGo(pushed.second);
    const uint64_t number = pushed.first;
    g_drawDispatcher.addEvent([this, number] {
        if (auto entry = m_pendingStaticTexts.take(number))
            placeStaticText(entry->first, entry->second);
    });
}

void Map::placeStaticText(const StaticTextPtr& text, const Position& position)
{
    const std::string message = text->getFirstMessage();
    for (const StaticTextPtr& other : m_staticTexts)
        if (other->getPosition() == position && other->addMessage(text->getName(), text->getMessageMode(), message)) {
            letGo(text);
            return;
        }
    makeRoom(m_staticTexts, position);
    text->setPosition(position);
    m_staticTexts.push_back(text);
}

void Map::addAnimatedText(const AnimatedTextPtr& text, const Position& position)
{
    if (!g_app.isDrawingTexts() || !text)
        return;
    // A waiting animated text has not appeared: nothing holds it but the queue.
    const uint64_t number = m_pendingAnimatedTexts.push(text, position).first;
    g_drawDispatcher.addEvent([this, number] {
        if (auto entry = m_pendingAnimatedTexts.take(number))
            placeAnimatedText(entry->first, entry->second);
    });
}

void Map::placeAnimatedText(const AnimatedTextPtr& text, const Position& position)
{
    AnimatedTextPtr previous;
    bool merged = false;
    for (const AnimatedTextPtr& other : m_animatedTexts) {
        if (other->getPosition() != position)
            continue;
        previous = other;
        if (other->merge(text)) {
            merged = true;
            break;
        }
    }
    if (!merged) {
        if (previous) {
            const int64_t elapsed = previous->getTimer().ticksElapsed();
            const int64_t duration = g_gameConfig.getAnimatedTextDuration();
            int y = previous->getOffset().y;
            if (elapsed < duration * 0.25)
                y += static_cast<int>(12 - elapsed * 48 / static_cast<double>(duration));
            text->setOffset(Point(previous->getOffset().x, std::min(y, 12)));
        }
        makeRoom(m_animatedTexts, position);
        m_animatedTexts.push_back(text);
    }
    text->setPosition(position);
    text->onAppear();
    if (merged)
        letGo(text);
}

bool Map::removeStaticText(const StaticTextPtr& text) { return eraseFirst(m_staticTexts, text); }

bool Map::removeAnimatedText(const AnimatedTextPtr& text) { return eraseFirst(m_animatedTexts, text); }

void Map::cleanTexts()
{
    m_staticTexts.clear();
    m_animatedTexts.clear();
}

void Map::registerAttachedWidget(const UIWidgetPtr& widget, const std::shared_ptr<LuaObject>& object) { m_attachedWidgets.try_emplace(widget, object); }

bool Map::unregisterAttachedWidget(const UIWidgetPtr& widget)
{
    const auto it = m_attachedWidgets.find(widget);
    if (it == m_attachedWidgets.end())
        return false;
    // The owner may go with its entry, and its own detaching calls back here: it goes after the erase.
    const std::shared_ptr<LuaObject> owner = std::move(it->second);
    m_attachedWidgets.erase(it);
    if (!widget->isDestroyed())
        widget->destroy();
    return true;
}

void Map::placeAttachedWidgets(const MapViewFrame& view)
{
    bool moved = false;
    // Moving a widget may run script hooks that attach or detach others.
    const auto widgets = m_attachedWidgets;
    for (const auto& [widget, object] : widgets) {
        if (widget->isDestroyed() || widget->hasState(4096))
            continue;
        const auto attachable = std::dynamic_pointer_cast<AttachableObject>(object);
        if (!attachable)
            continue;
        Position position;
        if (attachable->isTile())
            position = std::static_pointer_cast<Tile>(attachable)->getPosition();
        else if (attachable->isThing())
            position = std::static_pointer_cast<Thing>(attachable)->getPosition();
        else
            continue;
        if (!position.isDefined())
            continue;

        Point point((view.virtualCenter.x - view.camera.x + (position.z - view.camera.z) + position.x) * view.tileSize - view.pixelOffset.x,
                    (view.virtualCenter.y - view.camera.y + (position.z - view.camera.z) + position.y) * view.tileSize - view.pixelOffset.y);
        if (attachable->isThing() && std::static_pointer_cast<Thing>(attachable)->isCreature()) {
            const auto creature = std::static_pointer_cast<Creature>(attachable);
            const bool noDisplacement = g_gameFeatures.getFeature(Bsq::GameNegativeOffset);
            const int displacementX = noDisplacement ? 0 : creature->getDisplacementX();
            const int displacementY = noDisplacement ? 0 : creature->getDisplacementY();
            const int elevation = creature->getDrawElevation();
            const int jump = static_cast<int>(std::lround(creature->getJumpOffset().y * view.poolScale));
            point.x += static_cast<int>((creature->getWalkOffset().x - displacementX + 16 - elevation) * view.poolScale) - jump;
            point.y += static_cast<int>((creature->getWalkOffset().y - displacementY - elevation - 2) * view.poolScale) - jump;
        }
        point.x = static_cast<int>(point.x * view.horizontalScale) + widget->getMarginLeft() - widget->getMarginRight() + view.rect.left();
        point.y = static_cast<int>(point.y * view.verticalScale) + widget->getMarginTop() - widget->getMarginBottom() + view.rect.top();
        const float density = g_window.getDisplayDensity();
        if (density != 1.0f)
            point = Point(static_cast<int>(point.x / density), static_cast<int>(point.y / density));
        if (point == widget->getPosition())
            continue;
        widget->disableUpdateTemporarily();
        widget->setRect(Rect(point, widget->getSize()));
        moved = true;
    }
    if (moved)
        g_atlas.repaint(DrawPoolType::FOREGROUND);
}

std::tuple<std::vector<Bsq::Direction>, Bsq::PathFindResult> Map::findPath(const Position& start, const Position& goal, int maxComplexity, int flags) const
{
    return PathFinder(*this).findPath(start, goal, maxComplexity, flags);
}

void Map::findPathAsync(const Position& start, const Position& goal, std::function<void(const PathFindResultPtr&)> callback) const
{
    auto snapshot = std::make_shared<const PathSnapshot>(PathFinder(*this).takeSnapshot(start, goal));
    auto search = [snapshot, callback = std::move(callback)] {
        PathFindResultPtr result;
        try {
            result = PathFinder::searchSnapshot(*snapshot);
        } catch (const std::exception& e) {
            // The caller still hears once: no way.
            g_logger.error("Path search from {} to {} failed: {}", snapshot->start.toString(), snapshot->goal.toString(), e.what());
            result = std::make_shared<PathFindResult>();
            result->status = Bsq::PathFindResultNoWay;
            result->origin = snapshot->start;
            result->destination = snapshot->goal;
        }
        g_dispatcher.addEvent([callback, result] { callback(result); });
    };
    if (g_threadPool)
        g_threadPool->detach(std::move(search));
    else
        search();
}

std::map<std::string, std::tuple<int, int, int, std::string>> Map::findEveryPath(const Position& start, int maxDistance,
                                                                                 const std::map<std::string, std::string>& options) const
{
    return PathFinder(*this).findEveryPath(start, maxDistance, PathFloodOptions::read(options));
}
