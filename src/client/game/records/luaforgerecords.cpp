#include "luaforgerecords.h"

#include "luarecordfields.h"

using namespace luarecord;

int luavalue_push(const ForgeItem& item)
{
    newRecord(3);
    set("id", item.id);
    set("tier", item.tier);
    set("count", item.count);
    return 1;
}

int luavalue_push(const ForgeTierPrice& price)
{
    newRecord(2);
    set("tier", price.tier);
    set("price", price.price);
    return 1;
}

int luavalue_push(const ForgeFusionGrade& grade)
{
    newRecord(2);
    set("tier", grade.tier);
    set("exaltedCores", grade.exaltedCores);
    return 1;
}

int luavalue_push(const ForgeClassPrices& prices)
{
    newRecord(2);
    set("classId", prices.classId);
    set("tiers", prices.tiers);
    return 1;
}

int luavalue_push(const ForgeTransfer& transfer)
{
    newRecord(2);
    set("donors", transfer.donors);
    set("receivers", transfer.receivers);
    return 1;
}

int luavalue_push(const ForgeConfig& config)
{
    newRecord(18);
    set("classPrices", config.classPrices);
    set("fusionGrades", config.fusionGrades);
    set("convergenceFusionPrices", config.convergenceFusionPrices);
    set("convergenceTransferPrices", config.convergenceTransferPrices);
    set("dustPercent", config.dustPercent);
    set("dustToSliver", config.dustToSliver);
    set("sliverToCore", config.sliverToCore);
    set("dustPercentUpgrade", config.dustPercentUpgrade);
    set("maxDustLevel", config.maxDustLevel);
    set("maxDustCap", config.maxDustCap);
    set("normalDustFusion", config.normalDustFusion);
    if (config.hasConvergence)
        set("convergenceDustFusion", config.convergenceDustFusion);
    set("normalDustTransfer", config.normalDustTransfer);
    if (config.hasConvergence)
        set("convergenceDustTransfer", config.convergenceDustTransfer);
    set("fusionChanceBase", config.fusionChanceBase);
    set("fusionChanceImproved", config.fusionChanceImproved);
    set("fusionReduceTierLoss", config.fusionReduceTierLoss);
    set("hasConvergence", config.hasConvergence);
    return 1;
}

int luavalue_push(const ForgeOpenData& data)
{
    newRecord(5);
    set("fusionItems", data.fusionItems);
    set("convergenceFusion", data.convergenceFusion);
    set("transfers", data.transfers);
    set("convergenceTransfers", data.convergenceTransfers);
    set("dustLevel", data.dustLevel);
    return 1;
}

int luavalue_push(const ForgeResult& result)
{
    newRecord(9);
    set("actionType", result.actionType);
    set("convergence", result.convergence);
    set("success", result.success);
    set("leftItemId", result.leftItemId);
    set("leftTier", result.leftTier);
    set("rightItemId", result.rightItemId);
    set("rightTier", result.rightTier);
    set("bonus", result.bonus);
    set("coreCount", result.coreCount);
    return 1;
}

int luavalue_push(const ForgeHistoryEntry& entry)
{
    newRecord(4);
    set("createdAt", entry.createdAt);
    set("actionType", entry.actionType);
    set("description", entry.description);
    set("bonus", entry.bonus);
    return 1;
}

int luavalue_push(const DailyRewardItem& item)
{
    newRecord(3);
    set("itemId", item.itemId);
    set("name", item.name);
    set("weight", item.weight);
    return 1;
}

int luavalue_push(const DailyRewardBundleItem& item)
{
    newRecord(4);
    set("bundleType", item.bundleType);
    set("itemId", item.itemId);
    set("name", item.name);
    set("count", item.count);
    return 1;
}

int luavalue_push(const DailyRewardDay& day)
{
    newRecord(4);
    set("redeemMode", day.redeemMode);
    set("itemsToSelect", day.itemsToSelect);
    set("selectableItems", day.selectableItems);
    set("bundleItems", day.bundleItems);
    return 1;
}

int luavalue_push(const DailyRewardBonus& bonus)
{
    newRecord(2);
    set("name", bonus.name);
    set("id", bonus.id);
    return 1;
}

int luavalue_push(const DailyRewardData& data)
{
    newRecord(5);
    set("days", data.days);
    set("freeRewards", data.freeRewards);
    set("premiumRewards", data.premiumRewards);
    set("bonuses", data.bonuses);
    set("maxUnlockableDragons", data.maxUnlockableDragons);
    return 1;
}

int luavalue_push(const PartyMemberAnalyzerData& member)
{
    newRecord(6);
    set("memberID", member.memberID);
    set("highlight", member.highlight);
    set("loot", member.loot);
    set("supply", member.supply);
    set("damage", member.damage);
    set("healing", member.healing);
    return 1;
}

int luavalue_push(const PartyMemberName& member)
{
    newRecord(2);
    set("memberID", member.memberID);
    set("memberName", member.memberName);
    return 1;
}

int luavalue_push(const WheelGem& gem)
{
    newRecord(7);
    set("gemID", gem.gemID);
    set("locked", gem.locked);
    set("gemDomain", gem.gemDomain);
    set("gemType", gem.gemType);
    set("lesserBonus", gem.lesserBonus);
    set("regularBonus", gem.regularBonus);
    set("supremeBonus", gem.supremeBonus);
    return 1;
}

bool luavalue_cast(int index, WheelGem& gem)
{
    if (!g_lua.isTable(index))
        return false;
    const int table = absolute(index);
    gem.gemID = getInteger<uint16_t>(table, "gemID");
    gem.locked = getInteger<uint8_t>(table, "locked");
    gem.gemDomain = getInteger<uint8_t>(table, "gemDomain");
    gem.gemType = getInteger<uint8_t>(table, "gemType");
    gem.lesserBonus = getInteger<uint8_t>(table, "lesserBonus");
    gem.regularBonus = getInteger<uint8_t>(table, "regularBonus");
    gem.supremeBonus = getInteger<uint8_t>(table, "supremeBonus");
    return true;
}
