#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <client/base/const.h>
#include <client/base/direction.h>
#include <client/base/outfit.h>
#include <client/base/position.h>

class PacketPlayer;
class PacketRecorder;

// The game protocol as the model sees it. The protocol sits above the model
// and implements this; the model reaches its connection through it (one
// send per client message, with the arguments as the model has them; the
// protocol writes the message, so each one only sends).
class ProtocolGameInterface
{
public:
    virtual ~ProtocolGameInterface() = default;

    // Stores the credentials and connects; the login message follows the connection.
    virtual void login(const std::string& account, const std::string& password, const std::string& host, uint16_t port,
                       const std::string& characterName, const std::string& authenticatorToken, const std::string& sessionKey) = 0;

    // The connection beneath the messages, as the session uses it.
    virtual bool isConnected() = 0;
    virtual void disconnect() = 0;
    virtual int64_t getElapsedTicksSinceLastRead() = 0;
    virtual uint32_t getRecivedPacketsCount() = 0;
    virtual uint32_t getRecivedPacketsSize() = 0;
    // Every message of the session goes to the recorder.
    virtual void setRecorder(const std::shared_ptr<PacketRecorder>& recorder) = 0;
    // Replays the file as a connected session of that player.
    virtual void playRecord(const std::shared_ptr<PacketPlayer>& player) = 0;

