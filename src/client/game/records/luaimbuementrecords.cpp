#include "luaimbuementrecords.h"

#include "luarecordfields.h"

using namespace luarecord;

int luavalue_push(const ImbuementSource& source)
{
    newRecord(2);
    setItem("item", source.item);
    set("description", source.description);
    return 1;
}

int luavalue_push(const Imbuement& imbuement)
{
    newRecord(11);
    set("id", imbuement.id);
    set("name", imbuement.name);
    set("description", imbuement.description);
    set("group", imbuement.group);
    set("imageId", imbuement.imageId);
    set("duration", imbuement.duration);
    set("premiumOnly", imbuement.premiumOnly);
    set("sources", imbuement.sources);
    set("cost", imbuement.cost);
    set("successRate", imbuement.successRate);
    set("protectionCost", imbuement.protectionCost);
    return 1;
}

int luavalue_push(const ImbuementTrackerItem& tracked)
{
    newRecord(4);
    set("slot", tracked.slot);
    set("totalSlots", tracked.totalSlots);
    setItem("item", tracked.item);
    pushByKeyPlusOne(tracked.slots, [](uint8_t slotId, const ImbuementSlotInfo& info) {
        newRecord(5);
        set("id", slotId);
        set("name", info.name);
        set("iconId", info.iconId);
        set("duration", info.duration);
        set("state", info.state);
    });
    store("slots");
    return 1;
}

int luavalue_push(const BlessEntry& bless)
{
    newRecord(3);
    set("blessBitwise", bless.blessBitwise);
    set("playerBlessCount", bless.playerBlessCount);
    set("store", bless.store);
    return 1;
}

int luavalue_push(const BlessLogEntry& log)
{
    newRecord(3);
    set("timestamp", log.timestamp);
    set("colorMessage", log.colorMessage);
    set("historyMessage", log.historyMessage);
    return 1;
}

int luavalue_push(const BlessDialogData& dialog)
{
    newRecord(12);
    set("totalBless", dialog.totalBless);
    set("blesses", dialog.blesses);
    set("premium", dialog.premium);
    set("promotion", dialog.promotion);
    set("pvpMinXpLoss", dialog.pvpMinXpLoss);
    set("pvpMaxXpLoss", dialog.pvpMaxXpLoss);
    set("pveExpLoss", dialog.pveExpLoss);
    set("equipPvpLoss", dialog.equipPvpLoss);
    set("equipPveLoss", dialog.equipPveLoss);
    set("skull", dialog.skull);
    set("aol", dialog.aol);
    set("logs", dialog.logs);
    return 1;
}

int luavalue_push(const UnjustifiedPoints& points)
{
    newRecord(7);
    set("killsDay", points.killsDay);
    set("killsDayRemaining", points.killsDayRemaining);
    set("killsWeek", points.killsWeek);
    set("killsWeekRemaining", points.killsWeekRemaining);
    set("killsMonth", points.killsMonth);
    set("killsMonthRemaining", points.killsMonthRemaining);
    set("skullTime", points.skullTime);
    return 1;
}

bool luavalue_cast(int index, UnjustifiedPoints& points)
{
    if (!g_lua.isTable(index))
        return false;
    const int table = absolute(index);
    points.killsDay = getInteger<uint8_t>(table, "killsDay");
    points.killsDayRemaining = getInteger<uint8_t>(table, "killsDayRemaining");
    points.killsWeek = getInteger<uint8_t>(table, "killsWeek");
    points.killsWeekRemaining = getInteger<uint8_t>(table, "killsWeekRemaining");
    points.killsMonth = getInteger<uint8_t>(table, "killsMonth");
    points.killsMonthRemaining = getInteger<uint8_t>(table, "killsMonthRemaining");
    points.skullTime = getInteger<uint8_t>(table, "skullTime");
    return true;
}
