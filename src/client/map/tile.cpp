// The tile's stack: things placed by priority, taken out and cleaned, the
// flags kept over them, and the questions asked of them (tops, walking,
// shooting, coverage); its selection, text and timer.

#include "tile.h"

#include <algorithm>
#include <iterator>

#include <absl/container/inlined_vector.h>

#include <client/base/gameconfig.h>
#include <client/base/gamefeatures.h>
#include <client/game/creature.h>
#include <client/game/effect.h>
#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/mappositioninfo.h>
#include <client/game/session/game.h>
#include <client/game/statictext.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/clock.h>
#include <framework/core/eventdispatcher.h>
#include <framework/stdext/logger.h>

#include "itemtiletraits.h"
#include "map.h"
#include "mapviewinterface.h"

namespace
{
    const std::vector<EffectPtr> NoEffects;

    bool effectOptimization()
    {
        return g_app.mustOptimize() || g_app.isForcedEffectOptimization();
    }

    // An item's stack priority and flag bits, by its type: worked out once per type.
    constinit ItemTileTraits itemTraits;

    // As Thing::getStackPriority, with the type looked up once; an item with
    // a type asks itemTraits instead.
    int stackPriority(const Thing& thing, const ThingType* type)
    {
        if (thing.isCreature())
            return 4;
        if (!type)
            return 5;
        if (type->isGround() || (type->isSplash() && g_gameFeatures.getClientVersion() <= 800))
            return 0;
        if (type->isGroundBorder())
            return 1;
        if (type->isOnBottom())
            return 2;
        if (type->isOnTop())
            return 3;
        return 5;
    }

    // The priority of a thing of the stack, in a run of lookups after
    // itemTraits.refresh(); an item's type is found without a virtual call.
    int stackPriority(const Thing& thing)
    {
        if (thing.isItem()) {
            const ThingType* type = static_cast<const Item&>(thing).getThingType();
            return type ? itemTraits.find(*type).priority : 5;
        }
        return stackPriority(thing, thing.getThingType());
    }

    // The type of a thing of the stack that is not a creature (none for a
    // creature or a thing without one); an item's without a virtual call:
    // the minimap asks the types of the stack of every tile a description fills.
    const ThingType* nonCreatureType(const Thing& thing)
    {
        if (thing.isItem())
            return static_cast<const Item&>(thing).getThingType();
        return thing.isCreature() ? nullptr : thing.getThingType();
    }

    // The type of the ground of a stack as getGround finds it, without a
    // reference of its own: the walk and speed questions ask it for every
    // tile a path meets, and the minimap for every tile it is told of.
    const ThingType* groundTypeOf(const std::vector<ThingPtr>& things)
    {
        if (things.empty() || !things.front()->isItem())
            return nullptr;
        const ThingType* type = static_cast<const Item&>(*things.front()).getThingType();
        return type && type->isGround() ? type : nullptr;
    }

    bool isCommonThing(const ThingPtr& thing)
    {
        if (thing->isCreature())
            return false;
        const ThingType* type = thing->getThingType();
        return !type || (!type->isGround() && !type->isGroundBorder() && !type->isOnBottom() && !type->isOnTop());
    }

    // Where a thing of the priority goes in the stack, by the priorities the
    // tile keeps on its things; inline, where a thing is placed.
    [[gnu::always_inline]] inline int choosePosition(const std::vector<ThingPtr>& things, int priority, int stackPos)
    {
        const int size = static_cast<int>(things.size());
        if (stackPos != -1 && stackPos != 255 && stackPos != -2)
            return std::clamp(stackPos, 0, size);
        const bool append = stackPos == -2 || priority < 4 || (priority == 4 && g_gameFeatures.getClientVersion() > 853);
        // Before the first thing of a higher priority, or of the same one unless appending.
        const int before = append ? priority + 1 : priority;
        for (int i = 0; i < size; ++i)
            if (things[i]->getTilePriority() >= before)
                return i;
        return size;
    }
}

Tile::~Tile() = default;

void Tile::keepPrioritiesCurrent()
{
    if (m_prioritiesGeneration == itemTraits.getGeneration()) [[likely]]
        return;
    if (m_things.empty())
        m_prioritiesGeneration = itemTraits.getGeneration();
    else
        keepPriorities();
}

