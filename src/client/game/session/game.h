#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <client/base/const.h>
#include <client/base/gamefeatures.h>
#include <client/base/luagamevalues.h>
#include <client/base/outfit.h>
#include <client/base/position.h>
#include <client/base/sessionpace.h>
#include <client/game/declarations.h>
#include <client/game/gameevent.h>
#include <framework/luaengine/luainterface.h>
#include "framework/stdext/stopwatch.h"
#include <framework/core/scheduledevent.h>
#include <framework/core/timer.h>
#include <framework/net/asio.h>
#include <client/game/records/unjustifiedpoints.h>
#include <client/game/records/vip.h>

#include "sessionmodellink.h"

// The records of the server events, in their own headers.
struct BestiaryCharmsData;
struct BestiaryMonsterData;
struct BestiaryOverviewEntry;
struct BestiaryRaceData;
struct BlessDialogData;
struct BossCooldown;
struct BosstiaryEntry;
struct BosstiarySlotsData;
struct CharacterInspection;
struct CyclopediaDefenceStats;
struct CyclopediaItemSummary;
struct CyclopediaMiscStats;
struct CyclopediaOffenceStats;
struct ForgeConfig;
struct ForgeHistoryEntry;
struct ForgeOpenData;
struct ForgeResult;
struct Imbuement;
struct MarketOffer;
struct DailyRewardData;
struct DestinyWheel;
struct ImbuementTrackerItem;
struct NpcChatWindow;
struct StoreCategory;
struct StoreOffersPage;
struct OutfitEntry;
struct PartyMemberAnalyzerData;
struct PartyMemberName;

// The play session (g_game). Built closed and empty: offline, no versions
// chosen, no features, nothing measured.
class Game
{
public:
    Game() = default;
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Bsq::FightModes getFightMode() const { return m_fightMode; }
    Bsq::ChaseModes getChaseMode() const { return m_chaseMode; }
    Bsq::PVPModes getPVPMode() const { return m_pvpMode; }
    bool isSafeFight() const { return m_safeFight; }

    // 0 means the platform's own operating system is reported.
    void setCustomOs(uint16_t os) { m_customOs = os; }
    uint16_t getCustomOs() const { return m_customOs; }
    // The operating-system number the login message carries: the custom one,
    // else the platform's (11 Windows, 12 Mac, 10 any other).
    uint16_t getOs() const;

    bool isTileThingLuaCallbackEnabled() const { return m_tileThingLuaCallback; }
    void enableTileThingLuaCallback(bool enable) { m_tileThingLuaCallback = enable; }
    bool isOnline() const { return m_online; }
    bool isDead() const { return m_dead; }
    bool canReportBugs() const { return m_canReportBugs; }
    bool canExivaOptions() const { return m_canExivaOptions; }

    uint8_t getWalkMaxSteps() const { return g_sessionPace.getWalkMaxSteps(); }
    uint8_t getOpenPvpSituations() const { return m_openPvpSituations; }
    uint16_t getServerBeat() const { return g_sessionPace.getServerBeat(); }
    // How long the session took to its first map: kept once, when the first
    // map or floor description has been read.
    void recordMapLoadTime();
    uint16_t getMapLoadTime() const { return m_mapLoadTime; }
    void setPingDelay(uint16_t delay) { m_pingDelay = delay; }
    uint16_t getPingDelay() const { return m_pingDelay; }

    // The versions and features live in g_gameFeatures, where the layers
    // below the game read them too. A version is 0 (not chosen) or one from
    // 740 up to the game setup's last supported version, and changes only
    // while offline; the client version clears the features.
    uint16_t getProtocolVersion() const { return g_gameFeatures.getProtocolVersion(); }
    uint16_t getClientVersion() const { return g_gameFeatures.getClientVersion(); }
    void setProtocolVersion(uint16_t version);
    void setClientVersion(uint16_t version);

    // The protocol's message modes differ by protocol version; the protocol
    // hands in how to rebuild them (none: nothing to rebuild).
    using MessageModesBuilder = std::function<void(uint16_t protocolVersion)>;
    void setMessageModesBuilder(MessageModesBuilder builder) { m_buildMessageModes = std::move(builder); }

    // The session's start and end switch it.
    void setOnline(bool online) { m_online = online; }

    // Raises an event of the scripts' g_game table, at once, on the logic
    // thread; a missing handler, or no Lua state yet, is no error.
    template<typename... T>
    static void raise(std::string_view field, const T&... args)
    {
        raiseGameEvent(field, args...);
    }

    const std::string& getCharacterName() const { return m_characterName; }
    const std::string& getWorldName() const { return m_worldName; }
    const std::vector<uint8_t>& getGMActions() const { return m_gmActions; }
    bool isGM() const { return !m_gmActions.empty(); }

    // A feature number from 138 up throws std::out_of_range ("invalid bitset position").
    bool getFeature(size_t feature) const { return g_gameFeatures.getFeature(feature); }
    void setFeature(size_t feature, bool enabled) { g_gameFeatures.setFeature(feature, enabled); }
    void enableFeature(size_t feature) { g_gameFeatures.enableFeature(feature); }
    void disableFeature(size_t feature) { g_gameFeatures.disableFeature(feature); }
    bool isUsingProtobuf() const { return g_gameFeatures.isUsingProtobuf(); }
    // The scripts' forms: a feature is named by the low 8 bits of its number.
    bool getFeature(Bsq::GameFeature feature) const { return getFeature(static_cast<size_t>(feature)); }
    void setFeature(Bsq::GameFeature feature, bool enabled) { setFeature(static_cast<size_t>(feature), enabled); }
    void enableFeature(Bsq::GameFeature feature) { enableFeature(static_cast<size_t>(feature)); }
    void disableFeature(Bsq::GameFeature feature) { disableFeature(static_cast<size_t>(feature)); }

