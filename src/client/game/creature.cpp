// A creature's state as the protocol and the game set it, and the events each
// change raises to Lua; the timed square; its paperdolls; the attached
// effects' hold on its walk and outfit; its appearing on and leaving the map.
#include "creature.h"
#include "localplayer.h"

#include <algorithm>
#include <cmath>

#include <client/base/gameconfig.h>
#include <client/base/luagamevalues.h>
#include <client/base/sessionpace.h>
#include <framework/core/eventdispatcher.h>
#include <framework/core/scheduledevent.h>
#include <framework/luaengine/luainterface.h>
#include <framework/stdext/stats.h>

#include "attachedeffect.h"
#include "creatureicons.h"
#include "creatureshared.h"
#include "gamesoundinterface.h"
#include "mapinterface.h"
#include "paperdoll.h"
#include "sessioninterface.h"

using creatureshared::loadTexture;

namespace
{
    // Centred across, against the top.
    constexpr int NameAlign = BitmapFont::AlignHorizontalCenter | 4;

    Bsq::Direction reduceDirection(Bsq::Direction direction)
    {
        return static_cast<Bsq::Direction>(Paperdoll::reduceDirection(direction));
    }
}

Creature::Creature()
{
    g_stats.addCreature();
    m_typingIconTexture = loadTexture(g_gameConfig.getTypingIcon());
    m_name.setFont(g_gameConfig.getCreatureNameFont());
    m_name.setAlign(NameAlign);
    // Drawn every frame for every creature in view: one quad, not one a glyph.
    m_name.setDrawnAsPicture(true);
}

Creature::~Creature()
{
    setWidgetInformation(nullptr);
    for (Event* event : { m_walkUpdateEvent.get(), static_cast<Event*>(m_walkFinishEvent.get()), static_cast<Event*>(m_jumpEvent.get()),
                          static_cast<Event*>(m_staticWalkEvent.get()), m_disappearEvent.get() })
        if (event)
            event->cancel();
    g_stats.removeCreature();
}

// ---- state and events ----

void Creature::setHealthPercent(uint8_t percent)
{
    if (percent == m_state.healthPercent)
        return;
    const uint8_t old = std::exchange(m_state.healthPercent, percent);
    setInformationColorByHealth();
    callLuaField("onHealthPercentChange", percent, old);
    if (percent == 0)
        onDeath();
}

void Creature::setSpeed(uint16_t speed)
{
    if (speed == m_speed)
        return;
    const uint16_t old = std::exchange(m_speed, speed);
    if (g_sessionPace.isUsingNewSpeedLaw())
        m_calculatedStepSpeed = StepDuration::calculateStepSpeed(speed, g_sessionPace.getSpeedFormulaA(), g_sessionPace.getSpeedFormulaB(), g_sessionPace.getSpeedFormulaC());
    // The wait for the server's confirmation of predicted steps follows the new pace.
    if (isLocalPlayer())
        static_cast<LocalPlayer*>(this)->registerAdjustInvalidPosEvent();
    if (m_walking)
        nextWalkUpdate();
    callLuaField("onSpeedChange", speed, old);
}

void Creature::setBaseSpeed(uint16_t baseSpeed)
{
    if (baseSpeed == m_baseSpeed)
        return;
    const uint16_t old = std::exchange(m_baseSpeed, baseSpeed);
    callLuaField("onBaseSpeedChange", baseSpeed, old);
}

void Creature::setType(uint8_t type)
{
    if (std::exchange(m_state.type, type) != type)
        callLuaField("onTypeChange", type);
}

void Creature::setIcon(uint8_t icon)
{
    if (std::exchange(m_state.icon, icon) != icon)
        callLuaField("onIconChange", icon);
}

void Creature::setSkull(uint8_t skull)
{
    if (std::exchange(m_state.skull, skull) != skull)
        callLuaField("onSkullChange", skull);
}

void Creature::setShield(uint8_t shield)
{
    if (std::exchange(m_state.shield, shield) != shield)
        callLuaField("onShieldChange", shield);
}

void Creature::setEmblem(uint8_t emblem)
{
    if (std::exchange(m_state.emblem, emblem) != emblem)
        callLuaField("onEmblemChange", emblem);
}

void Creature::setName(const std::string& name)
{
    if (name == m_name.getText())
        return;
    const std::string old = m_name.getText();
    m_name.setText(name);
    callLuaField("onChangeName", name, old);
}

void Creature::setCovered(bool covered)
{
    if (covered == m_state.covered)
        return;
    const bool old = std::exchange(m_state.covered, covered);
    g_dispatcher.addEvent([self = sharedFromThis<Creature>(), covered, old] { self->callLuaField("onCovered", covered, old); });
}

void Creature::setDirection(Bsq::Direction direction)
{
    if (direction >= Bsq::InvalidDirection)
        return;
    m_direction = direction;
    const Bsq::Direction reduced = reduceDirection(direction);
    m_patternX = reduced;
    setAttachedEffectDirection(reduced);
    for (const PaperdollPtr& paperdoll : m_paperdolls)
        if (paperdoll->getThingType())
            paperdoll->setDirection(reduced);
}

void Creature::addTimedSquare(uint8_t color)
{
    m_showTimedSquare = true;
    m_timedSquareColor = Color::fromEightBit(color != 0 ? color : 1, 1.0f);
    g_dispatcher.scheduleEvent([self = sharedFromThis<Creature>()] { self->removeTimedSquare(); }, g_gameConfig.getVolatileSquareDuration());
}

void Creature::showStaticSquare(const Color& color)
{
    m_showStaticSquare = true;
    m_staticSquareColor = color;
}

