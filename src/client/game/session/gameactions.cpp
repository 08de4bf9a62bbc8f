// The player's actions: each one checks that an action may be performed
// now, then its own arguments, then makes its one send.
#include "game.h"

#include <client/game/container.h>
#include <client/game/creature.h>
#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/session/protocolgameinterface.h>
#include <client/things/thingtypemanager.h>
#include <framework/stdext/logger.h>

namespace
{
    // Where an item off the map and out of the containers is sent from.
    constexpr Position InventoryPosition{ 65535, 0, 0 };
    constexpr uint16_t CreatureThingId = 99;
    constexpr uint16_t BattleListLookVersion = 961;
    constexpr uint16_t InventoryLookupVersion = 780;
    // A position's z that moves a thing up into its parent container.
    constexpr uint8_t ParentContainerFloor = 254;

    uint16_t wireId(const ThingPtr& thing) { return thing->isCreature() ? CreatureThingId : static_cast<uint16_t>(thing->getId()); }
    uint8_t stackPos(const ThingPtr& thing) { return static_cast<uint8_t>(thing->getStackPos()); }
    // A thing with no position at all is sent as coming from the inventory.
    Position usePosition(const ThingPtr& thing)
    {
        const Position position = thing->getPosition();
        return position.isDefined() ? position : InventoryPosition;
    }

    // The server's difficulty for the task board's, which counts from 1.
    uint8_t toServerDifficulty(uint16_t uiDifficulty)
    {
        if (uiDifficulty == 0) {
            g_logger.warning("ToServerDifficulty received invalid UI difficulty 0");
            return 1;
        }
        return static_cast<uint8_t>(std::min<uint16_t>(uiDifficulty, 4) - 1);
    }
}

ProtocolGameInterface* Game::actionProtocol() const { return isActionAllowed() ? m_protocolGame.get() : nullptr; }

template<typename... Params, typename... Args>
void Game::act(void (ProtocolGameInterface::*send)(Params...), const Args&... args)
{
    if (ProtocolGameInterface* protocol = actionProtocol())
        (protocol->*send)(args...);
}

void Game::openParent(const ContainerPtr& container)
{
    if (container)
        act(&ProtocolGameInterface::sendOpenParentContainer, container->getId());
}

void Game::close(const ContainerPtr& container)
{
    if (container)
        act(&ProtocolGameInterface::sendCloseContainer, container->getId());
}

void Game::refreshContainer(const ContainerPtr& container)
{
    if (container)
        act(&ProtocolGameInterface::sendRefreshContainer, container->getId());
}

