#include "protocolgame.h"

bool ProtocolGame::parsePlayerMessage(uint8_t opcode, InputMessage& message)
{
    switch (opcode) {
        case ServerOpcode::Login: parseLogin(message); return true;
        case ServerOpcode::Skipped25: skipOpcode25(message); return true;
        case ServerOpcode::CanReportBugs: parseCanReportBugs(message); return true;
        case ServerOpcode::OfflineTrainingDialog: parseOfflineTrainingDialog(message); return true;
        case ServerOpcode::OpenContainer: parseOpenContainer(message); return true;
        case ServerOpcode::CloseContainer: parseCloseContainer(message); return true;
        case ServerOpcode::ContainerAddItem: parseContainerAddItem(message); return true;
        case ServerOpcode::ContainerUpdateItem: parseContainerUpdateItem(message); return true;
        case ServerOpcode::ContainerRemoveItem: parseContainerRemoveItem(message); return true;
        case ServerOpcode::AddInventoryItem: parseAddInventoryItem(message); return true;
        case ServerOpcode::RemoveInventoryItem: parseRemoveInventoryItem(message); return true;
        case ServerOpcode::OpenNpcTrade: parseOpenNpcTrade(message); return true;
        case ServerOpcode::PlayerGoods: parsePlayerGoods(message); return true;
        case ServerOpcode::CloseNpcTrade: parseCloseNpcTrade(message); return true;
        case ServerOpcode::OwnTrade: parseOwnTrade(message); return true;
        case ServerOpcode::CounterTrade: parseCounterTrade(message); return true;
        case ServerOpcode::CloseTrade: parseCloseTrade(message); return true;
        case ServerOpcode::PlayerHelpers: parsePlayerHelpers(message); return true;
        case ServerOpcode::EditText: parseEditText(message); return true;
        case ServerOpcode::EditList: parseEditList(message); return true;
        case ServerOpcode::Blessings: parseBlessings(message); return true;
        case ServerOpcode::Skipped157: skipOpcode157(message); return true;
        case ServerOpcode::IgnoredByteList: parseIgnoredByteList(message); return true;
        case ServerOpcode::PremiumAndSpells: parsePremiumAndSpells(message); return true;
        case ServerOpcode::PlayerStats: parsePlayerStats(message); return true;
        case ServerOpcode::PlayerSkills: parsePlayerSkills(message); return true;
        case ServerOpcode::PlayerState: parsePlayerState(message); return true;
        case ServerOpcode::PlayerCancelAttack: parsePlayerCancelAttack(message); return true;
        case ServerOpcode::SpellCooldown: parseSpellCooldown(message); return true;
        case ServerOpcode::SpellGroupCooldown: parseSpellGroupCooldown(message); return true;
        case ServerOpcode::MultiUseCooldown: parseMultiUseCooldown(message); return true;
        case ServerOpcode::PlayerModes: parsePlayerModes(message); return true;
        case ServerOpcode::Skipped168: skipOpcode168(message); return true;
        case ServerOpcode::RestingAreaState: parseRestingAreaState(message); return true;
        case ServerOpcode::CancelWalk: parseCancelWalk(message); return true;
        case ServerOpcode::WalkWait: parseWalkWait(message); return true;
        case ServerOpcode::UnjustifiedStats: parseUnjustifiedStats(message); return true;
        case ServerOpcode::PvpSituations: parsePvpSituations(message); return true;
        case ServerOpcode::VirtueData: parseVirtueData(message); return true;
        case ServerOpcode::Skipped225: skipOpcode225(message); return true;
        case ServerOpcode::ResourceBalance: parseResourceBalance(message); return true;
        case ServerOpcode::WorldTime: parseWorldTime(message); return true;
        default: return parseSocialMessage(opcode, message);
    }
}
