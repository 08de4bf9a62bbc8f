#pragma once

// How creature races, the bestiary, the charms, the soul seals and the
// bosstiary look to the scripts.
#include <client/things/racetype.h>
#include <framework/luaengine/luainterface.h>

#include "bestiaryrecords.h"
#include "bosstiaryrecords.h"

int luavalue_push(const RaceType& race);

int luavalue_push(const BestiaryRaceData& race);
int luavalue_push(const BestiaryOverviewEntry& entry);
int luavalue_push(const BestiaryLootItem& loot);
// The combat values from level 2 on, the elements and the location from level 3 on.
int luavalue_push(const BestiaryMonsterData& monster);
int luavalue_push(const CharmData& charm);
int luavalue_push(const BestiaryCharmsData& charms);
int luavalue_push(const SoulsealEntry& soulseal);

int luavalue_push(const BosstiaryEntry& boss);
int luavalue_push(const BossSlotData& slot);
int luavalue_push(const UnlockedBoss& boss);
// A slot without a boss has no data key.
int luavalue_push(const BosstiarySlotsData& slots);
int luavalue_push(const BossCooldown& cooldown);