void Game::requestChannels() { act(&ProtocolGameInterface::sendRequestChannels); }
void Game::joinChannel(uint16_t channelId) { act(&ProtocolGameInterface::sendJoinChannel, channelId); }
void Game::leaveChannel(uint16_t channelId) { act(&ProtocolGameInterface::sendLeaveChannel, channelId); }
void Game::closeNpcChannel() { act(&ProtocolGameInterface::sendCloseNpcChannel); }
void Game::openOwnChannel() { act(&ProtocolGameInterface::sendOpenOwnChannel); }
void Game::partyInvite(uint32_t creatureId) { act(&ProtocolGameInterface::sendInviteToParty, creatureId); }
void Game::partyJoin(uint32_t creatureId) { act(&ProtocolGameInterface::sendJoinParty, creatureId); }
void Game::partyRevokeInvitation(uint32_t creatureId) { act(&ProtocolGameInterface::sendRevokeInvitation, creatureId); }
void Game::partyPassLeadership(uint32_t creatureId) { act(&ProtocolGameInterface::sendPassLeadership, creatureId); }
void Game::partyLeave() { act(&ProtocolGameInterface::sendLeaveParty); }
void Game::partyShareExperience(bool active) { act(&ProtocolGameInterface::sendShareExperience, active); }
void Game::requestOutfit() { act(&ProtocolGameInterface::sendRequestOutfit); }
void Game::changeOutfit(const Outfit& outfit) { act(&ProtocolGameInterface::sendChangeOutfit, outfit); }
void Game::editVipGroups(uint8_t action, uint8_t groupId, const std::string& name) { act(&ProtocolGameInterface::sendEditVipGroups, action, groupId, name); }
void Game::inspectTrade(bool counterOffer, uint8_t index) { act(&ProtocolGameInterface::sendInspectTrade, counterOffer, index); }
void Game::closeNpcTrade() { act(&ProtocolGameInterface::sendCloseNpcTrade); }
void Game::acceptTrade() { act(&ProtocolGameInterface::sendAcceptTrade); }
void Game::rejectTrade() { act(&ProtocolGameInterface::sendRejectTrade); }
void Game::editText(uint32_t id, const std::string& text) { act(&ProtocolGameInterface::sendEditText, id, text); }
void Game::editList(uint32_t id, uint8_t doorId, const std::string& text) { act(&ProtocolGameInterface::sendEditList, id, doorId, text); }
void Game::openRuleViolation(const std::string& reporter) { act(&ProtocolGameInterface::sendOpenRuleViolation, reporter); }
void Game::closeRuleViolation(const std::string& reporter) { act(&ProtocolGameInterface::sendCloseRuleViolation, reporter); }
void Game::cancelRuleViolation() { act(&ProtocolGameInterface::sendCancelRuleViolation); }
void Game::reportBug(const std::string& comment) { act(&ProtocolGameInterface::sendBugReport, comment); }
void Game::reportRuleViolation(const std::string& target, uint8_t reason, uint8_t action, const std::string& comment, const std::string& statement, uint16_t statementId, bool ipBanishment) { act(&ProtocolGameInterface::sendRuleViolation, target, reason, action, comment, statement, statementId, ipBanishment); }
void Game::requestQuestLog() { act(&ProtocolGameInterface::sendRequestQuestLog); }
void Game::requestQuestLine(uint16_t questId) { act(&ProtocolGameInterface::sendRequestQuestLine, questId); }
void Game::mount(bool mount) { act(&ProtocolGameInterface::sendMountStatus, mount); }
void Game::answerModalDialog(uint32_t dialogId, uint8_t button, uint8_t choice) { act(&ProtocolGameInterface::sendAnswerModalDialog, dialogId, button, choice); }
void Game::browseField(const Position& position) { act(&ProtocolGameInterface::sendBrowseField, position); }
void Game::seekInContainer(uint8_t containerId, uint16_t index) { act(&ProtocolGameInterface::sendSeekInContainer, containerId, index); }
void Game::changeMapAwareRange(uint8_t xrange, uint8_t yrange) { act(&ProtocolGameInterface::sendChangeMapAwareRange, xrange, yrange); }
void Game::buyStoreOffer(uint32_t offerId, uint8_t action, const std::string& name, uint8_t type, const std::string& location) { act(&ProtocolGameInterface::sendBuyStoreOffer, offerId, action, name, type, location); }
void Game::requestTransactionHistory(uint32_t page, uint32_t entriesPerPage) { act(&ProtocolGameInterface::sendRequestTransactionHistory, page, entriesPerPage); }
void Game::requestStoreOffers(const std::string& categoryName, const std::string& subCategory, uint8_t sortOrder, uint8_t serviceType) { act(&ProtocolGameInterface::sendRequestStoreOffers, categoryName, subCategory, sortOrder, serviceType); }
void Game::sendRequestStoreHome() { act(&ProtocolGameInterface::sendRequestStoreHome); }
void Game::sendRequestStorePremiumBoost() { act(&ProtocolGameInterface::sendRequestStorePremiumBoost); }
void Game::sendRequestUsefulThings(uint8_t offerId) { act(&ProtocolGameInterface::sendRequestUsefulThings, offerId); }
void Game::sendRequestStoreOfferById(uint32_t offerId, uint8_t sortOrder, uint8_t serviceType) { act(&ProtocolGameInterface::sendRequestStoreOfferById, offerId, sortOrder, serviceType); }
void Game::sendRequestStoreSearch(const std::string& searchText, uint8_t sortOrder, uint8_t serviceType) { act(&ProtocolGameInterface::sendRequestStoreSearch, searchText, sortOrder, serviceType); }
void Game::openStore(uint8_t serviceType, const std::string& category) { act(&ProtocolGameInterface::sendOpenStore, serviceType, category); }
void Game::transferCoins(const std::string& recipient, uint16_t amount) { act(&ProtocolGameInterface::sendTransferCoins, recipient, amount); }
void Game::openTransactionHistory(uint8_t entriesPerPage) { act(&ProtocolGameInterface::sendOpenTransactionHistory, entriesPerPage); }
void Game::browseMarket(uint8_t browseId, uint16_t browseType, uint8_t tier) { act(&ProtocolGameInterface::sendMarketBrowse, browseId, browseType, tier); }
void Game::createMarketOffer(uint8_t type, uint16_t itemId, uint8_t itemTier, uint16_t amount, uint64_t price, uint8_t anonymous) { act(&ProtocolGameInterface::sendMarketCreateOffer, type, itemId, itemTier, amount, price, anonymous); }
void Game::cancelMarketOffer(uint32_t timestamp, uint16_t counter) { act(&ProtocolGameInterface::sendMarketCancelOffer, timestamp, counter); }
void Game::acceptMarketOffer(uint32_t timestamp, uint16_t counter, uint16_t amount) { act(&ProtocolGameInterface::sendMarketAcceptOffer, timestamp, counter, amount); }
void Game::preyAction(uint8_t slot, uint8_t actionType, uint16_t index) { act(&ProtocolGameInterface::sendPreyAction, slot, actionType, index); }
void Game::preyRequest() { act(&ProtocolGameInterface::sendPreyRequest); }
void Game::soulsealFightAction(uint16_t raceId) { act(&ProtocolGameInterface::sendSoulsealFightAction, raceId); }
void Game::sendStartOfflineTraining(uint8_t skill) { act(&ProtocolGameInterface::sendStartOfflineTraining, skill); }
void Game::sendTutorialChangeVocation(uint8_t vocation) { act(&ProtocolGameInterface::sendTutorialChangeVocation, vocation); }
void Game::openPortableForgeRequest() { act(&ProtocolGameInterface::sendOpenPortableForgeRequest); }
void Game::forgeRequest(uint8_t actionType, bool convergence, uint16_t firstItem, uint8_t tier, uint16_t secondItem, bool improveChance, bool tierLoss) { act(&ProtocolGameInterface::sendForgeRequest, actionType, convergence, firstItem, tier, secondItem, improveChance, tierLoss); }
void Game::sendForgeBrowseHistoryRequest(uint16_t page) { act(&ProtocolGameInterface::sendForgeBrowseHistoryRequest, page); }
void Game::applyImbuement(uint8_t slot, uint32_t imbuementId, bool protectionCharm) { act(&ProtocolGameInterface::sendApplyImbuement, slot, imbuementId, protectionCharm); }
void Game::clearImbuement(uint8_t slot) { act(&ProtocolGameInterface::sendClearImbuement, slot); }
void Game::closeImbuingWindow() { act(&ProtocolGameInterface::sendCloseImbuingWindow); }
void Game::imbuementDurations(bool isOpen) { act(&ProtocolGameInterface::sendImbuementDurations, isOpen); }
void Game::stashWithdraw(uint16_t itemId, uint32_t count, uint8_t stackpos) { act(&ProtocolGameInterface::sendStashWithdraw, itemId, count, stackpos); }
void Game::stashStowItem(const Position& position, uint16_t itemId, uint32_t count, uint8_t stackpos, uint8_t action) { act(&ProtocolGameInterface::sendStashStowItem, position, itemId, count, stackpos, action); }
void Game::requestHighscore(uint8_t action, uint8_t category, uint32_t vocation, const std::string& world, uint8_t worldType, uint8_t battlEye, uint16_t page, uint8_t totalPages) { act(&ProtocolGameInterface::sendRequestHighscore, action, category, vocation, world, worldType, battlEye, page, totalPages); }
void Game::requestBless() { act(&ProtocolGameInterface::sendRequestBless); }
void Game::requestQuickLootBlackWhiteList(uint8_t filter, uint16_t size, const std::vector<uint16_t>& listedItems) { act(&ProtocolGameInterface::sendRequestQuickLootBlackWhiteList, filter, size, listedItems); }
void Game::openContainerQuickLoot(uint8_t action, uint8_t category, const Position& position, uint16_t itemId, uint8_t stackpos, bool useMainAsFallback) { act(&ProtocolGameInterface::sendOpenContainerQuickLoot, action, category, position, itemId, stackpos, useMainAsFallback); }
void Game::sendGmTeleport(const Position& position) { act(&ProtocolGameInterface::sendGmTeleport, position); }
void Game::inspectionNormalObject(const Position& position) { act(&ProtocolGameInterface::sendInspectionNormalObject, position); }
void Game::inspectionObject(uint8_t inspectionType, uint16_t itemId, uint8_t itemCount) { act(&ProtocolGameInterface::sendInspectionObject, inspectionType, itemId, itemCount); }
void Game::inspectCharacter(uint32_t creatureId, uint8_t detail) { act(&ProtocolGameInterface::sendInspectCharacter, creatureId, detail); }
void Game::requestBestiary() { act(&ProtocolGameInterface::sendRequestBestiary); }
void Game::requestBestiaryOverview(const std::string& catName, bool search, const std::vector<uint16_t>& raceIds) { act(&ProtocolGameInterface::sendRequestBestiaryOverview, catName, search, raceIds); }
void Game::requestBestiarySearch(uint16_t raceId) { act(&ProtocolGameInterface::sendRequestBestiarySearch, raceId); }
void Game::BuyCharmRune(uint8_t action, uint8_t runeId, uint16_t raceId) { act(&ProtocolGameInterface::sendBuyCharmRune, action, runeId, raceId); }
void Game::requestCharacterInfo(uint32_t playerId, uint8_t infoType, uint16_t entriesPerPage, uint16_t page) { act(&ProtocolGameInterface::sendRequestCharacterInfo, playerId, infoType, entriesPerPage, page); }
void Game::sendCyclopediaHouseAuction(uint8_t type, uint32_t houseId, uint32_t timestamp, uint64_t bidValue, const std::string& name) { act(&ProtocolGameInterface::sendCyclopediaHouseAuction, type, houseId, timestamp, bidValue, name); }
void Game::requestBosstiaryInfo() { act(&ProtocolGameInterface::sendRequestBosstiaryInfo); }
void Game::requestBossSlootInfo() { act(&ProtocolGameInterface::sendRequestBossSlootInfo); }
void Game::requestBossSlotAction(uint8_t action, uint32_t raceId) { act(&ProtocolGameInterface::sendRequestBossSlotAction, action, raceId); }
void Game::sendStatusTrackerBestiary(uint16_t raceId, bool status) { act(&ProtocolGameInterface::sendStatusTrackerBestiary, raceId, status); }
void Game::sendOpenRewardWall() { act(&ProtocolGameInterface::sendOpenRewardWall); }
void Game::requestOpenRewardHistory() { act(&ProtocolGameInterface::sendOpenRewardHistory); }
void Game::requestGetRewardDaily(uint8_t bonusShrine, const std::map<uint16_t, uint8_t>& items) { act(&ProtocolGameInterface::sendGetRewardDaily, bonusShrine, items); }
void Game::sendRequestTrackerQuestLog(const std::vector<uint16_t>& missionIds, bool a, bool b, uint8_t c) { act(&ProtocolGameInterface::sendRequestTrackerQuestLog, missionIds, a, b, c); }
void Game::openWheel(uint32_t playerId) { act(&ProtocolGameInterface::sendOpenWheel, playerId); }
void Game::sendApplyWheelPoints(const std::vector<uint16_t>& points, uint16_t greenGem, uint16_t redGem, uint16_t acquaGem, uint16_t purpleGem) { act(&ProtocolGameInterface::sendApplyWheelPoints, points, greenGem, redGem, acquaGem, purpleGem); }
void Game::gemAction(uint8_t actionType, uint16_t param, uint8_t pos) { act(&ProtocolGameInterface::sendWheelGemAction, actionType, param, pos); }
void Game::sendWeaponProficiencyAction(uint8_t action, uint16_t itemId) { act(&ProtocolGameInterface::sendWeaponProficiencyAction, action, itemId); }
void Game::sendWeaponProficiencyApply(uint16_t itemId, const std::vector<uint8_t>& levels, const std::vector<uint8_t>& perks) { act(&ProtocolGameInterface::sendWeaponProficiencyApply, itemId, levels, perks); }