    const absl::flat_hash_map<int32_t, ContainerPtr>& getContainers() const { return m_containers; }
    // The open container of that id, or none.
    ContainerPtr getContainer(int32_t id) const;
    const absl::flat_hash_map<uint32_t, Vip>& getVips() const { return m_vips; }

    const LocalPlayerPtr& getLocalPlayer() const { return m_localPlayer; }
    const CreaturePtr& getAttackingCreature() const { return m_attackingCreature; }
    const CreaturePtr& getFollowingCreature() const { return m_followingCreature; }
    const ProtocolGameInterfacePtr& getProtocolGame() const { return m_protocolGame; }

    // The last measured latency in ms, -1 before the first answer; scripts
    // get its low 32 bits.
    int32_t getPing() const { return static_cast<int32_t>(g_sessionPace.getPing()); }
    uint32_t getPingsSent() const { return m_pingsSent; }
    // What the session's protocol has received; 0 without one.
    uint32_t getRecivedPacketsCount() const;
    uint32_t getRecivedPacketsSize() const;
    uint32_t getPingsReceived() const { return m_pingsReceived; }

    // Creature walking: the login reply's server beat and speed-law constants,
    // kept in g_sessionPace, where the creatures read them.
    // A beat of 0 keeps the one in use, so that no step rounds by zero.
    void setServerBeat(uint16_t beat) { g_sessionPace.setServerBeat(beat); }
    void setSpeedFormula(double a, double b, double c) { g_sessionPace.setSpeedFormula(a, b, c); }
    double getSpeedFormulaA() const { return g_sessionPace.getSpeedFormulaA(); }
    double getSpeedFormulaB() const { return g_sessionPace.getSpeedFormulaB(); }
    double getSpeedFormulaC() const { return g_sessionPace.getSpeedFormulaC(); }
    // The feature is on and none of the three constants is 0.
    bool isUsingNewSpeedLaw() const { return g_sessionPace.isUsingNewSpeedLaw(); }
    // The attack and follow targets; a change raises "onAttackingCreatureChange"
    // or "onFollowingCreatureChange" (new, old).
    void setAttackingCreature(const CreaturePtr& creature);
    void setFollowingCreature(const CreaturePtr& creature);

    // The session. The protocol sits above the model: it hands in how a
    // connection is made (none: no session can start).
    using ProtocolGameFactory = std::function<ProtocolGameInterfacePtr()>;
    void setProtocolGameFactory(ProtocolGameFactory factory) { m_makeProtocolGame = std::move(factory); }

    // The start points the model's link to the session (g_sessionInterface)
    // at this game, as Map::init points the map's; terminate, or the
    // destruction, takes it away again while it is this game's.
    void init();
    // Drops the connection without closing it.
    void terminate();

    // Throws while a session is running or without a protocol version. A
    // non-empty recordTo records the session to that file (never the login
    // message: it carries the credentials).
    void loginWorld(const std::string& account, const std::string& password, const std::string& worldName,
                    const std::string& worldHost, int worldPort, const std::string& characterName,
                    const std::string& authenticatorToken, const std::string& sessionKey, const std::string& recordTo);
    // Replays a recorded session from the file.
    void playRecord(const std::string& file);
    void cancelLogin();
    void forceLogout();
    void safeLogout();
    // Ends the game first when online, then closes the connection.
    void disconnect();

    bool isLogging() const { return !m_online && m_protocolGame; }
    bool isConnectionOk() const;
    // Online with a player, alive and connected.
    bool isActionAllowed() const;

    // Sends a ping when no answer is outstanding.
    void ping();

    // The session replies the protocol hands on, in the order a session meets them.
    // A refusal (update needed, login error, wait) ends a session that is not
    // yet in the game before its event: the connection closes and a handler
    // may log in again at once.
    void processUpdateNeeded(const std::string& signature);
    void processLoginError(const std::string& error);
    void processLoginAdvice(const std::string& message) { raise("onLoginAdvice", message); }
    void processLoginWait(const std::string& message, uint8_t time);
    // The server tells why the session ends: its closing the connection then is no loss.
    void processSessionEnd(uint8_t reason);
    void processLogin() { raise("onLogin"); }
    void processPendingGame();
    void processEnterGame();
    void processGameStart();
    void processPing();
    void processPingBack();
    void processDeath(uint8_t deathType, uint8_t penalty);
    void processConnectionError(const boost::system::error_code& error);
    // A message of the server the protocol could not read, once a session:
    // "onUnreadableMessage" with what it carried, in the player's words.
    void processUnreadableMessage(const std::string& subject) { raise("onUnreadableMessage", subject); }
    void processGameEnd();

    // The highscore reply's records, as the protocol reads them.
    using HighscoreVocation = std::tuple<uint32_t, std::string>;
    using HighscoreCategory = std::tuple<uint8_t, std::string>;
    // In wire order: rank, name, title, vocation, world, level, own entry, points.
    using HighscoreEntry = std::tuple<uint32_t, std::string, std::string, uint8_t, std::string, uint16_t, uint8_t, uint64_t>;

