#include "protocolgame.h"

#include <client/game/animatedtext.h>
#include <client/game/records/traderecords.h>
#include <client/game/session/game.h>
#include <client/map/map.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

#include "worldreading.h"

namespace
{
    // The message modes the talk and text messages tell apart, as the mode
    // table translates the server's values.
    enum Mode : uint8_t
    {
        Say = 1,
        Whisper = 2,
        Yell = 3,
        PrivateFrom = 4,
        PrivateTo = 5,
        ChannelManagement = 6,
        Channel = 7,
        ChannelHighlight = 8,
        Spell = 9,
        NpcFrom = 10,
        NpcTo = 11,
        GamemasterBroadcast = 12,
        GamemasterChannel = 13,
        GamemasterPrivateFrom = 14,
        DamageDealt = 21,
        DamageReceived = 22,
        Heal = 23,
        Exp = 24,
        DamageOthers = 25,
        HealOthers = 26,
        ExpOthers = 27,
        Guild = 31,
        PartyManagement = 32,
        Party = 33,
        MonsterSay = 34,
        MonsterYell = 35,
        Mana = 41,
        BeyondLast = 43,
        Potion = 44,
        Boosted = 47,
        NpcFromStartBlock = 48,
        Loot = 49,
        Blank = 51,
        Attention = 56,
        Unknown = 255,
    };

    std::string readName(InputMessage& message) { return g_game.formatCreatureName(message.getString()); }

    // A value that floats over its place once the whole message is read.
    struct FloatingNumber
    {
        Position position;
        uint64_t value;
        uint8_t color;
    };
}

void ProtocolGame::parseNpcChatWindow(InputMessage& message)
{
    if (message.getU8() != 0) {
        g_game.processNpcChatWindowClose();
        return;
    }
    NpcChatWindow window;
    // Filled as read: a count alone reserves nothing.
    for (uint8_t count = message.getU8(); count > 0; --count)
        window.npcIds.push_back(message.getU32());
    for (uint8_t count = message.getU8(); count > 0; --count) {
        NpcChatButton button;
        button.id = message.getU8();
        button.text = message.getString();
        window.buttons.push_back(std::move(button));
    }
    g_game.processNpcChatWindow(window);
}

void ProtocolGame::parseTalk(InputMessage& message)
{
    const uint32_t statement = world::on(Bsq::GameMessageStatements) ? message.getU32() : 0;
    const std::string name = readName(message);
    if (statement != 0 && g_game.getClientVersion() >= 1281)
        message.getU8();
    const uint16_t level = world::on(Bsq::GameMessageLevel) ? message.getU16() : 0;
    const uint8_t wireMode = message.getU8();
    const uint8_t mode = translateMessageModeFromServer(wireMode);

    uint16_t channelId = 0;
    Position position;
    switch (mode) {
        case Say:
        case Whisper:
        case Yell:
        case Spell:
        case NpcTo:
        case MonsterSay:
        case MonsterYell:
        case BeyondLast:
        case Potion:
        case Blank:
        case Attention: position = getPosition(message); break;
        case PrivateFrom:
        case PrivateTo:
        case NpcFrom:
        case GamemasterBroadcast:
        case GamemasterPrivateFrom:
        case NpcFromStartBlock:
        case Loot: break;
        case ChannelManagement:
        case Channel:
        case ChannelHighlight:
        case GamemasterChannel: channelId = message.getU16(); break;
        case Boosted: message.getU32(); break;
        default: throw stdext::exception(fmt::format("ProtocolGame::parseTalk: unknown message mode {}", wireMode));
    }
    const std::string text = message.getString();
    g_game.processTalk(name, level, mode, text, channelId, position);
}

void ProtocolGame::parseChannelList(InputMessage& message)
{
    std::vector<Game::ChannelEntry> channels;
    for (uint8_t count = message.getU8(); count > 0; --count) {
        const uint16_t id = message.getU16();
        channels.emplace_back(id, message.getString());
    }
    g_game.processChannelList(channels);
}