void Game::look(const ThingPtr& thing, bool isBattleList)
{
    ProtocolGameInterface* protocol = actionProtocol();
    if (!protocol || !thing)
        return;
    if (thing->isCreature() && isBattleList && getProtocolVersion() >= BattleListLookVersion)
        protocol->sendLookCreature(thing->getId());
    else
        protocol->sendLook(thing->getPosition(), wireId(thing), stackPos(thing));
}

void Game::move(const ThingPtr& thing, const Position& toPosition, int count)
{
    ProtocolGameInterface* protocol = actionProtocol();
    if (!protocol || !thing || thing->getPosition() == toPosition)
        return;
    const auto moved = static_cast<uint16_t>(std::clamp(count, 1, 65535));
    protocol->sendMove(thing->getPosition(), wireId(thing), stackPos(thing), toPosition, moved);
}

void Game::moveToParentContainer(const ThingPtr& thing, int count)
{
    if (!isActionAllowed() || !thing || count <= 0)
        return;
    Position position = thing->getPosition();
    position.z = ParentContainerFloor;
    move(thing, position, count);
}

void Game::rotate(const ThingPtr& thing)
{
    if (thing)
        act(&ProtocolGameInterface::sendRotateItem, thing->getPosition(), static_cast<uint16_t>(thing->getId()), stackPos(thing));
}

