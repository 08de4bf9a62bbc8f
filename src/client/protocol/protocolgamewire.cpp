#include "protocolgame.h"

#include <client/game/attachedeffect.h>
#include <client/game/attachedeffectmanager.h>
#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/monster.h>
#include <client/game/npc.h>
#include <client/game/paperdoll.h>
#include <client/game/paperdollmanager.h>
#include <client/game/session/game.h>
#include <client/map/map.h>
#include <client/things/thingtypemanager.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include "worldreading.h"

namespace
{
    using namespace world;

    enum CreatureMarker : uint16_t
    {
        UnknownCreature = 97,
        KnownCreature = 98,
        CreatureTurn = 99,
    };

    constexpr uint8_t NoMark = 255;
    constexpr uint16_t MappedCreatureMarker = 0xFFFF;
    // The item's own attached effect of container layout 4.
    constexpr uint16_t ContainerMarkEffect = 252;

    uint8_t creatureKindOfId(uint32_t id)
    {
        if (id < 0x10000000)
            return Bsq::CreatureTypeNpc;
        if (id < 0x40000000)
            return Bsq::CreatureTypePlayer;
        if (id <= 0x7FFFFFFF)
            return Bsq::CreatureTypeMonster;
        return Bsq::CreatureTypeNpc;
    }

    uint8_t summonKind(uint32_t masterId)
    {
        const auto& player = g_game.getLocalPlayer();
        return player && masterId == player->getId() ? Bsq::CreatureTypeOwnSummon : Bsq::CreatureTypeOtherSummon;
    }

    CreaturePtr makeCreature(uint8_t kind)
    {
        switch (kind) {
            case Bsq::CreatureTypePlayer: return std::make_shared<Player>();
            case Bsq::CreatureTypeNpc: return std::make_shared<Npc>();
            case Bsq::CreatureTypeMonster:
            case Bsq::CreatureTypeOwnSummon:
            case Bsq::CreatureTypeOtherSummon:
            case Bsq::CreatureTypeWithoutInformation: return std::make_shared<Monster>();
            default: return nullptr;
        }
    }

    // A direction from the wire, or none for a value no creature can face.
    std::optional<Bsq::Direction> wireDirection(uint8_t value, std::string_view reader)
    {
        if (value < Bsq::InvalidDirection)
            return static_cast<Bsq::Direction>(value);
        g_logger.traceError("{}: invalid direction {}", reader, value);
        return std::nullopt;
    }

    std::vector<Creature::Icon> readCreatureIcons(InputMessage& message)
    {
        const uint8_t count = message.getU8();
        std::vector<Creature::Icon> icons;
        icons.reserve(std::min<int>(count, message.getUnreadSize() / 4));
        for (uint8_t i = 0; i < count; ++i) {
            Creature::Icon icon;
            icon.first = message.getU8();
            icon.second = message.getU8();
            icon.count = message.getU16();
            icons.push_back(icon);
        }
        return icons;
    }

    size_t thingTypeCount(ThingCategory category) { return g_things.getThingTypes(category).size(); }
}

Position ProtocolGame::getPosition(InputMessage& message)
{
    const uint16_t x = message.getU16();
    const uint16_t y = message.getU16();
    const uint8_t z = message.getU8();
    return { x, y, z };
}

Outfit ProtocolGame::getOutfit(InputMessage& message, bool parseExtras)
{
    Outfit outfit;
    uint16_t lookType = on(Bsq::GameLooktypeU16) ? message.getU16() : message.getU8();
    if (lookType != 0) {
        outfit.setCategory(ThingCategoryCreature);
        const uint8_t head = message.getU8();
        const uint8_t body = message.getU8();
        const uint8_t legs = message.getU8();
        const uint8_t feet = message.getU8();
        const uint8_t addons = on(Bsq::GamePlayerAddons) ? message.getU8() : 0;
        if (lookType >= thingTypeCount(ThingCategoryCreature)) {
            g_logger.traceError("invalid outfit looktype {}", lookType);
            lookType = 0;
        }
        outfit.setId(lookType);
        outfit.setHead(head);
        outfit.setBody(body);
        outfit.setLegs(legs);
        outfit.setFeet(feet);
        outfit.setAddons(addons);
    } else {
        uint16_t lookTypeEx = message.getU16();
        if (lookTypeEx != 0) {
            if (lookTypeEx >= thingTypeCount(ThingCategoryItem)) {
                g_logger.traceError("invalid outfit looktypeex {}", lookTypeEx);
                lookTypeEx = 0;
            }
            outfit.setCategory(ThingCategoryItem);
            outfit.setAuxId(lookTypeEx);
        } else {
            outfit.setCategory(ThingCategoryEffect);
            outfit.setAuxId(Bsq::InvisibleEffectLook);
        }
    }

    if (on(Bsq::GamePlayerMounts) && parseExtras) {
        const uint16_t mount = message.getU16();
        if (g_game.getClientVersion() >= 1281 && mount != 0)
            skip(message, 4);
        outfit.setMount(mount);
    }
    if (on(Bsq::GameWingsAurasEffectsShaders) && parseExtras) {
        outfit.setWing(message.getU16());
        outfit.setAura(message.getU16());
        outfit.setEffect(message.getU16());
        outfit.setShader(message.getString());
    }
    return outfit;
}

