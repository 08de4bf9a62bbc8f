// The client messages of the progression screens: prey, imbuing, the forge,
// rewards, the task board, the wheel and weapon proficiency.
#include "protocolgame.h"

#include <algorithm>
#include <array>
#include <iterator>

#include <fmt/format.h>

#include <client/game/session/game.h>
#include <client/protocol/clientmessage.h>
#include <framework/stdext/logger.h>

using namespace clientmessage;

namespace
{
    constexpr uint16_t ImbuementProtectionBelowVersion = 1510;
    constexpr uint8_t ImbuementItemSelection = 1;
    constexpr uint8_t LastTaskBoardAction = 16;
    constexpr size_t WheelSlots = 36;
    constexpr uint16_t NoGem = 65535;
    constexpr uint8_t ProficiencyApply = 3;

    uint8_t clampedByte(uint16_t value) { return static_cast<uint8_t>(std::min<uint16_t>(value, 255)); }

    // How many fields follow a task-board action.
    enum class TaskBoardFields
    {
        None,
        OneByte,
        TwoBytes,
        OneWord,
        TwoWords
    };

    TaskBoardFields taskBoardFields(uint8_t action)
    {
        switch (action) {
            case 2:
            case 5:
            case 7:
            case 8:
            case 9: return TaskBoardFields::OneByte;
            case 11: return TaskBoardFields::TwoBytes;
            case 12:
            case 13:
            case 14: return TaskBoardFields::OneWord;
            case 15:
            case 16: return TaskBoardFields::TwoWords;
            default: return TaskBoardFields::None;
        }
    }

    std::string hexBody(const OutputMessage& message)
    {
        std::string text;
        const uint8_t* bytes = message.getDataBuffer();
        for (int i = 0; i < message.getMessageSize(); ++i)
            fmt::format_to(std::back_inserter(text), "{:02X} ", bytes[i]);
        return text;
    }
}

void ProtocolGame::sendPreyAction(uint8_t slot, uint8_t action, uint16_t value)
{
    auto message = start(ClientOpcode::PreyAction);
    message->addU8(slot);
    message->addU8(action);
    if (action == 2 || action == 5)
        message->addU8(static_cast<uint8_t>(value));
    else if (action == 4)
        message->addU16(value);
    send(message);
}

void ProtocolGame::sendPreyRequest() { sendOpcode(ClientOpcode::PreyRequest); }
void ProtocolGame::sendOpenPortableForgeRequest() { sendOpcode(ClientOpcode::OpenPortableForgeRequest); }

void ProtocolGame::sendForgeRequest(uint8_t action, bool convergence, uint16_t first, uint8_t tier, uint16_t second, bool success, bool tierLoss)
{
    auto message = start(ClientOpcode::ForgeRequest);
    message->addU8(action);
    if (action == 0 || action == 1) {
        message->addU8(convergence ? 1 : 0);
        message->addU16(first);
        message->addU8(tier);
        message->addU16(second);
        message->addU8(success ? 1 : 0);
        message->addU8(tierLoss ? 1 : 0);
    }
    send(message);
}

void ProtocolGame::sendForgeBrowseHistoryRequest(uint16_t page)
{
    auto message = start(ClientOpcode::ForgeBrowseHistoryRequest);
    message->addU8(static_cast<uint8_t>(page));
    send(message);
}

void ProtocolGame::sendApplyImbuement(uint8_t slot, uint32_t imbuementId, bool protection)
{
    auto message = start(ClientOpcode::ApplyImbuement);
    message->addU8(slot);
    message->addU32(imbuementId);
    if (g_game.getClientVersion() < ImbuementProtectionBelowVersion)
        message->addU8(protection ? 1 : 0);
    send(message);
}

void ProtocolGame::sendClearImbuement(uint8_t slot)
{
    auto message = start(ClientOpcode::ClearImbuement);
    message->addU8(slot);
    send(message);
}

void ProtocolGame::sendCloseImbuingWindow() { sendOpcode(ClientOpcode::CloseImbuingWindow); }

void ProtocolGame::sendSelectImbuementItem(uint8_t requestType, uint16_t itemId, const Position& position, uint8_t stackPosition)
{
    auto message = start(ClientOpcode::SelectImbuementItem);
    message->addU8(requestType);
    if (requestType == ImbuementItemSelection) {
        addPosition(*message, position);
        message->addU16(itemId);
        message->addU8(stackPosition);
    }
    send(message);
}

void ProtocolGame::sendImbuementDurations(bool open)
{
    auto message = start(ClientOpcode::ImbuementDurations);
    message->addU8(open ? 1 : 0);
    send(message);
}

void ProtocolGame::sendOpenRewardWall() { sendOpcode(ClientOpcode::OpenRewardWall); }
void ProtocolGame::sendOpenRewardHistory() { sendOpcode(ClientOpcode::OpenRewardHistory); }

