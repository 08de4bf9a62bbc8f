#include "protocolgame.h"

#include <client/game/game.h>

bool ProtocolGame::parseSocialMessage(uint8_t opcode, InputMessage& message)
{
    switch (opcode) {
        case 28: parseNpcChatWindow(message); return true;
        case 170: parseTalk(message); return true;
        case 171: parseChannelList(message); return true;
        case 172: parseOpenChannel(message); return true;
        case 173: parseOpenPrivateChannel(message); return true;
        case 174: parseRuleViolationChannel(message); return true;
        case 175:
            if (g_game.getClientVersion() >= 1200)
                skipOpcode175(message);
            else
                parseRuleViolationRemove(message);
            return true;
        case 176: parseRuleViolationCancel(message); return true;
        case 177: parseRuleViolationLock(message); return true; // the dispatcher hands it on below 1310 only
        case 178: parseOpenOwnPrivateChannel(message); return true;
        case 179: parseCloseChannel(message); return true;
        case 180: parseTextMessage(message); return true;
        case 200: parseOpenOutfitWindow(message); return true;
        case 202: parseExivaOptions(message); return true;
        case 208: parseQuestTracker(message); return true;
        case 209: parseKillTracker(message); return true;
        case 210: parseVipAdd(message); return true;
        case 211: parseVipState(message); return true;
        case 212: parseVipGroups(message); return true;
        case 220: parseTutorialHint(message); return true;
        case 221: parseAutomapFlag(message); return true;
        case 240: parseQuestLog(message); return true;
        case 241: parseQuestLine(message); return true;
        case 243: parseChannelEvent(message); return true;
        case 244: parseItemInfo(message); return true;
        case 245: parsePlayerInventory(message); return true;
        case 250: parseModalDialog(message); return true;
        default: return parseCyclopediaMessage(opcode, message);
    }
}
