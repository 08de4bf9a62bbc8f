#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <client/base/clientopcode.h>
#include <client/base/direction.h>
#include <client/base/outfit.h>
#include <client/base/position.h>
#include <client/base/serveropcode.h>
#include <client/game/declarations.h>
#include <client/game/refusallog.h>
#include <client/game/session/protocolgameinterface.h>
#include <client/protocol/serverhandler.h>
#include <framework/net/protocol.h>
#include <framework/stdext/time.h>

struct CreatureRecord;
struct ThingRecord;
struct MapDescription;

struct Imbuement;
struct MarketOffer;
struct DailyRewardDay;
struct CharacterInspection;

// The game-server side of one session: it logs the character in, switches
// the connection to its encrypted and sequenced form, reads every server
// message through the opcode dispatcher and writes the client messages. The
// session in the model (g_game) reaches it through ProtocolGameInterface.
class ProtocolGame : public Protocol, public ProtocolGameInterface
{
public:
    using ServerOpcode = Bsq::ServerOpcode;
    using ClientOpcode = Bsq::ClientOpcode;

    void login(const std::string& accountName, const std::string& accountPassword, const std::string& host, uint16_t port,
               const std::string& characterName, const std::string& authenticatorToken, const std::string& sessionKey) override;

    void onConnect() override;
    void onRecv(const InputMessagePtr& message) override;
    void onError(const boost::system::error_code& error) override;

    // Builds and sends the login message; refuses the login (log line and
    // "onLoginError") when it cannot be sent whole and encrypted.
    void sendLoginPacket(uint32_t challengeTimestamp, uint8_t challengeRandom);
    void sendExtendedOpcode(uint8_t opcode, const std::string& buffer);

    void sendEnterGame() override { sendOpcode(ClientOpcode::EnterGame); }
    void sendLogout() override { sendOpcode(ClientOpcode::Logout); }
    void sendPing() override;
    void sendPingBack() override { sendOpcode(ClientOpcode::PingBack); }
    void sendChangeMapAwareRange(uint8_t xrange, uint8_t yrange) override;
    void sendAutoWalk(const std::vector<Bsq::Direction>& path) override;
    void sendWalkNorth() override { sendOpcode(ClientOpcode::WalkNorth); }
    void sendWalkEast() override { sendOpcode(ClientOpcode::WalkEast); }
    void sendWalkSouth() override { sendOpcode(ClientOpcode::WalkSouth); }
    void sendWalkWest() override { sendOpcode(ClientOpcode::WalkWest); }
    void sendStop() override { sendOpcode(ClientOpcode::Stop); }
    void sendWalkNorthEast() override { sendOpcode(ClientOpcode::WalkNorthEast); }
    void sendWalkSouthEast() override { sendOpcode(ClientOpcode::WalkSouthEast); }
    void sendWalkSouthWest() override { sendOpcode(ClientOpcode::WalkSouthWest); }
    void sendWalkNorthWest() override { sendOpcode(ClientOpcode::WalkNorthWest); }
    void sendTutorialChangeVocation(uint8_t vocation) override;
    void sendTurnNorth() override { sendOpcode(ClientOpcode::TurnNorth); }
    void sendTurnEast() override { sendOpcode(ClientOpcode::TurnEast); }
    void sendTurnSouth() override { sendOpcode(ClientOpcode::TurnSouth); }
    void sendTurnWest() override { sendOpcode(ClientOpcode::TurnWest); }
    void sendGmTeleport(const Position& position) override;
    void sendStartOfflineTraining(uint8_t option) override;

    void parseMessage(const InputMessagePtr& message);

    // A script that assigns "onOpcode" makes the dispatcher ask it again.
    void markScriptFieldPresent(std::string_view key) override;

    // Every server message's handler (serverhandlers.cpp), and the one row
    // that takes the opcode under the given version and features (null: none).
    static std::span<const ServerHandler> serverHandlers();
    static const ServerHandler* handlerFor(uint8_t opcode, const GameFeatures& features);

    static void buildMessageModesMap(int protocolVersion);
    static uint8_t translateMessageModeToServer(uint8_t mode);
    static uint8_t translateMessageModeFromServer(uint8_t value);