ThingPtr ProtocolGame::getThing(InputMessage& message)
{
    const uint16_t id = message.getU16();
    if (id == 0)
        throw stdext::exception("ProtocolGame::getThing: invalid thing id");
    if (id == UnknownCreature || id == KnownCreature || id == CreatureTurn)
        return getCreature(message, id);
    return getItem(message, id);
}

ThingPtr ProtocolGame::getMappedThing(InputMessage& message)
{
    const uint16_t x = message.getU16();
    if (x == MappedCreatureMarker) {
        const uint32_t id = message.getU32();
        if (CreaturePtr creature = g_map.getCreatureById(id))
            return creature;
        g_logger.traceError("ProtocolGame::getMappedThing: no creature with id {}", id);
        return nullptr;
    }
    const uint16_t y = message.getU16();
    const uint8_t z = message.getU8();
    const uint8_t stackPos = message.getU8();
    const Position position(x, y, z);
    if (ThingPtr thing = g_map.getThing(position, stackPos))
        return thing;
    g_logger.traceError("no thing at pos:{}, stackpos:{}", position.toString(), stackPos);
    return nullptr;
}

CreaturePtr ProtocolGame::getCreature(InputMessage& message, int type)
{
    if (type == 0)
        type = message.getU16();
    const uint16_t clientVersion = g_game.getClientVersion();

    if (type == CreatureTurn) {
        const uint32_t id = message.getU32();
        CreaturePtr creature = g_map.getCreatureById(id);
        if (!creature)
            g_logger.traceError("ProtocolGame::getCreature: invalid creature");
        const auto direction = wireDirection(message.getU8(), "ProtocolGame::getCreature");
        if (creature && direction)
            creature->turn(*direction);
        if (clientVersion >= 953) {
            const bool unpassable = message.getU8() != 0;
            if (creature)
                creature->setPassable(!unpassable);
        }
        return creature;
    }
    if (type != UnknownCreature && type != KnownCreature)
        throw stdext::exception("ProtocolGame::getCreature: invalid creature opcode");

    CreaturePtr creature;
    const bool unknown = type == UnknownCreature;
    uint32_t masterId = 0;
    if (unknown) {
        const uint32_t removeId = message.getU32();
        const uint32_t id = message.getU32();
        if (id == removeId)
            creature = g_map.getCreatureById(id);
        else
            g_map.removeCreatureById(removeId);

        uint8_t kind = clientVersion >= 910 ? message.getU8() : creatureKindOfId(id);
        if (clientVersion >= 1281 && kind == Bsq::CreatureTypeOwnSummon) {
            masterId = message.getU32();
            kind = summonKind(masterId);
        }
        const std::string name = g_game.formatCreatureName(message.getString());

        if (!creature) {
            const LocalPlayerPtr player = localPlayer();
            if (player && (id == player->getId() || (kind == Bsq::CreatureTypePlayer && player->getId() == 0 && name == player->getName())))
                creature = player;
            else if ((creature = makeCreature(kind)))
                creature->onCreate();
            else
                g_logger.traceError("ProtocolGame::getCreature: creature type is invalid");
        }
        if (creature) {
            creature->setId(id);
            creature->setName(name);
            creature->setMasterId(masterId);
            g_map.addCreature(creature);
        }
    } else {
        const uint32_t id = message.getU32();
        creature = g_map.getCreatureById(id);
        if (!creature)
            g_logger.traceError("ProtocolGame::getCreature: server said that a creature is known, but it's not");
    }

    const uint8_t healthPercent = message.getU8();
    const auto direction = wireDirection(message.getU8(), "ProtocolGame::getCreature");
    const Outfit outfit = getOutfit(message, true);
    Light light;
    light.intensity = message.getU8();
    light.color = message.getU8();
    const uint16_t speed = message.getU16();
    std::optional<std::vector<Creature::Icon>> icons;
    if (clientVersion >= 1281)
        icons = readCreatureIcons(message);
    const uint8_t skull = message.getU8();
    const uint8_t shield = message.getU8();
    const uint8_t emblem = on(Bsq::GameCreatureEmblems) && unknown ? message.getU8() : 0;
    uint8_t creatureType = on(Bsq::GameThingMarks) ? message.getU8() : 0;
    std::optional<uint8_t> vocation;
    if (clientVersion >= 1281) {
        if (creatureType == Bsq::CreatureTypeOwnSummon) {
            masterId = message.getU32();
            creatureType = summonKind(masterId);
        } else if (creatureType == Bsq::CreatureTypePlayer) {
            vocation = message.getU8();
        }
    }
    const uint8_t icon = on(Bsq::GameCreatureIcons) ? message.getU8() : 0;
    uint8_t mark = NoMark;
    if (on(Bsq::GameThingMarks)) {
        mark = message.getU8();
        if (clientVersion < 1281)
            message.getU16();
    }
    if (clientVersion >= 1281)
        message.getU8();
    std::optional<bool> unpassable;
    if (clientVersion >= 854)
        unpassable = message.getU8() != 0;
    std::vector<PaperdollPtr> paperdolls;
    if (on(Bsq::GameCreaturePaperdolls)) {
        const uint8_t count = message.getU8();
        for (uint8_t i = 0; i < count; ++i)
            if (PaperdollPtr paperdoll = getPaperdoll(message))
                paperdolls.push_back(std::move(paperdoll));
    }
    const std::string shader = on(Bsq::GameCreatureShader) ? message.getString() : std::string();
    std::vector<uint16_t> attachedEffects;
    if (on(Bsq::GameCreatureAttachedEffects)) {
        const uint8_t count = message.getU8();
        attachedEffects.reserve(std::min<int>(count, message.getUnreadSize() / 2));
        for (uint8_t i = 0; i < count; ++i)
            attachedEffects.push_back(message.getU16());
    }

    if (!creature)
        return nullptr;

    if (icons)
        creature->setIcons(*icons);
    // A record repeats what the creature wears: one of an id is worn once, as
    // opcode 60 keeps it, so records do not pile paperdolls up.
    for (const PaperdollPtr& paperdoll : paperdolls)
        if (!creature->hasPaperdoll(paperdoll->getId()))
            creature->attachPaperdoll(paperdoll);
    creature->setHealthPercent(healthPercent);
    if (direction)
        creature->setDirection(*direction);
    creature->setOutfit(outfit);
    creature->setSpeed(speed);
    creature->setSkull(skull);
    creature->setShield(shield);
    if (unpassable)
        creature->setPassable(!*unpassable);
    creature->setLight(light);
    creature->setMasterId(masterId);
    if (vocation)
        creature->setVocation(*vocation);
    if (mark == NoMark)
        creature->hideStaticSquare();
    else
        creature->showStaticSquare(Color::fromEightBit(mark, 1.0f));
    creature->setShader(shader);
    creature->clearTemporaryAttachedEffects();
    for (const uint16_t effectId : attachedEffects) {
        if (creature->getAttachedEffectById(effectId))
            continue;
        // The manager hands out a copy of its template.
        if (const AttachedEffectPtr effect = g_attachedEffects.getById(effectId)) {
            effect->setPermanent(false);
            creature->attachEffect(effect);
        }
    }
    if (emblem != 0)
        creature->setEmblem(emblem);
    if (creatureType != 0)
        creature->setType(creatureType);
    if (icon != 0)
        creature->setIcon(icon);
    if (creature->isLocalPlayer()) {
        const auto player = std::static_pointer_cast<LocalPlayer>(creature);
        if (!player->isKnown())
            player->setKnown(true);
    }
    return creature;
}