void Game::wrap(const ThingPtr& thing)
{
    if (thing)
        act(&ProtocolGameInterface::sendWrapItem, thing->getPosition(), static_cast<uint16_t>(thing->getId()), stackPos(thing));
}

void Game::use(const ThingPtr& thing)
{
    ProtocolGameInterface* protocol = actionProtocol();
    if (!protocol || !thing)
        return;
    const Position position = usePosition(thing);
    const auto id = static_cast<uint16_t>(thing->getId());
    const uint8_t stack = stackPos(thing);
    protocol->sendUseItem(position, id, stack, static_cast<uint8_t>(findEmptyContainerId()));
    raise("onUse", position, id, stack, 0);
}

void Game::useInventoryItem(uint16_t itemId)
{
    ProtocolGameInterface* protocol = actionProtocol();
    if (!protocol || itemId == 0 || itemId >= g_things.getThingTypes(ThingCategoryItem).size())
        return;
    protocol->sendUseItem(InventoryPosition, itemId, 0, 0);
    raise("onUse", InventoryPosition, itemId, 0, 0);
}

void Game::useWith(const ItemPtr& item, const ThingPtr& toThing)
{
    ProtocolGameInterface* protocol = actionProtocol();
    if (!protocol || !item || !toThing)
        return;
    const Position position = usePosition(item);
    const auto id = static_cast<uint16_t>(item->getId());
    const uint8_t stack = stackPos(item);
    if (toThing->isCreature())
        protocol->sendUseOnCreature(position, id, stack, toThing->getId());
    else
        protocol->sendUseItemWith(position, id, stack, toThing->getPosition(), static_cast<uint16_t>(toThing->getId()), stackPos(toThing));
    raise("onUseWith", position, id, toThing, stack);
}

