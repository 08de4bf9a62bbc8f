#include "protocolgame.h"

#include <client/game/game.h>

bool ProtocolGame::parseSocialMessage(uint8_t opcode, InputMessage& message)
{
    switch (opcode) {
        case ServerOpcode::NpcChatWindow: parseNpcChatWindow(message); return true;
        case ServerOpcode::Talk: parseTalk(message); return true;
        case ServerOpcode::ChannelList: parseChannelList(message); return true;
        case ServerOpcode::OpenChannel: parseOpenChannel(message); return true;
        case ServerOpcode::OpenPrivateChannel: parseOpenPrivateChannel(message); return true;
        case ServerOpcode::RuleViolationChannel: parseRuleViolationChannel(message); return true;
        case ServerOpcode::RuleViolationRemove:
            if (g_game.getClientVersion() >= 1200)
                skipOpcode175(message);
            else
                parseRuleViolationRemove(message);
            return true;
        case ServerOpcode::RuleViolationCancel: parseRuleViolationCancel(message); return true;
        case ServerOpcode::RuleViolationLock: parseRuleViolationLock(message); return true; // the dispatcher hands it on below 1310 only
        case ServerOpcode::OpenOwnPrivateChannel: parseOpenOwnPrivateChannel(message); return true;
        case ServerOpcode::CloseChannel: parseCloseChannel(message); return true;
        case ServerOpcode::TextMessage: parseTextMessage(message); return true;
        case ServerOpcode::OpenOutfitWindow: parseOpenOutfitWindow(message); return true;
        case ServerOpcode::ExivaOptions: parseExivaOptions(message); return true;
        case ServerOpcode::QuestTracker: parseQuestTracker(message); return true;
        case ServerOpcode::KillTracker: parseKillTracker(message); return true;
        case ServerOpcode::VipAdd: parseVipAdd(message); return true;
        case ServerOpcode::VipState: parseVipState(message); return true;
        case ServerOpcode::VipGroups: parseVipGroups(message); return true;
        case ServerOpcode::TutorialHint: parseTutorialHint(message); return true;
        case ServerOpcode::AutomapFlag: parseAutomapFlag(message); return true;
        case ServerOpcode::QuestLog: parseQuestLog(message); return true;
        case ServerOpcode::QuestLine: parseQuestLine(message); return true;
        case ServerOpcode::ChannelEvent: parseChannelEvent(message); return true;
        case ServerOpcode::ItemInfo: parseItemInfo(message); return true;
        case ServerOpcode::PlayerInventory: parsePlayerInventory(message); return true;
        case ServerOpcode::ModalDialog: parseModalDialog(message); return true;
        default: return parseCommerceMessage(opcode, message);
    }
}
