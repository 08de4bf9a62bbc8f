#include "protocolgame.h"

bool ProtocolGame::parseCyclopediaMessage(uint8_t opcode, InputMessage& message)
{
    switch (opcode) {
        case 91: parseTaskBoardData(message); return true;
        case 115: parseBosstiaryTracker(message); return true;
        case 118: parseInspection(message); return true;
        case 119: parseInspectionState(message); return true;
        case 185: parseCyclopediaTracker(message); return true;
        case 186: parseSoulseals(message); return true;
        case 213: parseBestiaryRaces(message); return true;
        case 214: parseBestiaryOverview(message); return true;
        case 215: parseBestiaryMonsterData(message); return true;
        case 216: parseBestiaryCharmsData(message); return true;
        case 218: parseCyclopediaCharacterInfo(message); return true;
        default: return false;
    }
}