void Game::useInventoryItemWith(uint16_t itemId, const ThingPtr& toThing)
{
    ProtocolGameInterface* protocol = actionProtocol();
    if (!protocol || !toThing)
        return;
    if (getClientVersion() < InventoryLookupVersion) {
        if (const ItemPtr found = findInventoryItem(itemId)) {
            useWith(found, toThing);
            return;
        }
    }
    if (toThing->isCreature())
        protocol->sendUseOnCreature(InventoryPosition, itemId, 0, toThing->getId());
    else
        protocol->sendUseItemWith(InventoryPosition, itemId, 0, toThing->getPosition(), static_cast<uint16_t>(toThing->getId()), stackPos(toThing));
    raise("onUseWith", InventoryPosition, itemId, toThing, 0);
}

int Game::open(const ItemPtr& item, const ContainerPtr& previousContainer)
{
    ProtocolGameInterface* protocol = actionProtocol();
    if (!protocol || !item)
        return -1;
    const int index = previousContainer ? previousContainer->getId() : findEmptyContainerId();
    protocol->sendUseItem(item->getPosition(), static_cast<uint16_t>(item->getId()), stackPos(item), static_cast<uint8_t>(index));
    return index;
}

void Game::talk(const std::string& message)
{
    if (!message.empty())
        talkChannel(1, 0, message);
}