void ProtocolGame::sendGetRewardDaily(uint8_t bonusShrine, const std::map<uint16_t, uint8_t>& items)
{
    if (!countFits("sendGetRewardDaily", items.size(), MaxU8Count))
        return;
    auto message = start(ClientOpcode::GetRewardDaily);
    message->addU8(bonusShrine);
    message->addU8(static_cast<uint8_t>(items.size()));
    for (const auto& [id, count] : items) {
        message->addU16(id);
        message->addU8(count);
    }
    send(message);
}

void ProtocolGame::sendTaskBoardAction(uint8_t action, uint16_t value, uint16_t secondValue)
{
    if (action > LastTaskBoardAction) {
        g_logger.error("Unknown task board action option {}", action);
        return;
    }
    auto message = start(ClientOpcode::TaskBoardAction);
    message->addU8(action);
    switch (taskBoardFields(action)) {
        case TaskBoardFields::None: break;
        case TaskBoardFields::OneByte: message->addU8(clampedByte(value)); break;
        case TaskBoardFields::TwoBytes:
            message->addU8(clampedByte(value));
            message->addU8(clampedByte(secondValue));
            break;
        case TaskBoardFields::OneWord: message->addU16(value); break;
        case TaskBoardFields::TwoWords:
            message->addU16(value);
            message->addU16(secondValue);
            break;
    }
    send(message);
}

void ProtocolGame::sendOpenWheel(uint32_t ownerId)
{
    auto message = start(ClientOpcode::OpenWheel);
    message->addU32(ownerId);
    send(message);
}

void ProtocolGame::sendApplyWheelPoints(const std::vector<uint16_t>& points, uint16_t greenGem, uint16_t redGem, uint16_t acquaGem, uint16_t purpleGem)
{
    g_logger.debug("sendApplyWheelPoints: building the wheel message");
    auto message = start(ClientOpcode::ApplyWheelPoints);
    for (size_t slot = 0; slot < WheelSlots; ++slot) {
        const uint16_t value = slot < points.size() ? points[slot] : 0;
        g_logger.debug("sendApplyWheelPoints: slot {:02d} has {} points", slot, value);
        message->addU16(value);
    }
    const std::array<std::pair<const char*, uint16_t>, 4> gems{ { { "green", greenGem }, { "red", redGem }, { "aqua", acquaGem }, { "purple", purpleGem } } };
    for (const auto& [name, id] : gems) {
        const bool present = id != NoGem;
        g_logger.debug("sendApplyWheelPoints: {} gem present {}, id {}", name, present, id);
        message->addU8(present ? 1 : 0);
        if (present)
            message->addU16(id);
    }
    message->addU8(0);
    g_logger.debug("sendApplyWheelPoints: {} points entries, gems green {}, red {}, aqua {}, purple {}", points.size(), greenGem, redGem, acquaGem, purpleGem);
    g_logger.debug("sendApplyWheelPoints: sending the wheel message");
    g_logger.debug("sendApplyWheelPoints: body of {} bytes: {}", message->getMessageSize(), hexBody(*message));
    send(message);
    g_logger.debug("sendApplyWheelPoints: the wheel message was sent");
}

void ProtocolGame::sendWheelGemAction(uint8_t actionType, uint16_t param, uint8_t pos)
{
    auto message = start(ClientOpcode::WheelGemAction);
    message->addU8(actionType);
    if (actionType == 0 || actionType == 2 || actionType == 3)
        message->addU16(param);
    else
        message->addU8(static_cast<uint8_t>(param));
    if (actionType == 4)
        message->addU8(pos);
    send(message);
    g_logger.debug("sendWheelGemAction: sent action type {}, param {}, pos {}", actionType, param, pos);
}

void ProtocolGame::sendWeaponProficiencyAction(uint8_t action, uint16_t id)
{
    auto message = start(ClientOpcode::WeaponProficiencyAction);
    message->addU8(action);
    if (action == 0 || action == 2)
        message->addU16(id);
    send(message);
}

void ProtocolGame::sendWeaponProficiencyApply(uint16_t id, const std::vector<uint8_t>& first, const std::vector<uint8_t>& second)
{
    const size_t pairs = std::min(first.size(), second.size());
    if (!countFits("sendWeaponProficiencyApply", pairs, MaxU8Count))
        return;
    auto message = start(ClientOpcode::WeaponProficiencyApply);
    message->addU8(ProficiencyApply);
    message->addU16(id);
    message->addU8(static_cast<uint8_t>(pairs));
    for (size_t i = 0; i < pairs; ++i) {
        message->addU8(first[i]);
        message->addU8(second[i]);
    }
    send(message);
}