    static void addPosition(OutputMessage& message, const Position& position);

    bool isGameStarted() const { return m_gameStarted; }
    bool isExtendedOpcodesEnabled() const { return m_extendedOpcodes; }
    uint32_t getPacketCount() const { return m_packetCount; }
    uint32_t getByteCount() const { return m_byteCount; }

    // Where a failed parse is recorded; each record and the file are capped.
    static constexpr std::string_view PacketLogName = "packet.log";
    static constexpr size_t MaxDumpBytes = 4096;
    static constexpr uintmax_t MaxPacketLogSize = 4 * 1024 * 1024;

    // The connection operations of the session, as the model calls them.
    bool isConnected() override { return Protocol::isConnected(); }
    void disconnect() override { Protocol::disconnect(); }
    int64_t getElapsedTicksSinceLastRead() override { return Protocol::getElapsedTicksSinceLastRead(); }
    uint32_t getRecivedPacketsCount() override { return m_packetCount; }
    uint32_t getRecivedPacketsSize() override { return m_byteCount; }
    void setRecorder(const std::shared_ptr<PacketRecorder>& recorder) override { Protocol::setRecorder(recorder); }
    void playRecord(const std::shared_ptr<PacketPlayer>& player) override { Protocol::playRecord(player); }

    // Items, containers, stash, quick loot and inspection.
    void sendEquipItemId(uint16_t itemId, uint8_t tier) override;
    void sendEquipItem(uint16_t itemId, uint16_t count) override;
    void sendMove(const Position& fromPosition, uint16_t thingId, uint8_t stackPosition, const Position& toPosition, uint16_t count) override;
    void sendUseItem(const Position& position, uint16_t itemId, uint8_t stackPosition, uint8_t containerIndex) override;
    void sendUseItemWith(const Position& fromPosition, uint16_t itemId, uint8_t stackPosition, const Position& toPosition, uint16_t toThingId,
                         uint8_t toThingStackPosition) override;
    void sendUseOnCreature(const Position& position, uint16_t itemId, uint8_t stackPosition, uint32_t creatureId) override;
    void sendRotateItem(const Position& position, uint16_t thingId, uint8_t stackPosition) override;
    void sendCloseContainer(uint8_t containerId) override;
    void sendOpenParentContainer(uint8_t containerId) override;
    void sendEditText(uint32_t id, const std::string& text) override;
    void sendEditList(uint32_t id, uint8_t doorId, const std::string& text) override;
    void sendWrapItem(const Position& position, uint16_t thingId, uint8_t stackPosition) override;
    void sendLook(const Position& position, uint16_t thingId, uint8_t stackPosition) override;
    void sendLookCreature(uint32_t creatureId) override;
    void sendRefreshContainer(uint8_t containerId) override;
    void sendBrowseField(const Position& position) override;
    void sendSeekInContainer(uint8_t containerId, uint16_t index) override;
    void sendInspectionNormalObject(const Position& position) override;
    void sendInspectionObject(uint8_t inspectionType, uint16_t itemId, uint8_t value) override;
    void sendRequestItemInfo(uint16_t itemId, uint8_t subType, uint8_t index) override;
    void sendStashWithdraw(uint16_t itemId, uint32_t count, uint8_t stackPosition) override;
    void sendStashStowItem(const Position& position, uint16_t itemId, uint32_t count, uint8_t stackPosition, uint8_t action) override;
    void sendQuickLoot(uint8_t variant, const Position& position, uint16_t itemId, uint8_t stackPosition) override;
    void sendOpenContainerQuickLoot(uint8_t action, uint8_t category, const Position& position, uint16_t itemId, uint8_t stackPosition,
                                    bool useMainAsFallback) override;
    void sendRequestQuickLootBlackWhiteList(uint8_t filter, uint16_t count, const std::vector<uint16_t>& clientIds) override;

