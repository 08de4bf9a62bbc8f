// The game's handlers of server messages: what they keep in the game and the
// events they raise on g_game.
#include "game.h"

#include <client/game/attachedeffect.h>
#include <client/game/container.h>
#include <client/game/creature.h>
#include <client/game/item.h>
#include <client/game/localplayer.h>
#include <client/game/records/luabestiaryrecords.h>
#include <client/game/records/luacyclopediarecords.h>
#include <client/game/records/luaimbuementrecords.h>
#include <framework/stdext/logger.h>

void Game::processOpenNpcTrade(const std::vector<NpcOffer>& offers) { raise("onOpenNpcTrade", offers); }
void Game::processPlayerGoods(uint64_t money, const std::vector<PlayerGood>& goods) { raise("onPlayerGoods", money, goods); }
void Game::processOwnTrade(const std::string& partner, const std::vector<ItemPtr>& items) { raise("onOwnTrade", partner, items); }
void Game::processCounterTrade(const std::string& partner, const std::vector<ItemPtr>& items) { raise("onCounterTrade", partner, items); }
void Game::processBosstiaryInfo(const std::vector<BosstiaryEntry>& bosses) { raise("onParseSendBosstiary", bosses); }
void Game::processBosstiarySlots(const BosstiarySlotsData& slots) { raise("onParseBosstiarySlots", slots); }
void Game::processBestiaryRaces(const std::vector<BestiaryRaceData>& races) { raise("onParseBestiaryRaces", races); }
void Game::processBestiaryOverview(const std::string& raceName, const std::vector<BestiaryOverviewEntry>& monsters, uint16_t count)
{
    raise("onParseBestiaryOverview", raceName, monsters, count);
}
void Game::processBestiaryMonsterData(const BestiaryMonsterData& monster) { raise("onUpdateBestiaryMonsterData", monster); }
void Game::processBestiaryCharmsData(const BestiaryCharmsData& charms) { raise("onUpdateBestiaryCharmsData", charms); }
void Game::processCyclopediaCharacterInspection(const CharacterInspection& inspection) { raise("onParseCyclopediaCharacterInspection", inspection); }
void Game::processCyclopediaCharacterItemSummary(const CyclopediaItemSummary& summary) { raise("onUpdateCyclopediaCharacterItemSummary", summary); }
void Game::processCyclopediaCharacterOffenceStats(const CyclopediaOffenceStats& stats) { raise("onCyclopediaCharacterOffenceStats", stats); }
void Game::processCyclopediaCharacterDefenceStats(const CyclopediaDefenceStats& stats) { raise("onCyclopediaCharacterDefenceStats", stats); }
void Game::processCyclopediaCharacterMiscStats(const CyclopediaMiscStats& stats) { raise("onCyclopediaCharacterMiscStats", stats); }

void Game::processGMActions(const std::vector<uint8_t>& actions)
{
    m_gmActions = actions;
    raise("onGMActions", actions);
}

void Game::processPlayerModes(Bsq::FightModes fightMode, Bsq::ChaseModes chaseMode, bool safeFight, Bsq::PVPModes pvpMode)
{
    m_fightMode = fightMode;
    m_chaseMode = chaseMode;
    m_safeFight = safeFight;
    m_pvpMode = pvpMode;
    raise("onFightModeChange", fightMode);
    raise("onChaseModeChange", chaseMode);
    raise("onSafeFightChange", safeFight);
    raise("onPVPModeChange", pvpMode);
}

void Game::processUnjustifiedPoints(const UnjustifiedPoints& points)
{
    if (!isActionAllowed() || !getFeature(Bsq::GameUnjustifiedPoints) || points == m_unjustifiedPoints)
        return;
    m_unjustifiedPoints = points;
    raise("onUnjustifiedPointsChange", points);
}

void Game::processOpenPvpSituations(uint8_t situations)
{
    if (!isActionAllowed() || situations == m_openPvpSituations)
        return;
    m_openPvpSituations = situations;
    raise("onOpenPvpSituationsChange", situations);
}