void Tile::insertThing(ThingPtr&& thing, int position, int priority)
{
    if (!m_selectionStale && m_selectedIndex >= 0)
        markSelected(Color::white);
    Thing& inserted = *thing;
    inserted.setTilePriority(static_cast<uint8_t>(priority));
    // Most tiles hold a ground, a border or two and an item, each placed
    // after the others: one allocation for them (unless the map handed the
    // tile its room), and an append, which moves no other thing's index and
    // no creature bound.
    if (m_things.capacity() == 0)
        m_things.reserve(4);
    if (position == static_cast<int>(m_things.size())) {
        m_things.push_back(std::move(thing));
        inserted.setStackPos(static_cast<int8_t>(position));
        return;
    }
    m_things.insert(m_things.begin() + position, std::move(thing));
    renumber(position);
    if (m_firstCreature >= position)
        ++m_firstCreature;
    if (m_lastCreature >= position)
        ++m_lastCreature;
}

bool Tile::appendItemQuickly(ThingPtr& item, int stackPos)
{
    Item& added = static_cast<Item&>(*item);
    // Item::getThingType without its call for an id past the list.
    const ThingTypeList& types = g_things.getThingTypes(ThingCategoryItem);
    const ThingType* type = added.getClientId() < types.size() ? types[added.getClientId()].get() : nullptr;
    if (!type || !itemTraits.isCurrent() || m_prioritiesGeneration != itemTraits.getGeneration() || m_selectType != TileSelectNone
        || m_pathFactsKept || (!m_selectionStale && m_selectedIndex >= 0) || m_things.size() == m_things.capacity()
        || m_things.size() > g_gameConfig.getTileMaxThings())
        return false;
    const ItemTileTraits::Traits* traits = itemTraits.findLearnt(*type);
    if (!traits || !traits->onePattern)
        return false;
    const int position = static_cast<int>(m_things.size());
    if (choosePosition(m_things, traits->priority, stackPos) != position)
        return false;
    added.setTilePriority(traits->priority);
    added.setStackPos(static_cast<int8_t>(position));
    m_things.push_back(std::move(item));
    addItemFlags(*traits);
    if (traits->elevated)
        m_drawElevation = static_cast<uint8_t>(std::min<int>(m_drawElevation + type->getElevation(), g_gameConfig.getTileMaxElevation()));
    added.placeWithOnePattern(m_position);
    m_selectionStale = true;
    return true;
}

const ThingPtr* Tile::addItem(ThingPtr&& item, int stackPos)
{
    if (!appendItemQuickly(item, stackPos)) [[unlikely]]
        return addItemAnyWay(std::move(item), stackPos);
    return &m_things.back();
}

const ThingPtr* Tile::addItemAnyWay(ThingPtr&& item, int stackPos)
{
    Item& added = static_cast<Item&>(*item);
    // The trim past the limit and an item without a type take the general way.
    const ThingType* type = added.getThingType();
    if (!type || m_things.size() > g_gameConfig.getTileMaxThings()) [[unlikely]] {
        addThing(std::move(item), stackPos);
        const auto held = std::ranges::find_if(m_things, [&](const ThingPtr& thing) { return thing.get() == &added; });
        return held == m_things.end() ? nullptr : &*held;
    }
    itemTraits.refresh();
    keepPrioritiesCurrent();
    const ItemTileTraits::Traits traits = itemTraits.find(*type);
    const int position = choosePosition(m_things, traits.priority, stackPos);
    insertThing(std::move(item), position, traits.priority);
    addItemFlags(traits);
    added.setPosition(m_position, *type);
    added.onAppear();
    if (traits.elevated)
        m_drawElevation = static_cast<uint8_t>(std::min<int>(m_drawElevation + type->getElevation(), g_gameConfig.getTileMaxElevation()));
    refreshSelection();
    return &m_things[position];
}

