#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <client/base/direction.h>
#include <client/base/gameconfig.h>
#include <client/base/gridsize.h>
#include <client/base/light.h>
#include <client/base/pathfindresult.h>
#include <client/base/position.h>
#include <client/game/declarations.h>
#include <client/game/mapinterface.h>
#include <framework/core/color.h>
#include <framework/core/size.h>
#include <framework/luaengine/luaobject.h>
#include <framework/ui/uideclarations.h>

#include "mapawarerange.h"
#include "mapfloor.h"
#include "mapmodellink.h"
#include "maptextqueue.h"
#include "mapviewframe.h"
#include "tileupdatekind.h"

class MapViewInterface;
class MinimapInterface;
class MapSoundInterface;

// The client's model of the world around the player (g_map): for every
// floor a sparse grid of tiles and the missiles in flight, the creatures
// known by id, the texts over the map and the widgets attached to map
// objects, all within the aware area around the central position. Logic
// thread only; the text lists change through the draw dispatcher.
class Map
{
public:
    Map() = default;
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    // Sizes the floors, sets the aware range and hands the map to the model.
    void init();
    void terminate();
    // The game state, then every tile.
    void clean();
    // Creatures, attached widgets, missiles, tiles and texts.
    void cleanGameState();

    void addMapView(MapViewInterface* view);
    void removeMapView(MapViewInterface* view);
    // The view of the game's map widget: texts and timers of tiles show there.
    void setGameMapView(MapViewInterface* view) { m_gameMapView = view; }
    MapViewInterface* getGameMapView() const { return m_gameMapView; }
    // The first view registered, or none.
    MapViewInterface* getFirstMapView() const { return m_mapViews.empty() ? nullptr : m_mapViews.front(); }
    void setMinimap(MinimapInterface* minimap)
    {
        tellMinimapOfDescribedTile();
        m_minimap = minimap;
    }
    void setSounds(MapSoundInterface* sounds) { m_sounds = sounds; }

    // The empty pointer for an invalid position or no tile; never allocates.
    // Inline: spectator, sight and path queries ask it for every position.
    const TilePtr& getTile(const Position& position) const
    {
        const MapTileBlock* block = findBlockOf(position);
        return block ? block->at(position) : NoTile;
    }
    // What path searches ask of a position's tile, as a TilePathFacts word
    // (NoTile for none, Unknown until worked out). Logic thread only.
    uint32_t getPathFacts(const Position& position) const
    {
        const MapTileBlock* block = findBlockOf(position);
        return block ? block->pathFacts()[MapTileBlock::slotOf(position)] : TilePathFacts::NoTile;
    }
    // The words of the position's block, at its slot: the neighbours in the
    // block are MapTileBlock::Size or one apart. Where there is no block, or
    // the position is invalid, they read NoTile.
    const uint32_t* getPathFactsAround(const Position& position) const
    {
        const MapTileBlock* block = findBlockOf(position);
        return (block ? block : &MapFloor::NoBlock)->pathFacts() + MapTileBlock::slotOf(position);
    }
    // The word of a position whose word is Unknown, worked out from its tile and kept.
    uint32_t resolvePathFacts(const Position& position) const;
    // The tile at the position changed what it may answer a search.
    void forgetPathFacts(const Position& position) const
    {
        if (const MapTileBlock* block = findBlockOf(position))
            block->setPathFacts(MapTileBlock::slotOf(position), TilePathFacts::Unknown);
    }
    // The position's tile, made when there is none (none for an invalid
    // position or a floor past the highest). Inline when the tile is there:
    // a description adds the things of each tile one by one.
    [[gnu::always_inline]] const TilePtr& createTile(const Position& position)
    {
        // The things of a tile come one after another: its slot is kept.
        if (position == m_lastSlotPosition && *m_lastSlot)
            return *m_lastSlot;
        // findBlockOf, for a block to make the tile in.
        if (position.x >= 0 && position.x < 65535 && position.y >= 0 && position.y < 65535 && position.z < m_floors.size()
            && position.z <= g_gameConfig.getMapMaxZ())
            if (MapTileBlock* block = m_floors[position.z].findBlock(MapTileBlock::indexOf(position))) {
                TilePtr& slot = block->at(position);
                m_lastSlotPosition = position;
                m_lastSlot = &slot;
                if (slot)
                    return slot;
                return makeTileIn(*block, position);
            }
        return makeTile(position);
    }
    // A negative floor gives every floor.
    std::vector<TilePtr> getTiles(int8_t floor) const;
    // The tile blocks of all floors.
    size_t getBlockCount() const;
    void cleanTile(const Position& position);

