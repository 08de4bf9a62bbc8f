#pragma once

#include <cstdint>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <client/base/position.h>
#include <client/game/attachableobject.h>
#include <client/game/declarations.h>
#include <framework/core/color.h>
#include <framework/core/point.h>

#include "itemtiletraits.h"
#include "mapdrawflags.h"
#include "tilestackflags.h"

class DrawPool;
class ThingType;
struct MapPositionInfo;

// One map position with everything on it: the ordered stack (ground,
// borders, bottom and top items, creatures, common items; a thing's index is
// its stack position), the creatures walking across it, its effects, and an
// optional text and countdown. The flags word summarises the stack so that
// the common questions are single bit tests. Logic thread only.
class Tile : public AttachableObject
{
public:
    static constexpr int MaxTimerMillis = 300000;

    explicit Tile(const Position& position) : m_position(position) {}
    ~Tile() override;

    LuaObjectPtr asLuaObject() override { return shared_from_this(); }
    bool isTile() const override { return true; }

    // stackPos -1 or 255 places by priority, -2 by priority after its equals,
    // anything else there (at most the stack size). The stack takes the count
    // handed in.
    void addThing(ThingPtr thing, int stackPos);
    // The same for an item with a client id, the way a map description adds
    // thousands, while no tile event is on (the caller asked both): it tells
    // no script, so it asks no question of the thing's kind and keeps no
    // extra reference. The stack's own pointer type: nothing is cast twice.
    // Gives the stack's pointer to the item, for the caller to tell of it
    // without a count of its own (until the stack next changes); null when
    // the stack no longer holds it (one past the limit is trimmed).
    const ThingPtr* addItem(ThingPtr&& item, int stackPos);
    bool removeThing(const ThingPtr& thing);
    // Removes every thing of the stack (with events); walkers, effects and texts stay.
    void clean();
    // The room of the stack, for the map to hand to a tile it makes: only for
    // a tile about to be dropped that nothing else holds, whose things are
    // let go here without being told (as its destruction would do).
    std::vector<ThingPtr> takeStackRoom();
    // As takeStackRoom, the room staying with the tile (the things go from
    // a stack of their own, as they would from the room taken).
    void letGoOfThings()
    {
        std::vector<ThingPtr> things;
        things.swap(m_things);
        things.clear();
        m_things.swap(things);
    }
    // Takes the room for the stack of a tile just made; inline, as the map
    // makes every tile of a description.
    void giveStackRoom(std::vector<ThingPtr>&& room)
    {
        if (m_things.capacity() == 0 && room.empty())
            m_things.swap(room);
    }
    // Nothing but its stack's room tells this tile from a new one: an empty
    // stack, no script state, attachment, walker, effect, text or fill.
    bool isPristine() const
    {
        return m_things.empty() && !m_extras && !hasData() && !hasAttachedEffects() && !isOwnerHidden() && m_fieldsTableRef == -1 && !m_missingFieldCache;
    }
    // A pristine tile that nothing else holds, taken again for a position: it
    // is then as a tile made there, keeping its stack's room. Inline: a
    // description drops and makes every tile it describes. A member added to
    // the tile is set again here too (a size check in tile.cpp reminds).
    void reuseAt(const Position& position)
    {
        m_drawElevation = 0;
        m_elevationCount = 0;
        m_drawsOwnContent.store(true, std::memory_order_relaxed);
        m_selectType = TileSelectNone;
        m_selectionStale = false;
        m_pathFactsKept = false;
        m_firstCreature = m_lastCreature = m_selectedIndex = -1;
        m_flags = 0;
        // The priorities' generation stays: with the stack empty, the first
        // thing placed takes the generation of its time (keepPrioritiesCurrent).
        m_completelyCoveredCache = m_coveredCache = 0;
        m_position = position;
        m_lastDrawPoint = Point();
        if (m_corpseOverlaps) [[unlikely]]
            forgetCorpseOverlaps();
    }
    // A thing of the stack changed its type (an item its id): the priorities
    // kept on the things and the tile's flags are worked out again.
    void onThingTypeChanged();

    ThingPtr getThing(int stackPos) const;
    const std::vector<ThingPtr>& getThings() const { return m_things; }
    int getThingCount() const { return static_cast<int>(m_things.size()); }
    std::vector<ItemPtr> getItems() const;
    int getThingStackPos(const ThingPtr& thing) const;
    std::vector<CreaturePtr> getCreatures() const;
    ItemPtr getGround() const;
    const std::vector<EffectPtr>& getEffects() const;
    EffectPtr findEffect(uint16_t id) const;