    // Trade, fight, party and appearance.
    void sendInspectNpcTrade(uint16_t itemId, uint16_t count) override;
    void sendBuyItem(uint16_t itemId, uint8_t subType, uint16_t amount, bool ignoreCapacity, bool buyWithBackpack) override;
    void sendSellItem(uint16_t itemId, uint8_t subType, uint16_t amount, bool ignoreEquipped) override;
    void sendCloseNpcTrade() override;
    void sendRequestTrade(const Position& itemPosition, uint16_t itemId, uint8_t itemStackPosition, uint32_t creatureId) override;
    void sendInspectTrade(bool counterOffer, uint8_t index) override;
    void sendAcceptTrade() override;
    void sendRejectTrade() override;
    void sendChangeFightModes(Bsq::FightModes fightMode, Bsq::ChaseModes chaseMode, bool safeFight, Bsq::PVPModes pvpMode) override;
    void sendAttack(uint32_t creatureId, uint32_t sequence) override;
    void sendFollow(uint32_t creatureId, uint32_t sequence) override;
    void sendCancelAttackAndFollow() override;
    void sendInviteToParty(uint32_t creatureId) override;
    void sendJoinParty(uint32_t creatureId) override;
    void sendRevokeInvitation(uint32_t creatureId) override;
    void sendPassLeadership(uint32_t creatureId) override;
    void sendLeaveParty() override;
    void sendShareExperience(bool active) override;
    void sendPartyAnalyzerAction(uint8_t action, const std::vector<std::tuple<uint16_t, uint64_t>>& items) override;
    void sendRequestOutfit() override;
    void sendChangeOutfit(const Outfit& outfit) override;
    void sendMountStatus(bool mount) override;
    void sendTyping(bool typing) override;
    void sendSoulsealFightAction(uint16_t value) override;

    // Talk, channels, contacts, quests and reports.
    void sendTalk(uint8_t mode, uint16_t channelId, const std::string& receiver, const std::string& text) override;
    void sendRequestChannels() override;
    void sendJoinChannel(uint16_t channelId) override;
    void sendLeaveChannel(uint16_t channelId) override;
    void sendOpenPrivateChannel(const std::string& receiver) override;
    void sendOpenRuleViolation(const std::string& reporter) override;
    void sendCloseRuleViolation(const std::string& reporter) override;
    void sendCancelRuleViolation() override;
    void sendCloseNpcChannel() override;
    void sendOpenOwnChannel() override;
    void sendInviteToOwnChannel(const std::string& name) override;
    void sendExcludeFromOwnChannel(const std::string& name) override;
    void sendAddVip(const std::string& name) override;
    void sendRemoveVip(uint32_t playerId) override;
    void sendEditVip(uint32_t playerId, const std::string& description, uint32_t iconId, bool notifyAtLogin, const std::vector<uint8_t>& groupIds) override;
    void sendEditVipGroups(uint8_t action, uint8_t groupId, const std::string& name) override;
    void sendRequestQuestLog() override;
    void sendRequestQuestLine(uint16_t questId) override;
    void sendRequestTrackerQuestLog(const std::vector<uint16_t>& questIds, bool first, bool second, uint8_t value) override;
    void sendRequestBless() override;
    void sendBugReport(const std::string& comment) override;
    void sendRuleViolation(const std::string& target, uint8_t reason, uint8_t action, const std::string& comment, const std::string& statement,
                           uint16_t statementId, bool ipBanishment) override;
    void sendDebugReport(const std::string& a, const std::string& b, const std::string& c, const std::string& d) override;
    void sendOpcode242(uint8_t first, uint8_t second, const std::string& a, const std::string& b, const std::string& c);
    void sendAnswerModalDialog(uint32_t dialogId, uint8_t button, uint8_t choice) override;

