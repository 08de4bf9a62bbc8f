#include "attachedeffect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <absl/container/flat_hash_set.h>

#include <client/base/gameconfig.h>
#include <client/things/thingtype.h>
#include <client/things/thingtypemanager.h>
#include <framework/core/clock.h>
#include <framework/graphics/animatedtexture.h>
#include <framework/graphics/drawpool.h>
#include <framework/graphics/drawpoolmanager.h>
#include <framework/graphics/shadermanager.h>
#include <framework/graphics/texturemanager.h>
#include <framework/stdext/floatcast.h>
#include <framework/stdext/logger.h>

namespace
{
    // Percentages are kept in one byte: larger factors saturate, NaN is 0.
    uint8_t toPercent(float factor) { return stdext::clampedCast<uint8_t>(factor * 100.0f); }

    bool isValidThing(uint16_t thingId, ThingCategory category)
    {
        return category < ThingLastCategory && thingId >= 1 && thingId < g_things.getThingTypes(category).size();
    }
}

int AttachedEffect::Motion::value(float scaleFactor) const
{
    const float h = height * scaleFactor;
    const float m = minimum * scaleFactor;
    const auto period = static_cast<int64_t>(2 * h);
    if (period <= 0 || speed == 0)
        return static_cast<int>(m);
    const auto t = static_cast<int64_t>(static_cast<double>(timer.ticksElapsed()) / (speed / 100.0));
    return static_cast<int>(h - std::abs(h - static_cast<float>(t % period)) + m);
}

AttachedEffectPtr AttachedEffect::create(uint16_t thingId, ThingCategory category)
{
    if (!isValidThing(thingId, category)) {
        g_logger.error("AttachedEffectManager::getInstance({}, {}): invalid thing with id or category.", thingId, static_cast<int>(category));
        return nullptr;
    }
    auto effect = std::make_shared<AttachedEffect>();
    effect->m_thingId = thingId;
    effect->m_thingCategory = category;
    return effect;
}

AttachedEffectPtr AttachedEffect::clone()
{
    auto copy = std::make_shared<AttachedEffect>();
    copy->copyScriptStateFrom(*this);
    copy->m_loop = m_loop;
    copy->m_speed = m_speed;
    copy->m_opacity = m_opacity;
    copy->m_lastPhase = m_lastPhase;
    copy->m_drawOrder = m_drawOrder;
    copy->m_id = m_id;
    copy->m_duration = m_duration;
    copy->m_hideOwner = m_hideOwner;
    copy->m_transform = m_transform;
    copy->m_canDrawOnUI = m_canDrawOnUI;
    copy->m_disableWalkAnimation = m_disableWalkAnimation;
    copy->m_permanent = m_permanent;
    copy->m_smooth = m_smooth;
    copy->m_followOwner = m_followOwner;
    copy->m_savedOutfit = m_savedOutfit;
    copy->m_light = m_light;
    copy->m_thingId = m_thingId;
    copy->m_thingCategory = m_thingCategory;
    copy->m_size = m_size;
    copy->m_direction = m_direction;
    copy->m_directions = m_directions;
    copy->m_facing = m_facing;
    copy->m_texturePath = m_texturePath;
    copy->m_bounce = m_bounce;
    copy->m_pulse = m_pulse;
    copy->m_fade = m_fade;
    copy->m_shader = m_shader;
    copy->m_texture = m_texture;
    copy->m_name = m_name;
    copy->m_effects = m_effects;
    copy->m_moveOffset = m_moveOffset;

    copy->m_frame = 0;
    copy->m_animationTimer.restart();
    copy->m_bounce.timer.restart();
    copy->m_pulse.timer.restart();
    copy->m_fade.timer.restart();

    if (!m_texturePath.empty()) {
        copy->m_texture = g_textures.getTexture(m_texturePath, m_smooth);
        if (copy->m_texture && copy->m_texture->isAnimatedTexture())
            std::static_pointer_cast<AnimatedTexture>(copy->m_texture)->restart();
    }
    copy->updatePlain();
    return copy;
}