void Tile::addThing(ThingPtr thing, int stackPos)
{
    if (!thing)
        return;
    if (thing->isEffect()) {
        addEffect(std::static_pointer_cast<Effect>(std::move(thing)));
        return;
    }
    // A handler may drop this tile from the map; it then lives until the call
    // ends. Besides the tile events, a creature's appearance may run one; an
    // item's does not, and the description of a map adds thousands.
    const bool raiseEvents = g_game.isTileThingLuaCallbackEnabled();
    const bool item = thing->isItem();
    const bool creature = !item && thing->isCreature();
    LuaObjectPtr self = raiseEvents || !item ? shared_from_this() : nullptr;
    const ThingType* type = item ? static_cast<const Item&>(*thing).getThingType() : thing->getThingType();
    itemTraits.refresh();
    // A copy: looking up the priorities of the stack may grow the table it lives in.
    const ItemTileTraits::Traits traits = item && type ? itemTraits.find(*type) : ItemTileTraits::Traits{};
    const size_t before = m_things.size();
    keepPrioritiesCurrent();
    const int priority = item && type ? traits.priority : stackPriority(*thing, type);
    const int position = choosePosition(m_things, priority, stackPos);
    const size_t maxThings = g_gameConfig.getTileMaxThings();
    // What may take the thing off the stack before this call ends (the trim
    // past the limit, the script of a tile event or of a creature's
    // appearance) finds it still held here.
    const ThingPtr held = raiseEvents || !item || before > maxThings ? thing : nullptr;
    Thing* const added = thing.get();

    insertThing(std::move(thing), position, priority);
    if (creature) {
        if (m_firstCreature == -1 || m_firstCreature > position)
            m_firstCreature = static_cast<int16_t>(position);
        if (m_lastCreature < position)
            m_lastCreature = static_cast<int16_t>(position);
    }
    if (item && type)
        addItemFlags(traits);
    else
        accumulateThingFlags(m_things[position], type);

    if (before > maxThings && m_things.size() > maxThings) {
        // The thing trimmed may be a creature. A copy: a reference into the
        // stack would see the next thing slide into its place.
        if (!self)
            self = shared_from_this();
        removeThing(ThingPtr(m_things[maxThings]));
    }

    added->setPosition(m_position);
    added->onAppear();

    if (item ? traits.elevated : type && type->hasElevation())
        m_drawElevation = static_cast<uint8_t>(std::min<int>(m_drawElevation + type->getElevation(), g_gameConfig.getTileMaxElevation()));
    refreshSelection();

    if (raiseEvents)
        callLuaField("onAddThing", held);
}

void Tile::addEffect(const EffectPtr& effect)
{
    std::vector<EffectPtr>& effects = extras().effects;
    const bool optimise = effectOptimization();
    for (const EffectPtr& older : effects) {
        if (!older->isDrawable())
            continue;
        if (optimise) {
            if (older->getWidth() < effect->getWidth() || older->getHeight() < effect->getHeight())
                older->setDrawable(false);
            else if (!effect->waitFor(older))
                return;
        } else if (older->getId() == effect->getId() && !effect->waitFor(older)) {
            return;
        }
    }
    if (effect->isTopEffect())
        effects.push_back(effect);
    else
        effects.insert(effects.begin(), effect);
    accumulateThingFlags(effect, effect->getThingType());
    effect->setPosition(m_position);
    effect->onAppear();
}

bool Tile::removeThing(const ThingPtr& thing)
{
    if (!thing)
        return false;
    if (m_extras && thing->isEffect()) {
        std::vector<EffectPtr>& effects = m_extras->effects;
        const auto it = std::find(effects.begin(), effects.end(), thing);
        if (it == effects.end())
            return false;
        effects.erase(it);
        return true;
    }
    const auto it = std::find(m_things.begin(), m_things.end(), thing);
    if (it == m_things.end())
        return false;
    const bool raiseEvents = g_game.isTileThingLuaCallbackEnabled();
    const LuaObjectPtr self = raiseEvents ? shared_from_this() : nullptr;

    if (!m_selectionStale)
        markSelected(Color::white);
    m_things.erase(it);
    m_selectedIndex = -1;
    thing->setStackPos(-1);
    thing->setMarked(Color::white);
    rebuildThingFlags();
    renumber();
    refreshSelection();
    if (thing->hasElevation())
        recomputeDrawElevation();
    thing->onDisappear();

    if (raiseEvents)
        callLuaField("onRemoveThing", thing);
    return true;
}