ItemPtr ProtocolGame::getItem(InputMessage& message, int id)
{
    if (id == 0)
        id = message.getU16();
    const ItemPtr item = Item::create(static_cast<uint16_t>(id));
    if (!item || item->getId() == 0)
        throw stdext::exception(fmt::format("ProtocolGame::getItem: unable to create item with invalid id {}", id));
    const ThingType* type = item->getThingType();
    const uint16_t clientVersion = g_game.getClientVersion();

    if (on(Bsq::GameThingMarks) && clientVersion < 1281)
        message.getU8();
    if (type->isStackable() || type->isFluidContainer() || type->isSplash() || type->isChargeable()) {
        item->setCountOrSubType(on(Bsq::GameCountU16) ? message.getU16() : message.getU8());
        item->updatePatterns();
    }
    if (on(Bsq::GameItemAnimationPhase) && type->getAnimationPhases() > 1)
        message.getU8();

    if (type->isContainer()) {
        if (on(Bsq::GameContainerLayout)) {
            switch (message.getU8()) {
                case 1:
                case 8: message.getU32(); break;
                case 2: item->setContainerValue(message.getU32()); break;
                case 3: skip(message, 8); break;
                case 4: {
                    if (const AttachedEffectPtr effect = AttachedEffect::create(ContainerMarkEffect, ThingCategoryEffect)) {
                        effect->setPermanent(true);
                        for (uint8_t direction = 0; direction < AttachedEffect::DirectionCount; ++direction)
                            effect->setOnTopByDir(direction, true);
                        effect->setDirection(4);
                        item->attachEffect(effect);
                    }
                    break;
                }
                case 9:
                    message.getU32();
                    if (clientVersion >= 1332)
                        message.getU32();
                    break;
                case 11:
                    message.getU32();
                    item->setContainerValue(message.getU32());
                    if (clientVersion >= 1332)
                        message.getU32();
                    break;
                default: break;
            }
        } else {
            if (on(Bsq::GameContainerTypes) && message.getU8() != 0)
                message.getU32();
            if (on(Bsq::GameContainerFlagsByte) && message.getU8() != 0)
                item->setContainerValue(message.getU32());
        }
    }

    if (on(Bsq::GameItemPodium) && type->isPodium()) {
        const uint16_t look = message.getU16();
        if (look == 0) {
            if (on(Bsq::GamePodiumExtraWord))
                message.getU16();
        } else {
            skip(message, 5);
        }
        if (message.getU16() != 0)
            skip(message, 4);
        skip(message, 2);
    }
    if (on(Bsq::GameThingUpgradeClassification) && type->getClassification() != 0)
        item->setTier(message.getU8());
    if (on(Bsq::GameEquippedItemDurations) && (type->hasClockExpire() || type->hasExpire() || type->hasExpireStop())) {
        item->setDurationTime(message.getU32());
        message.getU8();
    }
    if (on(Bsq::GameWearOut) && type->hasWearOut()) {
        item->setCharges(message.getU32());
        message.getU8();
    }
    if (on(Bsq::GameItemAttribute45Word) && type->hasAttribute(static_cast<ThingAttr>(45)))
        message.getU16();
    if (on(Bsq::GameItemShader))
        item->setShader(message.getString());
    if (on(Bsq::GameItemTooltip))
        item->setTooltip(message.getString());
    return item;
}

