// The tile drawn: its stack by draw order with the walkers that cross it,
// its creatures and effects, the light pass, the filter of what a frame
// draws of it, the corpses that overlap it from beside, and its texts.

#include "tile.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include <client/base/gameconfig.h>
#include <client/game/creature.h>
#include <client/game/effect.h>
#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/mappositioninfo.h>
#include <client/game/session/game.h>
#include <client/game/statictext.h>
#include <framework/app/graphicalapplication.h>
#include <framework/core/clock.h>
#include <framework/graphics/drawpoolmanager.h>

#include "map.h"
#include "mapviewinterface.h"

namespace
{
    const std::vector<std::weak_ptr<Tile>> NoOverlaps;
}

// The type of a thing that is not a creature is looked up once for all its questions.
void Tile::drawThing(DrawPool& pool, float scale, const ThingPtr& thing, const ThingType* type, const Point& point, int& elevation, uint32_t drawFlags,
                     LightView* lightView) const
{
    const Point lifted = elevation == 0 ? point : Point(point.x - static_cast<int>(elevation * scale), point.y - static_cast<int>(elevation * scale));
    if (drawFlags == MapDrawLights) {
        thing->drawLight(lifted, lightView);
        return;
    }
    DrawOrder order = DrawOrder::THIRD;
    if (type && type->isSingleGround())
        order = DrawOrder::FIRST;
    else if (type && type->isSingleGroundBorder())
        order = DrawOrder::SECOND;
    else if (thing->isEffect() && (g_app.isDrawingEffectsOnTop() || g_app.mustOptimize()))
        order = DrawOrder::FOURTH;
    pool.setDrawOrder(order);
    thing->draw(lifted, (drawFlags & MapDrawThings) != 0, lightView);
    if (type ? type->hasElevation() : thing->hasElevation())
        elevation = std::min<int>(elevation + (type ? type->getElevation() : thing->getElevation()), g_gameConfig.getTileMaxElevation());
    pool.setDrawOrder(DrawOrder::FIRST);
}

void Tile::drawWalker(const CreaturePtr& creature, const Point& point, const MapPositionInfo& info, uint32_t drawFlags, LightView* lightView) const
{
    const float scale = g_atlas.getCurrentPool()->getScaleFactor();
    const int spriteSize = g_gameConfig.getSpriteSize();
    const int elevation = creature->getDrawElevation();
    const Position& at = creature->getPosition();
    const Point offset(point.x + static_cast<int>(((at.x - m_position.x) * spriteSize - elevation) * scale),
                       point.y + static_cast<int>(((at.y - m_position.y) * spriteSize - elevation) * scale));
    g_atlas.setDrawOrder(DrawOrder::THIRD);
    if (drawFlags == MapDrawLights) {
        creature->drawLight(offset, lightView);
    } else {
        creature->draw(offset, (drawFlags & MapDrawThings) != 0, lightView);
        const int back = static_cast<int>(elevation * scale);
        creature->drawInformation(info, Point(offset.x + back, offset.y + back), drawFlags);
    }
    g_atlas.setDrawOrder(DrawOrder::FIRST);
}

namespace
{
    // Walkers crossing a tile diagonally to the north-east or south-west are
    // drawn with the tile's ground, before the things that cover them.
    bool walksAcross(const Creature& creature, const Position& tile)
    {
        const Bsq::Direction direction = creature.getDirection();
        return (direction == Bsq::NorthEast || direction == Bsq::SouthWest) && creature.getPosition() != tile;
    }
}