void Tile::clean()
{
    // What may drop this tile from the map before the call ends (a handler
    // of a tile event or of an attached widget's destruction) finds it still
    // held here. Nothing else the cleaning does runs a script: a creature
    // hears of its disappearance from a posted task. A map description
    // cleans every tile it describes, and holding costs two atomic steps.
    const bool raiseEvents = g_game.isTileThingLuaCallbackEnabled();
    const bool widgets = hasData() && hasAttachedWidgets();
    const LuaObjectPtr self = raiseEvents || widgets ? shared_from_this() : nullptr;
    if (m_extras && (m_extras->text || m_extras->timerText))
        scheduleOverlayChange(false);
    if (widgets)
        clearAttachedWidgets();
    m_selectedIndex = -1;
    // A handler of "onRemoveThing" may change this stack: the things of now
    // are removed, each once. Most stacks fit the copy's own room.
    if (raiseEvents) {
        const absl::InlinedVector<ThingPtr, 8> things(m_things.begin(), m_things.end());
        for (const ThingPtr& thing : things)
            removeThing(thing);
    } else {
        // No script hears of the removals, so the stack goes at once and ends
        // as removing the things one by one would leave it: each thing told
        // in stack order, the flags, selection and elevation worked out once
        // (those of an empty stack, unless a thing's disappearance added
        // some). The stack is moved out whole, so that no count changes hands
        // and what its disappearance does to this tile meets a stack of its
        // own; its room comes back for the next things.
        std::vector<ThingPtr> things;
        things.swap(m_things);
        for (const ThingPtr& thing : things) {
            thing->setStackPos(-1);
            // Asked inline: a description cleans thousands that are not marked.
            if (thing->isMarked())
                thing->setMarked(Color::white);
            thing->onDisappear();
        }
        if (m_things.empty()) {
            forgetPathFacts();
            m_elevationCount = 0;
            m_drawElevation = 0;
        } else {
            rebuildThingFlags();
            recomputeDrawElevation();
        }
        refreshSelection();
        things.clear();
        if (m_things.empty())
            m_things.swap(things);
    }
    if (m_things.empty()) {
        m_flags = 0;
        m_firstCreature = m_lastCreature = -1;
    }
}

void Tile::onThingTypeChanged()
{
    keepPriorities();
    // What the tile answers of walking, paths, sight and elevation comes from its things' types too.
    rebuildThingFlags();
    recomputeDrawElevation();
}

std::vector<ThingPtr> Tile::takeStackRoom()
{
    std::vector<ThingPtr> room;
    room.swap(m_things);
    room.clear();
    return room;
}

// A member added to the tile is set again in reuseAt too. The size is the
// one measured on x86-64 Linux with its standard library; other targets and
// libraries lay the members out in their own way.
#if defined(__x86_64__) && defined(__linux__) && defined(__GLIBCXX__)
static_assert(sizeof(Tile) == 168);
#endif

void Tile::forgetCorpseOverlaps() { m_corpseOverlaps.reset(); }

void Tile::keepPriorities()
{
    itemTraits.refresh();
    m_prioritiesGeneration = itemTraits.getGeneration();
    for (const ThingPtr& thing : m_things)
        thing->setTilePriority(static_cast<uint8_t>(stackPriority(*thing)));
}

void Tile::renumber(size_t from)
{
    for (size_t i = from; i < m_things.size(); ++i)
        m_things[i]->setStackPos(static_cast<int8_t>(i));
}

void Tile::recomputeDrawElevation()
{
    int elevation = 0;
    for (const ThingPtr& thing : m_things)
        if (thing->hasElevation())
            elevation = std::min<int>(elevation + thing->getElevation(), g_gameConfig.getTileMaxElevation());
    m_drawElevation = static_cast<uint8_t>(elevation);
}

void Tile::addItemFlags(const ItemTileTraits::Traits& traits)
{
    forgetPathFacts();
    m_flags |= traits.flags;
    if (traits.elevated) {
        if (m_elevationCount >= 1)
            m_flags |= TileElevationStacked;
        ++m_elevationCount;
    }
}

