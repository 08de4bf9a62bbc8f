#include "protocolgame.h"

#include <client/game/attachedeffect.h>
#include <client/game/attachedeffectmanager.h>
#include <client/game/creature.h>
#include <client/game/paperdoll.h>
#include <client/game/session/game.h>
#include <client/map/map.h>
#include <client/map/mapviewinterface.h>
#include <framework/stdext/logger.h>

#include "worldreading.h"

namespace
{
    constexpr uint8_t MaxTrappers = 8;

    enum CreatureDataKind : uint8_t
    {
        CreatureDataFull = 0,
        CreatureDataFirstVocation = 11,
        CreatureDataLastVocation = 13,
        CreatureDataIcons = 14,
    };

    enum SquareKind : uint8_t
    {
        SquareHidden = 0,
        SquareStatic = 2,
    };

    // The creature of the id, or none after the parse function's debug line.
    CreaturePtr knownCreature(uint32_t id, std::string_view function)
    {
        CreaturePtr creature = g_map.getCreatureById(id);
        if (!creature)
            g_logger.traceDebug("ProtocolGame::{}: could not get creature with id {}", function, id);
        return creature;
    }
}

void ProtocolGame::parseCreatureData(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const uint8_t kind = message.getU8();
    const CreaturePtr creature = knownCreature(id, "parseCreatureData");
    if (kind == CreatureDataFull) {
        getCreature(message, 0);
    } else if (kind >= CreatureDataFirstVocation && kind <= CreatureDataLastVocation) {
        const uint8_t vocation = message.getU8();
        if (creature)
            creature->setVocation(vocation);
    } else if (kind == CreatureDataIcons) {
        if (creature)
            addCreatureIcon(message, id);
        else
            world::skip(message, message.getU8() * 4);
    }
}

void ProtocolGame::parseCreatureHealth(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const uint8_t percent = message.getU8();
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureHealth"))
        creature->setHealthPercent(percent);
}

void ProtocolGame::parseCreatureLight(InputMessage& message)
{
    const uint32_t id = message.getU32();
    Light light;
    light.intensity = message.getU8();
    light.color = message.getU8();
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureLight"))
        creature->setLight(light);
}

void ProtocolGame::parseCreatureOutfit(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const Outfit outfit = getOutfit(message, true);
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureOutfit"))
        creature->setOutfit(outfit);
}

void ProtocolGame::parseCreatureSpeed(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const uint16_t baseSpeed = g_game.getClientVersion() >= 1059 ? message.getU16() : 0;
    const uint16_t speed = message.getU16();
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureSpeed")) {
        creature->setSpeed(speed);
        if (baseSpeed != 0)
            creature->setBaseSpeed(baseSpeed);
    }
}

void ProtocolGame::parseCreatureSkulls(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const uint8_t skull = message.getU8();
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureSkulls"))
        creature->setSkull(skull);
}

void ProtocolGame::parseCreatureShields(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const uint8_t shield = message.getU8();
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureShields"))
        creature->setShield(shield);
}

void ProtocolGame::parseCreatureUnpass(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const bool unpassable = message.getU8() != 0;
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureUnpass"))
        creature->setPassable(!unpassable);
}

void ProtocolGame::parseCreatureMark(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const uint8_t color = message.getU8();
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureMark"))
        creature->addTimedSquare(color);
}

void ProtocolGame::parseTrappers(InputMessage& message)
{
    const uint8_t count = message.getU8();
    if (count > MaxTrappers)
        g_logger.traceError("ProtocolGame::parseTrappers: too many trappers");
    for (uint8_t i = 0; i < count; ++i) {
        const uint32_t id = message.getU32();
        if (!g_map.getCreatureById(id))
            g_logger.traceDebug("ProtocolGame::parseTrappers: could not get creature with id {}", id);
    }
}

void ProtocolGame::parseCreaturesMark(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const bool withKind = g_game.getClientVersion() >= 1076;
    const uint8_t kind = withKind ? message.getU8() : 0;
    const uint8_t color = message.getU8();
    const CreaturePtr creature = knownCreature(id, "parseCreaturesMark");
    if (!creature)
        return;
    if (!withKind) {
        creature->addTimedSquare(color);
    } else if (kind == SquareHidden) {
        creature->removeTimedSquare();
        creature->hideStaticSquare();
    } else if (kind == SquareStatic) {
        creature->showStaticSquare(Color::fromEightBit(color != 0 ? color : 1, 1.0f));
    } else {
        creature->addTimedSquare(color);
    }
}

void ProtocolGame::parseCreatureType(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const uint8_t type = message.getU8();
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureType"))
        creature->setType(type);
}

void ProtocolGame::parseAttachedEffect(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const uint16_t effectId = message.getU16();
    const CreaturePtr creature = knownCreature(id, "parseAttachedEffect");
    if (!creature)
        return;
    // A creature holds an effect id once, as its record keeps it.
    if (creature->getAttachedEffectById(effectId))
        return;
    // The manager hands out a copy of its template.
    if (const AttachedEffectPtr effect = g_attachedEffects.findById(effectId))
        creature->attachEffect(effect);
}

void ProtocolGame::parseDetachEffect(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const uint16_t effectId = message.getU16();
    if (const CreaturePtr creature = knownCreature(id, "parseDetachEffect"))
        creature->detachEffectById(effectId);
}

void ProtocolGame::parseCreatureShader(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const std::string shader = message.getString();
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureShader"))
        creature->setShader(shader);
}

void ProtocolGame::parseMapShader(InputMessage& message)
{
    const std::string shader = message.getString();
    if (MapViewInterface* view = g_map.getFirstMapView())
        view->setShader(shader, 0, 0);
}

void ProtocolGame::parseCreatureTyping(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const bool typing = message.getU8() != 0;
    if (const CreaturePtr creature = knownCreature(id, "parseCreatureTyping"))
        creature->setTyping(typing);
}

void ProtocolGame::parseAttachPaperdoll(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const PaperdollPtr paperdoll = getPaperdoll(message);
    const CreaturePtr creature = g_map.getCreatureById(id);
    if (!creature) {
        g_logger.traceError(fmt::format("could not get creature with id {}", id));
        return;
    }
    if (paperdoll && !creature->hasPaperdoll(paperdoll->getId()))
        creature->attachPaperdoll(paperdoll);
}

void ProtocolGame::parseDetachPaperdoll(InputMessage& message)
{
    const uint32_t id = message.getU32();
    const bool bySlot = message.getU8() != 0;
    const uint16_t value = message.getU16();
    const CreaturePtr creature = g_map.getCreatureById(id);
    if (!creature) {
        g_logger.traceError(fmt::format("could not get creature with id {}", id));
        return;
    }
    if (bySlot) {
        creature->detachPaperdollBySlot(static_cast<uint8_t>(value & 0xFF));
    } else {
        creature->detachPaperdollById(value);
    }
}