    ThingPtr getTopThing() const;
    ThingPtr getTopLookThing() const;
    ThingPtr getTopUseThing() const;
    CreaturePtr getTopCreature(bool checkAround) const;
    ThingPtr getTopMoveThing() const;
    ThingPtr getTopMultiUseThing() const;

    void registerWalkingCreature(const CreaturePtr& creature);
    void unregisterWalkingCreature(const CreaturePtr& creature);
    const std::vector<CreaturePtr>& getWalkingCreatures() const { return m_extras ? m_extras->walkingCreatures : NoCreatures; }

    const Position& getPosition() const { return m_position; }
    uint32_t getFlags() const { return m_flags; }
    bool hasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    bool hasCreatures() const { return hasFlag(TileHasCreature); }
    bool isWalkable(bool ignoreCreatures = false) const;
    bool isPathable() const { return !hasFlag(TileNotPathable); }
    bool isFullGround() const { return hasFlag(TileFullGround); }
    bool isLookPossible() const { return !hasFlag(TileBlockProjectile); }
    bool isEmpty() const { return m_things.empty(); }
    // No thing, walker, effect, attached effect or widget: what the map drops.
    bool holdsNothing() const
    {
        return m_things.empty() && (!m_extras || (m_extras->walkingCreatures.empty() && m_extras->effects.empty())) && !hasAttachedEffects()
            && (!hasData() || !hasAttachedWidgets());
    }
    bool isClickable() const;
    bool canShoot(const Position& shooter, int distance) const;
    // From the local player (where its steps ahead lead); false without one.
    bool canShoot(int distance) const;
    bool hasElevation(int elevation = 1) const { return m_elevationCount >= elevation; }
    uint8_t getDrawElevation() const { return m_drawElevation; }
    bool hasFloorChange() const;
    bool isFullyOpaque() const;
    // Some thing's look is not decided yet, so a coverage answer may change.
    bool hasUncacheableCoverage() const;
    // A creature that is neither passable nor the local player stands here.
    bool hasBlockingCreature() const;
    uint16_t getGroundSpeed() const;
    uint8_t getMinimapColor() const;
    bool isQuadGroundOrBorder() const;
    bool blocksViewBelow(bool freeView) const;
    bool isCovered(int8_t firstFloor);
    bool isCompletelyCovered(uint8_t firstFloor, bool resetCache);

    void select(TileSelectType type);
    void unselect();
    bool isSelected() const { return m_selectType != TileSelectNone; }
    bool updateSelectedThing(TileSelectType mode);

    void setText(const std::string& text, const Color& color);
    std::string getText() const;
    // More than MaxTimerMillis is refused with a warning.
    void setTimer(int millis, const Color& color);
    int getTimer() const;
    const StaticTextPtr& getTextObject() const { return m_extras ? m_extras->text : NoText; }
    const StaticTextPtr& getTimerObject() const { return m_extras ? m_extras->timerText : NoText; }
    void setFill(const Color& color)
    {
        if (m_extras || color.rgba() != Color::alpha.rgba())
            extras().fill = color;
    }
    const Color& getFill() const { return m_extras ? m_extras->fill : Color::alpha; }

