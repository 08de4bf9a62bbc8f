// A creature's body: its outfit and the type it resolves to, the mount, the
// addons and the colour masks drawn over them, the outfit's and the mount's
// shaders, the frame of each drawn, the displacement and size, the bounce,
// the squares around its tile, its light, and the outfit drawn in a widget.
#include "creature.h"

#include <algorithm>
#include <cmath>

#include <client/base/gamefeatures.h>
#include <client/base/luagamevalues.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/clock.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/painter.h>
#include <framework/graphics/shadermanager.h>
#include <framework/luaengine/luainterface.h>
#include <framework/stdext/logger.h>

#include "creatureshared.h"
#include "mapinterface.h"
#include "paperdoll.h"

using creatureshared::spriteSize;

namespace
{
    // None for an id the lists do not hold, without the manager's log line:
    // the look is asked for every frame, so it is inline.
    inline ThingType* findType(uint16_t id, uint8_t category)
    {
        if (!g_things.isValidDatId(id, static_cast<ThingCategory>(category)))
            return nullptr;
        ThingType* type = g_things.rawGetThingType(id, static_cast<ThingCategory>(category));
        return type->isNull() ? nullptr : type;
    }
}

inline ThingType* Creature::lookType() const
{
    return findType(m_outfit.isCreature() ? m_outfit.getId() : m_outfit.getAuxId(), m_outfit.getCategory());
}

ThingType* Creature::getThingType() const { return lookType(); }

ThingType* Creature::getMountThingType() const
{
    return m_outfit.hasMount() ? findType(m_outfit.getMount(), ThingCategoryCreature) : nullptr;
}

void Creature::setOutfit(const Outfit& outfit, bool fireEvent)
{
    // The outfit as the creature would show it: an outfit that shows the same
    // as the current one is no change (and raises no event a handler could
    // answer by setting it again).
    Outfit next = outfit;
    if (next.isInvalid())
        next.setCategory(next.getAuxId() == 0 ? ThingCategoryCreature : ThingCategoryItem);
    if (g_gameFeatures.getFeature(Bsq::GameWingsAurasEffectsShaders)) {
        next.setWing(0);
        next.setAura(0);
        next.setEffect(0);
        next.setShader("Outfit - Default");
    }
    if (next == m_outfit)
        return;
    const Outfit old = std::exchange(m_outfit, next);

    m_patternZ = 0;
    m_exactSize = 0;
    if (m_staticWalkSpeed == 0)
        m_walkAnimationPhase = 0;

    const ThingType* type = getThingType();
    if (!type) {
        g_logger.error("Creature::setOutfit - Invalid thing type for creature {}.", m_id);
        m_outfit = old;
        return;
    }
    m_clientId = type->getId();
    if (m_outfit.hasMount())
        m_patternZ = static_cast<uint8_t>(std::min(1, type->getNumPatternZ() - 1));
    if (g_mapInterface)
        if (const TilePtr tile = getTile())
            g_mapInterface->updateSelectedThing(tile);
    if (fireEvent)
        callLuaField("onOutfitChange", m_outfit, old);
}

Light Creature::getLight() const
{
    const ThingType* type = getThingType();
    const Light typeLight = type ? type->getLight() : Light{};
    if (m_light.color > 0 && m_light.intensity >= typeLight.intensity)
        return m_light;
    return typeLight;
}

bool Creature::hasLight() const
{
    const ThingType* type = getThingType();
    return (type && type->hasLight()) || getLight().intensity > 0;
}

Point Creature::getDisplacement() const { return displacementOf(getThingType()); }

Point Creature::displacementOf(const ThingType* type) const
{
    if (m_outfit.isEffect())
        return { 8, 8 };
    if (m_outfit.isItem() || !type)
        return { 0, 0 };
    return type->getDisplacement();
}

int Creature::getDisplacementX() const
{
    if (m_outfit.isEffect())
        return 8;
    if (m_outfit.isItem())
        return 0;
    if (const ThingType* mount = getMountThingType())
        return mount->getDisplacementX();
    return Thing::getDisplacementX();
}

int Creature::getDisplacementY() const
{
    if (m_outfit.isEffect())
        return 8;
    if (m_outfit.isItem())
        return 0;
    if (const ThingType* mount = getMountThingType())
        return mount->getDisplacementY();
    return Thing::getDisplacementY();
}