std::pair<uint16_t, std::string> ProtocolGame::readOpenedChannel(InputMessage& message)
{
    const uint16_t channelId = message.getU16();
    std::string name = message.getString();
    if (world::on(Bsq::GameChannelPlayerList)) {
        // The joined, then the invited players: the chat keeps no list of them.
        for (int list = 0; list < 2; ++list)
            for (uint16_t count = message.getU16(); count > 0; --count)
                readName(message);
    }
    return { channelId, std::move(name) };
}

void ProtocolGame::parseOpenChannel(InputMessage& message)
{
    const auto [channelId, name] = readOpenedChannel(message);
    g_game.processOpenChannel(channelId, name);
}

void ProtocolGame::parseOpenOwnPrivateChannel(InputMessage& message)
{
    const auto [channelId, name] = readOpenedChannel(message);
    g_game.processOpenOwnPrivateChannel(channelId, name);
}

void ProtocolGame::parseOpenPrivateChannel(InputMessage& message) { g_game.processOpenPrivateChannel(readName(message)); }
void ProtocolGame::parseRuleViolationChannel(InputMessage& message) { g_game.processRuleViolationChannel(message.getU16()); }
void ProtocolGame::parseRuleViolationRemove(InputMessage& message) { g_game.processRuleViolationRemove(message.getString()); }

void ProtocolGame::skipOpcode175(InputMessage& message)
{
    message.getU64();
    message.getU64();
}

void ProtocolGame::parseRuleViolationCancel(InputMessage& message) { g_game.processRuleViolationCancel(message.getString()); }
void ProtocolGame::parseRuleViolationLock(InputMessage&) { g_game.processRuleViolationLock(); }
void ProtocolGame::parseCloseChannel(InputMessage& message) { g_game.processCloseChannel(message.getU16()); }

void ProtocolGame::parseTextMessage(InputMessage& message)
{
    const uint8_t code = message.getU8();
    const uint8_t mode = translateMessageModeFromServer(code);
    g_logger.debug("[ProtocolGame::parseTextMessage] code: {}, mode: {}", code, mode);

    std::string text;
    std::vector<FloatingNumber> numbers;
    switch (mode) {
        case ChannelManagement:
        case Guild:
        case PartyManagement:
        case Party: message.getU16(); break;
        case DamageDealt:
        case DamageReceived:
        case DamageOthers: {
            const Position position = getPosition(message);
            const uint32_t first = message.getU32();
            const uint8_t firstColor = message.getU8();
            const uint32_t second = message.getU32();
            const uint8_t secondColor = message.getU8();
            text = message.getString();
            // A zero is no damage of that kind: nothing floats for it.
            if (first != 0)
                numbers.push_back({ position, first, firstColor });
            if (second != 0)
                numbers.push_back({ position, second, secondColor });
            break;
        }
        case Heal:
        case HealOthers:
        case Mana:
        case Exp:
        case ExpOthers: {
            const Position position = getPosition(message);
            const bool wide = (mode == Exp || mode == ExpOthers) && g_game.getClientVersion() >= 1332;
            const uint64_t value = wide ? message.getU64() : message.getU32();
            const uint8_t color = message.getU8();
            text = message.getString();
            numbers.push_back({ position, value, color });
            break;
        }
        case Unknown: throw stdext::exception(fmt::format("ProtocolGame::parseTextMessage: unknown message mode {}", code));
        default: break;
    }
    // Servers send a value message's text after its fields, or, when that one
    // is empty, as one more string: the game's wire form reads it either way.
    if (text.empty())
        text = message.getString();
    for (const FloatingNumber& number : numbers)
        g_map.addAnimatedText(std::make_shared<AnimatedText>(std::to_string(number.value), number.color), number.position);
    g_game.processTextMessage(mode, text);
}

void ProtocolGame::parseChannelEvent(InputMessage& message)
{
    const uint16_t channelId = message.getU16();
    const std::string name = message.getString();
    g_game.processChannelEvent(channelId, name, message.getU8());
}
