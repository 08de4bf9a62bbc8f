#pragma once

// How the character cyclopedia, the inspections and the outfit window's
// lists look to the scripts. Items are their Lua objects, nil when a record
// holds none.
#include <framework/luaengine/luainterface.h>

#include "cyclopediarecords.h"
#include "inspectionrecords.h"
#include "outfitwindowrecords.h"

int luavalue_push(const CyclopediaGeneralStats& stats);
int luavalue_push(const CyclopediaCombatStats& stats);
int luavalue_push(const ElementValue& value);
int luavalue_push(const WeaponAccuracy& accuracy);
int luavalue_push(const NamedValue& value);
int luavalue_push(const SkillBonus& bonus);
int luavalue_push(const CyclopediaOffenceStats& stats);
int luavalue_push(const CyclopediaDefenceStats& stats);
int luavalue_push(const TimedBoost& boost);
int luavalue_push(const AugmentEntry& augment);
int luavalue_push(const CyclopediaMiscStats& stats);
int luavalue_push(const ItemSummaryEntry& entry);
int luavalue_push(const CyclopediaItemSummary& summary);
int luavalue_push(const RecentKillEntry& kill);
int luavalue_push(const RecentDeathEntry& death);

int luavalue_push(const InspectionItem& item);
int luavalue_push(const CharacterInspection& inspection);
int luavalue_push(const ItemInspection& inspection);

int luavalue_push(const AppearanceColors& colors);
int luavalue_push(const OutfitEntry& outfit);
int luavalue_push(const MountEntry& mount);
int luavalue_push(const FamiliarEntry& familiar);