    // An item handed over as a temporary (or moved) goes to the stack without
    // another count, unless a tile event or a view needs it afterwards.
    void addThing(ThingPtr thing, const Position& position, int16_t stackPos = -1);
    // addThing for the things of one tile's description, one after another
    // at the position. `tile` keeps the tile the items before went to while
    // adding them ran no script: the next item then goes there without a
    // lookup. It starts null. The minimap takes the tile once its things are
    // all there, not at each item as with addThing.
    void addDescribedThing(ThingPtr&& thing, const Position& position, int16_t stackPos, Tile*& tile);
    bool removeThing(const ThingPtr& thing);
    bool removeThingByPos(const Position& position, int16_t stackPos);
    ThingPtr getThing(const Position& position, int16_t stackPos) const;
    void colorizeThing(const ThingPtr& thing, const Color& color);
    void removeThingColor(const ThingPtr& thing) { colorizeThing(thing, Color::alpha); }
    absl::flat_hash_map<Position, ItemPtr, PositionHasher> findItemsById(uint16_t itemId, uint32_t max) const;
    // In flight order, with empty places where missiles were removed.
    const std::vector<MissilePtr>& getFloorMissiles(uint8_t z) const;
    // The places the missile lists visited to remove missiles, all floors told.
    uint64_t getMissileVisits() const;

    // Known creatures past the sweep point that stand on no tile (the local
    // player aside) are forgotten: a server names far fewer known creatures
    // and tells which to forget, a flood of new ones is not kept for good.
    static constexpr size_t KnownCreatureSweep = 4096;
    // The blocks past which the far ones are swept (20 kB each): the aware
    // area of every floor, even four times wider, needs fewer.
    static constexpr size_t BlockSweep = 256;
    // With unaware tiles kept, how far from the centre they still are.
    static constexpr int FarTiles = 128;
    void addCreature(const CreaturePtr& creature);
    // Null when no creature with that id is known.
    CreaturePtr getCreatureById(uint32_t id) const;
    void removeCreatureById(uint32_t id);
    const absl::flat_hash_map<uint32_t, CreaturePtr>& getCreatures() const { return m_knownCreatures; }

    void setCentralPosition(const Position& position);
    const Position& getCentralPosition() const { return m_centralPosition; }
    void setAwareRange(const MapAwareRange& range);
    void resetAwareRange();
    const MapAwareRange& getAwareRange() const { return m_awareRange; }
    bool isAwareOfPosition(const Position& position) const { return isAwareOfPosition(position, m_awareRange); }
    bool isAwareOfPosition(const Position& position, const MapAwareRange& range) const;
    uint8_t getFirstAwareFloor() const;
    uint8_t getLastAwareFloor() const;

    void setLight(const Light& light);
    const Light& getLight() const { return m_light; }
    void setFloatingEffect(bool enable) { m_floatingEffect = enable; }
    bool isDrawingFloatingEffects() const { return m_floatingEffect; }
    // Kept for the scripts only; nothing in the map reads it.
    void setWidth(uint16_t width) { m_width = width; }
    void setHeight(uint16_t height) { m_height = height; }
    Size getSize() const { return { m_width, m_height }; }
    // The opacity the next map draws use for everything they draw.
    void beginGhostMode(float opacity) { m_ghostOpacity = opacity; }
    void endGhostMode() { m_ghostOpacity = 1.0f; }
    float getGhostOpacity() const { return m_ghostOpacity; }

