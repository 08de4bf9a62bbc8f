#include "protocolgame.h"

#include <client/game/game.h>

#include "worldreading.h"

bool ProtocolGame::parseRewardsMessage(uint8_t opcode, InputMessage& message)
{
    switch (opcode) {
        case ServerOpcode::SupplyStash: parseSupplyStash(message); return true;
        case ServerOpcode::SupplyStashAvailable: parseSupplyStashAvailable(message); return true;
        case ServerOpcode::PartyAnalyzer: parsePartyAnalyzer(message); return true;
        case ServerOpcode::WeaponProficiencyExperience: parseWeaponProficiencyExperience(message); return true;
        case ServerOpcode::ImbuementTracker: parseImbuementTracker(message); return true;
        case ServerOpcode::PassiveData: parsePassiveData(message); return true;
        case ServerOpcode::OpenWheelWindow: parseOpenWheelWindow(message); return true;
        case ServerOpcode::BosstiarySlots: parseBosstiarySlots(message); return true;
        case ServerOpcode::Skipped99: skipOpcode99(message); return true;
        case ServerOpcode::ClientEvent: parseClientEvent(message); return true;
        case ServerOpcode::Skipped152: skipOpcode152(message); return true;
        case ServerOpcode::BlessDialog: parseBlessDialog(message); return true;
        case ServerOpcode::Skipped187: skipOpcode187(message); return true;
        case ServerOpcode::BossCooldown: parseBossCooldown(message); return true;
        case ServerOpcode::QuickLootContainers: parseQuickLootContainers(message); return true;
        case ServerOpcode::Skipped195: skipOpcode195(message); return true;
        case ServerOpcode::WeaponProficiencyInfo: parseWeaponProficiencyInfo(message); return true;
        case ServerOpcode::Skipped198: skipOpcode198(message); return true;
        case ServerOpcode::Skipped199: skipOpcode199(message); return true;
        case ServerOpcode::ImpactTracker: parseImpactTracker(message); return true;
        case ServerOpcode::Skipped205: skipOpcode205(message); return true;
        case ServerOpcode::SupplyTracker: parseSupplyTracker(message); return true;
        case ServerOpcode::LootStats: parseLootStats(message); return true;
        case ServerOpcode::DailyRewardCollectionState: parseDailyRewardCollectionState(message); return true;
        case ServerOpcode::OpenRewardWall: parseOpenRewardWall(message); return true;
        case ServerOpcode::DailyReward: parseDailyReward(message); return true;
        case ServerOpcode::RewardHistory: parseRewardHistory(message); return true;
        case ServerOpcode::PreyFreeRerolls:
            if (world::on(Bsq::GamePreyRerollsAsWord))
                message.getU32();
            else
                parsePreyFreeRerolls(message);
            return true;
        case ServerOpcode::PreyTimeLeft: parsePreyTimeLeft(message); return true;
        case ServerOpcode::PreyData: parsePreyData(message); return true;
        case ServerOpcode::PreyRerollPrice: parsePreyRerollPrice(message); return true;
        default: return parseCyclopediaMessage(opcode, message);
    }
}