    bool isConnectionFailing() const { return m_connectionFailing; }

    // The world the protocol reads in.
    // A creature's name as the server sent it; with feature 22 every word begins upper case.
    std::string formatCreatureName(const std::string& name) const;

    // The player's actions. Each one first asks isActionAllowed and then
    // its own checks; a refused action sends and raises nothing.
    void openParent(const ContainerPtr& container);
    void close(const ContainerPtr& container);
    void refreshContainer(const ContainerPtr& container);
    void requestChannels();
    void joinChannel(uint16_t channelId);
    void leaveChannel(uint16_t channelId);
    void closeNpcChannel();
    void openOwnChannel();
    void partyInvite(uint32_t creatureId);
    void partyJoin(uint32_t creatureId);
    void partyRevokeInvitation(uint32_t creatureId);
    void partyPassLeadership(uint32_t creatureId);
    void partyLeave();
    void partyShareExperience(bool active);
    void requestOutfit();
    void changeOutfit(const Outfit& outfit);
    void editVipGroups(uint8_t action, uint8_t groupId, const std::string& name);
    void inspectTrade(bool counterOffer, uint8_t index);
    void closeNpcTrade();
    void acceptTrade();
    void rejectTrade();
    void editText(uint32_t id, const std::string& text);
    void editList(uint32_t id, uint8_t doorId, const std::string& text);
    void openRuleViolation(const std::string& reporter);
    void closeRuleViolation(const std::string& reporter);
    void cancelRuleViolation();
    void reportBug(const std::string& comment);
    void reportRuleViolation(const std::string& target, uint8_t reason, uint8_t action, const std::string& comment, const std::string& statement,
                             uint16_t statementId, bool ipBanishment);
    void requestQuestLog();
    void requestQuestLine(uint16_t questId);
    void mount(bool mount);
    void answerModalDialog(uint32_t dialogId, uint8_t button, uint8_t choice);
    void browseField(const Position& position);
    void seekInContainer(uint8_t containerId, uint16_t index);
    void changeMapAwareRange(uint8_t xrange, uint8_t yrange);
    void buyStoreOffer(uint32_t offerId, uint8_t action, const std::string& name, uint8_t type, const std::string& location);
    void requestTransactionHistory(uint32_t page, uint32_t entriesPerPage);
    void requestStoreOffers(const std::string& categoryName, const std::string& subCategory, uint8_t sortOrder, uint8_t serviceType);
    void sendRequestStoreHome();
    void sendRequestStorePremiumBoost();
    void sendRequestUsefulThings(uint8_t offerId);
    void sendRequestStoreOfferById(uint32_t offerId, uint8_t sortOrder, uint8_t serviceType);
    void sendRequestStoreSearch(const std::string& searchText, uint8_t sortOrder, uint8_t serviceType);
    void openStore(uint8_t serviceType, const std::string& category);
    void transferCoins(const std::string& recipient, uint16_t amount);
    void openTransactionHistory(uint8_t entriesPerPage);
    void browseMarket(uint8_t browseId, uint16_t browseType, uint8_t tier);
    void createMarketOffer(uint8_t type, uint16_t itemId, uint8_t itemTier, uint16_t amount, uint64_t price, uint8_t anonymous);
    void cancelMarketOffer(uint32_t timestamp, uint16_t counter);
    void acceptMarketOffer(uint32_t timestamp, uint16_t counter, uint16_t amount);
    void preyAction(uint8_t slot, uint8_t actionType, uint16_t index);
    void preyRequest();
    void soulsealFightAction(uint16_t raceId);
    void sendStartOfflineTraining(uint8_t skill);
    void sendTutorialChangeVocation(uint8_t vocation);
    void openPortableForgeRequest();
    void forgeRequest(uint8_t actionType, bool convergence, uint16_t firstItem, uint8_t tier, uint16_t secondItem, bool improveChance, bool tierLoss);
    void sendForgeBrowseHistoryRequest(uint16_t page);
    void applyImbuement(uint8_t slot, uint32_t imbuementId, bool protectionCharm);
    void clearImbuement(uint8_t slot);
    void closeImbuingWindow();
    void imbuementDurations(bool isOpen);
    void stashWithdraw(uint16_t itemId, uint32_t count, uint8_t stackpos);
    void stashStowItem(const Position& position, uint16_t itemId, uint32_t count, uint8_t stackpos, uint8_t action);
    void requestHighscore(uint8_t action, uint8_t category, uint32_t vocation, const std::string& world, uint8_t worldType, uint8_t battlEye,
                          uint16_t page, uint8_t totalPages);
    void requestBless();
    void requestQuickLootBlackWhiteList(uint8_t filter, uint16_t size, const std::vector<uint16_t>& listedItems);
    void openContainerQuickLoot(uint8_t action, uint8_t category, const Position& position, uint16_t itemId, uint8_t stackpos, bool useMainAsFallback);
    void sendGmTeleport(const Position& position);
    void inspectionNormalObject(const Position& position);
    void inspectionObject(uint8_t inspectionType, uint16_t itemId, uint8_t itemCount);
    void inspectCharacter(uint32_t creatureId, uint8_t detail);
    void requestBestiary();
    void requestBestiaryOverview(const std::string& catName, bool search, const std::vector<uint16_t>& raceIds);
    void requestBestiarySearch(uint16_t raceId);
    void BuyCharmRune(uint8_t action, uint8_t runeId, uint16_t raceId);
    void requestCharacterInfo(uint32_t playerId, uint8_t infoType, uint16_t entriesPerPage, uint16_t page);
    void sendCyclopediaHouseAuction(uint8_t type, uint32_t houseId, uint32_t timestamp, uint64_t bidValue, const std::string& name);
    void requestBosstiaryInfo();
    void requestBossSlootInfo();
    void requestBossSlotAction(uint8_t action, uint32_t raceId);
    void sendStatusTrackerBestiary(uint16_t raceId, bool status);
    void sendOpenRewardWall();
    void requestOpenRewardHistory();
    void requestGetRewardDaily(uint8_t bonusShrine, const std::map<uint16_t, uint8_t>& items);
    void sendRequestTrackerQuestLog(const std::vector<uint16_t>& missionIds, bool a, bool b, uint8_t c);
    void openWheel(uint32_t playerId);
    void sendApplyWheelPoints(const std::vector<uint16_t>& points, uint16_t greenGem, uint16_t redGem, uint16_t acquaGem, uint16_t purpleGem);
    void gemAction(uint8_t actionType, uint16_t param, uint8_t pos);
    void sendWeaponProficiencyAction(uint8_t action, uint16_t itemId);
    void sendWeaponProficiencyApply(uint16_t itemId, const std::vector<uint8_t>& levels, const std::vector<uint8_t>& perks);

