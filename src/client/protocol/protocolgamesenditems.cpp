// The client messages of things: moving, using, equipping, looking,
// containers, text editing, inspection, the stash and quick loot.
#include "protocolgame.h"

#include <client/game/session/game.h>
#include <client/protocol/clientmessage.h>

using namespace clientmessage;

namespace
{
    constexpr uint8_t StashWithdrawAction = 3;
    constexpr uint8_t StashStowWithCount = 0;
    constexpr uint8_t QuickLootWithoutItem = 2;

    void sendContainerId(ProtocolGame& protocol, uint8_t opcode, uint8_t containerId)
    {
        auto message = start(opcode);
        message->addU8(containerId);
        protocol.send(message);
    }

    // The messages that name one thing by its position, id and stack position.
    void sendThing(ProtocolGame& protocol, uint8_t opcode, const Position& position, uint16_t thingId, uint8_t stackPosition)
    {
        auto message = start(opcode);
        ProtocolGame::addPosition(*message, position);
        message->addU16(thingId);
        message->addU8(stackPosition);
        protocol.send(message);
    }

    bool isInspectionType(uint8_t type) { return type == 1 || type == 3 || type == 4; }
}

void ProtocolGame::sendEquipItemId(uint16_t itemId, uint8_t tier)
{
    auto message = start(ClientOpcode::EquipItemId);
    message->addU16(itemId);
    message->addU8(tier);
    send(message);
}

void ProtocolGame::sendEquipItem(uint16_t itemId, uint16_t count)
{
    auto message = start(ClientOpcode::EquipItem);
    message->addU16(itemId);
    addCount(*message, count, Bsq::GameCountU16);
    send(message);
}

void ProtocolGame::sendMove(const Position& fromPosition, uint16_t thingId, uint8_t stackPosition, const Position& toPosition, uint16_t count)
{
    auto message = start(ClientOpcode::Move);
    addPosition(*message, fromPosition);
    message->addU16(thingId);
    message->addU8(stackPosition);
    addPosition(*message, toPosition);
    addCount(*message, count, Bsq::GameCountU16);
    send(message);
}

void ProtocolGame::sendUseItem(const Position& position, uint16_t itemId, uint8_t stackPosition, uint8_t containerIndex)
{
    auto message = start(ClientOpcode::UseItem);
    addPosition(*message, position);
    message->addU16(itemId);
    message->addU8(stackPosition);
    message->addU8(containerIndex);
    send(message);
}

void ProtocolGame::sendUseItemWith(const Position& fromPosition, uint16_t itemId, uint8_t stackPosition, const Position& toPosition, uint16_t toThingId,
                                   uint8_t toThingStackPosition)
{
    auto message = start(ClientOpcode::UseItemWith);
    addPosition(*message, fromPosition);
    message->addU16(itemId);
    message->addU8(stackPosition);
    addPosition(*message, toPosition);
    message->addU16(toThingId);
    message->addU8(toThingStackPosition);
    send(message);
}

void ProtocolGame::sendUseOnCreature(const Position& position, uint16_t itemId, uint8_t stackPosition, uint32_t creatureId)
{
    auto message = start(ClientOpcode::UseOnCreature);
    addPosition(*message, position);
    message->addU16(itemId);
    message->addU8(stackPosition);
    message->addU32(creatureId);
    send(message);
}

void ProtocolGame::sendRotateItem(const Position& position, uint16_t thingId, uint8_t stackPosition) { sendThing(*this, ClientOpcode::RotateItem, position, thingId, stackPosition); }

void ProtocolGame::sendCloseContainer(uint8_t containerId) { sendContainerId(*this, ClientOpcode::CloseContainer, containerId); }

void ProtocolGame::sendOpenParentContainer(uint8_t containerId) { sendContainerId(*this, ClientOpcode::OpenParentContainer, containerId); }

void ProtocolGame::sendEditText(uint32_t id, const std::string& text)
{
    if (!textsFit("sendEditText", { text }))
        return;
    auto message = start(ClientOpcode::EditText);
    message->addU32(id);
    message->addString(text);
    send(message);
}

void ProtocolGame::sendEditList(uint32_t id, uint8_t doorId, const std::string& text)
{
    if (!textsFit("sendEditList", { text }))
        return;
    auto message = start(ClientOpcode::EditList);
    message->addU8(doorId);
    message->addU32(id);
    message->addString(text);
    send(message);
}

void ProtocolGame::sendWrapItem(const Position& position, uint16_t thingId, uint8_t stackPosition) { sendThing(*this, ClientOpcode::WrapItem, position, thingId, stackPosition); }

