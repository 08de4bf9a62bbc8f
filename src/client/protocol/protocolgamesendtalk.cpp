// The client messages of speech, channels, contacts, quests, reports and dialogs.
#include "protocolgame.h"

#include <algorithm>

#include <client/game/session/game.h>
#include <client/protocol/clientmessage.h>
#include <framework/stdext/logger.h>

using namespace clientmessage;

namespace
{
    constexpr size_t MaxTalkLength = 255;
    constexpr uint16_t TrackerFlagsVersion = 1410;

    enum class TalkTarget
    {
        None,
        Receiver,
        Channel
    };

    TalkTarget talkTarget(uint8_t mode)
    {
        switch (mode) {
            case 5:
            case 15:
            case 48: return TalkTarget::Receiver;
            case 6:
            case 7:
            case 8:
            case 13: return TalkTarget::Channel;
            default: return TalkTarget::None;
        }
    }

    // A message of one text, refused when the text is empty or too long.
    void sendName(ProtocolGame& protocol, uint8_t opcode, std::string_view function, const std::string& name, bool emptyAllowed)
    {
        if ((!emptyAllowed && name.empty()) || !textsFit(function, { name }))
            return;
        auto message = start(opcode);
        message->addString(name);
        protocol.send(message);
    }

    void sendChannelId(ProtocolGame& protocol, uint8_t opcode, uint16_t channelId)
    {
        auto message = start(opcode);
        message->addU16(channelId);
        protocol.send(message);
    }
}

void ProtocolGame::sendTalk(uint8_t mode, uint16_t channelId, const std::string& receiver, const std::string& text)
{
    if (text.empty())
        return;
    if (text.size() > MaxTalkLength) {
        g_logger.traceError("message too large");
        return;
    }
    const TalkTarget target = talkTarget(mode);
    if (target == TalkTarget::Receiver && !textsFit("sendTalk", { receiver }))
        return;
    auto message = start(ClientOpcode::Talk);
    message->addU8(translateMessageModeToServer(mode));
    if (target == TalkTarget::Receiver)
        message->addString(receiver);
    else if (target == TalkTarget::Channel)
        message->addU16(channelId);
    message->addString(text);
    send(message);
}

void ProtocolGame::sendRequestChannels() { sendOpcode(ClientOpcode::RequestChannels); }
void ProtocolGame::sendJoinChannel(uint16_t channelId) { sendChannelId(*this, ClientOpcode::JoinChannel, channelId); }
void ProtocolGame::sendLeaveChannel(uint16_t channelId) { sendChannelId(*this, ClientOpcode::LeaveChannel, channelId); }
void ProtocolGame::sendOpenPrivateChannel(const std::string& receiver) { sendName(*this, ClientOpcode::OpenPrivateChannel, "sendOpenPrivateChannel", receiver, false); }
void ProtocolGame::sendOpenRuleViolation(const std::string& reporter) { sendName(*this, ClientOpcode::OpenRuleViolation, "sendOpenRuleViolation", reporter, true); }
void ProtocolGame::sendCloseRuleViolation(const std::string& reporter) { sendName(*this, ClientOpcode::CloseRuleViolation, "sendCloseRuleViolation", reporter, true); }
void ProtocolGame::sendCancelRuleViolation() { sendOpcode(ClientOpcode::CancelRuleViolation); }
void ProtocolGame::sendCloseNpcChannel() { sendOpcode(ClientOpcode::CloseNpcChannel); }
void ProtocolGame::sendOpenOwnChannel() { sendOpcode(ClientOpcode::OpenOwnChannel); }
void ProtocolGame::sendInviteToOwnChannel(const std::string& name) { sendName(*this, ClientOpcode::InviteToOwnChannel, "sendInviteToOwnChannel", name, false); }
void ProtocolGame::sendExcludeFromOwnChannel(const std::string& name) { sendName(*this, ClientOpcode::ExcludeFromOwnChannel, "sendExcludeFromOwnChannel", name, false); }
void ProtocolGame::sendAddVip(const std::string& name) { sendName(*this, ClientOpcode::AddVip, "sendAddVip", name, false); }

void ProtocolGame::sendRemoveVip(uint32_t playerId)
{
    auto message = start(ClientOpcode::RemoveVip);
    message->addU32(playerId);
    send(message);
}