    void look(const ThingPtr& thing, bool isBattleList = false);
    // A count below 1 moves one; a thing already at the position stays.
    void move(const ThingPtr& thing, const Position& toPosition, int count);
    void moveToParentContainer(const ThingPtr& thing, int count);
    void rotate(const ThingPtr& thing);
    void wrap(const ThingPtr& thing);
    void use(const ThingPtr& thing);
    void useInventoryItem(uint16_t itemId);
    void useWith(const ItemPtr& item, const ThingPtr& toThing);
    void useInventoryItemWith(uint16_t itemId, const ThingPtr& toThing);
    // The container id the server opens it in; -1 without an item.
    int open(const ItemPtr& item, const ContainerPtr& previousContainer);
    void talk(const std::string& message);
    void talkChannel(uint8_t mode, uint16_t channelId, const std::string& message);
    void talkPrivate(uint8_t mode, const std::string& receiver, const std::string& message);
    void openPrivateChannel(const std::string& receiver);
    void inviteToOwnChannel(const std::string& name);
    void excludeFromOwnChannel(const std::string& name);
    void addVip(const std::string& name);
    void removeVip(uint32_t playerId);
    void editVip(uint32_t playerId, const std::string& description, uint32_t iconId, bool notifyLogin, const std::vector<uint8_t>& groupIds);
    void setChaseMode(Bsq::ChaseModes chaseMode);
    void setFightMode(Bsq::FightModes fightMode);
    void setSafeFight(bool on);
    void setPVPMode(Bsq::PVPModes pvpMode);
    void inspectNpcTrade(const ItemPtr& item);
    void buyItem(const ItemPtr& item, uint16_t amount, bool ignoreCapacity, bool buyWithBackpack);
    void sellItem(const ItemPtr& item, uint16_t amount, bool ignoreEquipped);
    void requestTrade(const ItemPtr& item, const CreaturePtr& creature);
    void equipItem(const ItemPtr& item);
    void equipItemId(uint16_t itemId, uint8_t tier);
    void requestItemInfo(const ItemPtr& item, uint8_t index);
    void sendPartyAnalyzerReset();
    void sendPartyAnalyzerPriceType();
    void sendPartyAnalyzerPriceValue();
    void sendExivaOptions(bool allowAll, bool allowGuild, bool allowParty, bool allowVip, bool allowRealm, bool allowOwn, const std::vector<std::string>& whitelist,
                          const std::vector<std::string>& blacklist, const std::vector<std::string>& guildWhitelist, const std::vector<std::string>& guildBlacklist);
    void selectImbuementItem(uint16_t itemId, const Position& position, uint8_t stackPos);
    void selectImbuementScroll();
    void sendQuickLoot(uint8_t variant, const ItemPtr& item);
    // Needs a connection only, not a running game.
    void debugReport(const std::string& a, const std::string& b, const std::string& c, const std::string& d);
    void leaveMarket();
    void sendTyping(bool typing);

    // The task board: the scripts' action numbers become the server's codes;
    // an unknown one is logged and sends nothing.
    void bountyTaskAction(uint8_t action, uint16_t value);
    void weeklyTaskAction(uint8_t action, uint16_t value);
    void taskHuntingShopRequest();
    void taskHuntingShopPurchase(uint8_t index);
    void bountyTalismanUpgrade(uint8_t pathIndex);
    void bountyPreferredAction(uint8_t action, uint16_t a, uint16_t b);

    // Queries of the open containers and the inventory.
    ItemPtr findItemInContainers(uint32_t itemId, int subType, uint8_t tier) const;
    // The smallest id with no open container; a new id is entered empty.
    static constexpr int MaxContainerId = 255;
    int findEmptyContainerId();
    // Inventory slots 1 to 15 first, then the open containers.
    ItemPtr findInventoryItem(uint16_t itemId) const;
    const UnjustifiedPoints& getUnjustifiedPoints() const { return m_unjustifiedPoints; }