PaperdollPtr ProtocolGame::getPaperdoll(InputMessage& message)
{
    const uint16_t id = message.getU16();
    const uint8_t priority = message.getU8();
    const uint8_t allParts = message.getU8();
    const uint8_t head = message.getU8();
    const uint8_t body = message.getU8();
    const uint8_t legs = message.getU8();
    const uint8_t feet = message.getU8();
    const std::string shader = message.getString();

    const PaperdollPtr registered = g_paperdolls.getById(id);
    if (!registered)
        return nullptr;
    PaperdollPtr paperdoll = registered->clone();
    if (priority != 255)
        paperdoll->setPriority(priority);
    if (allParts != 0)
        paperdoll->setColor(allParts);
    if (head != 0)
        paperdoll->setHeadColor(head);
    if (body != 0)
        paperdoll->setBodyColor(body);
    if (legs != 0)
        paperdoll->setLegsColor(legs);
    if (feet != 0)
        paperdoll->setFeetColor(feet);
    if (!shader.empty())
        paperdoll->setShader(shader);
    return paperdoll;
}

void ProtocolGame::addCreatureIcon(InputMessage& message, uint32_t creatureId)
{
    const auto icons = readCreatureIcons(message);
    if (const CreaturePtr creature = g_map.getCreatureById(creatureId))
        creature->setIcons(icons);
    else
        g_logger.traceError("ProtocolGame::addCreatureIcon: could not get creature with id {}", creatureId);
}

LocalPlayerPtr ProtocolGame::localPlayer() const { return m_localPlayer ? m_localPlayer : g_game.getLocalPlayer(); }
