#include "protocolgame.h"


#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/records/blessingrecords.h>
#include <client/game/records/imbuementrecords.h>
#include <client/game/records/partyanalyzerrecords.h>
#include <client/game/session/game.h>

namespace
{
    constexpr uint16_t StashTrailerBeforeVersion = 1410;
    constexpr uint16_t StashAvailableExtraByteVersion = 1220;
    constexpr uint16_t QuickLootSecondIdVersion = 1332;
    constexpr int64_t PartyAnalyzerInterval = 1000;

    enum class ImpactKind : uint8_t
    {
        WithByte = 1,
        WithByteAndText = 2,
    };
}

void ProtocolGame::parseSupplyStash(InputMessage& message)
{
    std::vector<Game::SupplyStashEntry> items;
    for (uint16_t count = message.getU16(); count > 0; --count) {
        const uint16_t itemId = message.getU16();
        items.emplace_back(itemId, message.getU32());
    }
    if (g_game.getProtocolVersion() < StashTrailerBeforeVersion)
        message.getU16();
    g_game.processSupplyStashEnter(items);
}

void ProtocolGame::parseSupplyStashAvailable(InputMessage& message)
{
    const bool available = message.getU8() != 0;
    if (g_game.getProtocolVersion() >= StashAvailableExtraByteVersion)
        message.getU8();
    if (const LocalPlayerPtr player = localPlayer())
        player->setSupplyStashAvailable(available);
}

void ProtocolGame::parsePartyAnalyzer(InputMessage& message)
{
    // Read whole either way; what arrives within a second of the last shown one is dropped.
    const int64_t now = m_steadyMillis();
    const bool show = now - m_lastPartyAnalyzer >= PartyAnalyzerInterval;

    const uint32_t first = message.getU32();
    const uint32_t second = message.getU32();
    const uint8_t third = message.getU8();
    std::vector<PartyMemberAnalyzerData> members;
    for (uint8_t count = message.getU8(); count > 0; --count) {
        PartyMemberAnalyzerData member;
        member.memberID = message.getU32();
        member.highlight = message.getU8();
        member.loot = message.getU64();
        member.supply = message.getU64();
        member.damage = message.getU64();
        member.healing = message.getU64();
        if (show)
            members.push_back(member);
    }
    std::vector<PartyMemberName> names;
    if (message.getU8() != 0) {
        for (uint8_t count = message.getU8(); count > 0; --count) {
            PartyMemberName name;
            name.memberID = message.getU32();
            name.memberName = message.getString();
            if (show)
                names.push_back(std::move(name));
        }
    }
    if (!show)
        return;
    m_lastPartyAnalyzer = now;
    g_game.processPartyAnalyzer(first, second, third, members, names);
}

void ProtocolGame::parseImbuementTracker(InputMessage& message)
{
    std::vector<ImbuementTrackerItem> items;
    for (uint8_t count = message.getU8(); count > 0; --count) {
        ImbuementTrackerItem tracked;
        tracked.slot = message.getU8();
        tracked.item = getItem(message, 0);
        tracked.totalSlots = message.getU8();
        for (uint8_t slot = 0; slot < tracked.totalSlots; ++slot) {
            if (message.getU8() == 0)
                continue;
            ImbuementSlotInfo info;
            info.name = message.getString();
            info.iconId = message.getU16();
            info.duration = message.getU32();
            info.state = message.getU8() != 0;
            tracked.slots.emplace(slot, std::move(info));
        }
        items.push_back(std::move(tracked));
    }
    g_game.processImbuementTracker(items);
}

void ProtocolGame::parsePassiveData(InputMessage& message)
{
    message.getU8();
    switch (message.getU8()) {
        case 0: {
            const uint32_t first = message.getU32();
            const uint32_t second = message.getU32();
            g_game.processPassiveData(first, second, message.getU8() != 0);
            break;
        }
        case 1:
            message.getU8();
            message.getU8();
            break;
        default: break;
    }
}

void ProtocolGame::parseBlessDialog(InputMessage& message)
{
    BlessDialogData dialog;
    dialog.totalBless = message.getU8();
    for (uint8_t i = 0; i < dialog.totalBless; ++i) {
        BlessEntry bless;
        bless.blessBitwise = message.getU16();
        bless.playerBlessCount = message.getU8();
        bless.store = message.getU8();
        dialog.blesses.push_back(bless);
    }
    for (uint8_t* status : { &dialog.premium, &dialog.promotion, &dialog.pvpMinXpLoss, &dialog.pvpMaxXpLoss, &dialog.pveExpLoss, &dialog.equipPvpLoss,
                             &dialog.equipPveLoss, &dialog.skull, &dialog.aol })
        *status = message.getU8();
    for (uint8_t count = message.getU8(); count > 0; --count) {
        BlessLogEntry log;
        log.timestamp = message.getU32();
        log.colorMessage = message.getU8();
        log.historyMessage = message.getString();
        dialog.logs.push_back(std::move(log));
    }
    g_game.processBlessDialog(dialog);
}

void ProtocolGame::parseQuickLootContainers(InputMessage& message)
{
    const bool flag = message.getU8() != 0;
    const bool secondId = g_game.getClientVersion() >= QuickLootSecondIdVersion;
    std::vector<Game::QuickLootContainer> containers;
    for (uint8_t count = message.getU8(); count > 0; --count) {
        const uint8_t category = message.getU8();
        const uint16_t itemId = message.getU16();
        const uint16_t second = secondId ? message.getU16() : 0;
        containers.emplace_back(category, itemId, second);
    }
    g_game.processQuickLootContainers(flag, containers);
}

void ProtocolGame::parseImpactTracker(InputMessage& message)
{
    const uint8_t kind = message.getU8();
    const uint32_t value = message.getU32();
    uint8_t extra = 0;
    std::string text;
    if (kind == static_cast<uint8_t>(ImpactKind::WithByte)) {
        extra = message.getU8();
    } else if (kind == static_cast<uint8_t>(ImpactKind::WithByteAndText)) {
        extra = message.getU8();
        text = message.getString();
    }
    g_game.processImpactTracker(kind, value, extra, text);
}

void ProtocolGame::parseSupplyTracker(InputMessage& message) { g_game.processSupplyTracker(message.getU16()); }

void ProtocolGame::parseLootStats(InputMessage& message)
{
    const ItemPtr item = getItem(message, 0);
    const std::string name = message.getString();
    g_game.processLootStats(item, name);
}