void Game::talkChannel(uint8_t mode, uint16_t channelId, const std::string& message)
{
    if (!message.empty())
        act(&ProtocolGameInterface::sendTalk, mode, channelId, std::string(), message);
}

void Game::talkPrivate(uint8_t mode, const std::string& receiver, const std::string& message)
{
    if (!receiver.empty() && !message.empty())
        act(&ProtocolGameInterface::sendTalk, mode, uint16_t{ 0 }, receiver, message);
}

void Game::openPrivateChannel(const std::string& receiver)
{
    if (!receiver.empty())
        act(&ProtocolGameInterface::sendOpenPrivateChannel, receiver);
}

void Game::inviteToOwnChannel(const std::string& name)
{
    if (!name.empty())
        act(&ProtocolGameInterface::sendInviteToOwnChannel, name);
}

void Game::excludeFromOwnChannel(const std::string& name)
{
    if (!name.empty())
        act(&ProtocolGameInterface::sendExcludeFromOwnChannel, name);
}

void Game::addVip(const std::string& name)
{
    if (!name.empty())
        act(&ProtocolGameInterface::sendAddVip, name);
}

void Game::removeVip(uint32_t playerId)
{
    ProtocolGameInterface* protocol = actionProtocol();
    if (!protocol || m_vips.erase(playerId) == 0)
        return;
    protocol->sendRemoveVip(playerId);
}

void Game::editVip(uint32_t playerId, const std::string& description, uint32_t iconId, bool notifyLogin, const std::vector<uint8_t>& groupIds)
{
    ProtocolGameInterface* protocol = actionProtocol();
    const auto it = m_vips.find(playerId);
    if (!protocol || it == m_vips.end())
        return;
    Vip& vip = it->second;
    vip.description = description;
    vip.iconId = iconId;
    vip.notifyLogin = notifyLogin;
    vip.groupIds = groupIds;
    if (getFeature(Bsq::GameAdditionalVipInfo))
        protocol->sendEditVip(playerId, description, iconId, notifyLogin, getFeature(Bsq::GameVipGroups) ? groupIds : std::vector<uint8_t>{});
}

template<typename Mode>
void Game::changeMode(Mode& stored, Mode mode, std::string_view event)
{
    ProtocolGameInterface* protocol = actionProtocol();
    if (!protocol || stored == mode)
        return;
    stored = mode;
    protocol->sendChangeFightModes(m_fightMode, m_chaseMode, m_safeFight, m_pvpMode);
    raise(event, mode);
}

void Game::setChaseMode(Bsq::ChaseModes chaseMode) { changeMode(m_chaseMode, chaseMode, "onChaseModeChange"); }
void Game::setFightMode(Bsq::FightModes fightMode) { changeMode(m_fightMode, fightMode, "onFightModeChange"); }
void Game::setSafeFight(bool on) { changeMode(m_safeFight, on, "onSafeFightChange"); }

void Game::setPVPMode(Bsq::PVPModes pvpMode)
{
    if (getFeature(Bsq::GamePVPMode))
        changeMode(m_pvpMode, pvpMode, "onPVPModeChange");
}

