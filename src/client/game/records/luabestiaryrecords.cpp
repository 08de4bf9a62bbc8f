#include "luabestiaryrecords.h"

#include <client/base/luagamevalues.h>

#include "luarecordfields.h"

using namespace luarecord;

int luavalue_push(const RaceType& race)
{
    newRecord(6);
    set("raceId", race.raceId);
    set("name", race.name);
    set("outfit", race.outfit);
    set("category", race.category);
    set("hasCategory", race.hasCategory);
    set("boss", race.boss);
    return 1;
}

int luavalue_push(const BestiaryRaceData& race)
{
    newRecord(4);
    set("race", race.race);
    set("bestClass", race.bestClass);
    set("count", race.count);
    set("unlockedCount", race.unlockedCount);
    return 1;
}

int luavalue_push(const BestiaryOverviewEntry& entry)
{
    newRecord(4);
    set("id", entry.id);
    set("currentLevel", entry.currentLevel);
    set("occurrence", entry.occurrence);
    set("creatureAnimusMasteryBonus", entry.creatureAnimusMasteryBonus);
    return 1;
}

int luavalue_push(const BestiaryLootItem& loot)
{
    newRecord(5);
    set("itemId", loot.itemId);
    set("diffculty", loot.difficulty);
    set("specialEvent", loot.specialEvent);
    set("name", loot.name);
    set("amount", loot.amount);
    return 1;
}

int luavalue_push(const BestiaryMonsterData& monster)
{
    newRecord(21);
    set("id", monster.id);
    set("class", monster.className);
    set("currentLevel", monster.currentLevel);
    set("AnimusMasteryPoints", monster.animusMasteryPoints);
    set("AnimusMasteryBonus", monster.animusMasteryBonus);
    set("killCounter", monster.killCounter);
    set("thirdDifficulty", monster.thirdDifficulty);
    set("secondUnlock", monster.secondUnlock);
    set("lastProgressKillCount", monster.lastProgressKillCount);
    set("difficulty", monster.difficulty);
    set("ocorrence", monster.occurrence);
    set("loot", monster.loot);
    if (monster.currentLevel > 1) {
        set("charmValue", monster.charmValue);
        set("attackMode", monster.attackMode);
        set("maxHealth", monster.maxHealth);
        set("experience", monster.experience);
        set("speed", monster.speed);
        set("armor", monster.armor);
        set("mitigation", monster.mitigation);
    }
    if (monster.currentLevel > 2) {
        pushByKeyPlusOne(monster.combat, [](uint8_t, uint16_t value) { luavalue_push(value); });
        store("combat");
        set("location", monster.location);
    }
    return 1;
}

int luavalue_push(const CharmData& charm)
{
    newRecord(10);
    set("id", charm.id);
    set("name", charm.name);
    set("description", charm.description);
    set("unlockPrice", charm.unlockPrice);
    set("unlocked", charm.unlocked);
    set("asignedStatus", charm.assignedStatus);
    set("raceId", charm.raceId);
    set("removeRuneCost", charm.removeRuneCost);
    set("availableCharmSlots", charm.availableCharmSlots);
    set("tier", charm.tier);
    return 1;
}

int luavalue_push(const BestiaryCharmsData& charms)
{
    newRecord(5);
    set("points", charms.points);
    set("resetAllCharmsCost", charms.resetAllCharmsCost);
    set("availableCharmSlots", charms.availableCharmSlots);
    set("charms", charms.charms);
    set("finishedMonsters", charms.finishedMonsters);
    return 1;
}

int luavalue_push(const SoulsealEntry& soulseal)
{
    newRecord(6);
    set("name", soulseal.name);
    set("raceId", soulseal.raceId);
    set("soulsealPoints", soulseal.soulsealPoints);
    set("category", soulseal.category);
    set("done", soulseal.done != 0);
    set("outfit", soulseal.outfit);
    return 1;
}

int luavalue_push(const BosstiaryEntry& boss)
{
    newRecord(4);
    set("raceId", boss.raceId);
    set("category", boss.category);
    set("kills", boss.kills);
    set("isTrackerActived", boss.isTrackerActived);
    return 1;
}

int luavalue_push(const BossSlotData& slot)
{
    newRecord(7);
    set("bossRace", slot.bossRace);
    set("killCount", slot.killCount);
    set("lootBonus", slot.lootBonus);
    set("killBonus", slot.killBonus);
    set("bossRaceRepeat", slot.bossRaceRepeat);
    set("removePrice", slot.removePrice);
    set("inactive", slot.inactive);
    return 1;
}

int luavalue_push(const UnlockedBoss& boss)
{
    newRecord(2);
    set("bossId", boss.bossId);
    set("bossRace", boss.bossRace);
    return 1;
}

namespace
{
    template<size_t U, size_t B, size_t D>
    void setSlot(const char (&unlockedKey)[U], const char (&bossKey)[B], const char (&dataKey)[D], const BosstiarySlot& slot)
    {
        set(unlockedKey, slot.unlocked);
        set(bossKey, slot.bossId);
        if (slot.data)
            set(dataKey, *slot.data);
    }
}

int luavalue_push(const BosstiarySlotsData& slots)
{
    newRecord(15);
    set("playerPoints", slots.playerPoints);
    set("totalPointsNextBonus", slots.totalPointsNextBonus);
    set("currentBonus", slots.currentBonus);
    set("nextBonus", slots.nextBonus);
    setSlot("isSlotOneUnlocked", "bossIdSlotOne", "slotOneData", slots.slotOne);
    setSlot("isSlotTwoUnlocked", "bossIdSlotTwo", "slotTwoData", slots.slotTwo);
    setSlot("isTodaySlotUnlocked", "boostedBossId", "todaySlotData", slots.todaySlot);
    set("bossesUnlocked", slots.bossesUnlocked);
    set("bossesUnlockedData", slots.bossesUnlockedData);
    return 1;
}

int luavalue_push(const BossCooldown& cooldown)
{
    newRecord(2);
    set("bossRaceId", cooldown.bossRaceId);
    set("cooldownTime", cooldown.cooldownTime);
    return 1;
}