void ProtocolGame::sendEditVip(uint32_t playerId, const std::string& description, uint32_t iconId, bool notifyAtLogin, const std::vector<uint8_t>& groupIds)
{
    const bool withGroups = hasFeature(Bsq::GameVipGroups);
    if (!textsFit("sendEditVip", { description }) || (withGroups && !countFits("sendEditVip", groupIds.size(), MaxU8Count)))
        return;
    auto message = start(ClientOpcode::EditVip);
    message->addU32(playerId);
    message->addString(description);
    message->addU32(iconId);
    message->addU8(notifyAtLogin ? 1 : 0);
    if (withGroups) {
        message->addU8(static_cast<uint8_t>(groupIds.size()));
        for (const uint8_t id : groupIds)
            message->addU8(id);
    }
    send(message);
}

void ProtocolGame::sendEditVipGroups(uint8_t action, uint8_t groupId, const std::string& name)
{
    if (action < 1 || action > 3 || !textsFit("sendEditVipGroups", { name }))
        return;
    auto message = start(ClientOpcode::EditVipGroups);
    message->addU8(action);
    if (action != 1)
        message->addU8(groupId);
    if (action != 3)
        message->addString(name);
    send(message);
}

void ProtocolGame::sendRequestQuestLog() { sendOpcode(ClientOpcode::RequestQuestLog); }

void ProtocolGame::sendRequestQuestLine(uint16_t questId) { sendChannelId(*this, ClientOpcode::RequestQuestLine, questId); }

void ProtocolGame::sendRequestTrackerQuestLog(const std::vector<uint16_t>& questIds, bool first, bool second, uint8_t value)
{
    // The tracker shows a bounded list: the ids past the count's reach are dropped, and the count says so.
    const size_t count = std::min(questIds.size(), MaxU8Count);
    auto message = start(ClientOpcode::RequestTrackerQuestLog);
    message->addU8(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i)
        message->addU16(questIds[i]);
    if (g_game.getClientVersion() >= TrackerFlagsVersion) {
        message->addU8(first ? 1 : 0);
        message->addU8(second ? 1 : 0);
        message->addU8(value);
    }
    send(message);
}

void ProtocolGame::sendRequestBless() { sendOpcode(ClientOpcode::RequestBless); }

void ProtocolGame::sendBugReport(const std::string& comment)
{
    if (!textsFit("sendBugReport", { comment }))
        return;
    auto message = start(ClientOpcode::BugReport);
    if (g_game.getProtocolVersion() > 1000)
        message->addU8(3);
    message->addString(comment);
    send(message);
}

void ProtocolGame::sendRuleViolation(const std::string& target, uint8_t reason, uint8_t action, const std::string& comment, const std::string& statement,
                                     uint16_t statementId, bool ipBanishment)
{
    if (!textsFit("sendRuleViolation", { target, comment, statement }))
        return;
    auto message = start(ClientOpcode::RuleViolation);
    message->addString(target);
    message->addU8(reason);
    message->addU8(action);
    message->addString(comment);
    message->addString(statement);
    message->addU16(statementId);
    message->addU8(ipBanishment ? 1 : 0);
    send(message);
}

void ProtocolGame::sendDebugReport(const std::string& a, const std::string& b, const std::string& c, const std::string& d)
{
    if (!textsFit("sendDebugReport", { a, b, c, d }))
        return;
    auto message = start(ClientOpcode::DebugReport);
    for (const std::string* text : { &a, &b, &c, &d })
        message->addString(*text);
    send(message);
}

void ProtocolGame::sendOpcode242(uint8_t first, uint8_t second, const std::string& a, const std::string& b, const std::string& c)
{
    if (!textsFit("sendOpcode242", { a, b, c }))
        return;
    auto message = start(ClientOpcode::Unnamed242);
    message->addU8(first);
    message->addU8(second);
    for (const std::string* text : { &a, &b, &c })
        message->addString(*text);
    send(message);
}

void ProtocolGame::sendAnswerModalDialog(uint32_t dialogId, uint8_t button, uint8_t choice)
{
    auto message = start(ClientOpcode::AnswerModalDialog);
    message->addU32(dialogId);
    message->addU8(button);
    message->addU8(choice);
    send(message);
}