AttachedEffect::~AttachedEffect() = default;

ThingType* AttachedEffect::getThingType() const
{
    if (m_thingId == 0)
        return nullptr;
    return g_things.rawGetThingType(m_thingId, m_thingCategory);
}

void AttachedEffect::setSpeed(float speed)
{
    m_speed = toPercent(speed);
}

void AttachedEffect::setOpacity(float opacity)
{
    m_opacity = toPercent(opacity);
    updatePlain();
}

void AttachedEffect::updatePlain()
{
    m_hasImage = m_texture != nullptr;
    m_plain = !m_texture && !m_shader && m_opacity >= 100 && !m_bounce.isActive() && !m_pulse.isActive() && !m_fade.isActive() && m_moveOffset.isNull() &&
              m_light.intensity == 0 && m_effects.empty();
}

void AttachedEffect::setOnTop(bool onTop)
{
    for (auto& entry : m_directions)
        entry.onTop = onTop;
    m_facing = m_directions[m_direction];
}

void AttachedEffect::setOnTopByDir(uint8_t direction, bool onTop)
{
    if (direction >= DirectionCount) {
        g_logger.warning("AttachedEffect::setOnTopByDir({}): invalid direction.", direction);
        return;
    }
    m_directions[direction].onTop = onTop;
    m_facing = m_directions[m_direction];
}

void AttachedEffect::setOffset(int16_t x, int16_t y)
{
    for (auto& entry : m_directions)
        entry.offset = Point(x, y);
    m_facing = m_directions[m_direction];
}

void AttachedEffect::setDirOffset(uint8_t direction, int8_t x, int8_t y, bool onTop)
{
    if (direction >= DirectionCount) {
        g_logger.warning("AttachedEffect::setDirOffset({}): invalid direction.", direction);
        return;
    }
    m_directions[direction] = { onTop, Point(x, y) };
    m_facing = m_directions[m_direction];
}

void AttachedEffect::setShader(const std::string& name)
{
    m_shader = g_shaders.getShader(name);
    updatePlain();
}

void AttachedEffect::setMotion(Motion& motion, uint8_t minimum, uint8_t height, uint16_t speed)
{
    motion.minimum = minimum;
    motion.height = height;
    motion.speed = speed;
    motion.timer.restart();
    updatePlain();
}

bool AttachedEffect::contains(const AttachedEffect* effect) const
{
    // Walked with a stack of its own, each effect once: a tree can grow deep
    // and share children through its parents, which no attach sees whole.
    std::vector<const AttachedEffect*> pending{ this };
    absl::flat_hash_set<const AttachedEffect*> seen{ this };
    while (!pending.empty()) {
        const AttachedEffect* current = pending.back();
        pending.pop_back();
        if (current == effect)
            return true;
        for (const auto& child : current->m_effects) {
            if (seen.insert(child.get()).second)
                pending.push_back(child.get());
        }
    }
    return false;
}

int AttachedEffect::countNested(int limit) const
{
    int count = 0;
    std::vector<const AttachedEffect*> pending{ this };
    while (!pending.empty() && count < limit) {
        const AttachedEffect* current = pending.back();
        pending.pop_back();
        ++count;
        for (const auto& child : current->m_effects)
            pending.push_back(child.get());
    }
    return count;
}

void AttachedEffect::attachEffect(const AttachedEffectPtr& effect)
{
    if (!effect)
        return;
    if (effect->contains(this)) {
        g_logger.warning("AttachedEffect::attachEffect({}): an effect cannot hold itself.", effect->getId());
        return;
    }
    if (countNested(MaxNested) + effect->countNested(MaxNested) > MaxNested) {
        g_logger.warning("AttachedEffect::attachEffect({}): more than {} nested effects.", effect->getId(), MaxNested);
        return;
    }
    m_effects.emplace_back(effect);
    updatePlain();
}