    // Walking and the attack and follow targets. Each asks isActionAllowed
    // first and does nothing without it; a step also needs the local player
    // on the map (stepProtocol).
    // False for the invalid direction; any other raises "onWalk" and walks.
    bool walk(Bsq::Direction direction);
    // Sends the step of the direction (nothing for an unknown one), then raises "onForceWalk".
    void forceWalk(Bsq::Direction direction);
    // At most 127 steps; the player pre-walks the first one when it can.
    void autoWalk(const std::vector<Bsq::Direction>& directions, const Position& startPosition);
    void turn(Bsq::Direction direction);
    void stop();
    // Choosing the current target again cancels it; a new target of one
    // kind cancels the other kind.
    void attack(CreaturePtr creature);
    void follow(CreaturePtr creature);
    void cancelAttack() { attack(nullptr); }
    void cancelFollow() { follow(nullptr); }
    void cancelAttackAndFollow();
    bool isAttacking() const;
    bool isFollowing() const;
    uint32_t getSeq() const { return m_seq; }
    // How many predicted steps the local player may be ahead of the server.
    void setWalkMaxSteps(uint8_t steps) { g_sessionPace.setWalkMaxSteps(steps); }

    // Server events. The protocol's parsers hand over what a message said,
    // already read; most handlers only pass it on to the scripts as one
    // event of g_game, with the same arguments in the same order. Records the
    // protocol reads in a shape of its own pass through as they are.
    using ChannelEntry = std::tuple<uint16_t, std::string>;
    using NpcOffer = std::tuple<ItemPtr, std::string, uint32_t, uint32_t, uint32_t>;
    using PlayerGood = std::tuple<ItemPtr, uint16_t>;
    using QuestEntry = std::tuple<uint16_t, std::string, bool>;
    using QuestMission = std::tuple<std::string, std::string, uint16_t>;
    using DialogChoice = std::tuple<uint8_t, std::string>;
    using VipGroup = std::tuple<uint8_t, std::string, bool>;

    void processTextMessage(uint8_t mode, const std::string& text) { raise("onTextMessage", mode, text); }
    void processTalk(const std::string& name, uint16_t level, uint8_t mode, const std::string& text, uint16_t channelId, const Position& position)
    {
        raise("onTalk", name, level, mode, text, channelId, position);
    }
    void processPlayerHelpers(uint16_t helpers) { raise("onPlayerHelpersUpdate", helpers); }
    void processChannelList(const std::vector<ChannelEntry>& channels) { raise("onChannelList", channels); }
    void processOpenChannel(uint16_t channelId, const std::string& name) { raise("onOpenChannel", channelId, name); }
    void processOpenPrivateChannel(const std::string& name) { raise("onOpenPrivateChannel", name); }
    void processOpenOwnPrivateChannel(uint16_t channelId, const std::string& name) { raise("onOpenOwnPrivateChannel", channelId, name); }
    void processCloseChannel(uint16_t channelId) { raise("onCloseChannel", channelId); }
    void processRuleViolationChannel(uint16_t channelId) { raise("onRuleViolationChannel", channelId); }
    void processRuleViolationRemove(const std::string& name) { raise("onRuleViolationRemove", name); }
    void processRuleViolationCancel(const std::string& name) { raise("onRuleViolationCancel", name); }
    void processRuleViolationLock() { raise("onRuleViolationLock"); }
    void processTutorialHint(uint8_t hintId) { raise("onTutorialHint", hintId); }
    void processAddAutomapFlag(const Position& position, uint8_t icon, const std::string& description) { raise("onAddAutomapFlag", position, icon, description); }
    void processRemoveAutomapFlag(const Position& position, uint8_t icon, const std::string& description) { raise("onRemoveAutomapFlag", position, icon, description); }
    void processOpenNpcTrade(const std::vector<NpcOffer>& offers);
    void processPlayerGoods(uint64_t money, const std::vector<PlayerGood>& goods);
    void processCloseNpcTrade() { raise("onCloseNpcTrade"); }
    void processOwnTrade(const std::string& partner, const std::vector<ItemPtr>& items);
    void processCounterTrade(const std::string& partner, const std::vector<ItemPtr>& items);
    void processCloseTrade() { raise("onCloseTrade"); }
    void processEditText(uint32_t windowId, uint32_t itemId, uint16_t maxLength, const std::string& text, const std::string& writer, const std::string& date)
    {
        raise("onEditText", windowId, itemId, maxLength, text, writer, date);
    }
    void processEditList(uint32_t windowId, uint8_t doorId, const std::string& text) { raise("onEditList", windowId, doorId, text); }
    void processQuestLog(const std::vector<QuestEntry>& quests) { raise("onQuestLog", quests); }
    void processQuestLine(uint16_t questId, const std::vector<QuestMission>& missions) { raise("onQuestLine", questId, missions); }
    void processModalDialog(uint32_t dialogId, const std::string& title, const std::string& message, const std::vector<DialogChoice>& buttons,
                            uint8_t enterButton, uint8_t escapeButton, const std::vector<DialogChoice>& choices, bool priority)
    {
        raise("onModalDialog", dialogId, title, message, buttons, enterButton, escapeButton, choices, priority);
    }
    void processInspectionState(uint32_t playerId, uint8_t state) { raise("onInspectionState", playerId, state); }
    void processBosstiaryInfo(const std::vector<BosstiaryEntry>& bosses);
    void processBosstiarySlots(const BosstiarySlotsData& slots);
    void processBestiaryRaces(const std::vector<BestiaryRaceData>& races);
    void processBestiaryOverview(const std::string& raceName, const std::vector<BestiaryOverviewEntry>& monsters, uint16_t count);
    void processBestiaryMonsterData(const BestiaryMonsterData& monster);
    void processBestiaryCharmsData(const BestiaryCharmsData& charms);
    void processCyclopediaCharacterInspection(const CharacterInspection& inspection);
    void processCyclopediaCharacterItemSummary(const CyclopediaItemSummary& summary);
    void processCyclopediaCharacterOffenceStats(const CyclopediaOffenceStats& stats);
    void processCyclopediaCharacterDefenceStats(const CyclopediaDefenceStats& stats);
    void processCyclopediaCharacterMiscStats(const CyclopediaMiscStats& stats);

