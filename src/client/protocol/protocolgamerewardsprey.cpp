#include "protocolgame.h"

#include <client/game/session/game.h>

#include "worldreading.h"

namespace
{
    constexpr uint16_t PreyWideTailVersion = 1150;
    constexpr uint16_t PreyRerollBytesVersion = 1230;

    enum class PreyState : uint8_t
    {
        Locked = 0,
        Inactive,
        Active,
        Selection,
        SelectionChangeMonster,
        ListSelection,
        WildcardSelection,
    };

    // A count byte and that many (name, outfit) entries, as two parallel lists.
    struct PreyMonsters
    {
        std::vector<std::string> names;
        std::vector<Outfit> outfits;
    };

    std::vector<uint16_t> readPreyRaceList(InputMessage& message)
    {
        std::vector<uint16_t> raceIds;
        for (uint16_t count = message.getU16(); count > 0; --count)
            raceIds.push_back(message.getU16());
        return raceIds;
    }
}

std::pair<uint32_t, uint8_t> ProtocolGame::readPreyTail(InputMessage& message)
{
    if (g_game.getClientVersion() < PreyWideTailVersion)
        return { message.getU16(), 0 };
    const uint32_t nextFreeReroll = message.getU32();
    return { nextFreeReroll, message.getU8() };
}

void ProtocolGame::parsePreyFreeRerolls(InputMessage& message)
{
    const uint8_t slot = message.getU8();
    g_game.processPreyFreeRerolls(slot, message.getU16());
}

void ProtocolGame::parsePreyTimeLeft(InputMessage& message)
{
    const uint8_t slot = message.getU8();
    g_game.processPreyTimeLeft(slot, message.getU16());
}

void ProtocolGame::parsePreyData(InputMessage& message)
{
    const auto readMonsters = [&] {
        PreyMonsters monsters;
        for (uint8_t count = message.getU8(); count > 0; --count) {
            monsters.names.push_back(message.getString());
            monsters.outfits.push_back(getOutfit(message, false));
        }
        return monsters;
    };

    const uint8_t slot = message.getU8();
    switch (static_cast<PreyState>(message.getU8())) {
        case PreyState::Locked: {
            const uint8_t unlockState = message.getU8();
            g_game.processPreyLocked(slot, unlockState, readPreyTail(message));
            break;
        }
        case PreyState::Inactive: g_game.processPreyInactive(slot, readPreyTail(message)); break;
        case PreyState::Active: {
            const std::string name = message.getString();
            const Outfit outfit = getOutfit(message, false);
            const uint8_t first = message.getU8();
            const uint16_t value = message.getU16();
            const uint8_t second = message.getU8();
            const uint16_t timeLeft = message.getU16();
            g_game.processPreyActive(slot, name, outfit, first, value, second, timeLeft, readPreyTail(message));
            break;
        }
        case PreyState::Selection: {
            const PreyMonsters monsters = readMonsters();
            g_game.processPreySelection(slot, monsters.names, monsters.outfits, readPreyTail(message));
            break;
        }
        case PreyState::SelectionChangeMonster: {
            const uint8_t first = message.getU8();
            const uint16_t value = message.getU16();
            const uint8_t second = message.getU8();
            const PreyMonsters monsters = readMonsters();
            g_game.processPreySelectionChangeMonster(slot, monsters.names, monsters.outfits, first, value, second, readPreyTail(message));
            break;
        }
        case PreyState::ListSelection: {
            const auto raceIds = readPreyRaceList(message);
            g_game.processPreyListSelection(slot, raceIds, readPreyTail(message));
            break;
        }
        case PreyState::WildcardSelection: {
            world::skip(message, 4); // a byte, a word and a byte the window does not show
            const auto raceIds = readPreyRaceList(message);
            g_game.processPreyWildcardSelection(slot, raceIds, readPreyTail(message));
            break;
        }
        default: break; // a state this client does not know carries nothing it could read
    }
}

void ProtocolGame::parsePreyRerollPrice(InputMessage& message)
{
    const uint32_t price = message.getU32();
    uint8_t first = 0;
    uint8_t second = 0;
    if (g_game.getProtocolVersion() >= PreyRerollBytesVersion) {
        first = message.getU8();
        second = message.getU8();
        if (!world::on(Bsq::GameSoulseals))
            world::skip(message, 10); // two prices and two bytes of the card prices
    }
    g_game.processPreyRerollPrice(price, first, second);
}