bool Creature::canShoot(int distance)
{
    if (!g_mapInterface)
        return false;
    const TilePtr tile = getTile();
    return tile && g_mapInterface->canShoot(tile, distance);
}

void Creature::sendTyping()
{
    if (g_sessionInterface)
        g_sessionInterface->sendTyping(m_state.typing);
}

// ---- paperdolls ----

void Creature::attachPaperdoll(const PaperdollPtr& paperdoll)
{
    if (!paperdoll)
        return;
    paperdoll->setDirection(m_direction);
    const auto at = std::upper_bound(m_paperdolls.begin(), m_paperdolls.end(), paperdoll->getPriority(),
                                     [](uint8_t priority, const PaperdollPtr& other) { return priority < other->getPriority(); });
    m_paperdolls.insert(at, paperdoll);
    g_dispatcher.addEvent([weak = std::weak_ptr<Creature>(sharedFromThis<Creature>()), paperdoll] {
        if (const auto self = weak.lock())
            paperdoll->callLuaField("onAttach", self);
    });
}

bool Creature::detachPaperdollById(uint16_t id)
{
    const auto it = std::find_if(m_paperdolls.begin(), m_paperdolls.end(), [id](const PaperdollPtr& p) { return p->getId() == id; });
    if (it == m_paperdolls.end())
        return false;
    const PaperdollPtr paperdoll = *it;
    m_paperdolls.erase(it);
    paperdoll->callLuaField("onDetach", sharedFromThis<Creature>());
    return true;
}

bool Creature::detachPaperdollBySlot(uint8_t priority)
{
    std::vector<PaperdollPtr> detached;
    std::erase_if(m_paperdolls, [&](const PaperdollPtr& p) {
        if (p->getPriority() != priority)
            return false;
        detached.push_back(p);
        return true;
    });
    const auto self = sharedFromThis<Creature>();
    for (const PaperdollPtr& paperdoll : detached)
        paperdoll->callLuaField("onDetach", self);
    return !detached.empty();
}

void Creature::clearPaperdolls()
{
    const std::vector<PaperdollPtr> detached = std::move(m_paperdolls);
    m_paperdolls.clear();
    const auto self = sharedFromThis<Creature>();
    for (const PaperdollPtr& paperdoll : detached)
        paperdoll->callLuaField("onDetach", self);
}

PaperdollPtr Creature::getPaperdollById(uint16_t id) const
{
    const auto it = std::find_if(m_paperdolls.begin(), m_paperdolls.end(), [id](const PaperdollPtr& p) { return p->getId() == id; });
    return it == m_paperdolls.end() ? nullptr : *it;
}

// ---- attached effects ----

void Creature::onAttachEffectStart(const AttachedEffectPtr& effect)
{
    if (effect->isDisabledWalkAnimation())
        setDisableWalkAnimation(true);
    if (const ThingType* type = effect->getThingType())
        if (type->getCategory() == ThingCategoryCreature || type->getCategory() == ThingCategoryMissile)
            effect->setDirection(reduceDirection(m_direction));
}

void Creature::onAttachEffectDispatched(const AttachedEffectPtr& effect)
{
    const ThingType* type = effect->getThingType();
    if (!effect->isTransform() || !type || m_outfit.isTemp())
        return;
    effect->setSavedOutfit(m_outfit);
    Outfit temporary = m_outfit;
    temporary.setTemp(true);
    temporary.setCategory(type->getCategory());
    if (type->getCategory() == ThingCategoryCreature)
        temporary.setId(type->getId());
    else
        temporary.setAuxId(type->getId());
    setOutfit(temporary, true);
}

void Creature::onDetachEffectStart(const AttachedEffectPtr& effect)
{
    if (effect->isDisabledWalkAnimation() && m_disableWalkAnimation > 0)
        --m_disableWalkAnimation;
    if (effect->isTransform() && !effect->getSavedOutfit().isInvalid())
        setOutfit(effect->getSavedOutfit(), true);
}

// ---- appearance ----

void Creature::onAppear()
{
    if (m_disappearEvent) {
        m_disappearEvent->cancel();
        m_disappearEvent.reset();
    }
    const Position position = getPosition();
    if (m_cameraFollowing && position != m_oldPosition && g_mapInterface)
        g_mapInterface->requestViewsRefresh();

    if (m_removed) {
        stopWalk();
        m_removed = false;
        callLuaField("onAppear");
    } else if (position == m_oldPosition) {
        return;
    } else if (m_allowAppearWalk && m_oldPosition.z == position.z && std::abs(m_oldPosition.x - position.x) <= 1
               && std::abs(m_oldPosition.y - position.y) <= 1) {
        m_allowAppearWalk = false;
        walk(m_oldPosition, position);
        callLuaField("onWalk", m_oldPosition, position);
    } else {
        stopWalk();
        callLuaField("onDisappear");
        callLuaField("onAppear");
    }
}

void Creature::onDisappear()
{
    if (m_disappearEvent)
        m_disappearEvent->cancel();
    m_oldPosition = getPosition();
    m_disappearEvent = g_dispatcher.addEvent([self = sharedFromThis<Creature>()] {
        self->m_removed = true;
        self->stopWalk();
        self->callLuaField("onDisappear");
        if (!self->isLocalPlayer())
            self->setPosition(Position());
        self->m_oldPosition = Position();
        self->m_disappearEvent.reset();
        if (g_sessionInterface)
            g_sessionInterface->forgetTarget(self);
    });
}

void Creature::onPositionChange(const Position& newPos, const Position& oldPos)
{
    // The item ambiences follow the player before scripts hear of the move.
    if (g_gameSounds && isLocalPlayer())
        g_gameSounds->onLocalPlayerMove(newPos, oldPos);
    callLuaField("onPositionChange", newPos, oldPos);
}