void Game::inspectNpcTrade(const ItemPtr& item)
{
    if (item)
        act(&ProtocolGameInterface::sendInspectNpcTrade, static_cast<uint16_t>(item->getId()), item->getCount());
}

void Game::buyItem(const ItemPtr& item, uint16_t amount, bool ignoreCapacity, bool buyWithBackpack)
{
    if (item)
        act(&ProtocolGameInterface::sendBuyItem, static_cast<uint16_t>(item->getId()), static_cast<uint8_t>(item->getCount()), amount, ignoreCapacity, buyWithBackpack);
}

void Game::sellItem(const ItemPtr& item, uint16_t amount, bool ignoreEquipped)
{
    if (item)
        act(&ProtocolGameInterface::sendSellItem, static_cast<uint16_t>(item->getId()), static_cast<uint8_t>(item->getSubType()), amount, ignoreEquipped);
}

void Game::requestTrade(const ItemPtr& item, const CreaturePtr& creature)
{
    if (item && creature)
        act(&ProtocolGameInterface::sendRequestTrade, item->getPosition(), static_cast<uint16_t>(item->getId()), stackPos(item), creature->getId());
}

void Game::equipItem(const ItemPtr& item)
{
    if (!item)
        return;
    const auto id = static_cast<uint16_t>(item->getId());
    if (getFeature(Bsq::GameThingUpgradeClassification) && item->getClassification() != 0)
        act(&ProtocolGameInterface::sendEquipItemId, id, item->getTier());
    else
        act(&ProtocolGameInterface::sendEquipItem, id, item->getCount());
}

void Game::equipItemId(uint16_t itemId, uint8_t tier)
{
    const ThingTypePtr& type = g_things.getThingType(itemId, ThingCategoryItem);
    if (getFeature(Bsq::GameThingUpgradeClassification) && type && type->getClassification() > 0)
        act(&ProtocolGameInterface::sendEquipItemId, itemId, tier);
    else
        act(&ProtocolGameInterface::sendEquipItem, itemId, uint16_t{ tier });
}

void Game::requestItemInfo(const ItemPtr& item, uint8_t index)
{
    if (item)
        act(&ProtocolGameInterface::sendRequestItemInfo, static_cast<uint16_t>(item->getId()), static_cast<uint8_t>(item->getSubType()), index);
}

void Game::sendPartyAnalyzerReset() { act(&ProtocolGameInterface::sendPartyAnalyzerAction, uint8_t{ 0 }, std::vector<std::tuple<uint16_t, uint64_t>>{}); }
void Game::sendPartyAnalyzerPriceType() { act(&ProtocolGameInterface::sendPartyAnalyzerAction, uint8_t{ 1 }, std::vector<std::tuple<uint16_t, uint64_t>>{}); }
void Game::sendPartyAnalyzerPriceValue() { act(&ProtocolGameInterface::sendPartyAnalyzerAction, uint8_t{ 2 }, std::vector<std::tuple<uint16_t, uint64_t>>{}); }

void Game::sendExivaOptions(bool allowAll, bool allowGuild, bool allowParty, bool allowVip, bool allowRealm, bool allowOwn, const std::vector<std::string>& whitelist,
                            const std::vector<std::string>& blacklist, const std::vector<std::string>& guildWhitelist, const std::vector<std::string>& guildBlacklist)
{
    if (m_canExivaOptions)
        act(&ProtocolGameInterface::sendExivaOptions, allowAll, allowGuild, allowParty, allowVip, allowRealm, allowOwn, whitelist, blacklist, guildWhitelist, guildBlacklist);
}

void Game::selectImbuementItem(uint16_t itemId, const Position& position, uint8_t stackPos)
{
    act(&ProtocolGameInterface::sendSelectImbuementItem, uint8_t{ 1 }, itemId, position, stackPos);
}

void Game::selectImbuementScroll() { act(&ProtocolGameInterface::sendSelectImbuementItem, uint8_t{ 2 }, uint16_t{ 0 }, Position(), uint8_t{ 0 }); }

