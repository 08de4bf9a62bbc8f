#include "protocolgame.h"

#include <client/game/animatedtext.h>
#include <client/game/effect.h>
#include <client/game/gamesoundinterface.h>
#include <client/game/missile.h>
#include <client/game/session/game.h>
#include <client/map/map.h>
#include <client/map/tile.h>
#include <client/things/thingtypemanager.h>
#include <framework/stdext/logger.h>

#include "worldreading.h"

namespace
{
    enum EffectRecord : uint8_t
    {
        RecordEnd = 0,
        RecordDroppedByte = 1,
        RecordDroppedByteToo = 2,
        RecordEffect = 3,
        RecordMissileFrom = 4,
        RecordMissileTo = 5,
        RecordSound = 6,
        RecordSecondarySound = 7,
    };

    bool isValidTypeId(uint16_t id, ThingCategory category) { return id != 0 && id < g_things.getThingTypes(category).size(); }

    void addEffect(uint16_t id, uint8_t source, const Position& position)
    {
        const auto effect = std::make_shared<Effect>();
        effect->setId(id);
        effect->setSource(source);
        g_map.addThing(effect, position, -1);
    }

    // A record of the list, read before any is shown: an effect, a missile from or to the other place, or a sound.
    struct ReadEffect
    {
        uint8_t type = RecordEnd;
        uint16_t id = 0;
        uint8_t source = 0;
        Position other;
    };

    void addMissile(uint16_t id, uint8_t source, const Position& from, const Position& to)
    {
        const auto missile = std::make_shared<Missile>();
        missile->setId(id);
        missile->setSource(source);
        missile->setPath(from, to);
        g_map.addThing(missile, from, -1);
    }
}

void ProtocolGame::parseWorldLight(InputMessage& message)
{
    Light light;
    light.intensity = message.getU8();
    light.color = message.getU8();
    const Light previous = g_map.getLight();
    g_map.setLight(light);
    if (light != previous)
        Game::raise("onWorldLightChange", light, previous);
}

void ProtocolGame::parseMagicEffect(InputMessage& message)
{
    const Position position = getPosition(message);
    if (g_game.getProtocolVersion() < 1203) {
        uint16_t id = world::on(Bsq::GameMagicEffectU16) ? message.getU16() : message.getU8();
        if (g_game.getClientVersion() < 751)
            ++id;
        if (!isValidTypeId(id, ThingCategoryEffect)) {
            m_refusals.refuse("invalid effect id {}", id);
            return;
        }
        addEffect(id, 0, position);
        return;
    }

    // The records are read to their end before any is shown, so a list cut
    // short shows nothing; an invalid missile ends the list where it stands.
    const bool wideIds = world::on(Bsq::GameEffectU16);
    const bool withSource = world::on(Bsq::GameEffectSource);
    std::vector<ReadEffect> records;
    for (uint8_t type = message.getU8(); type != RecordEnd; type = message.getU8()) {
        ReadEffect record;
        record.type = type;
        switch (type) {
            case RecordDroppedByte:
            case RecordDroppedByteToo: message.getU8(); continue;
            case RecordEffect:
                record.id = wideIds ? message.getU16() : message.getU8();
                record.source = withSource ? message.getU8() : 0;
                break;
            case RecordMissileFrom:
            case RecordMissileTo: {
                record.id = wideIds ? message.getU16() : message.getU8();
                const auto dx = static_cast<int8_t>(message.getU8());
                const auto dy = static_cast<int8_t>(message.getU8());
                record.source = withSource ? message.getU8() : 0;
                record.other = Position(position.x + dx, position.y + dy, position.z);
                break;
            }
            case RecordSound:
            case RecordSecondarySound:
                if (type == RecordSecondarySound)
                    message.getU8();
                record.source = message.getU8();
                record.id = message.getU16();
                break;
            default: continue;
        }
        records.push_back(record);
        if ((type == RecordMissileFrom || type == RecordMissileTo) && !isValidTypeId(record.id, ThingCategoryMissile))
            break;
    }
    for (const ReadEffect& record : records) {
        switch (record.type) {
            case RecordEffect:
                if (isValidTypeId(record.id, ThingCategoryEffect))
                    addEffect(record.id, record.source, position);
                else
                    m_refusals.refuse("invalid effect id {}", record.id);
                break;
            case RecordMissileFrom:
            case RecordMissileTo:
                if (!isValidTypeId(record.id, ThingCategoryMissile))
                    m_refusals.refuse("invalid missile id {}", record.id);
                else if (record.type == RecordMissileFrom)
                    addMissile(record.id, record.source, position, record.other);
                else
                    addMissile(record.id, record.source, record.other, position);
                break;
            case RecordSound:
                if (g_gameSounds)
                    g_gameSounds->playEffectSound(record.source, record.id, position);
                break;
            case RecordSecondarySound:
                if (g_gameSounds)
                    g_gameSounds->playSecondaryEffectSound(record.source, record.id, position);
                break;
            default: break;
        }
    }
}

void ProtocolGame::parseRemoveMagicEffect(InputMessage& message)
{
    const Position position = getPosition(message);
    const uint16_t id = world::on(Bsq::GameEffectU16) ? message.getU16() : message.getU8();
    if (!isValidTypeId(id, ThingCategoryEffect)) {
        g_logger.warning("[ProtocolGame::parseRemoveMagicEffect] - Invalid effectId type {}", id);
        return;
    }
    const TilePtr& tile = g_map.getTile(position);
    if (!tile)
        return;
    if (const EffectPtr effect = tile->findEffect(id))
        g_map.removeThing(effect);
}

void ProtocolGame::parseAnimatedText(InputMessage& message)
{
    const Position position = getPosition(message);
    const uint8_t color = message.getU8();
    const std::string text = message.getString();
    g_map.addAnimatedText(std::make_shared<AnimatedText>(text, color), position);
}

void ProtocolGame::parseDistanceMissile(InputMessage& message)
{
    const Position from = getPosition(message);
    const Position to = getPosition(message);
    const uint16_t id = world::on(Bsq::GameDistanceEffectU16) ? message.getU16() : message.getU8();
    if (!isValidTypeId(id, ThingCategoryMissile)) {
        m_refusals.refuse("invalid missile id {}", id);
        return;
    }
    addMissile(id, 0, from, to);
}

void ProtocolGame::parseIgnoredTypedValue(InputMessage& message)
{
    if (message.getU8() <= 2)
        message.getU16();
}
