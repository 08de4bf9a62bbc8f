#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <map>
#include <vector>

#include <client/game/session/protocolgameinterface.h>
#include <framework/net/outputmessage.h>
#include <framework/net/packetplayer.h>
#include <framework/net/packetrecorder.h>

// A game connection that records what the session sends, by name, and the
// state of its connection that a test sets by hand. Its login writes a login
// message carrying the credentials, then a second message, to the recorder,
// as the protocol does once connected.
class RecordingProtocolGame : public ProtocolGameInterface
{
    static std::string text(const std::string& value) { return value; }
    static std::string text(bool value) { return value ? "true" : "false"; }
    static std::string text(const Position& value) { return value.toString(); }
    static std::string text(const Outfit& value) { return "outfit" + std::to_string(value.getId()); }
    template<typename T>
        requires std::is_integral_v<T> || std::is_enum_v<T>
    static std::string text(T value)
    {
        return std::to_string(static_cast<int64_t>(value));
    }
    template<typename T>
    static std::string text(const std::vector<T>& values)
    {
        std::string joined;
        for (const auto& value : values)
            joined += (joined.empty() ? "" : ",") + text(value);
        return "[" + joined + "]";
    }
    template<typename... T>
    static std::string text(const std::tuple<T...>& value)
    {
        return std::apply([](const auto&... parts) { std::string joined; ((joined += (joined.empty() ? "" : "/") + text(parts)), ...); return joined; }, value);
    }
    template<typename K, typename V>
    static std::string text(const std::map<K, V>& values)
    {
        std::string joined;
        for (const auto& [key, value] : values)
            joined += (joined.empty() ? "" : ",") + text(key) + ":" + text(value);
        return "{" + joined + "}";
    }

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

