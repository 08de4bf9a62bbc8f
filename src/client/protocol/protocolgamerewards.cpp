#include "protocolgame.h"

#include <client/game/game.h>

#include "worldreading.h"

namespace
{
    constexpr size_t PreyRerollsAsWord = 97;
}

bool ProtocolGame::parseRewardsMessage(uint8_t opcode, InputMessage& message)
{
    switch (opcode) {
        case 41: parseSupplyStash(message); return true;
        case 42: parseSupplyStashAvailable(message); return true;
        case 43: parsePartyAnalyzer(message); return true;
        case 92: parseWeaponProficiencyExperience(message); return true;
        case 93: parseImbuementTracker(message); return true;
        case 94: parsePassiveData(message); return true;
        case 95: parseOpenWheelWindow(message); return true;
        case 98: parseBosstiarySlots(message); return true;
        case 99: skipOpcode99(message); return true;
        case 117: parseClientEvent(message); return true;
        case 152: skipOpcode152(message); return true;
        case 155: parseBlessDialog(message); return true;
        case 187: skipOpcode187(message); return true;
        case 189: parseBossCooldown(message); return true;
        case 192: parseQuickLootContainers(message); return true;
        case 195: skipOpcode195(message); return true;
        case 196: parseWeaponProficiencyInfo(message); return true;
        case 198: skipOpcode198(message); return true;
        case 199: skipOpcode199(message); return true;
        case 204: parseImpactTracker(message); return true;
        case 205: skipOpcode205(message); return true;
        case 206: parseSupplyTracker(message); return true;
        case 207: parseLootStats(message); return true;
        case 222: parseDailyRewardCollectionState(message); return true;
        case 226: parseOpenRewardWall(message); return true;
        case 228: parseDailyReward(message); return true;
        case 229: parseRewardHistory(message); return true;
        case 230:
            if (world::on(PreyRerollsAsWord))
                message.getU32();
            else
                parsePreyFreeRerolls(message);
            return true;
        case 231: parsePreyTimeLeft(message); return true;
        case 232: parsePreyData(message); return true;
        case 233: parsePreyRerollPrice(message); return true;
        default: return parseCyclopediaMessage(opcode, message);
    }
}