    // Store, coins, transactions and market.
    void sendOpenStore(uint8_t serviceType, const std::string& category) override;
    void sendRequestStoreHome() override;
    void sendRequestStorePremiumBoost() override;
    void sendRequestStoreOffers(const std::string& category, const std::string& subCategory, uint8_t sortOrder, uint8_t serviceType) override;
    void sendRequestUsefulThings(uint8_t offerId) override;
    void sendRequestStoreOfferById(uint32_t offerId, uint8_t sortOrder, uint8_t serviceType) override;
    void sendRequestStoreSearch(const std::string& searchText, uint8_t sortOrder, uint8_t serviceType) override;
    void sendBuyStoreOffer(uint32_t offerId, uint8_t offerType, const std::string& text, uint8_t value, const std::string& secondText) override;
    void sendOpenTransactionHistory(uint8_t entriesPerPage) override;
    void sendRequestTransactionHistory(uint32_t page, uint32_t entriesPerPage) override;
    void sendTransferCoins(const std::string& recipient, uint16_t amount) override;
    void sendMarketLeave() override;
    void sendMarketBrowse(uint8_t browseKind, uint16_t itemId, uint8_t tier) override;
    void sendMarketCreateOffer(uint8_t offerType, uint16_t itemId, uint8_t tier, uint16_t amount, uint64_t price, uint8_t anonymous) override;
    void sendMarketCancelOffer(uint32_t timestamp, uint16_t counter) override;
    void sendMarketAcceptOffer(uint32_t timestamp, uint16_t counter, uint16_t amount) override;

    // Cyclopedia, bestiary, bosstiary, characters, houses and highscores.
    void sendRequestBestiary() override;
    void sendRequestBestiaryOverview(const std::string& className, bool search, const std::vector<uint16_t>& raceIds) override;
    void sendRequestBestiarySearch(uint16_t raceId) override;
    void sendBuyCharmRune(uint8_t action, uint8_t charmId, uint16_t raceId) override;
    void sendRequestCharacterInfo(uint32_t playerId, uint8_t infoType, uint16_t first, uint16_t second) override;
    void sendInspectCharacter(uint32_t creatureId, uint8_t value) override;
    void sendCyclopediaHouseAuction(uint8_t type, uint32_t a, uint32_t b, uint64_t value, const std::string& text) override;
    void sendRequestBosstiaryInfo() override;
    void sendRequestBossSlootInfo() override;
    void sendRequestBossSlotAction(uint8_t slot, uint32_t bossId) override;
    void sendStatusTrackerBestiary(uint16_t raceId, bool tracked) override;
    void sendRequestHighscore(uint8_t type, uint8_t category, uint32_t vocation, const std::string& world, uint8_t worldType, uint8_t battlEye,
                              uint16_t page, uint8_t entriesPerPage) override;
    void sendExivaOptions(bool a, bool b, bool c, bool d, bool e, bool f, const std::vector<std::string>& first, const std::vector<std::string>& second,
                          const std::vector<std::string>& third, const std::vector<std::string>& fourth) override;

    // Prey, imbuement, forge, rewards, task board, wheel and weapon proficiency.
    void sendPreyAction(uint8_t slot, uint8_t action, uint16_t value) override;
    void sendPreyRequest() override;
    void sendOpenPortableForgeRequest() override;
    void sendForgeRequest(uint8_t action, bool convergence, uint16_t first, uint8_t tier, uint16_t second, bool success, bool tierLoss) override;
    void sendForgeBrowseHistoryRequest(uint16_t page) override;
    void sendApplyImbuement(uint8_t slot, uint32_t imbuementId, bool protection) override;
    void sendClearImbuement(uint8_t slot) override;
    void sendCloseImbuingWindow() override;
    void sendSelectImbuementItem(uint8_t requestType, uint16_t itemId, const Position& position, uint8_t stackPosition) override;
    void sendImbuementDurations(bool open) override;
    void sendOpenRewardWall() override;
    void sendOpenRewardHistory() override;
    void sendGetRewardDaily(uint8_t bonusShrine, const std::map<uint16_t, uint8_t>& items) override;
    void sendTaskBoardAction(uint8_t action, uint16_t value, uint16_t secondValue) override;
    void sendOpenWheel(uint32_t ownerId) override;
    void sendApplyWheelPoints(const std::vector<uint16_t>& points, uint16_t greenGem, uint16_t redGem, uint16_t acquaGem, uint16_t purpleGem) override;
    void sendWheelGemAction(uint8_t actionType, uint16_t param, uint8_t pos) override;
    void sendWeaponProficiencyAction(uint8_t action, uint16_t id) override;
    void sendWeaponProficiencyApply(uint16_t id, const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) override;

private:
    void sendOpcode(uint8_t opcode);
    // The protocol g_game's session runs on; only it starts and ends the game.
    bool isSessionProtocol() const;
    void startGame();
    void refuseLogin(std::string_view reason);
    // True when the scripts' "onOpcode" took the opcode.
    bool takenByScripts(int opcode, const InputMessagePtr& message);
    // False for an opcode without a handler.
    bool dispatch(uint8_t opcode, InputMessage& message);
    void logUnhandled(uint8_t opcode, int previousOpcode, const InputMessage& message);
    void logParseFailure(const InputMessage& message, int opcode, int previousOpcode, std::string_view what);
    // A message that cannot be read is told to the game once a session,
    // however many follow (each is still logged): opcode -1 is the first
    // message's frame, whose failure also ends the session.
    void tellUnreadable(int opcode);
    void endUnreadableSession();