    // A send with its arguments, each after a space: numbers in decimal,
    // texts as they are, positions as "x,y,z", lists in brackets.
    template<typename... T>
    void record(const char* name, const T&... args)
    {
        std::string line = name;
        ((line += " " + text(args)), ...);
        sent.push_back(std::move(line));
    }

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
    void sendAddVip(const std::string& a0) override { record("sendAddVip", a0); }
    void sendAnswerModalDialog(uint32_t a0, uint8_t a1, uint8_t a2) override { record("sendAnswerModalDialog", a0, a1, a2); }
    void sendApplyImbuement(uint8_t a0, uint32_t a1, bool a2) override { record("sendApplyImbuement", a0, a1, a2); }
    void sendApplyWheelPoints(const std::vector<uint16_t>& a0, uint16_t a1, uint16_t a2, uint16_t a3, uint16_t a4) override { record("sendApplyWheelPoints", a0, a1, a2, a3, a4); }
    void sendAttack(uint32_t a0, uint32_t a1) override { record("sendAttack", a0, a1); }
    void sendAutoWalk(const std::vector<Bsq::Direction>& a0) override { record("sendAutoWalk", a0); }
    void sendBrowseField(const Position& a0) override { record("sendBrowseField", a0); }
    void sendBugReport(const std::string& a0) override { record("sendBugReport", a0); }
    void sendBuyCharmRune(uint8_t a0, uint8_t a1, uint16_t a2) override { record("sendBuyCharmRune", a0, a1, a2); }
    void sendBuyItem(uint16_t a0, uint8_t a1, uint16_t a2, bool a3, bool a4) override { record("sendBuyItem", a0, a1, a2, a3, a4); }
    void sendBuyStoreOffer(uint32_t a0, uint8_t a1, const std::string& a2, uint8_t a3, const std::string& a4) override { record("sendBuyStoreOffer", a0, a1, a2, a3, a4); }
    void sendCancelAttackAndFollow() override { sent.emplace_back("sendCancelAttackAndFollow"); }
    void sendCancelRuleViolation() override { sent.emplace_back("sendCancelRuleViolation"); }
    void sendChangeFightModes(Bsq::FightModes a0, Bsq::ChaseModes a1, bool a2, Bsq::PVPModes a3) override { record("sendChangeFightModes", a0, a1, a2, a3); }
    void sendChangeMapAwareRange(uint8_t a0, uint8_t a1) override { record("sendChangeMapAwareRange", a0, a1); }
    void sendChangeOutfit(const Outfit& a0) override { record("sendChangeOutfit", a0); }
    void sendClearImbuement(uint8_t a0) override { record("sendClearImbuement", a0); }
    void sendCloseContainer(uint8_t a0) override { record("sendCloseContainer", a0); }
    void sendCloseImbuingWindow() override { sent.emplace_back("sendCloseImbuingWindow"); }
    void sendCloseNpcChannel() override { sent.emplace_back("sendCloseNpcChannel"); }
    void sendCloseNpcTrade() override { sent.emplace_back("sendCloseNpcTrade"); }
    void sendCloseRuleViolation(const std::string& a0) override { record("sendCloseRuleViolation", a0); }
    void sendCyclopediaHouseAuction(uint8_t a0, uint32_t a1, uint32_t a2, uint64_t a3, const std::string& a4) override { record("sendCyclopediaHouseAuction", a0, a1, a2, a3, a4); }
    void sendDebugReport(const std::string& a0, const std::string& a1, const std::string& a2, const std::string& a3) override { record("sendDebugReport", a0, a1, a2, a3); }
    void sendEditList(uint32_t a0, uint8_t a1, const std::string& a2) override { record("sendEditList", a0, a1, a2); }
    void sendEditText(uint32_t a0, const std::string& a1) override { record("sendEditText", a0, a1); }
    void sendEditVip(uint32_t a0, const std::string& a1, uint32_t a2, bool a3, const std::vector<uint8_t>& a4) override { record("sendEditVip", a0, a1, a2, a3, a4); }
    void sendEditVipGroups(uint8_t a0, uint8_t a1, const std::string& a2) override { record("sendEditVipGroups", a0, a1, a2); }
    void sendEnterGame() override { sent.emplace_back("sendEnterGame"); }
    void sendEquipItem(uint16_t a0, uint16_t a1) override { record("sendEquipItem", a0, a1); }
    void sendEquipItemId(uint16_t a0, uint8_t a1) override { record("sendEquipItemId", a0, a1); }
    void sendExcludeFromOwnChannel(const std::string& a0) override { record("sendExcludeFromOwnChannel", a0); }
    void sendExivaOptions(bool a0, bool a1, bool a2, bool a3, bool a4, bool a5, const std::vector<std::string>& a6, const std::vector<std::string>& a7, const std::vector<std::string>& a8, const std::vector<std::string>& a9) override { record("sendExivaOptions", a0, a1, a2, a3, a4, a5, a6, a7, a8, a9); }
    void sendFollow(uint32_t a0, uint32_t a1) override { record("sendFollow", a0, a1); }
    void sendForgeBrowseHistoryRequest(uint16_t a0) override { record("sendForgeBrowseHistoryRequest", a0); }
    void sendForgeRequest(uint8_t a0, bool a1, uint16_t a2, uint8_t a3, uint16_t a4, bool a5, bool a6) override { record("sendForgeRequest", a0, a1, a2, a3, a4, a5, a6); }
    void sendGetRewardDaily(uint8_t a0, const std::map<uint16_t, uint8_t>& a1) override { record("sendGetRewardDaily", a0, a1); }
    void sendGmTeleport(const Position& a0) override { record("sendGmTeleport", a0); }
    void sendImbuementDurations(bool a0) override { record("sendImbuementDurations", a0); }
    void sendInspectCharacter(uint32_t a0, uint8_t a1) override { record("sendInspectCharacter", a0, a1); }
    void sendInspectionNormalObject(const Position& a0) override { record("sendInspectionNormalObject", a0); }
    void sendInspectionObject(uint8_t a0, uint16_t a1, uint8_t a2) override { record("sendInspectionObject", a0, a1, a2); }
    void sendInspectNpcTrade(uint16_t a0, uint16_t a1) override { record("sendInspectNpcTrade", a0, a1); }
    void sendInspectTrade(bool a0, uint8_t a1) override { record("sendInspectTrade", a0, a1); }
    void sendInviteToOwnChannel(const std::string& a0) override { record("sendInviteToOwnChannel", a0); }
    void sendInviteToParty(uint32_t a0) override { record("sendInviteToParty", a0); }
    void sendJoinChannel(uint16_t a0) override { record("sendJoinChannel", a0); }
    void sendJoinParty(uint32_t a0) override { record("sendJoinParty", a0); }
    void sendLeaveChannel(uint16_t a0) override { record("sendLeaveChannel", a0); }
    void sendLeaveParty() override { sent.emplace_back("sendLeaveParty"); }
    void sendLogout() override { sent.emplace_back("sendLogout"); }
    void sendLook(const Position& a0, uint16_t a1, uint8_t a2) override { record("sendLook", a0, a1, a2); }
    void sendLookCreature(uint32_t a0) override { record("sendLookCreature", a0); }
    void sendMarketAcceptOffer(uint32_t a0, uint16_t a1, uint16_t a2) override { record("sendMarketAcceptOffer", a0, a1, a2); }
    void sendMarketBrowse(uint8_t a0, uint16_t a1, uint8_t a2) override { record("sendMarketBrowse", a0, a1, a2); }
    void sendMarketCancelOffer(uint32_t a0, uint16_t a1) override { record("sendMarketCancelOffer", a0, a1); }
    void sendMarketCreateOffer(uint8_t a0, uint16_t a1, uint8_t a2, uint16_t a3, uint64_t a4, uint8_t a5) override { record("sendMarketCreateOffer", a0, a1, a2, a3, a4, a5); }
    void sendMarketLeave() override { sent.emplace_back("sendMarketLeave"); }
    void sendMountStatus(bool a0) override { record("sendMountStatus", a0); }
    void sendMove(const Position& a0, uint16_t a1, uint8_t a2, const Position& a3, uint16_t a4) override { record("sendMove", a0, a1, a2, a3, a4); }
    void sendOpenContainerQuickLoot(uint8_t a0, uint8_t a1, const Position& a2, uint16_t a3, uint8_t a4, bool a5) override { record("sendOpenContainerQuickLoot", a0, a1, a2, a3, a4, a5); }
    void sendOpenOwnChannel() override { sent.emplace_back("sendOpenOwnChannel"); }
    void sendOpenParentContainer(uint8_t a0) override { record("sendOpenParentContainer", a0); }
    void sendOpenPortableForgeRequest() override { sent.emplace_back("sendOpenPortableForgeRequest"); }
    void sendOpenPrivateChannel(const std::string& a0) override { record("sendOpenPrivateChannel", a0); }
    void sendOpenRewardHistory() override { sent.emplace_back("sendOpenRewardHistory"); }
    void sendOpenRewardWall() override { sent.emplace_back("sendOpenRewardWall"); }
    void sendOpenRuleViolation(const std::string& a0) override { record("sendOpenRuleViolation", a0); }
    void sendOpenStore(uint8_t a0, const std::string& a1) override { record("sendOpenStore", a0, a1); }
    void sendOpenTransactionHistory(uint8_t a0) override { record("sendOpenTransactionHistory", a0); }
    void sendOpenWheel(uint32_t a0) override { record("sendOpenWheel", a0); }
    void sendPartyAnalyzerAction(uint8_t a0, const std::vector<std::tuple<uint16_t, uint64_t>>& a1) override { record("sendPartyAnalyzerAction", a0, a1); }
    void sendPassLeadership(uint32_t a0) override { record("sendPassLeadership", a0); }
    void sendPing() override { sent.emplace_back("sendPing"); }
    void sendPingBack() override { sent.emplace_back("sendPingBack"); }
    void sendPreyAction(uint8_t a0, uint8_t a1, uint16_t a2) override { record("sendPreyAction", a0, a1, a2); }
    void sendPreyRequest() override { sent.emplace_back("sendPreyRequest"); }
    void sendQuickLoot(uint8_t a0, const Position& a1, uint16_t a2, uint8_t a3) override { record("sendQuickLoot", a0, a1, a2, a3); }
    void sendRefreshContainer(uint8_t a0) override { record("sendRefreshContainer", a0); }
    void sendRejectTrade() override { sent.emplace_back("sendRejectTrade"); }
    void sendRemoveVip(uint32_t a0) override { record("sendRemoveVip", a0); }
    void sendRequestBestiary() override { sent.emplace_back("sendRequestBestiary"); }
    void sendRequestBestiaryOverview(const std::string& a0, bool a1, const std::vector<uint16_t>& a2) override { record("sendRequestBestiaryOverview", a0, a1, a2); }
    void sendRequestBestiarySearch(uint16_t a0) override { record("sendRequestBestiarySearch", a0); }
    void sendRequestBless() override { sent.emplace_back("sendRequestBless"); }
    void sendRequestBossSlootInfo() override { sent.emplace_back("sendRequestBossSlootInfo"); }
    void sendRequestBossSlotAction(uint8_t a0, uint32_t a1) override { record("sendRequestBossSlotAction", a0, a1); }
    void sendRequestBosstiaryInfo() override { sent.emplace_back("sendRequestBosstiaryInfo"); }
    void sendRequestChannels() override { sent.emplace_back("sendRequestChannels"); }
    void sendRequestCharacterInfo(uint32_t a0, uint8_t a1, uint16_t a2, uint16_t a3) override { record("sendRequestCharacterInfo", a0, a1, a2, a3); }
    void sendRequestHighscore(uint8_t a0, uint8_t a1, uint32_t a2, const std::string& a3, uint8_t a4, uint8_t a5, uint16_t a6, uint8_t a7) override { record("sendRequestHighscore", a0, a1, a2, a3, a4, a5, a6, a7); }
    void sendRequestItemInfo(uint16_t a0, uint8_t a1, uint8_t a2) override { record("sendRequestItemInfo", a0, a1, a2); }
    void sendRequestOutfit() override { sent.emplace_back("sendRequestOutfit"); }
    void sendRequestQuestLine(uint16_t a0) override { record("sendRequestQuestLine", a0); }
    void sendRequestQuestLog() override { sent.emplace_back("sendRequestQuestLog"); }
    void sendRequestQuickLootBlackWhiteList(uint8_t a0, uint16_t a1, const std::vector<uint16_t>& a2) override { record("sendRequestQuickLootBlackWhiteList", a0, a1, a2); }
    void sendRequestStoreHome() override { sent.emplace_back("sendRequestStoreHome"); }
    void sendRequestStoreOfferById(uint32_t a0, uint8_t a1, uint8_t a2) override { record("sendRequestStoreOfferById", a0, a1, a2); }
    void sendRequestStoreOffers(const std::string& a0, const std::string& a1, uint8_t a2, uint8_t a3) override { record("sendRequestStoreOffers", a0, a1, a2, a3); }
    void sendRequestStorePremiumBoost() override { sent.emplace_back("sendRequestStorePremiumBoost"); }
    void sendRequestStoreSearch(const std::string& a0, uint8_t a1, uint8_t a2) override { record("sendRequestStoreSearch", a0, a1, a2); }
    void sendRequestTrackerQuestLog(const std::vector<uint16_t>& a0, bool a1, bool a2, uint8_t a3) override { record("sendRequestTrackerQuestLog", a0, a1, a2, a3); }
    void sendRequestTrade(const Position& a0, uint16_t a1, uint8_t a2, uint32_t a3) override { record("sendRequestTrade", a0, a1, a2, a3); }
    void sendRequestTransactionHistory(uint32_t a0, uint32_t a1) override { record("sendRequestTransactionHistory", a0, a1); }
    void sendRequestUsefulThings(uint8_t a0) override { record("sendRequestUsefulThings", a0); }
    void sendRevokeInvitation(uint32_t a0) override { record("sendRevokeInvitation", a0); }
    void sendRotateItem(const Position& a0, uint16_t a1, uint8_t a2) override { record("sendRotateItem", a0, a1, a2); }
    void sendRuleViolation(const std::string& a0, uint8_t a1, uint8_t a2, const std::string& a3, const std::string& a4, uint16_t a5, bool a6) override { record("sendRuleViolation", a0, a1, a2, a3, a4, a5, a6); }
    void sendSeekInContainer(uint8_t a0, uint16_t a1) override { record("sendSeekInContainer", a0, a1); }
    void sendSelectImbuementItem(uint8_t a0, uint16_t a1, const Position& a2, uint8_t a3) override { record("sendSelectImbuementItem", a0, a1, a2, a3); }
    void sendSellItem(uint16_t a0, uint8_t a1, uint16_t a2, bool a3) override { record("sendSellItem", a0, a1, a2, a3); }
    void sendShareExperience(bool a0) override { record("sendShareExperience", a0); }
    void sendSoulsealFightAction(uint16_t a0) override { record("sendSoulsealFightAction", a0); }
    void sendStartOfflineTraining(uint8_t a0) override { record("sendStartOfflineTraining", a0); }
    void sendStashStowItem(const Position& a0, uint16_t a1, uint32_t a2, uint8_t a3, uint8_t a4) override { record("sendStashStowItem", a0, a1, a2, a3, a4); }
    void sendStashWithdraw(uint16_t a0, uint32_t a1, uint8_t a2) override { record("sendStashWithdraw", a0, a1, a2); }
    void sendStatusTrackerBestiary(uint16_t a0, bool a1) override { record("sendStatusTrackerBestiary", a0, a1); }
    void sendStop() override { sent.emplace_back("sendStop"); }
    void sendTalk(uint8_t a0, uint16_t a1, const std::string& a2, const std::string& a3) override { record("sendTalk", a0, a1, a2, a3); }
    void sendTaskBoardAction(uint8_t a0, uint16_t a1, uint16_t a2) override { record("sendTaskBoardAction", a0, a1, a2); }
    void sendTransferCoins(const std::string& a0, uint16_t a1) override { record("sendTransferCoins", a0, a1); }
    void sendTurnEast() override { sent.emplace_back("sendTurnEast"); }
    void sendTurnNorth() override { sent.emplace_back("sendTurnNorth"); }
    void sendTurnSouth() override { sent.emplace_back("sendTurnSouth"); }
    void sendTurnWest() override { sent.emplace_back("sendTurnWest"); }
    void sendTutorialChangeVocation(uint8_t a0) override { record("sendTutorialChangeVocation", a0); }
    void sendTyping(bool a0) override { record("sendTyping", a0); }
    void sendUseItem(const Position& a0, uint16_t a1, uint8_t a2, uint8_t a3) override { record("sendUseItem", a0, a1, a2, a3); }
    void sendUseItemWith(const Position& a0, uint16_t a1, uint8_t a2, const Position& a3, uint16_t a4, uint8_t a5) override { record("sendUseItemWith", a0, a1, a2, a3, a4, a5); }
    void sendUseOnCreature(const Position& a0, uint16_t a1, uint8_t a2, uint32_t a3) override { record("sendUseOnCreature", a0, a1, a2, a3); }
    void sendWalkEast() override { sent.emplace_back("sendWalkEast"); }
    void sendWalkNorth() override { sent.emplace_back("sendWalkNorth"); }
    void sendWalkNorthEast() override { sent.emplace_back("sendWalkNorthEast"); }
    void sendWalkNorthWest() override { sent.emplace_back("sendWalkNorthWest"); }
    void sendWalkSouth() override { sent.emplace_back("sendWalkSouth"); }
    void sendWalkSouthEast() override { sent.emplace_back("sendWalkSouthEast"); }
    void sendWalkSouthWest() override { sent.emplace_back("sendWalkSouthWest"); }
    void sendWalkWest() override { sent.emplace_back("sendWalkWest"); }
    void sendWeaponProficiencyAction(uint8_t a0, uint16_t a1) override { record("sendWeaponProficiencyAction", a0, a1); }
    void sendWeaponProficiencyApply(uint16_t a0, const std::vector<uint8_t>& a1, const std::vector<uint8_t>& a2) override { record("sendWeaponProficiencyApply", a0, a1, a2); }
    void sendWheelGemAction(uint8_t a0, uint16_t a1, uint8_t a2) override { record("sendWheelGemAction", a0, a1, a2); }
    void sendWrapItem(const Position& a0, uint16_t a1, uint8_t a2) override { record("sendWrapItem", a0, a1, a2); }
};