int Creature::getExactSize(int layer, int xPattern, int yPattern, int zPattern, int animationPhase)
{
    if (m_exactSize != 0)
        return m_exactSize;
    ThingType* type = getThingType();
    int size = 0;
    if (type && m_outfit.isCreature()) {
        const int z = m_outfit.hasMount() ? 1 : 0;
        const int last = yPattern <= 0 ? 0 : yPattern - 1;
        for (int y = yPattern <= 0 ? yPattern : 0; y <= last; ++y) {
            if (y > 0 && !(m_outfit.getAddons() & (1 << (y - 1))))
                continue;
            for (int l = 0; l < type->getLayers(); ++l)
                size = std::max(size, type->getExactSize(l, 0, std::max(y, 0), z, 0));
        }
    } else if (type) {
        size = type->getExactSize(0, 0, 0, 0, 0);
    }
    m_exactSize = static_cast<uint8_t>(std::clamp<int>(size, spriteSize(), 255));
    return m_exactSize;
}

void Creature::setMountShader(const std::string& name)
{
    m_mountShaderId = 0;
    if (name.empty())
        return;
    if (const auto shader = g_shaders.getShader(name))
        m_mountShaderId = shader->getId();
}

void Creature::setBounce(uint8_t minHeight, uint8_t height, uint16_t speed)
{
    m_bounceMinHeight = minHeight;
    m_bounceHeight = height;
    m_bounceSpeed = speed;
    m_bounceTimer.restart();
}

uint16_t Creature::getCurrentAnimationPhase(bool mount) { return animationPhaseOf(mount ? getMountThingType() : getThingType()); }

inline uint16_t Creature::animationPhaseOf(ThingType* type)
{
    if (!m_animate || !type)
        return 0;
    if (Animator* idle = type->getIdleAnimator()) {
        if (m_walkAnimationPhase == 0)
            return idle->getPhase();
        return static_cast<uint16_t>(m_walkAnimationPhase - 1 + idle->getAnimationPhases());
    }
    if (type->isAnimateAlways()) {
        if (Animator* moving = type->getAnimator())
            return static_cast<uint16_t>(moving->getPhase() + type->getIdleAnimationPhases());
        const int phases = type->getAnimationPhases();
        if (phases > 0) {
            const int64_t ticks = std::max<int64_t>(1, std::llround(1000.0 / phases));
            return static_cast<uint16_t>((g_clock.millis() % (phases * ticks)) / ticks + type->getIdleAnimationPhases());
        }
    }
    return m_disableWalkAnimation > 0 ? 0 : m_walkAnimationPhase;
}

void Creature::draw(const Point& dest, bool drawThings, LightView* lightView)
{
    if (!canBeSeen())
        return;
    ThingType* type = lookType();
    if (!type || !canDraw(*type, Color::white))
        return;
    if (m_state.healthPercent == 0 && m_state.type != Bsq::CreatureTypeWithoutInformation && g_gameFeatures.getClientVersion() >= 1273)
        return;
    if (!drawThings)
        return;

    DrawPool* pool = g_atlas.getCurrentPool();
    const float scale = pool->getScaleFactor();
    if (m_showTimedSquare || m_showStaticSquare)
        drawSquares(dest, displacementOf(type), scale);

    Point p = dest + Point(static_cast<int>(m_walkOffset.x * scale), static_cast<int>(m_walkOffset.y * scale));
    // Most things are at their own size: no call for them.
    const float drawScale = (m_scalePercent == 100 ? 1.0f : getScaleFactor()) + (scale - 1);
    pool->setScaleFactorValue(drawScale);
    if (drawScale != scale) {
        const int s = spriteSize();
        const Point displacement = displacementOf(type);
        const float growth = drawScale - scale;
        p.y -= static_cast<int>(static_cast<int>((s + displacement.y) * 0.5) * growth);
        p.x -= static_cast<int>(static_cast<int>((s + displacement.x) * 0.5) * growth);
    }
    internalDraw(*pool, p, Color::white, type);
    if (isMarked())
        internalDraw(*pool, p, getMarkedColor(), type);
    else if (isHighlighted())
        internalDraw(*pool, p, getHighlightColor(), type);
    pool->setScaleFactorValue(scale);
}

void Creature::drawSquares(const Point& dest, const Point& displacement, float scale)
{
    const uint16_t lineWidth = static_cast<uint16_t>(std::max(1, static_cast<int>(2 * scale)));
    if (m_showTimedSquare) {
        const Point offset = m_walkOffset - displacement + Point(2, 2);
        const Point topLeft = dest + Point(static_cast<int>(offset.x * scale), static_cast<int>(offset.y * scale));
        const int side = static_cast<int>(28 * scale);
        g_atlas.addBoundingRect(Rect::fromEdges(topLeft.x, topLeft.y, topLeft.x + side - 1, topLeft.y + side - 1), m_timedSquareColor, lineWidth);
    }
    if (m_showStaticSquare) {
        const Point offset = m_walkOffset - displacement;
        const Point topLeft = dest + Point(static_cast<int>(offset.x * scale), static_cast<int>(offset.y * scale));
        const int side = static_cast<int>(spriteSize() * scale);
        g_atlas.addBoundingRect(Rect::fromEdges(topLeft.x, topLeft.y, topLeft.x + side - 1, topLeft.y + side - 1), m_staticSquareColor, lineWidth);
    }
}

