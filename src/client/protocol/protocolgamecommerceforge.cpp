// The forge: its prices and rules, the window with the player's items, a
// page of its history, the closing and the result of a fusion or transfer.
#include "protocolgame.h"

#include <client/game/records/forgerecords.h>
#include <client/game/session/game.h>

#include "commercereading.h"

using commerce::on;

namespace
{
    // From this version the dust limits are 16-bit.
    constexpr uint16_t WideDustVersion = 1316;

    std::vector<ForgeTierPrice> readTierPrices(InputMessage& message)
    {
        std::vector<ForgeTierPrice> prices;
        for (uint8_t count = message.getU8(); count > 0; --count) {
            const uint8_t tier = message.getU8();
            prices.push_back({ tier, message.getU64() });
        }
        return prices;
    }

    ForgeItem readForgeItem(InputMessage& message)
    {
        ForgeItem item;
        item.id = message.getU16();
        item.tier = message.getU8();
        item.count = message.getU16();
        return item;
    }

    std::vector<ForgeTransfer> readTransfers(InputMessage& message)
    {
        std::vector<ForgeTransfer> transfers;
        for (uint8_t groups = message.getU8(); groups > 0; --groups) {
            ForgeTransfer transfer;
            for (uint16_t count = message.getU16(); count > 0; --count)
                transfer.donors.push_back(readForgeItem(message));
            for (uint16_t count = message.getU16(); count > 0; --count) {
                ForgeItem receiver;
                receiver.id = message.getU16();
                receiver.count = message.getU16();
                transfer.receivers.push_back(receiver);
            }
            transfers.push_back(std::move(transfer));
        }
        return transfers;
    }

    // Dust limits, a byte each before the wide version.
    uint16_t readDustLimit(InputMessage& message) { return g_game.getClientVersion() >= WideDustVersion ? message.getU16() : message.getU8(); }
}

void ProtocolGame::parseForgeData(InputMessage& message)
{
    ForgeConfig config;
    for (uint8_t count = message.getU8(); count > 0; --count) {
        ForgeClassPrices prices;
        prices.classId = message.getU8();
        prices.tiers = readTierPrices(message);
        config.classPrices.push_back(std::move(prices));
    }
    config.hasConvergence = on(Bsq::GameForgeConvergence);

    if (!on(Bsq::GameForgeDetails)) {
        // Older servers send the rules in a form the window does not read.
        int rest = 13;
        if (config.hasConvergence)
            rest += 2;
        if (g_game.getClientVersion() < WideDustVersion)
            rest -= 2;
        commerce::skip(message, rest);
        g_game.processForgeData(config);
        return;
    }

    for (uint8_t count = message.getU8(); count > 0; --count) {
        const uint8_t tier = message.getU8();
        config.fusionGrades.push_back({ tier, message.getU8() });
    }
    if (config.hasConvergence) {
        config.convergenceFusionPrices = readTierPrices(message);
        config.convergenceTransferPrices = readTierPrices(message);
    }
    config.dustPercent = message.getU8();
    config.dustToSliver = message.getU8();
    config.sliverToCore = message.getU8();
    config.dustPercentUpgrade = message.getU8();
    config.maxDustLevel = readDustLimit(message);
    config.maxDustCap = readDustLimit(message);
    config.normalDustFusion = message.getU8();
    if (config.hasConvergence)
        config.convergenceDustFusion = message.getU8();
    config.normalDustTransfer = message.getU8();
    if (config.hasConvergence)
        config.convergenceDustTransfer = message.getU8();
    config.fusionChanceBase = message.getU8();
    config.fusionChanceImproved = message.getU8();
    config.fusionReduceTierLoss = message.getU8();
    g_game.processForgeData(config);
}

void ProtocolGame::parseOpenForge(InputMessage& message)
{
    ForgeOpenData data;
    for (uint16_t count = message.getU16(); count > 0; --count) {
        message.getU8();
        data.fusionItems.push_back(readForgeItem(message));
    }
    for (uint16_t groups = message.getU16(); groups > 0; --groups) {
        std::vector<ForgeItem> group;
        for (uint8_t count = message.getU8(); count > 0; --count)
            group.push_back(readForgeItem(message));
        data.convergenceFusion.push_back(std::move(group));
    }
    data.transfers = readTransfers(message);
    data.convergenceTransfers = readTransfers(message);
    data.dustLevel = message.getU16();
    g_game.processOpenForge(data);
}

void ProtocolGame::parseForgeHistory(InputMessage& message)
{
    const uint16_t page = message.getU16();
    const uint16_t lastPage = message.getU16();
    const uint8_t count = message.getU8();
    std::vector<ForgeHistoryEntry> entries;
    for (uint8_t i = 0; i < count; ++i) {
        ForgeHistoryEntry entry;
        entry.createdAt = message.getU32();
        entry.actionType = message.getU8();
        entry.description = message.getString();
        entry.bonus = message.getU8();
        entries.push_back(std::move(entry));
    }
    g_game.processForgeHistory(page, lastPage, count, entries);
}

void ProtocolGame::parseCloseForge(InputMessage&) { g_game.processCloseForge(); }

void ProtocolGame::parseForgeResult(InputMessage& message)
{
    ForgeResult result;
    result.actionType = message.getU8();
    result.convergence = message.getU8() == 1;
    result.success = message.getU8() == 1;
    result.leftItemId = message.getU16();
    result.leftTier = message.getU8();
    result.rightItemId = message.getU16();
    result.rightTier = message.getU8();
    if (result.actionType == 1) {
        message.getU8();
    } else {
        result.bonus = message.getU8();
        if (result.bonus == 2) {
            result.coreCount = message.getU8();
        } else if (result.bonus >= 4 && result.bonus <= 8) {
            result.leftItemId = message.getU16();
            result.leftTier = message.getU8();
        }
    }
    g_game.processForgeResult(result);
}