void Tile::drawStack(const Point& point, const MapPositionInfo& info, uint32_t drawFlags, LightView* lightView)
{
    m_lastDrawPoint = point;
    if (m_extras && m_extras->fill.rgba() != Color::alpha.rgba()) {
        const int spriteSize = g_gameConfig.getSpriteSize();
        g_atlas.addFilledRect(Rect(point, Size(spriteSize, spriteSize)), m_extras->fill);
        return;
    }

    DrawPool& pool = *g_atlas.getCurrentPool();
    const float scale = pool.getScaleFactor();
    // Each thing's type once for the passes below (none for creatures); a
    // stack taller than the buffer asks again for the rest.
    constexpr size_t Known = 16;
    std::array<const ThingType*, Known> known;
    const size_t count = m_things.size();
    const auto typeOf = [this](size_t at) -> const ThingType* { return m_things[at]->isCreature() ? nullptr : m_things[at]->getThingType(); };
    for (size_t at = 0; at < std::min(count, Known); ++at)
        known[at] = typeOf(at);
    const auto typeAt = [&](size_t at) { return at < Known ? known[at] : typeOf(at); };

    int elevation = 0;
    size_t index = 0;
    for (; index < count; ++index) {
        const ThingType* type = typeAt(index);
        if (!type || (!type->isGround() && !type->isGroundBorder()))
            break;
        drawThing(pool, scale, m_things[index], type, point, elevation, drawFlags, lightView);
    }
    for (const CreaturePtr& creature : getWalkingCreatures())
        if (walksAcross(*creature, m_position))
            drawWalker(creature, point, info, drawFlags, lightView);
    for (; index < count; ++index) {
        const ThingType* type = typeAt(index);
        if (!type || !type->isOnBottom())
            break;
        drawThing(pool, scale, m_things[index], type, point, elevation, drawFlags, lightView);
    }

    const bool attached = hasAttachedEffects();
    if (attached)
        drawAttachedEffect(point, point, lightView, false);

    if (hasFlag(TileHasCommonItem)) {
        for (size_t at = count; at-- > 0;) {
            const ThingType* type = typeAt(at);
            if (type && !type->isGround() && !type->isGroundBorder() && !type->isOnBottom() && !type->isOnTop() && m_things[at]->isItem())
                drawThing(pool, scale, m_things[at], type, point, elevation, drawFlags, lightView);
        }
    }

    for (const std::weak_ptr<Tile>& weak : m_corpseOverlaps ? *m_corpseOverlaps : NoOverlaps) {
        if (const TilePtr tile = weak.lock()) {
            tile->drawCreatures(tile->m_lastDrawPoint, info, drawFlags, true, elevation, lightView);
            tile->drawEffects(tile->m_lastDrawPoint, drawFlags, true, lightView);
        }
    }
    drawCreatures(point, info, drawFlags, false, elevation, lightView);
    if ((m_extras && !m_extras->effects.empty()) || hasFlag(TileHasOnTop))
        drawEffects(point, drawFlags, false, lightView);

    if (attached)
        drawAttachedEffect(point, point, lightView, true);
    drawAttachedParticlesEffect(point);
}

void Tile::drawCreatures(const Point& point, const MapPositionInfo& info, uint32_t drawFlags, bool forced, int elevation, LightView* lightView)
{
    if (!forced && !drawsOwnContent())
        return;
    DrawPool& pool = *g_atlas.getCurrentPool();
    const float scale = pool.getScaleFactor();
    bool localPlayerDrawn = false;
    if (hasFlag(TileHasCreature)) {
        for (const ThingPtr& thing : m_things) {
            if (!thing->isCreature())
                continue;
            const auto creature = std::static_pointer_cast<Creature>(thing);
            if (creature->isWalking())
                continue;
            if (creature->isLocalPlayer()) {
                if (creature->getPosition() != m_position)
                    continue;
                localPlayerDrawn = true;
            }
            const Point lifted(point.x - static_cast<int>(elevation * scale), point.y - static_cast<int>(elevation * scale));
            drawThing(pool, scale, thing, nullptr, point, elevation, drawFlags, lightView);
            if (drawFlags != MapDrawLights)
                creature->drawInformation(info, lifted, drawFlags);
        }
    }
    for (const CreaturePtr& creature : getWalkingCreatures())
        if (!walksAcross(*creature, m_position))
            drawWalker(creature, point, info, drawFlags, lightView);

    const LocalPlayerPtr& player = g_game.getLocalPlayer();
    if (!localPlayerDrawn && player && !player->isWalking() && player->getPosition() == m_position
        && std::find(m_things.begin(), m_things.end(), player) == m_things.end())
        drawThing(pool, scale, player, nullptr, point, elevation, drawFlags, lightView);
}

void Tile::drawEffects(const Point& point, uint32_t drawFlags, bool forced, LightView* lightView) const
{
    if (!forced && !drawsOwnContent())
        return;
    DrawPool& pool = *g_atlas.getCurrentPool();
    const float scale = pool.getScaleFactor();
    int elevation = 0;
    const uint32_t flags = drawFlags & MapDrawThings;
    for (const EffectPtr& effect : getEffects())
        drawThing(pool, scale, effect, effect->getThingType(), point, elevation, flags, lightView);
    if (hasFlag(TileHasOnTop)) {
        for (const ThingPtr& thing : m_things) {
            const ThingType* type = thing->isCreature() ? nullptr : thing->getThingType();
            if (type && type->isOnTop())
                drawThing(pool, scale, thing, type, point, elevation, flags, lightView);
        }
    }
}