    // Inline: every described thing and cleaned tile calls it, most often with no view or minimap to tell.
    void notifyTileUpdate(const Position& position, const ThingPtr& thing, TileUpdateKind kind)
    {
        if (hasTileListeners())
            tellTileUpdate(position, thing, kind);
    }
    bool hasTileListeners() const { return !m_mapViews.empty() || m_minimap; }
    // The minimap takes the record of a described tile once its things are
    // all there; until then the tile waits here (see addDescribedThing), and
    // any other change of the map tells it first.
    void tellMinimapOfDescribedTile()
    {
        if (m_describedTileWaiting)
            tellMinimapOfWaitingTile();
    }
    void refreshOverlays();

    // Spectators, sight and coverage.
    std::vector<CreaturePtr> getSpectators(const Position& center, bool multiFloor) const;
    std::vector<CreaturePtr> getSpectatorsInRange(const Position& center, bool multiFloor, int xRange, int yRange) const;
    std::vector<CreaturePtr> getSpectatorsInRangeEx(const Position& center, bool multiFloor, int minXRange, int maxXRange, int minYRange, int maxYRange) const;
    std::vector<CreaturePtr> getSpectatorsByPattern(const Position& center, const std::string& pattern, Bsq::Direction direction) const;
    bool isSightClear(const Position& from, const Position& to) const;
    bool isLookPossible(const Position& position) const;
    uint8_t getMinimapColor(const Position& position) const;
    bool isCovered(const Position& position, bool& uncacheable, uint8_t firstFloor) const;
    bool isCompletelyCovered(const Position& position, uint8_t firstFloor, bool& uncacheable) const;

    // Path searches on one floor (PathFinder): flags and options as there.
    std::tuple<std::vector<Bsq::Direction>, Bsq::PathFindResult> findPath(const Position& start, const Position& goal, int maxComplexity, int flags) const;
    // Searches on a worker from a snapshot of the start's floor and the
    // minimap; the callback runs once, later, on the logic thread.
    void findPathAsync(const Position& start, const Position& goal, std::function<void(const PathFindResultPtr&)> callback) const;
    std::map<std::string, std::tuple<int, int, int, std::string>> findEveryPath(const Position& start, int maxDistance,
                                                                                const std::map<std::string, std::string>& options) const;

    // Texts: the additions run from the draw dispatcher, and only while texts
    // are drawn. Each list keeps at most MaxTexts, and at most
    // MaxTextsPerPosition at one position: a new text drops the oldest there,
    // or the oldest of all. At most MaxTexts additions of each kind wait for
    // the dispatcher; more drop the oldest waiting.
    static constexpr size_t MaxTexts = 256;
    static constexpr size_t MaxTextsPerPosition = 8;
    void addStaticText(const StaticTextPtr& text, const Position& position);
    void addAnimatedText(const AnimatedTextPtr& text, const Position& position);
    bool removeStaticText(const StaticTextPtr& text);
    bool removeAnimatedText(const AnimatedTextPtr& text);
    void cleanTexts();
    const std::vector<StaticTextPtr>& getStaticTexts() const { return m_staticTexts; }
    // Cleaned places whose plain static texts the draw dispatcher is still to
    // drop, and the places a static text may be shown at.
    size_t getTextCleanupsWaiting() const { return m_pendingTextCleanups.size(); }
    size_t getTextPlaceCount() const { return m_textPlaces.size(); }
    static constexpr size_t TextPlacesCheck = 4 * MaxTexts;
    const std::vector<AnimatedTextPtr>& getAnimatedTexts() const { return m_animatedTexts; }

    // Widgets attached to tiles and things.
    bool isAttachedWidget(const UIWidgetPtr& widget) const { return m_attachedWidgets.contains(widget); }
    void registerAttachedWidget(const UIWidgetPtr& widget, const std::shared_ptr<LuaObject>& object);
    bool unregisterAttachedWidget(const UIWidgetPtr& widget);
    size_t getAttachedWidgetCount() const { return m_attachedWidgets.size(); }
    void placeAttachedWidgets(const MapViewFrame& view);

private:
    inline static const TilePtr NoTile;

