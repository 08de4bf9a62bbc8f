// The client messages of trade, fight, party and appearance.
#include "protocolgame.h"

#include <client/game/session/game.h>
#include <client/protocol/clientmessage.h>
#include <framework/stdext/logger.h>

using namespace clientmessage;

namespace
{
    constexpr uint8_t PartyAnalyzerWithEntries = 3;

    void sendCreatureMessage(ProtocolGame& protocol, uint8_t opcode, uint32_t creatureId)
    {
        auto message = start(opcode);
        message->addU32(creatureId);
        protocol.send(message);
    }

    void sendTarget(ProtocolGame& protocol, uint8_t opcode, uint32_t creatureId, uint32_t sequence)
    {
        auto message = start(opcode);
        message->addU32(creatureId);
        if (hasFeature(Bsq::GameAttackSequence))
            message->addU32(sequence);
        protocol.send(message);
    }
}

void ProtocolGame::sendInspectNpcTrade(uint16_t itemId, uint16_t count)
{
    auto message = start(ClientOpcode::InspectNpcTrade);
    message->addU16(itemId);
    addCount(*message, count, Bsq::GameCountU16);
    send(message);
}

void ProtocolGame::sendBuyItem(uint16_t itemId, uint8_t subType, uint16_t amount, bool ignoreCapacity, bool buyWithBackpack)
{
    auto message = start(ClientOpcode::BuyItem);
    message->addU16(itemId);
    message->addU8(subType);
    addCount(*message, amount, Bsq::GameDoubleShopSellAmount);
    message->addU8(ignoreCapacity ? 1 : 0);
    message->addU8(buyWithBackpack ? 1 : 0);
    send(message);
}

void ProtocolGame::sendSellItem(uint16_t itemId, uint8_t subType, uint16_t amount, bool ignoreEquipped)
{
    auto message = start(ClientOpcode::SellItem);
    message->addU16(itemId);
    message->addU8(subType);
    addCount(*message, amount, Bsq::GameDoubleShopSellAmount);
    message->addU8(ignoreEquipped ? 1 : 0);
    send(message);
}

void ProtocolGame::sendCloseNpcTrade() { sendOpcode(ClientOpcode::CloseNpcTrade); }

void ProtocolGame::sendRequestTrade(const Position& itemPosition, uint16_t itemId, uint8_t itemStackPosition, uint32_t creatureId)
{
    auto message = start(ClientOpcode::RequestTrade);
    addPosition(*message, itemPosition);
    message->addU16(itemId);
    message->addU8(itemStackPosition);
    message->addU32(creatureId);
    send(message);
}

void ProtocolGame::sendInspectTrade(bool counterOffer, uint8_t index)
{
    auto message = start(ClientOpcode::InspectTrade);
    message->addU8(counterOffer ? 1 : 0);
    message->addU8(index);
    send(message);
}

void ProtocolGame::sendAcceptTrade() { sendOpcode(ClientOpcode::AcceptTrade); }
void ProtocolGame::sendRejectTrade() { sendOpcode(ClientOpcode::RejectTrade); }

void ProtocolGame::sendChangeFightModes(Bsq::FightModes fightMode, Bsq::ChaseModes chaseMode, bool safeFight, Bsq::PVPModes pvpMode)
{
    auto message = start(ClientOpcode::ChangeFightModes);
    if (hasFeature(Bsq::GameFightModesWithoutFightMode)) {
        message->addU8(chaseMode);
        message->addU8(safeFight ? 1 : 0);
        message->addU8(pvpMode);
    } else {
        message->addU8(fightMode);
        message->addU8(chaseMode);
        message->addU8(safeFight ? 1 : 0);
        if (hasFeature(Bsq::GamePVPMode))
            message->addU8(pvpMode);
    }
    send(message);
}

void ProtocolGame::sendAttack(uint32_t creatureId, uint32_t sequence) { sendTarget(*this, ClientOpcode::Attack, creatureId, sequence); }
void ProtocolGame::sendFollow(uint32_t creatureId, uint32_t sequence) { sendTarget(*this, ClientOpcode::Follow, creatureId, sequence); }
void ProtocolGame::sendCancelAttackAndFollow() { sendOpcode(ClientOpcode::CancelAttackAndFollow); }

