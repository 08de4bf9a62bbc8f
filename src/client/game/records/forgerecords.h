#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An item the forge can take, with its tier and how many the player has.
struct ForgeItem
{
    uint16_t id{ 0 };
    uint8_t tier{ 0 };
    uint16_t count{ 0 };
};

struct ForgeTierPrice
{
    uint8_t tier{ 0 };
    uint64_t price{ 0 };
};

struct ForgeFusionGrade
{
    uint8_t tier{ 0 };
    uint8_t exaltedCores{ 0 };
};

// The fusion prices of one item class, by tier.
struct ForgeClassPrices
{
    uint8_t classId{ 0 };
    std::vector<ForgeTierPrice> tiers;
};

// Items that may give their tier and items that may receive it.
struct ForgeTransfer
{
    std::vector<ForgeItem> donors;
    std::vector<ForgeItem> receivers;
};

// The forge's prices and rules.
struct ForgeConfig
{
    std::vector<ForgeClassPrices> classPrices;
    std::vector<ForgeFusionGrade> fusionGrades;
    std::vector<ForgeTierPrice> convergenceFusionPrices;
    std::vector<ForgeTierPrice> convergenceTransferPrices;
    uint8_t dustPercent{ 0 };
    uint8_t dustToSliver{ 0 };
    uint8_t sliverToCore{ 0 };
    uint8_t dustPercentUpgrade{ 0 };
    uint16_t maxDustLevel{ 0 };
    uint16_t maxDustCap{ 0 };
    uint8_t normalDustFusion{ 0 };
    uint8_t convergenceDustFusion{ 0 };
    uint8_t normalDustTransfer{ 0 };
    uint8_t convergenceDustTransfer{ 0 };
    uint8_t fusionChanceBase{ 0 };
    uint8_t fusionChanceImproved{ 0 };
    uint8_t fusionReduceTierLoss{ 0 };
    // Without it the convergence dust values are not sent.
    bool hasConvergence{ false };
};

// The forge window with the player's eligible items.
struct ForgeOpenData
{
    std::vector<ForgeItem> fusionItems;
    std::vector<std::vector<ForgeItem>> convergenceFusion;
    std::vector<ForgeTransfer> transfers;
    std::vector<ForgeTransfer> convergenceTransfers;
    uint16_t dustLevel{ 0 };
};

// The outcome of a fusion or a transfer.
struct ForgeResult
{
    uint8_t actionType{ 0 };
    bool convergence{ false };
    bool success{ false };
    uint16_t leftItemId{ 0 };
    uint8_t leftTier{ 0 };
    uint16_t rightItemId{ 0 };
    uint8_t rightTier{ 0 };
    uint8_t bonus{ 0 };
    uint8_t coreCount{ 0 };
};

// One line of the forge history.
struct ForgeHistoryEntry
{
    uint32_t createdAt{ 0 };
    uint8_t actionType{ 0 };
    std::string description;
    uint8_t bonus{ 0 };
};