void ProtocolGame::sendLook(const Position& position, uint16_t thingId, uint8_t stackPosition) { sendThing(*this, ClientOpcode::Look, position, thingId, stackPosition); }

void ProtocolGame::sendLookCreature(uint32_t creatureId)
{
    auto message = start(ClientOpcode::LookCreature);
    message->addU32(creatureId);
    send(message);
}

void ProtocolGame::sendRefreshContainer(uint8_t containerId) { sendContainerId(*this, ClientOpcode::RefreshContainer, containerId); }

void ProtocolGame::sendBrowseField(const Position& position)
{
    if (!hasFeature(Bsq::GameBrowseField))
        return;
    auto message = start(ClientOpcode::BrowseField);
    addPosition(*message, position);
    send(message);
}

void ProtocolGame::sendSeekInContainer(uint8_t containerId, uint16_t index)
{
    if (!hasFeature(Bsq::GameContainerPagination))
        return;
    auto message = start(ClientOpcode::SeekInContainer);
    message->addU8(containerId);
    message->addU16(index);
    if (hasFeature(Bsq::GameContainerFilter))
        message->addU8(0);
    send(message);
}

void ProtocolGame::sendInspectionNormalObject(const Position& position)
{
    auto message = start(ClientOpcode::InspectionNormalObject);
    message->addU8(0);
    addPosition(*message, position);
    send(message);
}

void ProtocolGame::sendInspectionObject(uint8_t inspectionType, uint16_t itemId, uint8_t value)
{
    if (!isInspectionType(inspectionType))
        return;
    auto message = start(ClientOpcode::InspectionObject);
    message->addU8(inspectionType);
    message->addU16(itemId);
    message->addU8(value);
    send(message);
}

void ProtocolGame::sendRequestItemInfo(uint16_t itemId, uint8_t subType, uint8_t index)
{
    auto message = start(ClientOpcode::RequestItemInfo);
    message->addU8(subType);
    message->addU16(itemId);
    message->addU8(index);
    send(message);
}

void ProtocolGame::sendStashWithdraw(uint16_t itemId, uint32_t count, uint8_t stackPosition)
{
    auto message = start(ClientOpcode::StashWithdraw);
    message->addU8(StashWithdrawAction);
    message->addU16(itemId);
    message->addU32(count);
    message->addU8(stackPosition);
    send(message);
}

void ProtocolGame::sendStashStowItem(const Position& position, uint16_t itemId, uint32_t count, uint8_t stackPosition, uint8_t action)
{
    auto message = start(ClientOpcode::StashStowItem);
    message->addU8(action);
    addPosition(*message, position);
    message->addU16(itemId);
    message->addU8(stackPosition);
    if (action == StashStowWithCount)
        message->addU32(count);
    send(message);
}

void ProtocolGame::sendQuickLoot(uint8_t variant, const Position& position, uint16_t itemId, uint8_t stackPosition)
{
    auto message = start(ClientOpcode::QuickLoot);
    if (g_game.getClientVersion() >= 1332)
        message->addU8(variant);
    addPosition(*message, position);
    if (variant != QuickLootWithoutItem) {
        message->addU16(itemId);
        message->addU8(stackPosition);
    }
    send(message);
}

void ProtocolGame::sendOpenContainerQuickLoot(uint8_t action, uint8_t category, const Position& position, uint16_t itemId, uint8_t stackPosition,
                                              bool useMainAsFallback)
{
    auto message = start(ClientOpcode::OpenContainerQuickLoot);
    message->addU8(action);
    switch (action) {
        case 0:
        case 4:
            message->addU8(category);
            addPosition(*message, position);
            message->addU16(itemId);
            message->addU8(stackPosition);
            break;
        case 1:
        case 2:
        case 5:
        case 6: message->addU8(category); break;
        case 3: message->addU8(useMainAsFallback ? 1 : 0); break;
        default: break;
    }
    send(message);
}

void ProtocolGame::sendRequestQuickLootBlackWhiteList(uint8_t filter, uint16_t, const std::vector<uint16_t>& clientIds)
{
    // The count is the list's own length: a separate count that disagreed
    // with the ids written would leave the server reading past them.
    if (!countFits("sendRequestQuickLootBlackWhiteList", clientIds.size(), MaxU16Count))
        return;
    auto message = start(ClientOpcode::RequestQuickLootBlackWhiteList);
    message->addU8(filter);
    message->addU16(static_cast<uint16_t>(clientIds.size()));
    for (const uint16_t id : clientIds)
        message->addU16(id);
    send(message);
}