    // The protocol's own records, passed on whole: the caller includes the
    // Lua forms of what it hands in.
    template<typename... Values>
    void processItemDetail(const Values&... values) { raise("onParseItemDetail", values...); }
    template<typename... Values>
    void processHighscores(const Values&... values) { raise("onProcessHighscores", values...); }
    template<typename... Values>
    void processCyclopediaCharacterGeneralStats(const Values&... values) { raise("onParseCyclopediaCharacterGeneralStats", values...); }
    template<typename... Values>
    void processCyclopediaCharacterCombatStats(const Values&... values) { raise("onParseCyclopediaCharacterCombatStats", values...); }
    template<typename... Values>
    void processCyclopediaCharacterBadges(const Values&... values) { raise("onParseCyclopediaCharacterBadges", values...); }
    template<typename... Values>
    void processCyclopediaCharacterAppearances(const Values&... values) { raise("onParseCyclopediaCharacterAppearances", values...); }
    template<typename... Values>
    void processCyclopediaCharacterRecentDeaths(const Values&... values) { raise("onCyclopediaCharacterRecentDeaths", values...); }
    template<typename... Values>
    void processCyclopediaCharacterRecentKills(const Values&... values) { raise("onCyclopediaCharacterRecentKills", values...); }

    // The server events that keep state in the game or the player.
    void processGMActions(const std::vector<uint8_t>& actions);
    // Raises all four mode events, changed or not.
    void processPlayerModes(Bsq::FightModes fightMode, Bsq::ChaseModes chaseMode, bool safeFight, Bsq::PVPModes pvpMode);
    void processUnjustifiedPoints(const UnjustifiedPoints& points);
    void processOpenPvpSituations(uint8_t situations);
    void processVipAdd(uint32_t id, const std::string& name, uint32_t status, const std::string& description, uint32_t iconId, bool notifyLogin,
                       const std::vector<uint8_t>& groups);
    void processVipStateChange(uint32_t id, uint32_t status);
    void processVipGroupChange(const std::vector<VipGroup>& groups, uint8_t groupsLeft) { raise("onVipGroupChange", groups, groupsLeft); }
    // Replaces an open container of the same id: the new one opens, then the old one closes.
    void processOpenContainer(uint8_t containerId, const ItemPtr& containerItem, const std::string& name, uint8_t capacity, bool hasParent,
                              const std::vector<ItemPtr>& items, bool isUnlocked, bool hasPages, uint16_t containerSize, uint16_t firstIndex);
    // The id stays in the containers, empty, until it is handed out again.
    void processCloseContainer(uint8_t containerId);
    void processContainerAddItem(uint8_t containerId, const ItemPtr& item, uint16_t slot);
    void processContainerUpdateItem(uint8_t containerId, uint16_t slot, const ItemPtr& item);
    void processContainerRemoveItem(uint8_t containerId, uint16_t slot, const ItemPtr& lastItem);
    void processInventoryChange(uint8_t slot, const ItemPtr& item);
    // The outfit window shows the outfit, and the mount with feature 12, on
    // creatures of their own; the six lists after the outfits pass on as read.
    template<typename Outfits, typename... Lists>
    void processOpenOutfitWindow(const Outfit& currentOutfit, const Outfits& outfits, const Lists&... lists)
    {
        static_assert(sizeof...(Lists) == 6, "the outfit window takes seven lists");
        const auto [outfitCreature, mountCreature] = makeOutfitWindowCreatures(currentOutfit);
        raise("onOpenOutfitWindow", outfitCreature, outfits, mountCreature, lists...);
    }
    // Sequence 0 cancels any attack; another one only the attack it numbers.
    void processAttackCancel(uint32_t seq);
    void processWalkCancel(Bsq::Direction direction);