    virtual void sendAcceptTrade() = 0;
    virtual void sendAddVip(const std::string& name) = 0;
    virtual void sendAnswerModalDialog(uint32_t, uint8_t, uint8_t) = 0;
    virtual void sendApplyImbuement(uint8_t, uint32_t, bool) = 0;
    virtual void sendApplyWheelPoints(const std::vector<uint16_t>&, uint16_t, uint16_t, uint16_t, uint16_t) = 0;
    virtual void sendAttack(uint32_t creatureId, uint32_t requestNumber) = 0;
    virtual void sendAutoWalk(const std::vector<Bsq::Direction>& path) = 0;
    virtual void sendBrowseField(const Position&) = 0;
    virtual void sendBugReport(const std::string&) = 0;
    virtual void sendBuyCharmRune(uint8_t, uint8_t, uint16_t) = 0;
    virtual void sendBuyItem(uint16_t itemId, uint8_t subType, uint16_t amount, bool ignoreCapacity, bool buyWithBackpack) = 0;
    virtual void sendBuyStoreOffer(uint32_t, uint8_t, const std::string&, uint8_t, const std::string&) = 0;
    virtual void sendCancelAttackAndFollow() = 0;
    virtual void sendCancelRuleViolation() = 0;
    virtual void sendChangeFightModes(Bsq::FightModes fightMode, Bsq::ChaseModes chaseMode, bool safeFight, Bsq::PVPModes pvpMode) = 0;
    virtual void sendChangeMapAwareRange(uint8_t, uint8_t) = 0;
    virtual void sendChangeOutfit(const Outfit& outfit) = 0;
    virtual void sendClearImbuement(uint8_t) = 0;
    virtual void sendCloseContainer(uint8_t containerId) = 0;
    virtual void sendCloseImbuingWindow() = 0;
    virtual void sendCloseNpcChannel() = 0;
    virtual void sendCloseNpcTrade() = 0;
    virtual void sendCloseRuleViolation(const std::string&) = 0;
    virtual void sendCyclopediaHouseAuction(uint8_t, uint32_t, uint32_t, uint64_t, const std::string&) = 0;
    virtual void sendDebugReport(const std::string&, const std::string&, const std::string&, const std::string&) = 0;
    virtual void sendEditList(uint32_t, uint8_t, const std::string&) = 0;
    virtual void sendEditText(uint32_t, const std::string&) = 0;
    virtual void sendEditVip(uint32_t playerId, const std::string& description, uint32_t iconId, bool notifyAtLogin, const std::vector<uint8_t>&) = 0;
    virtual void sendEditVipGroups(uint8_t, uint8_t, const std::string&) = 0;
    virtual void sendEnterGame() = 0;
    virtual void sendEquipItem(uint16_t itemId, uint16_t count) = 0;
    virtual void sendEquipItemId(uint16_t itemId, uint8_t tier) = 0;
    virtual void sendExcludeFromOwnChannel(const std::string& name) = 0;
    virtual void sendExivaOptions(bool, bool, bool, bool, bool, bool, const std::vector<std::string>&, const std::vector<std::string>&, const std::vector<std::string>&, const std::vector<std::string>&) = 0;
    virtual void sendFollow(uint32_t creatureId, uint32_t requestNumber) = 0;
    virtual void sendForgeBrowseHistoryRequest(uint16_t) = 0;
    virtual void sendForgeRequest(uint8_t, bool, uint16_t, uint8_t, uint16_t, bool, bool) = 0;
    virtual void sendGetRewardDaily(uint8_t, const std::map<uint16_t, uint8_t>&) = 0;
    virtual void sendGmTeleport(const Position&) = 0;
    virtual void sendImbuementDurations(bool) = 0;
    virtual void sendInspectCharacter(uint32_t creatureId, uint8_t) = 0;
    virtual void sendInspectionNormalObject(const Position&) = 0;
    virtual void sendInspectionObject(uint8_t, uint16_t, uint8_t) = 0;
    virtual void sendInspectNpcTrade(uint16_t itemId, uint16_t count) = 0;
    virtual void sendInspectTrade(bool, uint8_t) = 0;
    virtual void sendInviteToOwnChannel(const std::string& name) = 0;
    virtual void sendInviteToParty(uint32_t creatureId) = 0;
    virtual void sendJoinChannel(uint16_t channelId) = 0;
    virtual void sendJoinParty(uint32_t creatureId) = 0;
    virtual void sendLeaveChannel(uint16_t channelId) = 0;
    virtual void sendLeaveParty() = 0;
    virtual void sendLogout() = 0;
    virtual void sendLook(const Position&, uint16_t thingId, uint8_t stackPosition) = 0;
    virtual void sendLookCreature(uint32_t creatureId) = 0;
    virtual void sendMarketAcceptOffer(uint32_t, uint16_t, uint16_t) = 0;
    virtual void sendMarketBrowse(uint8_t, uint16_t, uint8_t) = 0;
    virtual void sendMarketCancelOffer(uint32_t, uint16_t) = 0;
    virtual void sendMarketCreateOffer(uint8_t, uint16_t, uint8_t, uint16_t, uint64_t, uint8_t) = 0;
    virtual void sendMarketLeave() = 0;
    virtual void sendMountStatus(bool) = 0;
    virtual void sendMove(const Position& fromPosition, uint16_t thingId, uint8_t stackPosition, const Position& toPosition, uint16_t count) = 0;
    virtual void sendOpenContainerQuickLoot(uint8_t, uint8_t, const Position&, uint16_t, uint8_t, bool) = 0;
    virtual void sendOpenOwnChannel() = 0;
    virtual void sendOpenParentContainer(uint8_t containerId) = 0;
    virtual void sendOpenPortableForgeRequest() = 0;
    virtual void sendOpenPrivateChannel(const std::string& receiverName) = 0;
    virtual void sendOpenRewardHistory() = 0;
    virtual void sendOpenRewardWall() = 0;
    virtual void sendOpenRuleViolation(const std::string&) = 0;
    virtual void sendOpenStore(uint8_t, const std::string&) = 0;
    virtual void sendOpenTransactionHistory(uint8_t) = 0;
    virtual void sendOpenWheel(uint32_t) = 0;
    virtual void sendPartyAnalyzerAction(uint8_t action, const std::vector<std::tuple<uint16_t, uint64_t>>& items) = 0;
    virtual void sendPassLeadership(uint32_t creatureId) = 0;
    virtual void sendPing() = 0;
    virtual void sendPingBack() = 0;
    virtual void sendPreyAction(uint8_t, uint8_t, uint16_t) = 0;
    virtual void sendPreyRequest() = 0;
    virtual void sendQuickLoot(uint8_t variant, const Position&, uint16_t itemId, uint8_t stackPosition) = 0;
    virtual void sendRefreshContainer(uint8_t containerId) = 0;
    virtual void sendRejectTrade() = 0;
    virtual void sendRemoveVip(uint32_t playerId) = 0;
    virtual void sendRequestBestiary() = 0;
    virtual void sendRequestBestiaryOverview(const std::string&, bool, const std::vector<uint16_t>&) = 0;
    virtual void sendRequestBestiarySearch(uint16_t) = 0;
    virtual void sendRequestBless() = 0;
    virtual void sendRequestBossSlootInfo() = 0;
    virtual void sendRequestBossSlotAction(uint8_t, uint32_t) = 0;
    virtual void sendRequestBosstiaryInfo() = 0;
    virtual void sendRequestChannels() = 0;
    virtual void sendRequestCharacterInfo(uint32_t playerId, uint8_t, uint16_t, uint16_t) = 0;
    virtual void sendRequestHighscore(uint8_t, uint8_t, uint32_t, const std::string&, uint8_t, uint8_t, uint16_t, uint8_t) = 0;
    virtual void sendRequestItemInfo(uint16_t itemId, uint8_t subType, uint8_t index) = 0;
    virtual void sendRequestOutfit() = 0;
    virtual void sendRequestQuestLine(uint16_t questId) = 0;
    virtual void sendRequestQuestLog() = 0;
    virtual void sendRequestQuickLootBlackWhiteList(uint8_t, uint16_t, const std::vector<uint16_t>&) = 0;
    virtual void sendRequestStoreHome() = 0;
    virtual void sendRequestStoreOfferById(uint32_t, uint8_t, uint8_t) = 0;
    virtual void sendRequestStoreOffers(const std::string&, const std::string&, uint8_t, uint8_t) = 0;
    virtual void sendRequestStorePremiumBoost() = 0;
    virtual void sendRequestStoreSearch(const std::string&, uint8_t, uint8_t) = 0;
    virtual void sendRequestTrackerQuestLog(const std::vector<uint16_t>&, bool, bool, uint8_t) = 0;
    virtual void sendRequestTrade(const Position& itemPosition, uint16_t itemId, uint8_t itemStackPosition, uint32_t creatureId) = 0;
    virtual void sendRequestTransactionHistory(uint32_t, uint32_t) = 0;
    virtual void sendRequestUsefulThings(uint8_t) = 0;
    virtual void sendRevokeInvitation(uint32_t creatureId) = 0;
    virtual void sendRotateItem(const Position&, uint16_t thingId, uint8_t stackPosition) = 0;
    virtual void sendRuleViolation(const std::string&, uint8_t, uint8_t, const std::string&, const std::string&, uint16_t, bool) = 0;
    virtual void sendSeekInContainer(uint8_t containerId, uint16_t) = 0;
    virtual void sendSelectImbuementItem(uint8_t requestType, uint16_t itemId, const Position&, uint8_t stackPosition) = 0;
    virtual void sendSellItem(uint16_t itemId, uint8_t subType, uint16_t amount, bool ignoreEquipped) = 0;
    virtual void sendShareExperience(bool) = 0;
    virtual void sendSoulsealFightAction(uint16_t) = 0;
    virtual void sendStartOfflineTraining(uint8_t) = 0;
    virtual void sendStashStowItem(const Position&, uint16_t itemId, uint32_t, uint8_t, uint8_t) = 0;
    virtual void sendStashWithdraw(uint16_t itemId, uint32_t, uint8_t) = 0;
    virtual void sendStatusTrackerBestiary(uint16_t, bool) = 0;
    virtual void sendStop() = 0;
    virtual void sendTalk(uint8_t mode, uint16_t channelId, const std::string& receiver, const std::string& text) = 0;
    virtual void sendTaskBoardAction(uint8_t serverActionCode, uint16_t value, uint16_t secondValue) = 0;
    virtual void sendTransferCoins(const std::string&, uint16_t) = 0;
    virtual void sendTurnEast() = 0;
    virtual void sendTurnNorth() = 0;
    virtual void sendTurnSouth() = 0;
    virtual void sendTurnWest() = 0;
    virtual void sendTutorialChangeVocation(uint8_t) = 0;
    virtual void sendTyping(bool typingFlag) = 0;
    virtual void sendUseItem(const Position&, uint16_t itemId, uint8_t stackPosition, uint8_t containerIndex) = 0;
    virtual void sendUseItemWith(const Position& fromPosition, uint16_t itemId, uint8_t stackPosition, const Position& toPosition, uint16_t toThingId, uint8_t toThingStackPosition) = 0;
    virtual void sendUseOnCreature(const Position&, uint16_t itemId, uint8_t stackPosition, uint32_t creatureId) = 0;
    virtual void sendWalkEast() = 0;
    virtual void sendWalkNorth() = 0;
    virtual void sendWalkNorthEast() = 0;
    virtual void sendWalkNorthWest() = 0;
    virtual void sendWalkSouth() = 0;
    virtual void sendWalkSouthEast() = 0;
    virtual void sendWalkSouthWest() = 0;
    virtual void sendWalkWest() = 0;
    virtual void sendWeaponProficiencyAction(uint8_t, uint16_t) = 0;
    virtual void sendWeaponProficiencyApply(uint16_t, const std::vector<uint8_t>&, const std::vector<uint8_t>&) = 0;
    virtual void sendWheelGemAction(uint8_t, uint16_t, uint8_t) = 0;
    virtual void sendWrapItem(const Position&, uint16_t thingId, uint8_t stackPosition) = 0;
};
