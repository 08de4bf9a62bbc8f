#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <client/game/protocolgameinterface.h>
#include <framework/net/outputmessage.h>
#include <framework/net/packetplayer.h>
#include <framework/net/packetrecorder.h>

// A game connection that records what the session sends, by name, and the
// state of its connection that a test sets by hand. Its login writes a login
// message carrying the credentials, then a second message, to the recorder,
// as the protocol does once connected.
class RecordingProtocolGame : public ProtocolGameInterface
{
public:
    std::vector<std::string> sent;
    bool connected = true;
    int64_t elapsedSinceLastRead = 0;
    std::shared_ptr<PacketRecorder> recorder;
    std::shared_ptr<PacketPlayer> player;

    void login(const std::string& account, const std::string& password, const std::string&, uint16_t port,
               const std::string& characterName, const std::string&, const std::string&) override
    {
        sent.push_back("login " + account + " " + characterName + " " + std::to_string(port));
        if (!recorder)
            return;
        const auto credentials = std::make_shared<OutputMessage>();
        credentials->addString(account);
        credentials->addString(password);
        recorder->addOutputPacket(credentials);
        const auto next = std::make_shared<OutputMessage>();
        next->addU8(0x1e);
        recorder->addOutputPacket(next);
    }

    bool isConnected() override { return connected; }
    void disconnect() override
    {
        connected = false;
        sent.emplace_back("disconnect");
    }
    int64_t getElapsedTicksSinceLastRead() override { return elapsedSinceLastRead; }
    uint32_t getRecivedPacketsCount() override { return 0; }
    uint32_t getRecivedPacketsSize() override { return 0; }
    void setRecorder(const std::shared_ptr<PacketRecorder>& r) override { recorder = r; }
    void playRecord(const std::shared_ptr<PacketPlayer>& p) override { player = p; }

    // What was sent since the last call, joined by ";".
    std::string takeSent()
    {
        std::string joined;
        for (const std::string& s : sent)
            joined += (joined.empty() ? "" : ";") + s;
        sent.clear();
        return joined;
    }