void Tile::accumulateThingFlags(const ThingPtr& thing, const ThingType* type)
{
    // The caller looks the type up once: this runs for every thing the server describes.
    // Creatures carry a light of their own.
    if (thing->isCreature() ? thing->hasLight() : type && type->hasLight())
        m_flags |= TileHasLight;
    const bool displaced = type && type->hasDisplacement();
    if (displaced)
        m_flags |= TileHasDisplacement;
    if (thing->isEffect())
        return;
    forgetPathFacts();

    const int width = type ? type->getWidth() : 0;
    const int height = type ? type->getHeight() : 0;
    const bool elevated = type && type->hasElevation();
    m_flags |= tileSizeFlags(width, height, elevated, displaced);

    // An item with a type takes its flags from its type's table (addItemFlags).
    if (thing->isCreature())
        m_flags |= TileHasCreature;

    if (elevated) {
        if (m_elevationCount >= 1)
            m_flags |= TileElevationStacked;
        ++m_elevationCount;
    }
}

void Tile::rebuildThingFlags()
{
    m_flags = 0;
    forgetPathFacts();
    m_elevationCount = 0;
    m_firstCreature = m_lastCreature = -1;
    for (size_t i = 0; i < m_things.size(); ++i) {
        if (!m_things[i]->isCreature())
            continue;
        if (m_firstCreature == -1)
            m_firstCreature = static_cast<int16_t>(i);
        m_lastCreature = static_cast<int16_t>(i);
    }
    itemTraits.refresh();
    for (const ThingPtr& thing : m_things) {
        if (thing->isItem()) {
            if (const ThingType* type = static_cast<const Item&>(*thing).getThingType()) {
                addItemFlags(itemTraits.find(*type));
                continue;
            }
        }
        accumulateThingFlags(thing, thing->getThingType());
    }
}

void Tile::tellMapPathFactsChanged()
{
    m_pathFactsKept = false;
    g_map.forgetPathFacts(m_position);
}

ThingPtr Tile::getThing(int stackPos) const
{
    if (stackPos < 0 || stackPos >= static_cast<int>(m_things.size()))
        return nullptr;
    return m_things[stackPos];
}

std::vector<ItemPtr> Tile::getItems() const
{
    std::vector<ItemPtr> items;
    for (const ThingPtr& thing : m_things)
        if (thing->isItem())
            items.push_back(std::static_pointer_cast<Item>(thing));
    return items;
}

int Tile::getThingStackPos(const ThingPtr& thing) const
{
    const auto it = std::find(m_things.begin(), m_things.end(), thing);
    return it == m_things.end() ? -1 : static_cast<int>(it - m_things.begin());
}

std::vector<CreaturePtr> Tile::getCreatures() const
{
    std::vector<CreaturePtr> creatures;
    if (!hasCreatures() || m_firstCreature < 0)
        return creatures;
    for (int i = m_firstCreature; i <= m_lastCreature && i < static_cast<int>(m_things.size()); ++i)
        if (m_things[i]->isCreature())
            creatures.push_back(std::static_pointer_cast<Creature>(m_things[i]));
    return creatures;
}

ItemPtr Tile::getGround() const
{
    if (m_things.empty() || !m_things.front()->isGround() || !m_things.front()->isItem())
        return nullptr;
    return std::static_pointer_cast<Item>(m_things.front());
}

const std::vector<EffectPtr>& Tile::getEffects() const { return m_extras ? m_extras->effects : NoEffects; }

EffectPtr Tile::findEffect(uint16_t id) const
{
    for (const EffectPtr& effect : getEffects())
        if (effect->getId() == id)
            return effect;
    return nullptr;
}

ThingPtr Tile::getTopThing() const
{
    for (const ThingPtr& thing : m_things)
        if (isCommonThing(thing))
            return thing;
    return m_things.empty() ? nullptr : m_things.back();
}

ThingPtr Tile::getTopLookThing() const
{
    for (const ThingPtr& thing : m_things)
        if (!thing->isIgnoreLook() && !thing->isGround() && !thing->isGroundBorder() && !thing->isOnBottom() && !thing->isOnTop())
            return thing;
    return getThing(0);
}

ThingPtr Tile::getTopUseThing() const
{
    for (const ThingPtr& thing : m_things)
        if (thing->isForceUse()
            || (!thing->isGround() && !thing->isGroundBorder() && !thing->isOnBottom() && !thing->isOnTop() && !thing->isCreature() && !thing->isSplash()))
            return thing;
    for (size_t i = m_things.size(); i-- > 1;)
        if (!m_things[i]->isSplash() && !m_things[i]->isCreature())
            return m_things[i];
    return getThing(0);
}

