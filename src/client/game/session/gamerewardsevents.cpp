// The game's handlers of prey, daily rewards, analysers and trackers, the
// bosses, the destiny wheel and weapon proficiency: each passes what its
// message said on to the scripts.
#include "game.h"

#include <client/base/luagamevalues.h>
#include <client/game/item.h>
#include <client/game/records/blessingrecords.h>
#include <client/game/records/bosstiaryrecords.h>
#include <client/game/records/dailyrewardrecords.h>
#include <client/game/records/destinywheel.h>
#include <client/game/records/imbuementrecords.h>
#include <client/game/records/luabestiaryrecords.h>
#include <client/game/records/luaforgerecords.h>
#include <client/game/records/luaimbuementrecords.h>
#include <client/game/records/partyanalyzerrecords.h>

void Game::processPreyFreeRerolls(uint8_t slot, uint16_t timeLeft) { raise("onPreyFreeRerolls", slot, timeLeft); }
void Game::processPreyTimeLeft(uint8_t slot, uint16_t timeLeft) { raise("onPreyTimeLeft", slot, timeLeft); }
void Game::processPreyLocked(uint8_t slot, uint8_t unlockState, PreyTail tail) { raise("onPreyLocked", slot, unlockState, tail.first, tail.second); }
void Game::processPreyInactive(uint8_t slot, PreyTail tail) { raise("onPreyInactive", slot, tail.first, tail.second); }

void Game::processPreyActive(uint8_t slot, const std::string& name, const Outfit& outfit, uint8_t first, uint16_t value, uint8_t second, uint16_t timeLeft,
                             PreyTail tail)
{
    // The scripts take the wildcards from the tenth argument; the ninth has no meaning left.
    raise("onPreyActive", slot, name, outfit, first, value, second, timeLeft, tail.first, 0, tail.second);
}

void Game::processPreySelection(uint8_t slot, const std::vector<std::string>& names, const std::vector<Outfit>& outfits, PreyTail tail)
{
    raise("onPreySelection", slot, names, outfits, tail.first, tail.second);
}

void Game::processPreySelectionChangeMonster(uint8_t slot, const std::vector<std::string>& names, const std::vector<Outfit>& outfits, uint8_t first,
                                             uint16_t value, uint8_t second, PreyTail tail)
{
    raise("onPreySelectionChangeMonster", slot, names, outfits, first, value, second, tail.first, tail.second);
}

void Game::processPreyListSelection(uint8_t slot, const std::vector<uint16_t>& raceIds, PreyTail tail)
{
    raise("onPreyListSelection", slot, raceIds, tail.first, tail.second);
}

void Game::processPreyWildcardSelection(uint8_t slot, const std::vector<uint16_t>& raceIds, PreyTail tail)
{
    raise("onPreyWildcardSelection", slot, raceIds, tail.first, tail.second);
}

void Game::processPreyRerollPrice(uint32_t price, uint8_t first, uint8_t second) { raise("onPreyRerollPrice", price, first, second); }

void Game::processDailyRewardCollectionState(uint8_t state) { raise("onDailyRewardCollectionState", state); }

void Game::processOpenRewardWall(uint8_t first, uint32_t value, uint8_t second, uint8_t selector, const std::string& text, uint16_t word, uint32_t secondValue,
                                 uint16_t lastWord, uint8_t third)
{
    raise("onOpenRewardWall", first, value, second, selector, text, word, secondValue, lastWord, third);
}

void Game::processDailyReward(const DailyRewardData& data) { raise("onDailyReward", data); }
void Game::processRewardHistory(const std::vector<RewardHistoryEntry>& entries) { raise("onRewardHistory", entries); }

void Game::processSupplyStashEnter(const std::vector<SupplyStashEntry>& items) { raise("onSupplyStashEnter", items); }

void Game::processPartyAnalyzer(uint32_t first, uint32_t second, uint8_t third, const std::vector<PartyMemberAnalyzerData>& members,
                                const std::vector<PartyMemberName>& names)
{
    raise("onPartyAnalyzer", first, second, third, members, names);
}

void Game::processImbuementTracker(const std::vector<ImbuementTrackerItem>& items) { raise("onUpdateImbuementTracker", items); }
void Game::processPassiveData(uint32_t first, uint32_t second, bool flag) { raise("onPassiveData", first, second, flag); }
void Game::processBlessDialog(const BlessDialogData& dialog) { raise("onUpdateBlessDialog", dialog); }
void Game::processQuickLootContainers(bool flag, const std::vector<QuickLootContainer>& containers) { raise("onQuickLootContainers", flag, containers); }

void Game::processImpactTracker(uint8_t kind, uint32_t value, uint8_t extra, const std::string& text) { raise("onImpactTracker", kind, value, extra, text); }
void Game::processSupplyTracker(uint16_t itemId) { raise("onSupplyTracker", itemId); }
void Game::processLootStats(const ItemPtr& item, const std::string& name) { raise("onLootStats", item, name); }

void Game::processBossCooldown(const std::vector<BossCooldown>& cooldowns) { raise("onBossCooldown", cooldowns); }

void Game::processDestinyWheel(const DestinyWheel& wheel)
{
    raise("onDestinyWheel", wheel.playerId, wheel.canView, wheel.changeState, wheel.vocationId, wheel.points, wheel.extraPoints, wheel.pointInvested,
          wheel.scrollIds, wheel.activeGems, wheel.revealedGems, wheel.basicUpgrades, wheel.supremeUpgrades, 0);
}

void Game::processWeaponProficiencyExperience(uint16_t itemId, uint32_t experience, bool flag)
{
    raise("onWeaponProficiencyExperience", itemId, experience, flag);
}

void Game::processWeaponProficiency(uint16_t itemId, uint32_t experience, const std::vector<ProficiencyPerk>& perks, uint8_t marketCategory)
{
    raise("onWeaponProficiency", itemId, experience, perks, marketCategory);
}