void Game::sendQuickLoot(uint8_t variant, const ItemPtr& item)
{
    const bool placed = item && item->getPosition().isDefined();
    const Position position = placed ? item->getPosition() : Position(0, 0, 0);
    const uint16_t id = item ? static_cast<uint16_t>(item->getId()) : 0;
    const uint8_t stack = item ? stackPos(item) : 0;
    act(&ProtocolGameInterface::sendQuickLoot, variant, position, id, stack);
}

void Game::debugReport(const std::string& a, const std::string& b, const std::string& c, const std::string& d)
{
    if (m_protocolGame)
        m_protocolGame->sendDebugReport(a, b, c, d);
}

void Game::leaveMarket()
{
    ProtocolGameInterface* protocol = actionProtocol();
    if (!protocol)
        return;
    protocol->sendMarketLeave();
    raise("onMarketLeave");
}

void Game::sendTyping(bool typing) { act(&ProtocolGameInterface::sendTyping, typing); }

void Game::sendTaskBoard(uint8_t code, uint16_t value, uint16_t secondValue) { act(&ProtocolGameInterface::sendTaskBoardAction, code, value, secondValue); }

void Game::bountyTaskAction(uint8_t action, uint16_t value)
{
    switch (action) {
        case 0: sendTaskBoard(3); break;
        case 1: sendTaskBoard(5, value); break;
        case 2: sendTaskBoard(6); break;
        case 3: sendTaskBoard(2, toServerDifficulty(value)); break;
        case 4: sendTaskBoard(0); break;
        case 5: sendTaskBoard(4); break;
        default: g_logger.warning("Unknown bounty task action type {}", action);
    }
}

void Game::weeklyTaskAction(uint8_t action, uint16_t value)
{
    switch (action) {
        case 0: sendTaskBoard(9, toServerDifficulty(value)); break;
        case 1: sendTaskBoard(8, value); break;
        case 2: sendTaskBoard(1); break;
        default: g_logger.warning("Unknown weekly task action type {}", action);
    }
}

void Game::taskHuntingShopRequest() { sendTaskBoard(10); }
void Game::taskHuntingShopPurchase(uint8_t index) { sendTaskBoard(11, index); }

void Game::bountyTalismanUpgrade(uint8_t pathIndex)
{
    if (pathIndex > 3) {
        g_logger.warning("BountyTalismanUpgrade: invalid pathIndex {}", pathIndex);
        return;
    }
    sendTaskBoard(7, pathIndex);
}

void Game::bountyPreferredAction(uint8_t action, uint16_t a, uint16_t b)
{
    switch (action) {
        case 0: sendTaskBoard(0); break;
        case 1: if (a != 0) sendTaskBoard(12, a); break;
        case 2: if (a != 0 && b != 0) sendTaskBoard(15, a, b); break;
        case 3: if (a != 0 && b != 0) sendTaskBoard(16, a, b); break;
        case 4: if (a != 0) sendTaskBoard(13, a); break;
        case 5: if (a != 0) sendTaskBoard(14, a); break;
        default: g_logger.warning("Unknown bounty preferred action type {}", action);
    }
}

ItemPtr Game::findItemInContainers(uint32_t itemId, int subType, uint8_t tier) const
{
    for (const auto& [id, container] : m_containers) {
        if (!container)
            continue;
        if (ItemPtr found = container->findItemById(itemId, subType, tier))
            return found;
    }
    return nullptr;
}

int Game::findEmptyContainerId()
{
    // The wire carries a container id in one byte: with every id open, the
    // last one is handed out (the server's open replaces it) rather than a
    // number that would reach the server as another id.
    for (int id = 0; id < MaxContainerId; ++id) {
        // An id entered empty on the way is what the server opens next.
        if (!m_containers[id])
            return id;
    }
    return MaxContainerId;
}

ItemPtr Game::findInventoryItem(uint16_t itemId) const
{
    if (m_localPlayer) {
        for (uint8_t slot = 1; slot < Bsq::LastInventorySlot; ++slot) {
            const ItemPtr item = m_localPlayer->getInventoryItem(slot);
            if (item && item->getId() == itemId)
                return item;
        }
    }
    return findItemInContainers(itemId, -1, 0);
}
