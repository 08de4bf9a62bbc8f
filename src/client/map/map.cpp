// The map's life and store: set up, cleaned and ended, the views told of it,
// tiles made and kept in blocks, things added and removed, item searches and
// missiles, and what the views are told of light and tile updates.

#include "map.h"

#include <algorithm>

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
#include <framework/graphics/drawpoolmanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/stdext/logger.h>
#include <framework/stdext/recyclingallocator.h>
#include <framework/ui/uiwidget.h>

#include "erasefirst.h"
#include "mapsoundinterface.h"
#include "mapviewinterface.h"
#include "minimapinterface.h"
#include "tile.h"
#include "tilepathfacts.h"

Map g_map BRISQUEL_INIT_ORDER(InitOrder::Map);

namespace
{
    const std::vector<MissilePtr> NoMissiles;

    // An item runs no script as it appears unless tile events are on: the
    // views, the minimap and the sounds then only read the tile.
    bool addsQuietly(const ThingPtr& thing) { return thing && thing->isItem() && !g_game.isTileThingLuaCallbackEnabled(); }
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
            notifyTileUpdate(position, nullptr, TileUpdateKind::Cleaned);
        }
    }
    queueStaticTextCleanup(position);
    tellSounds(position);
}

void Map::queueStaticTextCleanup(const Position& position)
{
    // No text was put there since the shown ones were last told.
    if (!m_textPlaces.contains(position))
        return;
    // One task per batch of cleaned tiles, however many the server cleans before the next poll.
    const bool post = m_pendingTextCleanups.empty();
    m_pendingTextCleanups.insert(position);
    if (!post)
        return;
    g_drawDispatcher.addEvent([this] {
        absl::flat_hash_set<Position, PositionHasher> positions;
        positions.swap(m_pendingTextCleanups);
        std::erase_if(m_staticTexts, [&](const StaticTextPtr& text) { return text->getMessageMode() == 0 && positions.contains(text->getPosition()); });
    });
}

void Map::noteTextPlace(const Position& position)
{
    m_textPlaces.insert(position);
    if (m_textPlacesChecking) {
        m_textPlacesSinceCheck.insert(position);
        return;
    }
    if (m_textPlaces.size() <= m_textPlacesCheckAt)
        return;
    // The draw dispatcher runs the additions posted before in order: it
    // answers with every text placed so far that is still there.
    m_textPlacesChecking = true;
    g_drawDispatcher.addEvent([this] {
        absl::flat_hash_set<Position, PositionHasher> shown;
        for (const StaticTextPtr& text : m_staticTexts)
            shown.insert(text->getPosition());
        g_dispatcher.addEvent([this, shown = std::move(shown)]() mutable {
            shown.insert(m_textPlacesSinceCheck.begin(), m_textPlacesSinceCheck.end());
            m_textPlaces = std::move(shown);
            m_textPlacesSinceCheck.clear();
            m_textPlacesChecking = false;
            // Each check waits for as many new places as are left: each costs a constant share.
            m_textPlacesCheckAt = std::max(TextPlacesCheck, 2 * m_textPlaces.size());
        });
    });
}

void Map::tellSounds(const Position& position) const
{
    if (m_sounds)
        m_sounds->onPositionChange(position);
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

void Map::addQuietItem(ThingPtr&& item, const Position& position, int16_t stackPos, Tile*& tile, MinimapRecord record)
{
    if (item->getClientId() == 0)
        return;
    if (!tile) {
        const TilePtr& made = createTile(position);
        if (!made)
            return;
        tile = made.get();
    }
    if (!hasTileListeners()) {
        tile->addItem(std::move(item), stackPos);
    } else {
        const HeldItem held = addItemTold(*tile, std::move(item), stackPos);
        for (MapViewInterface* view : m_mapViews)
            view->onTileUpdate(position, held.thing(), TileUpdateKind::Added);
        if (m_minimap) {
            // A description's things come one after another: the minimap
            // takes the whole tile once, not one record per thing.
            if (record == MinimapRecord::WhenTileIsWhole)
                waitWithDescribedTile(position);
            else
                m_minimap->updateTile(position, getTile(position));
        }
    }
    tellSounds(position);
}

void Map::addThing(ThingPtr thing, const Position& position, int16_t stackPos)
{
    tellMinimapOfDescribedTile();
    if (addsQuietly(thing)) {
        Tile* tile = nullptr;
        addQuietItem(std::move(thing), position, stackPos, tile, MinimapRecord::AtOnce);
        return;
    }
    addThingThatMayRunScripts(std::move(thing), position, stackPos);
}

void Map::addDescribedThing(ThingPtr&& thing, const Position& position, int16_t stackPos, Tile*& tile)
{
    // The tile described before is whole once the things of another come.
    if (m_describedTileWaiting && m_describedTile != position)
        tellMinimapOfWaitingTile();
    if (addsQuietly(thing)) {
        addQuietItem(std::move(thing), position, stackPos, tile, MinimapRecord::WhenTileIsWhole);
        return;
    }
    // What a creature's appearance or a tile event runs may change the map.
    tile = nullptr;
    addThing(std::move(thing), position, stackPos);
}

void Map::addThingThatMayRunScripts(ThingPtr&& thing, const Position& position, int16_t stackPos)
{
    if (!thing)
        return;
    if (thing->isMissile()) {
        if (!position.isValid() || position.z >= m_floors.size())
            return;
        m_floors[position.z].missiles.add(std::static_pointer_cast<Missile>(thing));
        thing->setPosition(position);
        thing->onAppear();
        return;
    }
    if (thing->isItem() && thing->getClientId() == 0)
        return;
    const TilePtr& tile = createTile(position);
    if (!tile)
        return;
    if (!m_floatingEffect && thing->isEffect() && !tile->getGround())
        return;
    // The tile keeps itself alive through anything that may run a script.
    tile->addThing(thing, stackPos);
    notifyTileUpdate(position, thing, TileUpdateKind::Added);
    if (thing->isItem())
        tellSounds(position);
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
    notifyTileUpdate(thing->getPosition(), thing, TileUpdateKind::Removed);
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

void Map::setLight(const Light& light)
{
    m_light = light;
    for (MapViewInterface* view : m_mapViews)
        view->refreshLight();
}

void Map::tellTileUpdate(const Position& position, const ThingPtr& thing, TileUpdateKind kind)
{
    tellMinimapOfDescribedTile();
    if (!position.isValid())
        return;
    for (MapViewInterface* view : m_mapViews)
        view->onTileUpdate(position, thing, kind);
    // The minimap's record is made of the tile's items: only an item added
    // or removed changes it.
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
