#include "protocolgame.h"

bool ProtocolGame::parseCyclopediaMessage(uint8_t opcode, InputMessage& message)
{
    switch (opcode) {
        case ServerOpcode::TaskBoardData: parseTaskBoardData(message); return true;
        case ServerOpcode::BosstiaryTracker: parseBosstiaryTracker(message); return true;
        case ServerOpcode::Inspection: parseInspection(message); return true;
        case ServerOpcode::InspectionState: parseInspectionState(message); return true;
        case ServerOpcode::CyclopediaTracker: parseCyclopediaTracker(message); return true;
        case ServerOpcode::Soulseals: parseSoulseals(message); return true;
        case ServerOpcode::BestiaryRaces: parseBestiaryRaces(message); return true;
        case ServerOpcode::BestiaryOverview: parseBestiaryOverview(message); return true;
        case ServerOpcode::BestiaryMonsterData: parseBestiaryMonsterData(message); return true;
        case ServerOpcode::BestiaryCharmsData: parseBestiaryCharmsData(message); return true;
        case ServerOpcode::CyclopediaCharacterInfo: parseCyclopediaCharacterInfo(message); return true;
        default: return false;
    }
}