void ProtocolGame::sendInviteToParty(uint32_t creatureId) { sendCreatureMessage(*this, ClientOpcode::InviteToParty, creatureId); }
void ProtocolGame::sendJoinParty(uint32_t creatureId) { sendCreatureMessage(*this, ClientOpcode::JoinParty, creatureId); }
void ProtocolGame::sendRevokeInvitation(uint32_t creatureId) { sendCreatureMessage(*this, ClientOpcode::RevokeInvitation, creatureId); }
void ProtocolGame::sendPassLeadership(uint32_t creatureId) { sendCreatureMessage(*this, ClientOpcode::PassLeadership, creatureId); }
void ProtocolGame::sendLeaveParty() { sendOpcode(ClientOpcode::LeaveParty); }

void ProtocolGame::sendShareExperience(bool active)
{
    auto message = start(ClientOpcode::ShareExperience);
    message->addU8(active ? 1 : 0);
    if (g_game.getClientVersion() < 910)
        message->addU8(0);
    send(message);
}

void ProtocolGame::sendPartyAnalyzerAction(uint8_t action, const std::vector<std::tuple<uint16_t, uint64_t>>& items)
{
    const bool withEntries = action == PartyAnalyzerWithEntries;
    if (withEntries && !countFits("sendPartyAnalyzerAction", items.size(), MaxU16Count))
        return;
    auto message = start(ClientOpcode::PartyAnalyzerAction);
    message->addU8(action);
    if (withEntries) {
        message->addU16(static_cast<uint16_t>(items.size()));
        for (const auto& [id, value] : items) {
            message->addU16(id);
            message->addU64(value);
        }
    }
    send(message);
}

void ProtocolGame::sendRequestOutfit() { sendOpcode(ClientOpcode::RequestOutfit); }

void ProtocolGame::sendChangeOutfit(const Outfit& outfit)
{
    if (!textsFit("sendChangeOutfit", { outfit.getShader() }))
        return;
    const uint16_t version = g_game.getClientVersion();
    auto message = start(ClientOpcode::ChangeOutfit);
    if (version >= 1281)
        message->addU8(0);
    addCount(*message, outfit.getId(), Bsq::GameLooktypeU16);
    message->addU8(outfit.getHead());
    message->addU8(outfit.getBody());
    message->addU8(outfit.getLegs());
    message->addU8(outfit.getFeet());
    if (hasFeature(Bsq::GamePlayerAddons))
        message->addU8(outfit.getAddons());
    if (hasFeature(Bsq::GamePlayerMounts)) {
        message->addU16(outfit.getMount());
        if (version >= 1281)
            message->addPaddingBytes(4);
    }
    if (version >= 1334)
        message->addU8(outfit.getMount() > 0 ? 1 : 0);
    if (hasFeature(Bsq::GamePlayerFamiliars))
        message->addU16(outfit.getFamiliar());
    if (version >= 1281)
        message->addU8(0);
    if (hasFeature(Bsq::GameWingsAurasEffectsShaders)) {
        message->addU16(outfit.getWing());
        message->addU16(outfit.getAura());
        message->addU16(outfit.getEffect());
        message->addString(outfit.getShader());
    }
    send(message);
}

void ProtocolGame::sendMountStatus(bool mount)
{
    if (!hasFeature(Bsq::GamePlayerMounts)) {
        g_logger.error("ProtocolGame::sendMountStatus does not support the current protocol.");
        return;
    }
    auto message = start(ClientOpcode::MountStatus);
    message->addU8(mount ? 1 : 0);
    send(message);
}

void ProtocolGame::sendTyping(bool typing)
{
    auto message = start(ClientOpcode::Typing);
    message->addU8(typing ? 1 : 0);
    send(message);
}

void ProtocolGame::sendSoulsealFightAction(uint16_t value)
{
    if (value == 0)
        return;
    auto message = start(ClientOpcode::SoulsealFightAction);
    message->addU16(value);
    send(message);
}
