#include "protocolgame.h"

#include <fmt/format.h>

#include <client/game/records/destinywheel.h>
#include <client/game/session/game.h>
#include <client/things/thingtypemanager.h>
#include <framework/stdext/logger.h>

namespace
{
    constexpr size_t WheelInvestedSlots = 36;
    constexpr uint16_t WheelScrollByteVersion = 1500;
    constexpr uint16_t WheelTrailingByteVersion = 1510;
    // Enough of what is dropped to tell a newer layout in the log.
    constexpr int WheelDroppedBytesShown = 32;
    constexpr uint8_t DefaultProficiencyCategory = 32;

    WheelGem readWheelGem(InputMessage& message)
    {
        WheelGem gem;
        gem.gemID = message.getU16();
        gem.locked = message.getU8();
        gem.gemDomain = message.getU8();
        gem.gemType = message.getU8();
        gem.lesserBonus = message.getU8();
        if (gem.gemType >= 1)
            gem.regularBonus = message.getU8();
        if (gem.gemType >= 2)
            gem.supremeBonus = message.getU8();
        return gem;
    }

    std::map<uint8_t, uint8_t> readWheelUpgrades(InputMessage& message)
    {
        std::map<uint8_t, uint8_t> upgrades;
        for (uint8_t count = message.getU8(); count > 0; --count) {
            const uint8_t position = message.getU8();
            upgrades[position] = message.getU8();
        }
        return upgrades;
    }

    // Reads and logs what follows the known fields: its size, and its first bytes.
    void dropWheelRest(InputMessage& message)
    {
        const int unread = message.getUnreadSize();
        if (unread <= 0)
            return;
        std::string shown;
        for (const uint8_t byte : message.peekBytes(std::min(unread, WheelDroppedBytesShown)))
            fmt::format_to(std::back_inserter(shown), "{:02x} ", byte);
        message.skipBytes(static_cast<uint16_t>(unread));
        g_logger.warning("ProtocolGame::parseOpenWheelWindow: {} unread bytes dropped", unread);
        g_logger.warning("ProtocolGame::parseOpenWheelWindow: dropped bytes: {}{}", shown, unread > WheelDroppedBytesShown ? "..." : "");
    }
}

void ProtocolGame::parseOpenWheelWindow(InputMessage& message)
{
    const auto more = [&] { return message.getUnreadSize() > 0; };
    const uint16_t protocolVersion = g_game.getProtocolVersion();
    DestinyWheel wheel;
    wheel.playerId = message.getU32();
    wheel.canView = message.getU8();
    if (wheel.canView == 0) {
        g_logger.debug("ProtocolGame::parseOpenWheelWindow: player {} cannot open the wheel", wheel.playerId);
        g_game.processDestinyWheel(wheel);
        return;
    }
    wheel.changeState = message.getU8();
    wheel.vocationId = message.getU8();
    wheel.points = message.getU16();
    wheel.extraPoints = message.getU16();
    for (size_t slot = 0; slot < WheelInvestedSlots; ++slot)
        wheel.pointInvested.push_back(message.getU16());
    g_logger.debug("ProtocolGame::parseOpenWheelWindow: player {}, state {}, vocation {}, points {}, extra points {}, invested {}", wheel.playerId,
                   wheel.changeState, wheel.vocationId, wheel.points, wheel.extraPoints, fmt::join(wheel.pointInvested, " "));

    for (uint16_t count = message.getU16(); count > 0; --count) {
        wheel.scrollIds.push_back(message.getU16());
        if (protocolVersion >= WheelScrollByteVersion && more())
            g_logger.debug("ProtocolGame::parseOpenWheelWindow: scroll {} byte {}", wheel.scrollIds.back(), message.getU8());
    }
    if (g_game.getFeature(Bsq::GameDefenseExtraWord) && more())
        g_logger.debug("ProtocolGame::parseOpenWheelWindow: extra byte {}", message.getU8());
    if (g_game.getFeature(Bsq::GameSoulseals))
        message.getU16();

    for (uint8_t count = message.getU8(); count > 0; --count)
        wheel.activeGems.push_back(message.getU16());
    for (uint16_t count = message.getU16(); count > 0; --count)
        wheel.revealedGems.push_back(readWheelGem(message));
    wheel.basicUpgrades = readWheelUpgrades(message);
    wheel.supremeUpgrades = readWheelUpgrades(message);
    g_logger.debug("ProtocolGame::parseOpenWheelWindow: scrolls {}, active gems {}, revealed gems {}, basic upgrades {}, supreme upgrades {}",
                   fmt::join(wheel.scrollIds, " "), fmt::join(wheel.activeGems, " "), wheel.revealedGems.size(), wheel.basicUpgrades.size(),
                   wheel.supremeUpgrades.size());

    if (protocolVersion >= WheelTrailingByteVersion && more())
        g_logger.debug("ProtocolGame::parseOpenWheelWindow: trailing byte {}", message.getU8());
    dropWheelRest(message);
    g_game.processDestinyWheel(wheel);
}

void ProtocolGame::parseWeaponProficiencyExperience(InputMessage& message)
{
    const uint16_t itemId = message.getU16();
    const uint32_t experience = message.getU32();
    g_game.processWeaponProficiencyExperience(itemId, experience, message.getU8() != 0);
}

void ProtocolGame::parseWeaponProficiencyInfo(InputMessage& message)
{
    const uint16_t itemId = message.getU16();
    const uint32_t experience = message.getU32();
    std::vector<Game::ProficiencyPerk> perks;
    for (uint8_t count = message.getU8(); count > 0; --count) {
        const uint8_t first = message.getU8();
        perks.emplace_back(first, message.getU8());
    }
    // The item's market category, for an item that has market data.
    uint8_t category = DefaultProficiencyCategory;
    if (g_things.isValidDatId(itemId, ThingCategoryItem)) {
        const ThingType* type = g_things.rawGetThingType(itemId, ThingCategoryItem);
        if (type && !type->getMarketData().name.empty())
            category = type->getMarketData().category;
    }
    g_game.processWeaponProficiency(itemId, experience, perks, category);
}