void AttachedEffect::move(const Position& from, const Position& to)
{
    const int spriteSize = g_gameConfig.getSpriteSize();
    m_moveOffset = Point((to.x - from.x) * spriteSize, (to.y - from.y) * spriteSize);
    m_animationTimer.restart();
    updatePlain();
}

uint16_t AttachedEffect::getCurrentAnimationPhase() { return getCurrentAnimationPhase(getThingType()); }

uint16_t AttachedEffect::getCurrentAnimationPhase(const ThingType* type)
{
    if (m_hasImage) {
        if (m_texture->isAnimatedTexture())
            std::static_pointer_cast<AnimatedTexture>(m_texture)->get(m_frame, m_animationTimer);
        return static_cast<uint16_t>(m_frame);
    }
    if (!type)
        return 0;
    Animator* animator = type->getIdleAnimator();
    if (!animator && type->isAnimateAlways())
        animator = type->getAnimator();
    if (animator)
        return animator->getPhaseAt(m_animationTimer, m_speed / 100.0f);

    const uint16_t phases = type->getAnimationPhases();
    if (phases == 0 || m_speed == 0)
        return 0;
    const float factor = m_speed / 100.0f;
    if (m_thingCategory == ThingCategoryEffect) {
        // One phase is always the last: the clock is only restarted.
        if (phases == 1) {
            m_animationTimer.restart();
            return 0;
        }
        const auto ticks = std::max<int64_t>(static_cast<int64_t>(g_gameConfig.getEffectTicksPerFrame() / factor), 1);
        const auto phase = static_cast<uint16_t>(std::min<int64_t>(m_animationTimer.ticksElapsed() / ticks, phases - 1));
        if (phase == phases - 1)
            m_animationTimer.restart();
        return phase;
    }
    if (m_thingCategory == ThingCategoryCreature && type->isAnimateAlways()) {
        const auto ticks = std::max<int64_t>(std::llround(1000.0 / phases / factor), 1);
        return static_cast<uint16_t>((g_clock.millis() % (phases * ticks)) / ticks);
    }
    return 0;
}

bool AttachedEffect::countLoop(uint16_t phase)
{
    if (m_loop < 0 || phase == m_lastPhase)
        return true;
    m_lastPhase = static_cast<uint8_t>(phase);
    if (phase == 0 && --m_loop == 0)
        return false;
    return true;
}

void AttachedEffect::draw(const Point& dest, bool onTop, LightView* lightView, bool drawThing)
{
    int budget = MaxNested;
    draw(dest, onTop, lightView, drawThing, budget);
}

void AttachedEffect::draw(const Point& dest, bool onTop, LightView* lightView, bool drawThing, int& budget)
{
    // A tree that grew past the cap through its parents draws its first effects only.
    if (m_transform || budget <= 0)
        return;
    --budget;
    // Without an image or a thing of its own the effect only holds children.
    if (!m_hasImage && m_thingId == 0) {
        if (drawThing) {
            for (const auto& child : m_effects)
                child->draw(dest, onTop, lightView, true, budget);
        }
        return;
    }
    // Every effect is asked in both passes: the other pass costs no lookup.
    if (m_facing.onTop != onTop)
        return;
    if (!m_canDrawOnUI && DrawPoolManager::getCurrentType() == DrawPoolType::FOREGROUND)
        return;

    ThingType* type = getThingType();
    const uint16_t phase = getCurrentAnimationPhase(type);
    if (!countLoop(phase))
        return;
    if (type && (type->isNull() || type->getAnimationPhases() == 0))
        return;

    DrawPool* pool = g_atlas.getCurrentPool();
    if (!pool)
        return;
    if (m_plain && type) {
        // The thing's picture alone: the pool's state is left as it is.
        const float scale = pool->getScaleFactor();
        const Point point = dest - Point(static_cast<int>(m_facing.offset.x * scale), static_cast<int>(m_facing.offset.y * scale));
        // The pool selected is the one of the current type.
        if (pool->getType() != DrawPoolType::MAP) {
            type->draw(point, 0, m_direction, 0, 0, phase, Color::white, drawThing, lightView);
            return;
        }
        const DrawOrder order = pool->getDrawOrder();
        pool->setDrawOrder(m_drawOrder);
        type->draw(point, 0, m_direction, 0, 0, phase, Color::white, drawThing, lightView);
        pool->setDrawOrder(order);
        return;
    }
    drawDecorated(pool, type, phase, dest, onTop, lightView, drawThing, budget);
}