CreaturePtr Tile::getTopCreature(bool checkAround) const
{
    if (!hasCreatures())
        return nullptr;
    {
        CreaturePtr localPlayer;
        for (const ThingPtr& thing : m_things) {
            if (!thing->isCreature())
                continue;
            if (!thing->isLocalPlayer())
                return std::static_pointer_cast<Creature>(thing);
            if (!localPlayer)
                localPlayer = std::static_pointer_cast<Creature>(thing);
        }
        if (localPlayer)
            return localPlayer;
    }
    if (const std::vector<CreaturePtr>& walking = getWalkingCreatures(); !walking.empty())
        return walking.back();
    if (!checkAround)
        return nullptr;
    static constexpr int Around[8][2] = { { -1, -1 }, { -1, 0 }, { -1, 1 }, { 0, -1 }, { 0, 1 }, { 1, -1 }, { 1, 0 }, { 1, 1 } };
    for (const auto& [dx, dy] : Around) {
        const TilePtr& tile = g_map.getTile(m_position.translated(dx, dy));
        if (!tile)
            continue;
        for (const CreaturePtr& creature : tile->getCreatures())
            if (creature->isWalking() && creature->getLastStepToPosition() == m_position && creature->getStepProgress() < 0.75f)
                return creature;
    }
    return nullptr;
}

ThingPtr Tile::getTopMoveThing() const
{
    for (size_t i = 0; i < m_things.size(); ++i) {
        if (!isCommonThing(m_things[i]))
            continue;
        if (i > 0 && m_things[i]->isNotMoveable())
            return m_things[i - 1];
        return m_things[i];
    }
    for (const ThingPtr& thing : m_things)
        if (thing->isCreature())
            return thing;
    return getThing(0);
}

ThingPtr Tile::getTopMultiUseThing() const
{
    if (m_things.empty())
        return nullptr;
    if (CreaturePtr creature = getTopCreature(false))
        return creature;
    for (const ThingPtr& thing : m_things)
        if (thing->isForceUse())
            return thing;
    for (size_t i = 0; i < m_things.size(); ++i) {
        const ThingPtr& thing = m_things[i];
        if (thing->isGround() || thing->isGroundBorder() || thing->isOnBottom() || thing->isOnTop())
            continue;
        if (i > 0 && thing->isSplash())
            return m_things[i - 1];
        return thing;
    }
    for (const ThingPtr& thing : m_things)
        if (!thing->isGround() && !thing->isOnTop())
            return thing;
    return m_things.front();
}

void Tile::registerWalkingCreature(const CreaturePtr& creature)
{
    extras().walkingCreatures.push_back(creature);
    accumulateThingFlags(creature, creature->getThingType());
}

void Tile::unregisterWalkingCreature(const CreaturePtr& creature)
{
    if (!m_extras)
        return;
    std::vector<CreaturePtr>& walking = m_extras->walkingCreatures;
    const auto it = std::find(walking.begin(), walking.end(), creature);
    if (it == walking.end())
        return;
    walking.erase(it);
    rebuildThingFlags();
}

bool Tile::isWalkable(bool ignoreCreatures) const
{
    if (hasFlag(TileNotWalkable) || !groundTypeOf(m_things))
        return false;
    if (ignoreCreatures || !hasCreatures())
        return true;
    for (const CreaturePtr& creature : getCreatures())
        if (!creature->isPassable() && !(creature->isInvisible() && !creature->isPlayer()))
            return false;
    return true;
}

bool Tile::isClickable() const
{
    bool ignoreLookSeen = false;
    bool reached = false;
    for (const ThingPtr& thing : m_things) {
        ignoreLookSeen = ignoreLookSeen || thing->isIgnoreLook();
        reached = reached || thing->isGround() || thing->isOnBottom();
        if (reached && !ignoreLookSeen)
            return true;
    }
    return false;
}

