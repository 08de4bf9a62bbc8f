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

    const bool wideIds = world::on(Bsq::GameEffectU16);
    const bool withSource = world::on(Bsq::GameEffectSource);
    for (uint8_t type = message.getU8(); type != RecordEnd; type = message.getU8()) {
        switch (type) {
            case RecordDroppedByte:
            case RecordDroppedByteToo: message.getU8(); break;
            case RecordEffect: {
                const uint16_t id = wideIds ? message.getU16() : message.getU8();
                const uint8_t source = withSource ? message.getU8() : 0;
                if (isValidTypeId(id, ThingCategoryEffect))
                    addEffect(id, source, position);
                else
                    m_refusals.refuse("invalid effect id {}", id);
                break;
            }
            case RecordMissileFrom:
            case RecordMissileTo: {
                const uint16_t id = wideIds ? message.getU16() : message.getU8();
                const auto dx = static_cast<int8_t>(message.getU8());
                const auto dy = static_cast<int8_t>(message.getU8());
                const uint8_t source = withSource ? message.getU8() : 0;
                if (!isValidTypeId(id, ThingCategoryMissile)) {
                    m_refusals.refuse("invalid missile id {}", id);
                    return;
                }
                const Position other(position.x + dx, position.y + dy, position.z);
                if (type == RecordMissileFrom)
                    addMissile(id, source, position, other);
                else
                    addMissile(id, source, other, position);
                break;
            }
            case RecordSound:
            case RecordSecondarySound: {
                if (type == RecordSecondarySound)
                    message.getU8();
                const uint8_t sourceType = message.getU8();
                const uint16_t soundId = message.getU16();
                if (!g_gameSounds)
                    break;
                if (type == RecordSound)
                    g_gameSounds->playEffectSound(sourceType, soundId, position);
                else
                    g_gameSounds->playSecondaryEffectSound(sourceType, soundId, position);
                break;
            }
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