    void parseUpdateNeeded(InputMessage& message);
    void parseLoginError(InputMessage& message);
    void parseLoginAdvice(InputMessage& message);
    void parseLoginWait(InputMessage& message);
    void parseSessionEnd(InputMessage& message);
    void parseDeath(InputMessage& message);
    void parseEnterGame(InputMessage& message);
    void parseChallenge(InputMessage& message);
    void parseExtendedOpcode(InputMessage& message);
    void parseFeatures(InputMessage& message);
    void parseServerError(InputMessage& message);
    void skipOpcode97(InputMessage& message);
    void skipOpcode217(InputMessage& message);

    // Login-phase, ping and highscore messages.
    void parsePendingGame(InputMessage& message);
    void parseGMActions(InputMessage& message);
    void parsePing(InputMessage& message);
    void parsePingBack(InputMessage& message);
    void parseHighscores(InputMessage& message);

    bool m_extendedOpcodes{ false };
    bool m_gameStarted{ false };
    bool m_mapKnown{ false };
    bool m_unreadableTold{ false };
    bool m_firstMessage{ false };
    // Set on connect while the login message waits for the server's challenge.
    bool m_awaitingChallenge{ false };
    uint32_t m_packetCount{ 0 };
    uint32_t m_byteCount{ 0 };
    std::string m_accountName;
    std::string m_accountPassword;
    std::string m_authenticatorToken;
    std::string m_sessionKey;
    std::string m_characterName;
    LocalPlayerPtr m_localPlayer;

    // Set when "onOpcode" was found missing, so that the dispatcher does not
    // look it up for every opcode; cleared when a script assigns it.
    bool m_opcodeHookMissing{ false };

    // The world: positions, outfits, things and creatures read from the
    // wire, the map descriptions and tile changes, creature updates and
    // decorations, effects, missiles and the world light.
public:
    Position getPosition(InputMessage& message);
    Outfit getOutfit(InputMessage& message, bool parseExtras);
    // Throws for id 0, and for an item id without a thing type.
    ThingPtr getThing(InputMessage& message);
    // Reads a thing whole and changes nothing; applyThing puts its creature
    // record to the map (an item is returned as it is).
    ThingRecord readThing(InputMessage& message);
    ThingPtr applyThing(ThingRecord&& record);
    // Null (logged) when the referenced thing is not on the map.
    ThingPtr getMappedThing(InputMessage& message);
    // type: 97, 98 or 99, or 0 to read it first; null when the map does not know the creature.
    CreaturePtr getCreature(InputMessage& message, int type);
    CreatureRecord readCreature(InputMessage& message, int type);
    CreaturePtr applyCreature(const CreatureRecord& record);
    // id 0 reads the id first.
    ItemPtr getItem(InputMessage& message, int id);
    PaperdollPtr getPaperdoll(InputMessage& message);
    void addCreatureIcon(InputMessage& message, uint32_t creatureId);
    bool isMapKnown() const { return m_mapKnown; }

    // The steady millisecond clock of the party analyser's throttle; tests
    // put a clock of their own in its place (none: the steady clock).
    using MillisSource = int64_t (*)();
    void setSteadyMillisSource(MillisSource source) { m_steadyMillis = source ? source : &stdext::millis; }

private:
    LocalPlayerPtr localPlayer() const;