    // Empties the floor's blocks, keeping some for the next tiles made.
    void dropBlocks(MapFloor& floor);
    // Whatever erases or moves a block forgets the slot createTile kept.
    void forgetLastSlot()
    {
        m_lastSlotPosition = {};
        m_lastSlot = &NoTile;
    }
    const TilePtr& makeTile(const Position& position);
    // When the minimap hears of an item added: at once, or, for the things
    // of a tile's description, once the tile is whole.
    enum class MinimapRecord
    {
        AtOnce,
        WhenTileIsWhole
    };
    // The one way of an item that runs no script as it appears (no tile
    // events), for addThing and addDescribedThing: nothing without a client
    // id; to `tile`, or when it is null to the tile at the position, made if
    // need be and kept in `tile`; the views, the minimap and the sounds told.
    void addQuietItem(ThingPtr&& item, const Position& position, int16_t stackPos, Tile*& tile, MinimapRecord record);
    // addThing for everything else, whose appearance may run a script
    // (missiles, creatures, effects, items with tile events), telling whom it must.
    void addThingThatMayRunScripts(ThingPtr&& thing, const Position& position, int16_t stackPos);
    // An item added to a tile, for the views and the minimap to be told of:
    // the stack's own pointer, without a count that would be taken and given
    // back for every thing a description adds. They only read the tile and
    // the thing, so the stack stays as it is while they are told.
    struct HeldItem
    {
        const ThingPtr* inStack = nullptr;
        ThingPtr own;
        const ThingPtr& thing() const { return inStack ? *inStack : own; }
    };
    // In map.cpp, inline there: a description adds thousands while the views listen.
    inline HeldItem addItemTold(Tile& tile, ThingPtr&& item, int16_t stackPos);
    // makeTile in the block of the valid position, where it has no tile.
    const TilePtr& makeTileIn(MapTileBlock& block, const Position& position);
    // Keeps the room of the stack of a tile about to be dropped that nothing
    // else holds; its things are let go.
    void keepStackRoom(const TilePtr& tile);
    // A tile just dropped from its position: kept whole for the next tile
    // made when nothing else holds it and nothing tells it from a new one,
    // else its stack's room.
    void keepDroppedTile(TilePtr&& tile);

    // The block of a position, null for an invalid one or none there.
    [[gnu::always_inline]] const MapTileBlock* findBlockOf(const Position& position) const
    {
        // The floors are those of the highest floor: this is Position::isValid.
        if (position.x < 0 || position.x >= 65535 || position.y < 0 || position.y >= 65535 || position.z >= m_floors.size())
            return nullptr;
        return m_floors[position.z].findBlock(MapTileBlock::indexOf(position));
    }

    void removeUnawareThings();
    // Tiles for which the predicate holds are cleaned and dropped (their
    // views told), and blocks left empty erased; true when one was dropped.
    template<typename Predicate>
    bool dropTilesWhere(const Predicate& drop);
    // Descriptions of places away from the centre (a floor or a tile the
    // player is not on) make blocks that no move of the centre drops: once
    // the blocks double, a sweep after the message drops the tiles a move
    // would drop, and with the unaware tiles kept those beyond FarTiles.
    void noteBlockMade();
    void dropFarBlocks();
    // The aware range of tiles: four times wider with feature 125.
    MapAwareRange tileAwareRange() const;
    bool isFarTile(const Position& position, const MapAwareRange& range) const;
    void tellMinimapOfWaitingTile();
    void waitWithDescribedTile(const Position& position);
    void collectSpectators(const TilePtr& tile, std::vector<CreaturePtr>& out, absl::flat_hash_set<uint32_t>& seen) const;
    // Tile coordinates, inclusive, within the ones a tile can have.
    struct SpectatorArea
    {
        int64_t left, right, top, bottom;
    };
    void collectSpectatorsIn(const MapFloor& floor, uint8_t z, const SpectatorArea& area, std::vector<CreaturePtr>& out,
                             absl::flat_hash_set<uint32_t>& seen) const;
    void queueStaticTextCleanup(const Position& position);
    // The posted work of addStaticText and addAnimatedText.
    void placeStaticText(const StaticTextPtr& text, const Position& position);
    void placeAnimatedText(const AnimatedTextPtr& text, const Position& position);
    // Known creatures on no tile, but the one just added and the local player, go.
    void forgetCreaturesOffMap(const CreaturePtr& added);
    void tellSounds(const Position& position) const;
    // The views and the minimap told of a tile change.
    void tellTileUpdate(const Position& position, const ThingPtr& thing, TileUpdateKind kind);