void Game::processVipAdd(uint32_t id, const std::string& name, uint32_t status, const std::string& description, uint32_t iconId, bool notifyLogin,
                         const std::vector<uint8_t>& groups)
{
    m_vips[id] = Vip{ .groupIds = groups, .notifyLogin = notifyLogin, .iconId = iconId, .description = description, .status = status, .name = name };
    raise("onAddVip", id, name, status, description, iconId, notifyLogin, groups);
}

void Game::processVipStateChange(uint32_t id, uint32_t status)
{
    Vip& vip = m_vips[id];
    vip.status = status;
    // A copy: a handler may change the list.
    const std::vector<uint8_t> groups = vip.groupIds;
    raise("onVipStateChange", id, status, groups);
}

void Game::processOpenContainer(uint8_t containerId, const ItemPtr& containerItem, const std::string& name, uint8_t capacity, bool hasParent,
                                const std::vector<ItemPtr>& items, bool isUnlocked, bool hasPages, uint16_t containerSize, uint16_t firstIndex)
{
    const auto container = std::make_shared<Container>(containerId, capacity, name, containerItem, hasParent, isUnlocked, hasPages, containerSize, firstIndex);
    // Both stay alive until the handlers are done, whatever they close.
    const ContainerPtr previous = std::exchange(m_containers[containerId], container);
    container->onAddItems(items);
    container->onOpen(previous);
    if (previous)
        previous->onClose();
}

void Game::processCloseContainer(uint8_t containerId)
{
    const auto it = m_containers.find(containerId);
    if (it == m_containers.end() || !it->second)
        return;
    const ContainerPtr container = std::exchange(it->second, nullptr);
    container->onClose();
}

void Game::processContainerAddItem(uint8_t containerId, const ItemPtr& item, uint16_t slot)
{
    if (const ContainerPtr container = getContainer(containerId))
        container->onAddItem(item, slot);
}

void Game::processContainerUpdateItem(uint8_t containerId, uint16_t slot, const ItemPtr& item)
{
    if (const ContainerPtr container = getContainer(containerId))
        container->onUpdateItem(slot, item);
}

void Game::processContainerRemoveItem(uint8_t containerId, uint16_t slot, const ItemPtr& lastItem)
{
    if (const ContainerPtr container = getContainer(containerId))
        container->onRemoveItem(slot, lastItem);
}

void Game::processInventoryChange(uint8_t slot, const ItemPtr& item)
{
    if (slot >= Bsq::LastInventorySlot) {
        g_logger.traceError("invalid slot");
        return;
    }
    // The player outlives its event, even when a handler ends the session.
    const LocalPlayerPtr player = m_localPlayer;
    if (!player)
        return;
    if (item)
        item->setPosition({ 65535, slot, 0 });
    player->setInventoryItem(slot, item);
}

std::pair<CreaturePtr, CreaturePtr> Game::makeOutfitWindowCreatures(const Outfit& currentOutfit)
{
    const auto creature = std::make_shared<Creature>();
    creature->setDirection(Bsq::South);
    creature->setOutfit(currentOutfit);
    if (const LocalPlayerPtr player = m_localPlayer) {
        // A copy: a clone's attachment may reach scripts that change the list.
        const std::vector<AttachedEffectPtr> effects = player->getAttachedEffects();
        for (const AttachedEffectPtr& effect : effects)
            creature->attachEffect(effect->clone());
    }
    CreaturePtr mount;
    if (getFeature(Bsq::GamePlayerMounts)) {
        mount = std::make_shared<Creature>();
        mount->setDirection(Bsq::South);
        Outfit mountOutfit;
        mountOutfit.setId(currentOutfit.getMount());
        mount->setOutfit(mountOutfit);
    }
    return { creature, mount };
}

void Game::processAttackCancel(uint32_t seq)
{
    if (isAttacking() && (seq == 0 || seq == m_seq))
        cancelAttack();
}

void Game::processWalkCancel(Bsq::Direction direction)
{
    if (direction > Bsq::InvalidDirection) {
        g_logger.traceError("invalid direction");
        direction = Bsq::InvalidDirection;
    }
    if (const LocalPlayerPtr player = m_localPlayer)
        player->cancelWalk(direction);
}