bool Tile::canShoot(const Position& shooter, int distance) const
{
    if (distance > 0 && std::max(std::abs(shooter.x - m_position.x), std::abs(shooter.y - m_position.y)) > distance)
        return false;
    return g_map.isSightClear(shooter, m_position);
}

bool Tile::canShoot(int distance) const
{
    const LocalPlayerPtr& player = g_game.getLocalPlayer();
    return player && canShoot(player->getPosition(), distance);
}

bool Tile::hasFloorChange() const
{
    return std::ranges::any_of(m_things, [](const ThingPtr& thing) { return thing->hasFloorChange(); });
}

bool Tile::isFullyOpaque() const
{
    if (isFullGround())
        return true;
    return std::ranges::any_of(m_things, [](const ThingPtr& thing) {
        const ThingType* type = thing->getThingType();
        return type && type->isOpaque();
    });
}

bool Tile::hasUncacheableCoverage() const
{
    return std::ranges::any_of(m_things, [](const ThingPtr& thing) {
        const ThingType* type = thing->getThingType();
        return type && type->getOpaque() < 0;
    });
}

bool Tile::hasBlockingCreature() const
{
    if (!hasCreatures())
        return false;
    for (const CreaturePtr& creature : getCreatures())
        if (!creature->isPassable() && !creature->isLocalPlayer())
            return true;
    return false;
}

uint16_t Tile::getGroundSpeed() const
{
    const ThingType* ground = groundTypeOf(m_things);
    return ground ? ground->getGroundSpeed() : 100;
}

uint8_t Tile::getMinimapColor() const
{
    for (auto it = m_things.rbegin(); it != m_things.rend(); ++it) {
        const ThingType* type = nonCreatureType(**it);
        if (!type || (!type->isGround() && !type->isGroundBorder() && !type->isOnTop() && !type->isOnBottom()))
            continue;
        if (const uint8_t color = type->getMinimapColor())
            return color;
    }
    return 255;
}

bool Tile::isQuadGroundOrBorder() const
{
    const ItemPtr ground = getGround();
    if (ground && ground->isLargeGround())
        return true;
    return hasFlag(TileHasQuadGroundBorder);
}

bool Tile::blocksViewBelow(bool freeView) const
{
    for (const ThingPtr& thing : m_things) {
        if (isCommonThing(thing))
            return false;
        if (thing->isDontHide())
            continue;
        if (thing->isGround())
            return true;
        if (thing->isOnBottom() && (freeView || thing->blockProjectile()))
            return true;
    }
    return false;
}

uint32_t Tile::coverageBit(uint8_t firstFloor, bool value) const
{
    const int bit = value ? firstFloor + g_gameConfig.getMapMaxZ() : firstFloor;
    return bit < 32 ? 1u << bit : 0;
}

bool Tile::isCompletelyCovered(uint8_t firstFloor, bool resetCache)
{
    if (m_position.z == 0 || m_position.z == firstFloor)
        return false;
    if (resetCache)
        m_completelyCoveredCache = m_coveredCache = 0;
    if (hasCreatures() || hasFlag(TileHasLight) || !getWalkingCreatures().empty())
        return false;
    const uint32_t computed = coverageBit(firstFloor, false);
    const uint32_t value = coverageBit(firstFloor, true);
    if ((m_completelyCoveredCache & computed) == 0) {
        m_completelyCoveredCache |= computed;
        bool uncacheable = false;
        if (g_map.isCompletelyCovered(m_position, firstFloor, uncacheable)) {
            m_completelyCoveredCache |= value;
            m_coveredCache |= computed | value;
        }
        if (uncacheable) {
            m_completelyCoveredCache &= ~value;
            m_coveredCache &= ~(computed | value);
            return false;
        }
    }
    return (m_completelyCoveredCache & value) != 0;
}

bool Tile::isCovered(int8_t firstFloor)
{
    if (m_position.z == 0 || m_position.z == firstFloor || firstFloor < 0)
        return false;
    const uint32_t computed = coverageBit(static_cast<uint8_t>(firstFloor), false);
    const uint32_t value = coverageBit(static_cast<uint8_t>(firstFloor), true);
    if ((m_coveredCache & computed) == 0) {
        m_coveredCache |= computed;
        bool uncacheable = false;
        if (g_map.isCovered(m_position, uncacheable, static_cast<uint8_t>(firstFloor)))
            m_coveredCache |= value;
        if (uncacheable) {
            m_coveredCache &= ~(computed | value);
            return false;
        }
    }
    return (m_coveredCache & value) != 0;
}