void Creature::internalDraw(Point dest, const Color& color) { internalDraw(*g_atlas.getCurrentPool(), dest, color, getThingType()); }

void Creature::internalDraw(DrawPool& pool, Point dest, const Color& color, ThingType* type)
{
    const float scale = pool.getScaleFactor();
    if (m_jumpOffset != PointF()) {
        dest -= Point(static_cast<int>(std::round(scale * m_jumpOffset.x)), static_cast<int>(std::round(scale * m_jumpOffset.y)));
    } else if (m_bounceHeight > 0 && m_bounceSpeed > 0) {
        const float minHeight = m_bounceMinHeight * scale;
        const float height = m_bounceHeight * scale;
        const int period = static_cast<int>(2 * height);
        // Below half scale the period truncates to nothing: no bounce then.
        if (period > 0) {
            const auto t = static_cast<float>(m_bounceTimer.ticksElapsed());
            const int phase = static_cast<int>(t / (m_bounceSpeed / 100.0f)) % period;
            const int lift = static_cast<int>(height - std::abs(height - phase) + minHeight);
            dest -= Point(lift, lift);
        }
    }

    // A colour override draws the body's silhouette in that colour; the
    // pool then ignores every other shader until the reset.
    const bool overridden = color != Color::white;
    // Most creatures carry nothing: no walk of empty lists for them.
    const bool attached = !overridden && hasAttachedEffects();
    if (overridden) {
        if (g_painter)
            pool.setShaderProgram(g_painter->getReplaceColorProgram());
    } else if (attached) {
        drawAttachedEffect(dest, dest, nullptr, false);
    }
    if (!isOwnerHidden() && type)
        drawBody(pool, dest, color, overridden, type);
    if (overridden) {
        pool.resetShaderProgram();
        return;
    }
    if (attached)
        drawAttachedEffect(dest, dest, nullptr, true);
    if (hasData())
        drawAttachedParticlesEffect(dest);
}

void Creature::drawBody(DrawPool& pool, Point dest, const Color& color, bool overridden, ThingType* type)
{
    const float scale = pool.getScaleFactor();
    const bool mounted = m_outfit.hasMount();
    const uint16_t phase = animationPhaseOf(type);
    for (const PaperdollPtr& paperdoll : m_paperdolls)
        paperdoll->draw(dest, phase, mounted, false, true, color);

    if (m_outfit.isCreature()) {
        if (ThingType* mount = getMountThingType()) {
            const Point displacement = mount->getDisplacement();
            dest -= Point(static_cast<int>(displacement.x * scale), static_cast<int>(displacement.y * scale));
            if (!overridden && m_mountShaderId != 0)
                pool.setShaderProgram(g_shaders.getShaderById(m_mountShaderId));
            const uint16_t mountPhase = animationPhaseOf(mount);
            mount->draw(dest, 0, m_patternX, 0, 0, mountPhase, color);
            const Point own = displacementOf(type);
            dest += Point(static_cast<int>(own.x * scale), static_cast<int>(own.y * scale));
        }

        const PainterShaderProgramPtr shader = overridden || !hasShader() ? nullptr : getShader();
        if (shader && shader->useFramebuffer()) {
            const int size = static_cast<int>(std::max(2, type->getWidth() * type->getHeight()) * spriteSize() * scale);
            const int k = static_cast<int>((size - type->getExactHeight()) * 0.5);
            pool.bindFrameBuffer(Size(size, size));
            pool.setShaderProgram(shader);
            drawOutfitLayers(pool, Point(k, k), type, phase, color, overridden, shader, true);
            pool.releaseFrameBuffer(Rect(dest - Point(k, k), Size(size, size)));
            pool.setShaderProgram(nullptr);
        } else {
            drawOutfitLayers(pool, dest, type, phase, color, overridden, shader, false);
        }

        for (const PaperdollPtr& paperdoll : m_paperdolls)
            paperdoll->draw(dest, phase, mounted, true, true, color);
        return;
    }

    // An item, effect or missile look.
    int phases = type->getAnimationPhases();
    int ticks = g_gameConfig.getItemTicksPerFrame();
    if (m_outfit.isEffect()) {
        ticks = g_gameConfig.getInvisibleTicksPerFrame();
        phases = std::max(1, phases - 2);
    }
    int animationPhase = 0;
    Animator* idle = type->getIdleAnimator();
    if (m_outfit.isItem() && idle)
        animationPhase = idle->getPhase();
    else if (phases >= 2 && ticks > 0)
        animationPhase = static_cast<int>((g_clock.millis() % (int64_t{ ticks } * phases)) / ticks);
    if (m_outfit.isEffect())
        animationPhase = std::min(phases, animationPhase + 1);
    if (!overridden)
        pool.setShaderProgram(getShader());
    const Point displacement = displacementOf(type);
    type->draw(dest - Point(static_cast<int>(displacement.x * scale), static_cast<int>(displacement.y * scale)), 0, 0, 0, 0, animationPhase, color);
}