    // What the player hears and deals in with others (gamesocialevents.cpp).
    using QuestTrackerEntry = std::tuple<uint16_t, uint16_t, std::string, std::string, std::string>;
    using ItemInfoEntry = std::tuple<ItemPtr, std::string>;
    using InventoryCounts = std::map<std::pair<uint16_t, uint8_t>, uint32_t>;
    void processNpcChatWindow(const NpcChatWindow& window);
    void processNpcChatWindowClose() { raise("onNpcChatWindowClose"); }
    void processChannelEvent(uint16_t channelId, const std::string& name, uint8_t eventType) { raise("onChannelEvent", channelId, name, eventType); }
    void processExivaOptions(const std::array<bool, 6>& flags, const std::array<std::vector<std::string>, 4>& lists);
    void processQuestTracker(uint8_t value, const std::vector<QuestTrackerEntry>& entries) { raise("onQuestTracker", value, entries); }
    void processUpdateQuestTracker(uint16_t first, uint16_t second, const std::string& a, const std::string& b, const std::string& c)
    {
        raise("onUpdateQuestTracker", first, second, a, b, c);
    }
    void processKillTracker(const std::string& name, const Outfit& outfit, const std::vector<ItemPtr>& items);
    void processItemInfo(const std::vector<ItemInfoEntry>& items);
    // Replaces the local player's counts whole; nothing without a player.
    void processPlayerInventory(InventoryCounts counts);
    // Where coins and goods change hands: the store, the market, imbuements
    // and the forge (gamecommerceevents.cpp).
    using ResourceBalance = std::pair<uint8_t, uint64_t>;
    // Time, kind, amount, coin kind and description.
    using StoreHistoryEntry = std::tuple<uint32_t, uint8_t, int32_t, uint8_t, std::string>;
    using ImbuementSlots = std::map<int32_t, std::tuple<Imbuement, uint32_t, uint32_t>>;
    using MarketStatistics = std::vector<std::vector<uint64_t>>;
    // Sets the local player's balances; nothing without a player.
    void processCoinBalance(const std::vector<ResourceBalance>& balances);
    void processStoreError(const std::string& message, uint8_t errorType);
    void processStoreOfferDescription(uint32_t offerId, const std::string& description);
    void processStoreCoins(uint32_t coins, uint32_t transferableCoins);
    void processStoreCategories(const std::vector<StoreCategory>& categories);
    void processStoreHome(const StoreOffersPage& page);
    void processStoreProducts(const StoreOffersPage& page);
    void processStoreTransactionHistory(uint32_t currentPage, uint32_t pageCount, const std::vector<StoreHistoryEntry>& entries);
    void processStorePurchase(const std::string& message);
    // Items as {id, tier, count}; the balance and vocation are not sent in this form.
    void processMarketEnter(const std::vector<std::vector<uint16_t>>& items, uint8_t offers);
    // Items as {id, count}.
    void processMarketEnter(const std::vector<std::vector<uint16_t>>& items, uint8_t offers, uint64_t balance, uint8_t vocation);
    void processMarketDetail(uint16_t itemId, const std::map<int32_t, std::string>& descriptions, const MarketStatistics& purchases,
                             const MarketStatistics& sales, uint8_t tier);
    void processMarketReadOffer(const MarketOffer& offer);
    void processMarketBrowse(const std::vector<MarketOffer>& offers);
    void processOpenImbuementWindow(uint16_t itemId, uint32_t value);
    void processImbuementItem(uint16_t itemId, uint8_t tier, uint8_t slotCount, const ImbuementSlots& slots, const std::vector<Imbuement>& imbuements,
                              const std::vector<ItemPtr>& neededItems);
    void processImbuementScroll(const std::vector<Imbuement>& imbuements, const std::vector<ItemPtr>& neededItems);
    void processCloseImbuementWindow();
    void processForgeData(const ForgeConfig& config);
    void processOpenForge(const ForgeOpenData& data);
    void processForgeHistory(uint16_t page, uint16_t lastPage, uint8_t count, const std::vector<ForgeHistoryEntry>& entries);
    void processCloseForge();
    void processForgeResult(const ForgeResult& result);
    // Prey, daily rewards, analysers and trackers, bosses, the wheel,
    // proficiency and client events (gamerewardsevents.cpp). The prey
    // slot's tail is the next free reroll and the wildcards.
    using PreyTail = std::pair<uint32_t, uint8_t>;
    using RewardHistoryEntry = std::tuple<uint32_t, bool, std::string, uint16_t>;
    using SupplyStashEntry = std::tuple<uint16_t, uint32_t>;
    using QuickLootContainer = std::tuple<uint8_t, uint16_t, uint16_t>;
    using ProficiencyPerk = std::tuple<uint8_t, uint8_t>;
    void processPreyFreeRerolls(uint8_t slot, uint16_t timeLeft);
    void processPreyTimeLeft(uint8_t slot, uint16_t timeLeft);
    void processPreyLocked(uint8_t slot, uint8_t unlockState, PreyTail tail);
    void processPreyInactive(uint8_t slot, PreyTail tail);
    void processPreyActive(uint8_t slot, const std::string& name, const Outfit& outfit, uint8_t first, uint16_t value, uint8_t second, uint16_t timeLeft,
                           PreyTail tail);
    void processPreySelection(uint8_t slot, const std::vector<std::string>& names, const std::vector<Outfit>& outfits, PreyTail tail);
    void processPreySelectionChangeMonster(uint8_t slot, const std::vector<std::string>& names, const std::vector<Outfit>& outfits, uint8_t first,
                                           uint16_t value, uint8_t second, PreyTail tail);
    void processPreyListSelection(uint8_t slot, const std::vector<uint16_t>& raceIds, PreyTail tail);
    void processPreyWildcardSelection(uint8_t slot, const std::vector<uint16_t>& raceIds, PreyTail tail);
    void processPreyRerollPrice(uint32_t price, uint8_t first, uint8_t second);
    void processDailyRewardCollectionState(uint8_t state);
    void processOpenRewardWall(uint8_t first, uint32_t value, uint8_t second, uint8_t selector, const std::string& text, uint16_t word, uint32_t secondValue,
                               uint16_t lastWord, uint8_t third);
    void processDailyReward(const DailyRewardData& data);
    void processRewardHistory(const std::vector<RewardHistoryEntry>& entries);
    void processSupplyStashEnter(const std::vector<SupplyStashEntry>& items);
    void processPartyAnalyzer(uint32_t first, uint32_t second, uint8_t third, const std::vector<PartyMemberAnalyzerData>& members,
                              const std::vector<PartyMemberName>& names);
    void processImbuementTracker(const std::vector<ImbuementTrackerItem>& items);
    void processPassiveData(uint32_t first, uint32_t second, bool flag);
    void processBlessDialog(const BlessDialogData& dialog);
    void processQuickLootContainers(bool flag, const std::vector<QuickLootContainer>& containers);
    void processImpactTracker(uint8_t kind, uint32_t value, uint8_t extra, const std::string& text);
    void processSupplyTracker(uint16_t itemId);
    void processLootStats(const ItemPtr& item, const std::string& name);
    void processBossCooldown(const std::vector<BossCooldown>& cooldowns);
    void processDestinyWheel(const DestinyWheel& wheel);
    void processWeaponProficiencyExperience(uint16_t itemId, uint32_t experience, bool flag);
    void processWeaponProficiency(uint16_t itemId, uint32_t experience, const std::vector<ProficiencyPerk>& perks, uint8_t marketCategory);
    // The type first, then its values in message order.
    template<typename... Values>
    void processClientEvent(uint8_t type, const Values&... values) { raise("onClientEvent", type, values...); }