    // Drawing, in the map view's passes. The point is the tile's in the
    // view's frame buffer; the info places creature names and bars.
    void drawStack(const Point& point, const MapPositionInfo& info, uint32_t drawFlags, LightView* lightView);
    void drawLightPass(const Point& point, const MapPositionInfo& info, LightView& lightView);
    void drawOverlayTexts(const Point& point);
    // Trims the flags of a tile at or past the view's edge; false when none is left.
    bool filterDrawFlags(uint32_t& drawFlags, const Position& camera, const MapViewRange& range) const;
    // A lying corpse larger than a tile draws the creatures and effects of
    // the tiles it reaches over; called while a view collects its tiles.
    void collectCorpseOverlaps();
    // Clears the neighbours' own drawing again once every worker is done.
    void claimCorpseOverlaps() const;
    // The map keeps what path searches ask of this tile (TilePathFacts)
    // until its stack changes: a change tells the map only then.
    void notePathFactsKept() { m_pathFactsKept = true; }
    bool drawsOwnContent() const { return m_drawsOwnContent.load(std::memory_order_relaxed); }
    const Point& getLastDrawPoint() const { return m_lastDrawPoint; }

private:
    // addItem's way for an item that goes on top of the stack, into its room,
    // of a type learnt, one pattern on each axis, while the tile is neither
    // selected nor its path facts kept: most items of a description. It
    // calls nothing. False, having changed nothing, for any other.
    [[gnu::always_inline]] inline bool appendItemQuickly(ThingPtr& item, int stackPos);
    const ThingPtr* addItemAnyWay(ThingPtr&& item, int stackPos);
    // Inline where a thing is placed: a description places thousands.
    [[gnu::always_inline]] inline void addItemFlags(const ItemTileTraits::Traits& traits);
    void accumulateThingFlags(const ThingPtr& thing, const ThingType* type);
    void rebuildThingFlags();
    void forgetPathFacts()
    {
        if (m_pathFactsKept)
            tellMapPathFactsChanged();
    }
    void tellMapPathFactsChanged();
    void forgetCorpseOverlaps();
    void keepPriorities();
    // keepPriorities when the item types' table moved on since (after its refresh).
    void keepPrioritiesCurrent();
    // Puts the thing at the position of the stack, with its priority, gives
    // it and the things after it their indices, and moves the creature
    // bounds past it.
    [[gnu::always_inline]] inline void insertThing(ThingPtr&& thing, int position, int priority);
    // The indices of the things from `from` on.
    void renumber(size_t from = 0);
    void recomputeDrawElevation();
    void addEffect(const EffectPtr& effect);
    void markSelected(const Color& color) const;
    void refreshSelection();
    void scheduleOverlayChange(bool add);
    uint32_t coverageBit(uint8_t firstFloor, bool value) const;
    // The pool and its scale are those of the pass, taken once for the stack.
    void drawThing(DrawPool& pool, float scale, const ThingPtr& thing, const ThingType* type, const Point& point, int& elevation, uint32_t drawFlags,
                   LightView* lightView) const;
    void drawWalker(const CreaturePtr& creature, const Point& point, const MapPositionInfo& info, uint32_t drawFlags, LightView* lightView) const;
    void drawCreatures(const Point& point, const MapPositionInfo& info, uint32_t drawFlags, bool forced, int elevation, LightView* lightView);
    void drawEffects(const Point& point, uint32_t drawFlags, bool forced, LightView* lightView) const;

    // What few tiles have, made on the first need: a tile of a map
    // description is then a few words, made and dropped by the thousand.
    struct Extras
    {
        std::vector<CreaturePtr> walkingCreatures;
        std::vector<EffectPtr> effects;
        StaticTextPtr timerText;
        StaticTextPtr text;
        Color fill{ Color::alpha };
        int64_t timerEnd{ 0 };
    };
    static inline const std::vector<CreaturePtr> NoCreatures;
    static inline const StaticTextPtr NoText;
    Extras& extras()
    {
        if (!m_extras)
            m_extras = std::make_unique<Extras>();
        return *m_extras;
    }

    // The small members first: they fill the end of the base's last word.
    uint8_t m_drawElevation{ 0 };
    uint8_t m_elevationCount{ 0 };
    // A neighbour's corpse may clear it from another collecting worker.
    std::atomic<bool> m_drawsOwnContent{ true };
    TileSelectType m_selectType{ TileSelectNone };
    // The selected index is worked out when selection starts.
    bool m_selectionStale{ false };
    bool m_pathFactsKept{ false };
    int16_t m_firstCreature{ -1 };
    int16_t m_lastCreature{ -1 };
    // A stack may hold up to 256 things: an 8-bit index would wrap onto another thing.
    int16_t m_selectedIndex{ -1 };
    uint32_t m_flags{ 0 };
    // The generation of the item types' table the priorities kept on the
    // things of the stack (Thing::getTilePriority) were worked out in:
    // placing a thing reads those, not the types of the things already
    // there. Worked out again when the table forgets its types and when a
    // thing of the stack changes its type.
    uint32_t m_prioritiesGeneration{ 0 };
    uint32_t m_completelyCoveredCache{ 0 };
    uint32_t m_coveredCache{ 0 };
    Position m_position;
    Point m_lastDrawPoint;
    std::vector<ThingPtr> m_things;
    std::unique_ptr<Extras> m_extras;
    // The neighbours whose creatures and effects this tile's corpse draws.
    // Apart from the extras: a collecting worker makes it for its own tile
    // while the others read the extras of theirs and their neighbours'.
    std::unique_ptr<std::vector<std::weak_ptr<Tile>>> m_corpseOverlaps;
};
