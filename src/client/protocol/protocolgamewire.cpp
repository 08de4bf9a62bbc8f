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

#include "thingrecord.h"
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

ThingPtr ProtocolGame::getThing(InputMessage& message) { return applyThing(readThing(message)); }

ThingRecord ProtocolGame::readThing(InputMessage& message)
{
    const uint16_t id = message.getU16();
    if (id == 0)
        throw stdext::exception("ProtocolGame::getThing: invalid thing id");
    ThingRecord record;
    if (id == UnknownCreature || id == KnownCreature || id == CreatureTurn)
        record.creature = std::make_unique<CreatureRecord>(readCreature(message, id));
    else
        record.item = getItem(message, id);
    return record;
}

ThingPtr ProtocolGame::applyThing(ThingRecord&& record)
{
    if (record.creature)
        return applyCreature(*record.creature);
    return std::move(record.item);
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

CreaturePtr ProtocolGame::getCreature(InputMessage& message, int type) { return applyCreature(readCreature(message, type)); }

CreatureRecord ProtocolGame::readCreature(InputMessage& message, int type)
{
    if (type == 0)
        type = message.getU16();
    const uint16_t clientVersion = g_game.getClientVersion();

    CreatureRecord record;
    record.marker = static_cast<uint16_t>(type);
    if (type == CreatureTurn) {
        record.id = message.getU32();
        record.direction = wireDirection(message.getU8(), "ProtocolGame::getCreature");
        if (clientVersion >= 953)
            record.unpassable = message.getU8() != 0;
        return record;
    }
    if (type != UnknownCreature && type != KnownCreature)
        throw stdext::exception("ProtocolGame::getCreature: invalid creature opcode");

    const bool unknown = type == UnknownCreature;
    if (unknown) {
        record.removeId = message.getU32();
        record.id = message.getU32();
        record.kind = clientVersion >= 910 ? message.getU8() : creatureKindOfId(record.id);
        if (clientVersion >= 1281 && record.kind == Bsq::CreatureTypeOwnSummon) {
            record.headerMasterId = message.getU32();
            record.kind = summonKind(record.headerMasterId);
        }
        record.name = g_game.formatCreatureName(message.getString());
    } else {
        record.id = message.getU32();
    }
    record.masterId = record.headerMasterId;

    record.healthPercent = message.getU8();
    record.direction = wireDirection(message.getU8(), "ProtocolGame::getCreature");
    record.outfit = getOutfit(message, true);
    record.light.intensity = message.getU8();
    record.light.color = message.getU8();
    record.speed = message.getU16();
    if (clientVersion >= 1281)
        record.icons = readCreatureIcons(message);
    record.skull = message.getU8();
    record.shield = message.getU8();
    record.emblem = on(Bsq::GameCreatureEmblems) && unknown ? message.getU8() : 0;
    record.creatureType = on(Bsq::GameThingMarks) ? message.getU8() : 0;
    if (clientVersion >= 1281) {
        if (record.creatureType == Bsq::CreatureTypeOwnSummon) {
            record.masterId = message.getU32();
            record.creatureType = summonKind(record.masterId);
        } else if (record.creatureType == Bsq::CreatureTypePlayer) {
            record.vocation = message.getU8();
        }
    }
    record.icon = on(Bsq::GameCreatureIcons) ? message.getU8() : 0;
    record.mark = NoMark;
    if (on(Bsq::GameThingMarks)) {
        record.mark = message.getU8();
        if (clientVersion < 1281)
            message.getU16();
    }
    if (clientVersion >= 1281)
        message.getU8();
    if (clientVersion >= 854)
        record.unpassable = message.getU8() != 0;
    if (on(Bsq::GameCreaturePaperdolls)) {
        const uint8_t count = message.getU8();
        for (uint8_t i = 0; i < count; ++i)
            if (PaperdollPtr paperdoll = getPaperdoll(message))
                record.paperdolls.push_back(std::move(paperdoll));
    }
    if (on(Bsq::GameCreatureShader))
        record.shader = message.getString();
    if (on(Bsq::GameCreatureAttachedEffects)) {
        const uint8_t count = message.getU8();
        record.attachedEffects.reserve(std::min<int>(count, message.getUnreadSize() / 2));
        for (uint8_t i = 0; i < count; ++i)
            record.attachedEffects.push_back(message.getU16());
    }
    return record;
}

CreaturePtr ProtocolGame::applyCreature(const CreatureRecord& record)
{
    if (record.marker == CreatureTurn) {
        CreaturePtr creature = g_map.getCreatureById(record.id);
        if (!creature) {
            g_logger.traceError("ProtocolGame::getCreature: invalid creature");
            return nullptr;
        }
        if (record.direction)
            creature->turn(*record.direction);
        if (record.unpassable)
            creature->setPassable(!*record.unpassable);
        return creature;
    }

    CreaturePtr creature;
    if (record.marker == UnknownCreature) {
        if (record.id == record.removeId)
            creature = g_map.getCreatureById(record.id);
        else
            g_map.removeCreatureById(record.removeId);
        if (!creature) {
            const LocalPlayerPtr player = localPlayer();
            if (player &&
                (record.id == player->getId() || (record.kind == Bsq::CreatureTypePlayer && player->getId() == 0 && record.name == player->getName())))
                creature = player;
            else if ((creature = makeCreature(record.kind)))
                creature->onCreate();
            else
                g_logger.traceError("ProtocolGame::getCreature: creature type is invalid");
        }
        if (creature) {
            creature->setId(record.id);
            creature->setName(record.name);
            creature->setMasterId(record.headerMasterId);
            g_map.addCreature(creature);
        }
    } else {
        creature = g_map.getCreatureById(record.id);
        if (!creature)
            g_logger.traceError("ProtocolGame::getCreature: server said that a creature is known, but it's not");
    }
    if (!creature)
        return nullptr;

    if (record.icons)
        creature->setIcons(*record.icons);
    // A record repeats what the creature wears: one of an id is worn once, as
    // opcode 60 keeps it, so records do not pile paperdolls up.
    for (const PaperdollPtr& paperdoll : record.paperdolls)
        if (!creature->hasPaperdoll(paperdoll->getId()))
            creature->attachPaperdoll(paperdoll);
    creature->setHealthPercent(record.healthPercent);
    if (record.direction)
        creature->setDirection(*record.direction);
    creature->setOutfit(record.outfit);
    creature->setSpeed(record.speed);
    creature->setSkull(record.skull);
    creature->setShield(record.shield);
    if (record.unpassable)
        creature->setPassable(!*record.unpassable);
    creature->setLight(record.light);
    creature->setMasterId(record.masterId);
    if (record.vocation)
        creature->setVocation(*record.vocation);
    if (record.mark == NoMark)
        creature->hideStaticSquare();
    else
        creature->showStaticSquare(Color::fromEightBit(record.mark, 1.0f));
    creature->setShader(record.shader);
    creature->clearTemporaryAttachedEffects();
    for (const uint16_t effectId : record.attachedEffects) {
        if (creature->getAttachedEffectById(effectId))
            continue;
        // The manager hands out a copy of its template.
        if (const AttachedEffectPtr effect = g_attachedEffects.getById(effectId)) {
            effect->setPermanent(false);
            creature->attachEffect(effect);
        }
    }
    if (record.emblem != 0)
        creature->setEmblem(record.emblem);
    if (record.creatureType != 0)
        creature->setType(record.creatureType);
    if (record.icon != 0)
        creature->setIcon(record.icon);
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