    // The player's own messages: the flags of the login answer and the bug-report permission.
    void setCanReportBugs(bool can) { m_canReportBugs = can; }
    void setCanExivaOptions(bool can) { m_canExivaOptions = can; }
    // The login answer's flag from version 1058, kept without an event.
    void setLoginFlag(bool flag) { m_loginFlag = flag; }
    bool getLoginFlag() const { return m_loginFlag; }

private:
    void resetSessionState();
    void unplugModelLink();
    std::pair<CreaturePtr, CreaturePtr> makeOutfitWindowCreatures(const Outfit& currentOutfit);
    // The connection an action is sent on, null while no action is allowed.
    ProtocolGameInterface* actionProtocol() const;
    // The connection a step is sent on: as an action's, and null while the
    // local player stands nowhere (no map of the session placed it yet), as
    // no step of such a player means anything to the server or to the map.
    ProtocolGameInterface* stepProtocol() const;
    // The guarded send of an action.
    template<typename... Params, typename... Args>
    void act(void (ProtocolGameInterface::*send)(Params...), const Args&... args);
    template<typename Mode>
    void changeMode(Mode& stored, Mode mode, std::string_view event);
    void sendTaskBoard(uint8_t code, uint16_t value = 0, uint16_t secondValue = 0);
    // The request number of a target request for that creature (none: a cancel).
    uint32_t nextTargetSeq(const CreaturePtr& creature);
    void checkConnection();
    // Throws when a session cannot start now.
    void checkCanStartSession() const;
    // Marks the end as told and, while not yet in the game, ends the session.
    void endRefusedLogin();

    LocalPlayerPtr m_localPlayer;
    CreaturePtr m_attackingCreature;
    CreaturePtr m_followingCreature;
    ProtocolGameInterfacePtr m_protocolGame;

    Bsq::FightModes m_fightMode = Bsq::FightBalanced;
    Bsq::ChaseModes m_chaseMode = Bsq::DontChase;
    Bsq::PVPModes m_pvpMode = Bsq::WhiteDove;
    uint16_t m_customOs = 0;

    bool m_tileThingLuaCallback = false;
    bool m_online = false;
    bool m_dead = false;
    bool m_safeFight = true;
    bool m_canReportBugs = false;
    bool m_canExivaOptions = false;
    bool m_loginFlag = false;

    uint8_t m_openPvpSituations = 0;
    Timer m_sessionTimer;
    uint16_t m_mapLoadTime = 0;
    bool m_mapLoadTimeKept = false;
    uint16_t m_pingDelay = 1000;
    uint32_t m_pingsSent = 0;
    uint32_t m_pingsReceived = 0;

    std::string m_characterName;
    std::string m_worldName;
    std::vector<uint8_t> m_gmActions;
    absl::flat_hash_map<int32_t, ContainerPtr> m_containers;
    absl::flat_hash_map<uint32_t, Vip> m_vips;

    MessageModesBuilder m_buildMessageModes;
    ProtocolGameFactory m_makeProtocolGame;
    UnjustifiedPoints m_unjustifiedPoints;
    ScheduledEventPtr m_pingEvent;
    ScheduledEventPtr m_checkConnectionEvent;
    bool m_connectionFailing = false;
    // The player asked to log out or the server told the session's end: the
    // connection's close that follows is not reported as lost.
    bool m_endExpected = false;
    uint32_t m_seq = 0;
    int64_t m_pingStart = 0;

    // Started at construction; the session operations give them their use.
    std::array<stdext::stopwatch, 2> m_timers;
    SessionModelLink m_modelLink{ *this };
};

extern Game g_game;