void Tile::markSelected(const Color& color) const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(m_things.size()))
        return;
    Thing* thing = m_things[m_selectedIndex].get();
    if (thing->getMarkedColor().rgba() != color.rgba())
        thing->setMarked(color);
}

void Tile::refreshSelection()
{
    // Nothing shows the choice while the tile is not selected: it is made when selection starts.
    if (m_selectType == TileSelectNone)
        m_selectionStale = true;
    else
        updateSelectedThing(TileSelectFiltered);
}

void Tile::select(TileSelectType type)
{
    m_selectType = type;
    if (m_selectionStale)
        updateSelectedThing(TileSelectFiltered);
    if (type == TileSelectNoFilter && !m_things.empty())
        updateSelectedThing(TileSelectNoFilter);
    markSelected(Color::yellow);
}

void Tile::unselect()
{
    m_selectType = TileSelectNone;
    markSelected(Color::white);
}

bool Tile::updateSelectedThing(TileSelectType mode)
{
    m_selectedIndex = -1;
    m_selectionStale = false;
    const bool noFilter = mode == TileSelectNoFilter;
    const int count = static_cast<int>(m_things.size());
    int found = -1;
    if (const CreaturePtr creature = getTopCreature(false))
        found = getThingStackPos(creature);
    if (found < 0 && hasFlag(TileHasCommonItem)) {
        for (int i = 0; i < count && found < 0; ++i) {
            const ThingPtr& t = m_things[i];
            if (isCommonThing(t) && t->isDrawable() && (noFilter || !t->isIgnoreLook() || t->isUsable() || t->hasLight()))
                found = i;
        }
    }
    if (found < 0 && hasFlag(TileHasOnBottom)) {
        for (int i = count - 1; i >= 0 && found < 0; --i) {
            const ThingPtr& t = m_things[i];
            if (t->isOnBottom() && t->isDrawable() && (noFilter || (!t->isIgnoreLook() && !t->isFluidContainer())))
                found = i;
        }
    }
    if (found < 0 && hasFlag(TileHasOnTop)) {
        for (int i = count - 1; i >= 0 && found < 0 && m_things[i]->isOnTop(); --i) {
            const ThingPtr& t = m_things[i];
            if (t->isDrawable() && (noFilter || (!t->isIgnoreLook() && t->hasLensHelp())))
                found = i;
        }
    }
    if (found < 0 && noFilter && count > 0)
        found = count - 1;
    if (found < 0)
        return false;
    m_selectedIndex = static_cast<int16_t>(found);
    if (m_selectType != TileSelectNone)
        markSelected(Color::yellow);
    return true;
}

void Tile::scheduleOverlayChange(bool add)
{
    auto self = std::static_pointer_cast<Tile>(shared_from_this());
    g_dispatcher.scheduleEvent([self = std::move(self), add] {
        if (MapViewInterface* view = g_map.getGameMapView())
            add ? view->addOverlayTile(self) : view->removeOverlayTile(self);
    }, g_game.getServerBeat());
}

void Tile::setText(const std::string& text, const Color& color)
{
    StaticTextPtr& object = extras().text;
    if (!object) {
        object = std::make_shared<StaticText>();
        scheduleOverlayChange(true);
    }
    object->setText(text);
    object->setColor(color);
}

std::string Tile::getText() const { return getTextObject() ? getTextObject()->getText() : std::string(); }

void Tile::setTimer(int millis, const Color& color)
{
    if (millis > MaxTimerMillis) {
        g_logger.warning("Max tile timer value is 300000 (300s)!");
        return;
    }
    Extras& more = extras();
    more.timerEnd = g_clock.millis() + millis;
    if (!more.timerText) {
        more.timerText = std::make_shared<StaticText>();
        scheduleOverlayChange(true);
    }
    more.timerText->setColor(color);
}

int Tile::getTimer() const
{
    if (!m_extras || !m_extras->timerText)
        return 0;
    return static_cast<int>(std::max<int64_t>(0, m_extras->timerEnd - g_clock.millis()));
}