    // The descriptions are read whole into a list first, then applied in the order read.
    void readMapDescription(InputMessage& message, MapDescription& description, int x, int y, int z, int width, int height);
    int readFloorDescription(InputMessage& message, MapDescription& description, int x, int y, int z, int width, int height, int offset, int skip);
    int readTileDescription(InputMessage& message, MapDescription& description, const Position& position);
    void applyDescription(MapDescription& description);
    // Steps of a message that places the player: the old position, the centre, the posted events and "onTeleport".
    Position placePlayer(const Position& position);
    void announceMap(const Position& position, const Position& oldPosition);

    void parseMapChangeAwareRange(InputMessage& message);
    void parseFloorDescription(InputMessage& message);
    void parseMapDescription(InputMessage& message);
    void parseMapMove(InputMessage& message, int dx, int dy);
    void parseUpdateTile(InputMessage& message);
    void parseTileAddThing(InputMessage& message);
    void parseTileTransformThing(InputMessage& message);
    void parseTileRemoveThing(InputMessage& message);
    void parseCreatureMove(InputMessage& message);
    void parseFloorChangeUp(InputMessage& message);
    void parseFloorChangeDown(InputMessage& message);
    // The centre moves one tile diagonally (shift) with the floor; "onTeleport".
    void finishFloorChange(const Position& position, int shift);

    void parseCreatureData(InputMessage& message);
    void parseCreatureHealth(InputMessage& message);
    void parseCreatureLight(InputMessage& message);
    void parseCreatureOutfit(InputMessage& message);
    void parseCreatureSpeed(InputMessage& message);
    void parseCreatureSkulls(InputMessage& message);
    void parseCreatureShields(InputMessage& message);
    void parseCreatureUnpass(InputMessage& message);
    void parseCreatureMark(InputMessage& message);
    void parseTrappers(InputMessage& message);
    void parseCreaturesMark(InputMessage& message);
    void parseCreatureType(InputMessage& message);

    void parseAttachedEffect(InputMessage& message);
    void parseDetachEffect(InputMessage& message);
    void parseCreatureShader(InputMessage& message);
    void parseMapShader(InputMessage& message);
    void parseCreatureTyping(InputMessage& message);
    void parseAttachPaperdoll(InputMessage& message);
    void parseDetachPaperdoll(InputMessage& message);

    void parseWorldLight(InputMessage& message);
    void parseMagicEffect(InputMessage& message);
    void parseRemoveMagicEffect(InputMessage& message);
    void parseAnimatedText(InputMessage& message);
    void parseDistanceMissile(InputMessage& message);
    void parseIgnoredTypedValue(InputMessage& message);

    // Player messages (protocolgameplayer*.cpp).
    void parseOpenContainer(InputMessage& message);
    void parseCloseContainer(InputMessage& message);
    void parseContainerAddItem(InputMessage& message);
    void parseContainerUpdateItem(InputMessage& message);
    void parseContainerRemoveItem(InputMessage& message);
    void parseAddInventoryItem(InputMessage& message);
    void parseRemoveInventoryItem(InputMessage& message);

    void parseOpenNpcTrade(InputMessage& message);
    void parsePlayerGoods(InputMessage& message);
    void parseCloseNpcTrade(InputMessage& message);
    void parseOwnTrade(InputMessage& message);
    void parseCounterTrade(InputMessage& message);
    void parseCloseTrade(InputMessage& message);
    // The trade partner's name and the items of one side.
    std::pair<std::string, std::vector<ItemPtr>> readTradeOffer(InputMessage& message);

    void parseEditText(InputMessage& message);
    void parseEditList(InputMessage& message);
    void parseIgnoredByteList(InputMessage& message);
    void parsePremiumAndSpells(InputMessage& message);
    void parsePlayerStats(InputMessage& message);
    void parsePlayerSkills(InputMessage& message);
    void parsePlayerState(InputMessage& message);
    void parsePlayerCancelAttack(InputMessage& message);

