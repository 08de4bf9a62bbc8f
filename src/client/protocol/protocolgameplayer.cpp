#include "protocolgame.h"

bool ProtocolGame::parsePlayerMessage(uint8_t opcode, InputMessage& message)
{
    switch (opcode) {
        case 23: parseLogin(message); return true;
        case 25: skipOpcode25(message); return true;
        case 26: parseCanReportBugs(message); return true;
        case 27: parseOfflineTrainingDialog(message); return true;
        case 110: parseOpenContainer(message); return true;
        case 111: parseCloseContainer(message); return true;
        case 112: parseContainerAddItem(message); return true;
        case 113: parseContainerUpdateItem(message); return true;
        case 114: parseContainerRemoveItem(message); return true;
        case 120: parseAddInventoryItem(message); return true;
        case 121: parseRemoveInventoryItem(message); return true;
        case 122: parseOpenNpcTrade(message); return true;
        case 123: parsePlayerGoods(message); return true;
        case 124: parseCloseNpcTrade(message); return true;
        case 125: parseOwnTrade(message); return true;
        case 126: parseCounterTrade(message); return true;
        case 127: parseCloseTrade(message); return true;
        case 148: parsePlayerHelpers(message); return true;
        case 150: parseEditText(message); return true;
        case 151: parseEditList(message); return true;
        case 156: parseBlessings(message); return true;
        case 157: skipOpcode157(message); return true;
        case 158: parseIgnoredByteList(message); return true;
        case 159: parsePremiumAndSpells(message); return true;
        case 160: parsePlayerStats(message); return true;
        case 161: parsePlayerSkills(message); return true;
        case 162: parsePlayerState(message); return true;
        case 163: parsePlayerCancelAttack(message); return true;
        case 164: parseSpellCooldown(message); return true;
        case 165: parseSpellGroupCooldown(message); return true;
        case 166: parseMultiUseCooldown(message); return true;
        case 167: parsePlayerModes(message); return true;
        case 168: skipOpcode168(message); return true;
        case 169: parseRestingAreaState(message); return true;
        case 181: parseCancelWalk(message); return true;
        case 182: parseWalkWait(message); return true;
        case 183: parseUnjustifiedStats(message); return true;
        case 184: parsePvpSituations(message); return true;
        case 193: parseVirtueData(message); return true;
        case 225: skipOpcode225(message); return true;
        case 238: parseResourceBalance(message); return true;
        case 239: parseWorldTime(message); return true;
        default: return parseSocialMessage(opcode, message);
    }
}
