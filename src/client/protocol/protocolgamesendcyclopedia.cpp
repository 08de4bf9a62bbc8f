// The client messages that ask for the reference pages: bestiary and charms,
// bosstiary, character pages, house auctions, highscores, inspection of a
// character and the exiva options.
#include "protocolgame.h"

#include <client/game/session/game.h>
#include <client/protocol/clientmessage.h>

using namespace clientmessage;

namespace
{
    bool namesFit(const std::vector<std::string>& names)
    {
        if (!countFits("sendExivaOptions", names.size(), MaxU16Count))
            return false;
        for (const auto& name : names) {
            if (!textsFit("sendExivaOptions", { name }))
                return false;
        }
        return true;
    }
}

void ProtocolGame::sendRequestBestiary() { sendOpcode(ClientOpcode::RequestBestiary); }

void ProtocolGame::sendRequestBestiaryOverview(const std::string& className, bool search, const std::vector<uint16_t>& raceIds)
{
    if (search ? !countFits("sendRequestBestiaryOverview", raceIds.size(), MaxU16Count) : !textsFit("sendRequestBestiaryOverview", { className }))
        return;
    auto message = start(ClientOpcode::RequestBestiaryOverview);
    message->addU8(search ? 1 : 0);
    if (search) {
        message->addU16(static_cast<uint16_t>(raceIds.size()));
        for (const uint16_t id : raceIds)
            message->addU16(id);
    } else {
        message->addString(className);
    }
    send(message);
}

void ProtocolGame::sendRequestBestiarySearch(uint16_t raceId)
{
    auto message = start(ClientOpcode::RequestBestiarySearch);
    message->addU16(raceId);
    send(message);
}

void ProtocolGame::sendBuyCharmRune(uint8_t action, uint8_t charmId, uint16_t raceId)
{
    auto message = start(ClientOpcode::BuyCharmRune);
    message->addU8(action);
    message->addU8(charmId);
    message->addU16(raceId);
    send(message);
}

void ProtocolGame::sendRequestCharacterInfo(uint32_t playerId, uint8_t infoType, uint16_t first, uint16_t second)
{
    auto message = start(ClientOpcode::RequestCharacterInfo);
    message->addU32(playerId);
    message->addU8(infoType);
    if (infoType == 3 || infoType == 4) {
        message->addU16(first);
        message->addU16(second);
    }
    send(message);
}

void ProtocolGame::sendInspectCharacter(uint32_t creatureId, uint8_t value)
{
    if (creatureId == 0)
        return;
    auto message = start(ClientOpcode::InspectCharacter);
    message->addU8(value);
    message->addU32(creatureId);
    send(message);
}

void ProtocolGame::sendCyclopediaHouseAuction(uint8_t type, uint32_t a, uint32_t b, uint64_t value, const std::string& text)
{
    if (!textsFit("sendCyclopediaHouseAuction", { text }))
        return;
    auto message = start(ClientOpcode::CyclopediaHouseAuction);
    message->addU8(type);
    switch (type) {
        case 0: message->addString(text); break;
        case 1:
            message->addU32(a);
            message->addU64(value);
            break;
        case 2:
            message->addU32(a);
            message->addU32(b);
            break;
        case 3:
            message->addU32(a);
            message->addU32(b);
            message->addString(text);
            message->addU64(value);
            break;
        case 4:
        case 5:
        case 6:
        case 7: message->addU32(a); break;
        default: break;
    }
    send(message);
}

void ProtocolGame::sendRequestBosstiaryInfo() { sendOpcode(ClientOpcode::RequestBosstiaryInfo); }
void ProtocolGame::sendRequestBossSlootInfo() { sendOpcode(ClientOpcode::RequestBossSlootInfo); }

void ProtocolGame::sendRequestBossSlotAction(uint8_t slot, uint32_t bossId)
{
    auto message = start(ClientOpcode::RequestBossSlotAction);
    message->addU8(slot);
    message->addU32(bossId);
    send(message);
}

void ProtocolGame::sendStatusTrackerBestiary(uint16_t raceId, bool tracked)
{
    auto message = start(ClientOpcode::StatusTrackerBestiary);
    message->addU16(raceId);
    message->addU8(tracked ? 1 : 0);
    send(message);
}

void ProtocolGame::sendRequestHighscore(uint8_t type, uint8_t category, uint32_t vocation, const std::string& world, uint8_t worldType, uint8_t battlEye,
                                        uint16_t page, uint8_t entriesPerPage)
{
    if (!textsFit("sendRequestHighscore", { world }))
        return;
    auto message = start(ClientOpcode::RequestHighscore);
    message->addU8(type);
    message->addU8(category);
    message->addU32(vocation);
    message->addString(world);
    message->addU8(worldType);
    message->addU8(battlEye);
    message->addU16(page);
    message->addU8(entriesPerPage);
    send(message);
}

void ProtocolGame::sendExivaOptions(bool a, bool b, bool c, bool d, bool e, bool f, const std::vector<std::string>& first,
                                    const std::vector<std::string>& second, const std::vector<std::string>& third, const std::vector<std::string>& fourth)
{
    if (!g_game.canExivaOptions())
        return;
    const std::vector<std::string>* lists[] = { &first, &second, &third, &fourth };
    for (const auto* names : lists) {
        if (!namesFit(*names))
            return;
    }
    auto message = start(ClientOpcode::ExivaOptions);
    for (const bool flag : { a, b, c, d, e, f })
        message->addU8(flag ? 1 : 0);
    for (const auto* names : lists) {
        message->addU16(static_cast<uint16_t>(names->size()));
        for (const auto& name : *names)
            message->addString(name);
    }
    send(message);
}