    void parseLogin(InputMessage& message);
    void skipOpcode25(InputMessage& message);
    void parseCanReportBugs(InputMessage& message);
    void parseOfflineTrainingDialog(InputMessage& message);
    void parsePlayerHelpers(InputMessage& message);
    void parseBlessings(InputMessage& message);
    void skipOpcode157(InputMessage& message);
    void parseSpellCooldown(InputMessage& message);
    void parseSpellGroupCooldown(InputMessage& message);
    void parseMultiUseCooldown(InputMessage& message);
    void parsePlayerModes(InputMessage& message);
    void skipOpcode168(InputMessage& message);
    void parseRestingAreaState(InputMessage& message);
    void parseCancelWalk(InputMessage& message);
    void parseWalkWait(InputMessage& message);
    void parseUnjustifiedStats(InputMessage& message);
    void parsePvpSituations(InputMessage& message);
    void parseVirtueData(InputMessage& message);
    void skipOpcode225(InputMessage& message);
    void parseResourceBalance(InputMessage& message);
    void parseWorldTime(InputMessage& message);

    // Social messages (protocolgamesocial*.cpp).
    // Talk and channels (protocolgamesocialtalk.cpp).
    void parseNpcChatWindow(InputMessage& message);
    void parseTalk(InputMessage& message);
    void parseChannelList(InputMessage& message);
    void parseOpenChannel(InputMessage& message);
    void parseOpenPrivateChannel(InputMessage& message);
    void parseRuleViolationChannel(InputMessage& message);
    void parseRuleViolationRemove(InputMessage& message);
    void skipOpcode175(InputMessage& message);
    void parseRuleViolationCancel(InputMessage& message);
    void parseRuleViolationLock(InputMessage& message);
    void parseOpenOwnPrivateChannel(InputMessage& message);
    void parseCloseChannel(InputMessage& message);
    void parseTextMessage(InputMessage& message);
    void parseChannelEvent(InputMessage& message);
    // The id and name of an opened channel; its player lists are read and dropped.
    std::pair<uint16_t, std::string> readOpenedChannel(InputMessage& message);

    // Quests, trackers, hints, automap marks and item counts (protocolgamesocialquests.cpp).
    void parseQuestTracker(InputMessage& message);
    void parseKillTracker(InputMessage& message);
    void parseTutorialHint(InputMessage& message);
    void parseAutomapFlag(InputMessage& message);
    void parseQuestLog(InputMessage& message);
    void parseQuestLine(InputMessage& message);
    void parseItemInfo(InputMessage& message);
    void parsePlayerInventory(InputMessage& message);

    // The outfit window, contacts, dialogs and exiva options (protocolgamesocialwindows.cpp).
    void parseOpenOutfitWindow(InputMessage& message);
    void parseExivaOptions(InputMessage& message);
    void parseVipAdd(InputMessage& message);
    void parseVipState(InputMessage& message);
    void parseVipGroups(InputMessage& message);
    void parseModalDialog(InputMessage& message);

    // Commerce messages (protocolgamecommerce*.cpp).
    // The store (protocolgamecommercestore.cpp).
    void parseCoinBalance(InputMessage& message);
    void parseStoreError(InputMessage& message);
    void parseStoreOfferDescription(InputMessage& message);
    void parseCoinBalanceUpdating(InputMessage& message);
    void parseStoreCategories(InputMessage& message);
    void parseStoreOffers(InputMessage& message);
    void parseStoreTransactionHistory(InputMessage& message);
    void parseStoreCompletePurchase(InputMessage& message);

    // The market (protocolgamecommercemarket.cpp).
    void parseMarketEnter(InputMessage& message);
    void parseMarketDetail(InputMessage& message);
    void parseMarketBrowse(InputMessage& message);
    // One offer of a browse; the request decides which fields it carries.
    MarketOffer getMarketOffer(InputMessage& message, uint8_t action, uint16_t request);

    // Imbuements (protocolgamecommerceimbuement.cpp).
    void parseImbuementWindow(InputMessage& message);
    void parseCloseImbuementWindow(InputMessage& message);
    Imbuement getImbuementInfo(InputMessage& message);