    void sendAcceptTrade() override { sent.emplace_back("sendAcceptTrade"); }
    void sendAddVip(const std::string&) override { sent.emplace_back("sendAddVip"); }
    void sendAnswerModalDialog(uint32_t, uint8_t, uint8_t) override { sent.emplace_back("sendAnswerModalDialog"); }
    void sendApplyImbuement(uint8_t, uint32_t, bool) override { sent.emplace_back("sendApplyImbuement"); }
    void sendApplyWheelPoints(const std::vector<uint16_t>&, uint16_t, uint16_t, uint16_t, uint16_t) override { sent.emplace_back("sendApplyWheelPoints"); }
    void sendAttack(uint32_t, uint32_t) override { sent.emplace_back("sendAttack"); }
    void sendAutoWalk(const std::vector<Bsq::Direction>&) override { sent.emplace_back("sendAutoWalk"); }
    void sendBrowseField(const Position&) override { sent.emplace_back("sendBrowseField"); }
    void sendBugReport(const std::string&) override { sent.emplace_back("sendBugReport"); }
    void sendBuyCharmRune(uint8_t, uint8_t, uint16_t) override { sent.emplace_back("sendBuyCharmRune"); }
    void sendBuyItem(uint16_t, uint8_t, uint16_t, bool, bool) override { sent.emplace_back("sendBuyItem"); }
    void sendBuyStoreOffer(uint32_t, uint8_t, const std::string&, uint8_t, const std::string&) override { sent.emplace_back("sendBuyStoreOffer"); }
    void sendCancelAttackAndFollow() override { sent.emplace_back("sendCancelAttackAndFollow"); }
    void sendCancelRuleViolation() override { sent.emplace_back("sendCancelRuleViolation"); }
    void sendChangeFightModes(Bsq::FightModes, Bsq::ChaseModes, bool, Bsq::PVPModes) override { sent.emplace_back("sendChangeFightModes"); }
    void sendChangeMapAwareRange(uint8_t, uint8_t) override { sent.emplace_back("sendChangeMapAwareRange"); }
    void sendChangeOutfit(const Outfit&) override { sent.emplace_back("sendChangeOutfit"); }
    void sendClearImbuement(uint8_t) override { sent.emplace_back("sendClearImbuement"); }
    void sendCloseContainer(uint8_t) override { sent.emplace_back("sendCloseContainer"); }
    void sendCloseImbuingWindow() override { sent.emplace_back("sendCloseImbuingWindow"); }
    void sendCloseNpcChannel() override { sent.emplace_back("sendCloseNpcChannel"); }
    void sendCloseNpcTrade() override { sent.emplace_back("sendCloseNpcTrade"); }
    void sendCloseRuleViolation(const std::string&) override { sent.emplace_back("sendCloseRuleViolation"); }
    void sendCyclopediaHouseAuction(uint8_t, uint32_t, uint32_t, uint64_t, const std::string&) override { sent.emplace_back("sendCyclopediaHouseAuction"); }
    void sendDebugReport(const std::string&, const std::string&, const std::string&, const std::string&) override { sent.emplace_back("sendDebugReport"); }
    void sendEditList(uint32_t, uint8_t, const std::string&) override { sent.emplace_back("sendEditList"); }
    void sendEditText(uint32_t, const std::string&) override { sent.emplace_back("sendEditText"); }
    void sendEditVip(uint32_t, const std::string&, uint32_t, bool, const std::vector<uint8_t>&) override { sent.emplace_back("sendEditVip"); }
    void sendEditVipGroups(uint8_t, uint8_t, const std::string&) override { sent.emplace_back("sendEditVipGroups"); }
    void sendEnterGame() override { sent.emplace_back("sendEnterGame"); }
    void sendEquipItem(uint16_t, uint16_t) override { sent.emplace_back("sendEquipItem"); }
    void sendEquipItemId(uint16_t, uint8_t) override { sent.emplace_back("sendEquipItemId"); }
    void sendExcludeFromOwnChannel(const std::string&) override { sent.emplace_back("sendExcludeFromOwnChannel"); }
    void sendExivaOptions(bool, bool, bool, bool, bool, bool, const std::vector<std::string>&, const std::vector<std::string>&, const std::vector<std::string>&, const std::vector<std::string>&) override { sent.emplace_back("sendExivaOptions"); }
    void sendFollow(uint32_t, uint32_t) override { sent.emplace_back("sendFollow"); }
    void sendForgeBrowseHistoryRequest(uint16_t) override { sent.emplace_back("sendForgeBrowseHistoryRequest"); }
    void sendForgeRequest(uint8_t, bool, uint16_t, uint8_t, uint16_t, bool, bool) override { sent.emplace_back("sendForgeRequest"); }
    void sendGetRewardDaily(uint8_t, const std::map<uint16_t, uint8_t>&) override { sent.emplace_back("sendGetRewardDaily"); }
    void sendGmTeleport(const Position&) override { sent.emplace_back("sendGmTeleport"); }
    void sendImbuementDurations(bool) override { sent.emplace_back("sendImbuementDurations"); }
    void sendInspectCharacter(uint32_t, uint8_t) override { sent.emplace_back("sendInspectCharacter"); }
    void sendInspectionNormalObject(const Position&) override { sent.emplace_back("sendInspectionNormalObject"); }
    void sendInspectionObject(uint8_t, uint16_t, uint8_t) override { sent.emplace_back("sendInspectionObject"); }
    void sendInspectNpcTrade(uint16_t, uint16_t) override { sent.emplace_back("sendInspectNpcTrade"); }
    void sendInspectTrade(bool, uint8_t) override { sent.emplace_back("sendInspectTrade"); }
    void sendInviteToOwnChannel(const std::string&) override { sent.emplace_back("sendInviteToOwnChannel"); }
    void sendInviteToParty(uint32_t) override { sent.emplace_back("sendInviteToParty"); }
    void sendJoinChannel(uint16_t) override { sent.emplace_back("sendJoinChannel"); }
    void sendJoinParty(uint32_t) override { sent.emplace_back("sendJoinParty"); }
    void sendLeaveChannel(uint16_t) override { sent.emplace_back("sendLeaveChannel"); }
    void sendLeaveParty() override { sent.emplace_back("sendLeaveParty"); }
    void sendLogout() override { sent.emplace_back("sendLogout"); }
    void sendLook(const Position&, uint16_t, uint8_t) override { sent.emplace_back("sendLook"); }
    void sendLookCreature(uint32_t) override { sent.emplace_back("sendLookCreature"); }
    void sendMarketAcceptOffer(uint32_t, uint16_t, uint16_t) override { sent.emplace_back("sendMarketAcceptOffer"); }
    void sendMarketBrowse(uint8_t, uint16_t, uint8_t) override { sent.emplace_back("sendMarketBrowse"); }
    void sendMarketCancelOffer(uint32_t, uint16_t) override { sent.emplace_back("sendMarketCancelOffer"); }
    void sendMarketCreateOffer(uint8_t, uint16_t, uint8_t, uint16_t, uint64_t, uint8_t) override { sent.emplace_back("sendMarketCreateOffer"); }
    void sendMarketLeave() override { sent.emplace_back("sendMarketLeave"); }
    void sendMountStatus(bool) override { sent.emplace_back("sendMountStatus"); }
    void sendMove(const Position&, uint16_t, uint8_t, const Position&, uint16_t) override { sent.emplace_back("sendMove"); }
    void sendOpenContainerQuickLoot(uint8_t, uint8_t, const Position&, uint16_t, uint8_t, bool) override { sent.emplace_back("sendOpenContainerQuickLoot"); }
    void sendOpenOwnChannel() override { sent.emplace_back("sendOpenOwnChannel"); }
    void sendOpenParentContainer(uint8_t) override { sent.emplace_back("sendOpenParentContainer"); }
    void sendOpenPortableForgeRequest() override { sent.emplace_back("sendOpenPortableForgeRequest"); }
    void sendOpenPrivateChannel(const std::string&) override { sent.emplace_back("sendOpenPrivateChannel"); }
    void sendOpenRewardHistory() override { sent.emplace_back("sendOpenRewardHistory"); }
    void sendOpenRewardWall() override { sent.emplace_back("sendOpenRewardWall"); }
    void sendOpenRuleViolation(const std::string&) override { sent.emplace_back("sendOpenRuleViolation"); }
    void sendOpenStore(uint8_t, const std::string&) override { sent.emplace_back("sendOpenStore"); }
    void sendOpenTransactionHistory(uint8_t) override { sent.emplace_back("sendOpenTransactionHistory"); }
    void sendOpenWheel(uint32_t) override { sent.emplace_back("sendOpenWheel"); }
    void sendPartyAnalyzerAction(uint8_t, const std::vector<std::tuple<uint16_t, uint64_t>>&) override { sent.emplace_back("sendPartyAnalyzerAction"); }
    void sendPassLeadership(uint32_t) override { sent.emplace_back("sendPassLeadership"); }
    void sendPing() override { sent.emplace_back("sendPing"); }
    void sendPingBack() override { sent.emplace_back("sendPingBack"); }
    void sendPreyAction(uint8_t, uint8_t, uint16_t) override { sent.emplace_back("sendPreyAction"); }
    void sendPreyRequest() override { sent.emplace_back("sendPreyRequest"); }
    void sendQuickLoot(uint8_t, const Position&, uint16_t, uint8_t) override { sent.emplace_back("sendQuickLoot"); }
    void sendRefreshContainer(uint8_t) override { sent.emplace_back("sendRefreshContainer"); }
    void sendRejectTrade() override { sent.emplace_back("sendRejectTrade"); }
    void sendRemoveVip(uint32_t) override { sent.emplace_back("sendRemoveVip"); }
    void sendRequestBestiary() override { sent.emplace_back("sendRequestBestiary"); }
    void sendRequestBestiaryOverview(const std::string&, bool, const std::vector<uint16_t>&) override { sent.emplace_back("sendRequestBestiaryOverview"); }
    void sendRequestBestiarySearch(uint16_t) override { sent.emplace_back("sendRequestBestiarySearch"); }
    void sendRequestBless() override { sent.emplace_back("sendRequestBless"); }
    void sendRequestBossSlootInfo() override { sent.emplace_back("sendRequestBossSlootInfo"); }
    void sendRequestBossSlotAction(uint8_t, uint32_t) override { sent.emplace_back("sendRequestBossSlotAction"); }
    void sendRequestBosstiaryInfo() override { sent.emplace_back("sendRequestBosstiaryInfo"); }
    void sendRequestChannels() override { sent.emplace_back("sendRequestChannels"); }
    void sendRequestCharacterInfo(uint32_t, uint8_t, uint16_t, uint16_t) override { sent.emplace_back("sendRequestCharacterInfo"); }
    void sendRequestHighscore(uint8_t, uint8_t, uint32_t, const std::string&, uint8_t, uint8_t, uint16_t, uint8_t) override { sent.emplace_back("sendRequestHighscore"); }
    void sendRequestItemInfo(uint16_t, uint8_t, uint8_t) override { sent.emplace_back("sendRequestItemInfo"); }
    void sendRequestOutfit() override { sent.emplace_back("sendRequestOutfit"); }
    void sendRequestQuestLine(uint16_t) override { sent.emplace_back("sendRequestQuestLine"); }
    void sendRequestQuestLog() override { sent.emplace_back("sendRequestQuestLog"); }
    void sendRequestQuickLootBlackWhiteList(uint8_t, uint16_t, const std::vector<uint16_t>&) override { sent.emplace_back("sendRequestQuickLootBlackWhiteList"); }
    void sendRequestStoreHome() override { sent.emplace_back("sendRequestStoreHome"); }
    void sendRequestStoreOfferById(uint32_t, uint8_t, uint8_t) override { sent.emplace_back("sendRequestStoreOfferById"); }
    void sendRequestStoreOffers(const std::string&, const std::string&, uint8_t, uint8_t) override { sent.emplace_back("sendRequestStoreOffers"); }
    void sendRequestStorePremiumBoost() override { sent.emplace_back("sendRequestStorePremiumBoost"); }
    void sendRequestStoreSearch(const std::string&, uint8_t, uint8_t) override { sent.emplace_back("sendRequestStoreSearch"); }
    void sendRequestTrackerQuestLog(const std::vector<uint16_t>&, bool, bool, uint8_t) override { sent.emplace_back("sendRequestTrackerQuestLog"); }
    void sendRequestTrade(const Position&, uint16_t, uint8_t, uint32_t) override { sent.emplace_back("sendRequestTrade"); }
    void sendRequestTransactionHistory(uint32_t, uint32_t) override { sent.emplace_back("sendRequestTransactionHistory"); }
    void sendRequestUsefulThings(uint8_t) override { sent.emplace_back("sendRequestUsefulThings"); }
    void sendRevokeInvitation(uint32_t) override { sent.emplace_back("sendRevokeInvitation"); }
    void sendRotateItem(const Position&, uint16_t, uint8_t) override { sent.emplace_back("sendRotateItem"); }
    void sendRuleViolation(const std::string&, uint8_t, uint8_t, const std::string&, const std::string&, uint16_t, bool) override { sent.emplace_back("sendRuleViolation"); }
    void sendSeekInContainer(uint8_t, uint16_t) override { sent.emplace_back("sendSeekInContainer"); }
    void sendSelectImbuementItem(uint8_t, uint16_t, const Position&, uint8_t) override { sent.emplace_back("sendSelectImbuementItem"); }
    void sendSellItem(uint16_t, uint8_t, uint16_t, bool) override { sent.emplace_back("sendSellItem"); }
    void sendShareExperience(bool) override { sent.emplace_back("sendShareExperience"); }
    void sendSoulsealFightAction(uint16_t) override { sent.emplace_back("sendSoulsealFightAction"); }
    void sendStartOfflineTraining(uint8_t) override { sent.emplace_back("sendStartOfflineTraining"); }
    void sendStashStowItem(const Position&, uint16_t, uint32_t, uint8_t, uint8_t) override { sent.emplace_back("sendStashStowItem"); }
    void sendStashWithdraw(uint16_t, uint32_t, uint8_t) override { sent.emplace_back("sendStashWithdraw"); }
    void sendStatusTrackerBestiary(uint16_t, bool) override { sent.emplace_back("sendStatusTrackerBestiary"); }
    void sendStop() override { sent.emplace_back("sendStop"); }
    void sendTalk(uint8_t, uint16_t, const std::string&, const std::string&) override { sent.emplace_back("sendTalk"); }
    void sendTaskBoardAction(uint8_t, uint16_t, uint16_t) override { sent.emplace_back("sendTaskBoardAction"); }
    void sendTransferCoins(const std::string&, uint16_t) override { sent.emplace_back("sendTransferCoins"); }
    void sendTurnEast() override { sent.emplace_back("sendTurnEast"); }
    void sendTurnNorth() override { sent.emplace_back("sendTurnNorth"); }
    void sendTurnSouth() override { sent.emplace_back("sendTurnSouth"); }
    void sendTurnWest() override { sent.emplace_back("sendTurnWest"); }
    void sendTutorialChangeVocation(uint8_t) override { sent.emplace_back("sendTutorialChangeVocation"); }
    void sendTyping(bool) override { sent.emplace_back("sendTyping"); }
    void sendUseItem(const Position&, uint16_t, uint8_t, uint8_t) override { sent.emplace_back("sendUseItem"); }
    void sendUseItemWith(const Position&, uint16_t, uint8_t, const Position&, uint16_t, uint8_t) override { sent.emplace_back("sendUseItemWith"); }
    void sendUseOnCreature(const Position&, uint16_t, uint8_t, uint32_t) override { sent.emplace_back("sendUseOnCreature"); }
    void sendWalkEast() override { sent.emplace_back("sendWalkEast"); }
    void sendWalkNorth() override { sent.emplace_back("sendWalkNorth"); }
    void sendWalkNorthEast() override { sent.emplace_back("sendWalkNorthEast"); }
    void sendWalkNorthWest() override { sent.emplace_back("sendWalkNorthWest"); }
    void sendWalkSouth() override { sent.emplace_back("sendWalkSouth"); }
    void sendWalkSouthEast() override { sent.emplace_back("sendWalkSouthEast"); }
    void sendWalkSouthWest() override { sent.emplace_back("sendWalkSouthWest"); }
    void sendWalkWest() override { sent.emplace_back("sendWalkWest"); }
    void sendWeaponProficiencyAction(uint8_t, uint16_t) override { sent.emplace_back("sendWeaponProficiencyAction"); }
    void sendWeaponProficiencyApply(uint16_t, const std::vector<uint8_t>&, const std::vector<uint8_t>&) override { sent.emplace_back("sendWeaponProficiencyApply"); }
    void sendWheelGemAction(uint8_t, uint16_t, uint8_t) override { sent.emplace_back("sendWheelGemAction"); }
    void sendWrapItem(const Position&, uint16_t, uint8_t) override { sent.emplace_back("sendWrapItem"); }
};
