#include "protocolgame.h"

#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/session/game.h>

#include "playerreading.h"

using player::on;

void ProtocolGame::parseEditText(InputMessage& message)
{
    const uint32_t windowId = message.getU32();
    uint32_t itemId = 0;
    if (g_game.getClientVersion() >= 1010 || on(Bsq::GameItemShader))
        itemId = getItem(message, 0)->getId();
    else
        itemId = message.getU16();
    const uint16_t maxLength = message.getU16();
    const std::string text = message.getString();
    const std::string writer = message.getString();
    if (g_game.getClientVersion() >= 1281)
        message.getU8();
    const std::string date = on(Bsq::GameWritableDate) ? message.getString() : std::string();
    g_game.processEditText(windowId, itemId, maxLength, text, writer, date);
}

void ProtocolGame::parseEditList(InputMessage& message)
{
    const uint8_t doorId = message.getU8();
    const uint32_t windowId = message.getU32();
    const std::string text = message.getString();
    g_game.processEditList(windowId, doorId, text);
}

void ProtocolGame::parseIgnoredByteList(InputMessage& message)
{
    for (uint8_t count = message.getU8(); count > 0; --count)
        message.getU8();
    if (g_game.getClientVersion() < 1097)
        message.getU8();
}

void ProtocolGame::parsePremiumAndSpells(InputMessage& message)
{
    const bool premium = message.getU8() != 0;
    if (on(Bsq::GamePremiumWord))
        message.getU32();
    const uint8_t vocation = message.getU8();
    if (on(Bsq::GameVocationExtraByte))
        message.getU8();
    std::vector<uint16_t> spells;
    for (uint16_t count = message.getU16(); count > 0; --count)
        spells.push_back(on(Bsq::GameSpellIdU16) ? message.getU16() : message.getU8());
    if (g_game.getClientVersion() >= 1281)
        message.getU8();

    // Kept alive through the events, whatever their handlers end.
    const LocalPlayerPtr player = localPlayer();
    if (!player)
        return;
    player->setPremium(premium);
    player->setVocation(vocation);
    player->setSpells(spells);
}

void ProtocolGame::parsePlayerState(InputMessage& message)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    uint64_t states = 0;
    if (clientVersion <= 1280)
        states = on(Bsq::GamePlayerStateU16) ? message.getU16() : message.getU8();
    else if (clientVersion <= 1404)
        states = message.getU32();
    else
        states = message.getU64();
    if (clientVersion >= 1281 && on(Bsq::GamePlayerStateExtraByte))
        message.getU8();
    if (const LocalPlayerPtr player = localPlayer())
        player->setStates(states);
}

void ProtocolGame::parsePlayerCancelAttack(InputMessage& message)
{
    const uint32_t sequence = on(Bsq::GameAttackSequence) ? message.getU32() : 0;
    g_game.processAttackCancel(sequence);
}
