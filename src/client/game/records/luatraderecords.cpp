#include "luatraderecords.h"

#include "luarecordfields.h"

using namespace luarecord;

int luavalue_push(const MarketData& market)
{
    newRecord(6);
    set("category", market.category);
    set("name", market.name);
    set("requiredLevel", market.requiredLevel);
    set("restrictVocation", market.restrictVocation);
    set("showAs", market.showAs);
    set("tradeAs", market.tradeAs);
    return 1;
}

bool luavalue_cast(int index, MarketData& market)
{
    if (!g_lua.isTable(index))
        return false;
    const int table = absolute(index);
    market.category = getInteger<uint8_t>(table, "category");
    market.name = getString(table, "name");
    market.requiredLevel = getInteger<uint16_t>(table, "requiredLevel");
    market.restrictVocation = getInteger<uint16_t>(table, "restrictVocation");
    market.showAs = getInteger<uint16_t>(table, "showAs");
    market.tradeAs = getInteger<uint16_t>(table, "tradeAs");
    return true;
}

int luavalue_push(const NPCData& npc)
{
    newRecord(6);
    set("name", npc.name);
    set("location", npc.location);
    set("salePrice", npc.salePrice);
    set("buyPrice", npc.buyPrice);
    set("currencyObjectTypeId", npc.currencyObjectTypeId);
    set("currencyQuestFlagDisplayName", npc.currencyQuestFlagDisplayName);
    return 1;
}

bool luavalue_cast(int index, NPCData& npc)
{
    if (!g_lua.isTable(index))
        return false;
    const int table = absolute(index);
    npc.name = getString(table, "name");
    npc.location = getString(table, "location");
    npc.salePrice = getInteger<uint32_t>(table, "salePrice");
    npc.buyPrice = getInteger<uint32_t>(table, "buyPrice");
    npc.currencyObjectTypeId = getInteger<uint32_t>(table, "currencyObjectTypeId");
    npc.currencyQuestFlagDisplayName = getString(table, "currencyQuestFlagDisplayName");
    return true;
}

int luavalue_push(const NpcChatButton& button)
{
    newRecord(2);
    set("id", button.id);
    set("text", button.text);
    return 1;
}

int luavalue_push(const NpcChatWindow& window)
{
    newRecord(2);
    set("npcIds", window.npcIds);
    set("buttons", window.buttons);
    return 1;
}
