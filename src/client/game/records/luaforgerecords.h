#pragma once

// How the forge, the daily reward wall, the party analyser and the gems of
// the destiny wheel look to the scripts.
#include <framework/luaengine/luainterface.h>

#include "dailyrewardrecords.h"
#include "forgerecords.h"
#include "partyanalyzerrecords.h"
#include "wheelgem.h"

int luavalue_push(const ForgeItem& item);
int luavalue_push(const ForgeTierPrice& price);
int luavalue_push(const ForgeFusionGrade& grade);
int luavalue_push(const ForgeClassPrices& prices);
int luavalue_push(const ForgeTransfer& transfer);
// The convergence dust values only when the forge has convergence.
int luavalue_push(const ForgeConfig& config);
int luavalue_push(const ForgeOpenData& data);
int luavalue_push(const ForgeResult& result);
int luavalue_push(const ForgeHistoryEntry& entry);

int luavalue_push(const DailyRewardItem& item);
int luavalue_push(const DailyRewardBundleItem& item);
int luavalue_push(const DailyRewardDay& day);
int luavalue_push(const DailyRewardBonus& bonus);
int luavalue_push(const DailyRewardData& data);

int luavalue_push(const PartyMemberAnalyzerData& member);
int luavalue_push(const PartyMemberName& member);

int luavalue_push(const WheelGem& gem);
bool luavalue_cast(int index, WheelGem& gem);