    // The forge (protocolgamecommerceforge.cpp).
    void parseForgeData(InputMessage& message);
    void parseOpenForge(InputMessage& message);
    void parseForgeHistory(InputMessage& message);
    void parseCloseForge(InputMessage& message);
    void parseForgeResult(InputMessage& message);
    // Prey (protocolgamerewardsprey.cpp).
    void parsePreyFreeRerolls(InputMessage& message);
    void parsePreyTimeLeft(InputMessage& message);
    void parsePreyData(InputMessage& message);
    void parsePreyRerollPrice(InputMessage& message);
    // The next free reroll and the wildcards that end most prey states.
    std::pair<uint32_t, uint8_t> readPreyTail(InputMessage& message);
    // Daily rewards and the reward wall (protocolgamerewardsdaily.cpp).
    void parseDailyRewardCollectionState(InputMessage& message);
    void parseOpenRewardWall(InputMessage& message);
    void parseDailyReward(InputMessage& message);
    void parseRewardHistory(InputMessage& message);
    DailyRewardDay getDailyRewardRecord(InputMessage& message);
    // Analysers, trackers, the stash, quick loot and blessings (protocolgamerewardstrackers.cpp).
    void parseSupplyStash(InputMessage& message);
    void parseSupplyStashAvailable(InputMessage& message);
    void parsePartyAnalyzer(InputMessage& message);
    void parseImbuementTracker(InputMessage& message);
    void parsePassiveData(InputMessage& message);
    void parseBlessDialog(InputMessage& message);
    void parseQuickLootContainers(InputMessage& message);
    void parseImpactTracker(InputMessage& message);
    void parseSupplyTracker(InputMessage& message);
    void parseLootStats(InputMessage& message);
    // Read only to stay aligned (protocolgamerewardsskipped.cpp).
    void skipOpcode99(InputMessage& message);
    void skipOpcode152(InputMessage& message);
    void skipOpcode187(InputMessage& message);
    void skipOpcode195(InputMessage& message);
    void skipOpcode198(InputMessage& message);
    void skipOpcode199(InputMessage& message);
    void skipOpcode205(InputMessage& message);
    // Boss slots and cooldowns (protocolgamerewardsbosstiary.cpp).
    void parseBosstiarySlots(InputMessage& message);
    void parseBossCooldown(InputMessage& message);
    // The destiny wheel and weapon proficiency (protocolgamerewardswheel.cpp).
    void parseOpenWheelWindow(InputMessage& message);
    void parseWeaponProficiencyExperience(InputMessage& message);
    void parseWeaponProficiencyInfo(InputMessage& message);
    // Client events (protocolgamerewardsevents.cpp).
    void parseClientEvent(InputMessage& message);
    // When "onPartyAnalyzer" was last raised, in steady milliseconds; the
    // analyser is shown at most once a second.
    MillisSource m_steadyMillis{ &stdext::millis };
    int64_t m_lastPartyAnalyzer{ 0 };
    // Refusals a server may repeat without end are logged a few a second.
    RefusalLog m_refusals{ m_steadyMillis };
    // Cyclopedia messages (protocolgamecyclopedia*.cpp). Each reads its whole
    // message before it raises anything, so a short one raises nothing.
    // The bestiary, the charms and the creature tracker (protocolgamecyclopediabestiary.cpp).
    void parseCyclopediaTracker(InputMessage& message);
    void parseBestiaryRaces(InputMessage& message);
    void parseBestiaryOverview(InputMessage& message);
    void parseBestiaryMonsterData(InputMessage& message);
    void parseBestiaryCharmsData(InputMessage& message);
    // The character sheet (protocolgamecyclopediacharacter.cpp).
    void parseCyclopediaCharacterInfo(InputMessage& message);
    // The task board and the soul seals (protocolgamecyclopediatasks.cpp).
    void parseTaskBoardData(InputMessage& message);
    void parseSoulseals(InputMessage& message);
    // Inspections and the bosstiary tracker (protocolgamecyclopediainspection.cpp).
    void parseBosstiaryTracker(InputMessage& message);
    void parseInspection(InputMessage& message);
    void parseInspectionState(InputMessage& message);
    // What follows the header of a character inspection, here and in the character sheet.
    CharacterInspection readCharacterInspection(InputMessage& message, uint8_t inspectionType, uint32_t creatureId);
};