void Creature::drawOutfitLayers(DrawPool& pool, const Point& dest, ThingType* type, uint16_t phase, const Color& color, bool overridden,
                                const PainterShaderProgramPtr& shader, bool frameBuffer)
{
    const bool masks = m_drawOutfitColor && !overridden && type->getLayers() > 1;
    // Without a shader of its own or one in the pool, the one-draw shader
    // would only be remembered and put back: most creatures skip it.
    const DrawState& state = pool.getCurrentState();
    const bool ownShader = !overridden && !frameBuffer && (shader || state.shaderProgram || state.action);
    const int patternsY = type->getNumPatternY();
    const int addons = m_outfit.getAddons();
    for (int y = 0; y < patternsY; ++y) {
        if (y > 0 && !(addons & (1 << (y - 1))))
            continue;
        if (ownShader)
            pool.setShaderProgram(shader, true);
        type->draw(dest, 0, m_patternX, y, m_patternZ, phase, color);
        if (!masks)
            continue;
        pool.setCompositionMode(Painter::CompositionMode_Multiply);
        type->draw(dest, 4, m_patternX, y, m_patternZ, phase, m_outfit.getHeadColor());
        type->draw(dest, 1, m_patternX, y, m_patternZ, phase, m_outfit.getBodyColor());
        type->draw(dest, 2, m_patternX, y, m_patternZ, phase, m_outfit.getLegsColor());
        type->draw(dest, 3, m_patternX, y, m_patternZ, phase, m_outfit.getFeetColor());
        pool.setCompositionMode(Painter::CompositionMode_Normal);
    }
}

void Creature::drawLight(const Point& dest, LightView* lightView)
{
    if (!lightView)
        return;
    Light light = getLight();
    if (isLocalPlayer() && g_mapInterface
        && (g_mapInterface->getLight().intensity < 64 || getPosition().z > g_gameConfig.getMapSeaFloor())) {
        if (light.intensity == 0)
            light.intensity = 2;
        else if (light.color == 0 || light.color > 215)
            light.color = 215;
    }
    const float scale = g_atlas.getCurrentPool()->getScaleFactor();
    const Point walk(static_cast<int>(m_walkOffset.x * scale), static_cast<int>(m_walkOffset.y * scale));
    if (light.intensity > 0) {
        if (const auto addLight = ThingType::getLightSourceAdder()) {
            const int half = spriteSize() / 2;
            const Point center(static_cast<int>((m_walkOffset.x + half) * scale), static_cast<int>((m_walkOffset.y + half) * scale));
            addLight(*lightView, dest + center, light, 1.0f);
        }
    }
    drawAttachedLightEffect(dest + walk, lightView);
    for (const PaperdollPtr& paperdoll : m_paperdolls)
        paperdoll->drawLight(dest, m_outfit.hasMount(), lightView);
}

void Creature::drawOutfit(const Rect& destRect, uint8_t size, bool crop)
{
    if (!canDraw())
        return;
    const int s = spriteSize();
    int exact = getExactSize();
    if (!g_gameConfig.isUseCropSizeForUIDraw())
        if (ThingType* type = getThingType())
            exact = std::max(exact, type->getExactSize());
    DrawPool* pool = g_atlas.getCurrentPool();
    pool->bindFrameBuffer(Size(2 * s, 2 * s));
    const int corner = crop ? (2 * s - exact) / 2 + exact - s : s;
    const Point point = Point(corner, corner) + getDisplacement();
    internalDraw(point, Color::white);
    if (isMarked())
        internalDraw(point, getMarkedColor());
    else if (isHighlighted())
        internalDraw(point, getHighlightColor());
    pool->releaseFrameBuffer(size > 0 ? Rect(destRect.topLeft(), Size(size, size)) : destRect);
}