void AttachedEffect::drawDecorated(DrawPool* pool, ThingType* type, uint16_t phase, const Point& dest, bool onTop, LightView* lightView, bool drawThing,
                                   int& budget)
{
    const float baseScale = pool->getScaleFactor();
    if (drawThing) {
        if (m_shader)
            pool->setShaderProgram(m_shader, true);
        if (m_opacity < 100)
            pool->setOpacity(getOpacity(), true);
        // The factor drawing sizes and offsets are multiplied by, not the pool's transform.
        if (m_pulse.isActive())
            pool->setScaleFactorValue(baseScale + m_pulse.value(baseScale) / 100.0f);
        if (m_fade.isActive())
            pool->setOpacity(std::clamp(m_fade.value(baseScale) / 100.0f, 0.0f, 1.0f));
    }

    const float scale = pool->getScaleFactor();
    const Point& offset = m_facing.offset;
    Point point = dest - Point(static_cast<int>(offset.x * scale), static_cast<int>(offset.y * scale));
    if (!m_moveOffset.isNull()) {
        const float k = m_duration == 0 ? 1.0f : std::min(1.0f, static_cast<float>(m_animationTimer.ticksElapsed()) / m_duration);
        point += Point(static_cast<int>(static_cast<int>(m_moveOffset.x * k) * scale), static_cast<int>(static_cast<int>(m_moveOffset.y * k) * scale));
    }
    if (m_bounce.isActive()) {
        const int bounce = m_bounce.value(scale);
        point -= Point(bounce, bounce);
    }

    if (lightView && m_light.intensity > 0) {
        if (const auto addLight = ThingType::getLightSourceAdder())
            addLight(*lightView, dest, m_light, 1.0f);
    }

    const DrawOrder order = pool->getDrawOrder();
    if (DrawPoolManager::getCurrentType() == DrawPoolType::MAP)
        pool->setDrawOrder(m_drawOrder);
    if (type)
        type->draw(point, 0, m_direction, 0, 0, phase, Color::white, drawThing, lightView);
    else if (drawThing)
        drawImage(point, scale);
    pool->setDrawOrder(order);
    if (!drawThing)
        return;

    if (m_pulse.isActive())
        pool->setScaleFactorValue(baseScale);
    if (m_fade.isActive())
        pool->setOpacity(1.0f);
    for (const auto& child : m_effects)
        child->draw(dest, onTop, lightView, true, budget);
}

void AttachedEffect::drawImage(const Point& point, float scaleFactor)
{
    const Size size = m_size == Size(-1, -1) ? m_texture->getSize() : m_size;
    TexturePtr frame = m_texture;
    if (m_texture->isAnimatedTexture()) {
        const auto& frames = std::static_pointer_cast<AnimatedTexture>(m_texture)->getFrames();
        if (m_frame < frames.size())
            frame = frames[m_frame];
    }
    if (!frame)
        return;
    const Size drawSize(static_cast<int>(size.width() * scaleFactor), static_cast<int>(size.height() * scaleFactor));
    g_atlas.addTexturedRect(Rect(point, drawSize), frame, Rect(Point(), frame->getSize()), Color::white);
}

void AttachedEffect::drawLight(const Point& dest, LightView* lightView)
{
    if (!lightView)
        return;
    int budget = MaxNested;
    drawLight(dest, lightView, budget);
}

void AttachedEffect::drawLight(const Point& dest, LightView* lightView, int& budget)
{
    if (budget <= 0)
        return;
    int own = 1;
    draw(dest, m_facing.onTop, lightView, false, own);
    --budget;
    for (const auto& child : m_effects)
        child->drawLight(dest, lightView, budget);
}
