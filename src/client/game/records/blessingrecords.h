#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One blessing of the blessings dialog.
struct BlessEntry
{
    uint16_t blessBitwise{ 0 };
    uint8_t playerBlessCount{ 0 };
    uint8_t store{ 0 };
};

// One line of the blessings history.
struct BlessLogEntry
{
    uint32_t timestamp{ 0 };
    uint8_t colorMessage{ 0 };
    std::string historyMessage;
};

// The blessings dialog.
struct BlessDialogData
{
    uint8_t totalBless{ 0 };
    std::vector<BlessEntry> blesses;
    uint8_t premium{ 0 };
    uint8_t promotion{ 0 };
    uint8_t pvpMinXpLoss{ 0 };
    uint8_t pvpMaxXpLoss{ 0 };
    uint8_t pveExpLoss{ 0 };
    uint8_t equipPvpLoss{ 0 };
    uint8_t equipPveLoss{ 0 };
    uint8_t skull{ 0 };
    uint8_t aol{ 0 };
    std::vector<BlessLogEntry> logs;
};