    std::vector<MapFloor> m_floors;
    // The described tile the minimap is still to be told of, and whether the
    // logic dispatcher holds a task that tells it.
    Position m_describedTile;
    bool m_describedTileWaiting = false;
    bool m_describedTileTaskPosted = false;
    // The slot of the position createTile found last, while its block stays
    // in place; an empty slot is looked up again.
    Position m_lastSlotPosition;
    const TilePtr* m_lastSlot = &NoTile;
    // Emptied blocks kept by cleaning: a map filled again (a new game, a far
    // teleport) makes its blocks without allocating and clearing 16 KiB each.
    static constexpr size_t MaxSpareBlocks = 32;
    std::vector<std::unique_ptr<MapTileBlock>> m_spareBlocks;
    // The room of the stacks of tiles dropped while nothing else held them,
    // for the next tiles made: a description drops and makes every tile it
    // describes, and a new game makes them all after a cleaning.
    static constexpr size_t MaxSpareStacks = 4096;
    std::vector<std::vector<ThingPtr>> m_spareStacks;
    // Tiles dropped while nothing held them and nothing tells them from new
    // ones, with their stacks' room: the next tiles made.
    static constexpr size_t MaxSpareTiles = 4096;
    std::vector<TilePtr> m_spareTiles;
    std::vector<AnimatedTextPtr> m_animatedTexts;
    std::vector<StaticTextPtr> m_staticTexts;
    std::vector<MapViewInterface*> m_mapViews;
    MapTextQueue<AnimatedTextPtr> m_pendingAnimatedTexts{ MaxTexts };
    MapTextQueue<StaticTextPtr> m_pendingStaticTexts{ MaxTexts };
    absl::flat_hash_map<uint32_t, CreaturePtr> m_knownCreatures;
    size_t m_creatureSweepAt = KnownCreatureSweep;
    size_t m_blockSweepAt = BlockSweep;
    bool m_blockSweepPosted = false;
    absl::flat_hash_map<UIWidgetPtr, std::shared_ptr<LuaObject>> m_attachedWidgets;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    Light m_light;
    Position m_centralPosition;
    MapAwareRange m_awareRange;
    bool m_floatingEffect = true;

    MapViewInterface* m_gameMapView = nullptr;
    MinimapInterface* m_minimap = nullptr;
    MapSoundInterface* m_sounds = nullptr;
    MapModelLink m_link{ *this };
    // Positions whose plain static texts go at the next draw-dispatcher poll.
    absl::flat_hash_set<Position, PositionHasher> m_pendingTextCleanups;
    // Where a static text was added and may still be shown: only a cleaned
    // tile among them waits for the cleanup above, for a description cleans
    // thousands of tiles that hold none, and a burst of them would wait in
    // memory until the next frame. The draw dispatcher tells which are still
    // shown once the places pass the check point (TextPlacesCheck; those
    // added meanwhile are kept beside them).
    void noteTextPlace(const Position& position);
    absl::flat_hash_set<Position, PositionHasher> m_textPlaces;
    absl::flat_hash_set<Position, PositionHasher> m_textPlacesSinceCheck;
    size_t m_textPlacesCheckAt = TextPlacesCheck;
    bool m_textPlacesChecking = false;
    float m_ghostOpacity{ 1.0f };
};

extern Map g_map;
