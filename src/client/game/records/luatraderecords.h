#pragma once

// How the market data and NPC sale entries of thing types and the NPC chat
// window look to the scripts.
#include <vector>

#include <client/things/marketdata.h>
#include <framework/luaengine/luainterface.h>

#include "traderecords.h"

int luavalue_push(const MarketData& market);
bool luavalue_cast(int index, MarketData& market);

// A list of entries is an array; read back, a value that is not a table is skipped.
int luavalue_push(const NPCData& npc);
bool luavalue_cast(int index, NPCData& npc);

int luavalue_push(const NpcChatButton& button);
int luavalue_push(const NpcChatWindow& window);