void Tile::drawLightPass(const Point& point, const MapPositionInfo& info, LightView& lightView)
{
    const float scale = g_atlas.getCurrentPool()->getScaleFactor();
    int elevation = 0;
    const auto lifted = [&] { return Point(point.x - static_cast<int>(elevation * scale), point.y - static_cast<int>(elevation * scale)); };
    for (const ThingPtr& thing : m_things) {
        if (thing->isCreature())
            continue;
        thing->drawLight(lifted(), &lightView);
        if (thing->hasElevation())
            elevation = std::min<int>(elevation + thing->getElevation(), g_gameConfig.getTileMaxElevation());
    }
    drawCreatures(point, info, MapDrawLights, true, elevation, &lightView);
    for (const EffectPtr& effect : getEffects())
        effect->draw(lifted(), false, &lightView);
    if (hasAttachedEffects())
        drawAttachedLightEffect(point, &lightView);
}

bool Tile::filterDrawFlags(uint32_t& drawFlags, const Position& camera, const MapViewRange& range) const
{
    const auto dz = static_cast<int8_t>(m_position.z - camera.z);
    const int x = m_position.x + dz;
    const int y = m_position.y + dz;
    const int dx = x - camera.x;
    const int dy = y - camera.y;
    const bool elevated = m_elevationCount >= 1 && hasFlag(TileElevationStacked);
    const bool walkers = !getWalkingCreatures().empty();
    const bool wideElevated = hasFlag(TileHasDisplacement) && hasFlag(TileHasWideThings) && elevated;
    const bool hidden = camera.x - x >= range.left
        || (dx == range.right && !hasFlag(TileHasDisplacement | TileHasWideThings) && !elevated && !walkers)
        || camera.y - y >= range.top
        || (dy == range.bottom && !hasFlag(TileHasDisplacement | TileHasTallThings | TileHasWideThings2) && !elevated && !walkers)
        || !((dy <= range.bottom && (dx <= range.right || wideElevated)) || hasFlag(TileHasTallThings2));
    if (hidden) {
        drawFlags &= ~MapDrawThings;
        if (!hasFlag(TileHasLight))
            drawFlags &= ~MapDrawLights;
        if (!hasFlag(TileHasCreature))
            drawFlags &= ~(MapDrawBars | MapDrawNames | MapDrawManaBar);
    }
    return drawFlags != 0;
}

void Tile::collectCorpseOverlaps()
{
    m_drawsOwnContent.store(true, std::memory_order_relaxed);
    if (m_corpseOverlaps)
        m_corpseOverlaps->clear();
    if (!hasFlag(TileHasLyingCorpse))
        return;
    int width = 0;
    int height = 0;
    for (const ThingPtr& thing : m_things) {
        if (thing->isLyingCorpse()) {
            width = std::max(width, thing->getWidth() - 1);
            height = std::max(height, thing->getHeight() - 1);
        }
    }
    for (int dx = -width; dx <= 0; ++dx) {
        for (int dy = -height; dy <= 0; ++dy) {
            if (dx == 0 && dy == 0)
                continue;
            if (const TilePtr& tile = g_map.getTile(m_position.translated(dx, dy))) {
                tile->m_drawsOwnContent.store(false, std::memory_order_relaxed);
                if (!m_corpseOverlaps)
                    m_corpseOverlaps = std::make_unique<std::vector<std::weak_ptr<Tile>>>();
                m_corpseOverlaps->push_back(tile);
            }
        }
    }
}

void Tile::claimCorpseOverlaps() const
{
    for (const std::weak_ptr<Tile>& weak : m_corpseOverlaps ? *m_corpseOverlaps : NoOverlaps)
        if (const TilePtr tile = weak.lock())
            tile->m_drawsOwnContent.store(false, std::memory_order_relaxed);
}

void Tile::drawOverlayTexts(const Point& point)
{
    if (!m_extras)
        return;
    const Extras& more = *m_extras;
    Point at = point;
    const bool hasText = more.text && more.text->hasText();
    const int64_t now = g_clock.millis();
    if (more.timerText && more.timerEnd > now) {
        more.timerText->setText(fmt::format("{:.1f}", static_cast<double>(more.timerEnd - now) / 1000.0));
        if (hasText)
            at.y -= 8;
        more.timerText->drawText(at, Rect(at.x - 64, at.y - 64, 128, 128));
        at.y += 16;
    }
    if (hasText)
        more.text->drawText(at, Rect(at.x - 64, at.y - 64, 128, 128));
}
