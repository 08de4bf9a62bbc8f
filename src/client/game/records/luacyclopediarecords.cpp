#include "luacyclopediarecords.h"

#include <client/base/luagamevalues.h>

#include "luarecordfields.h"

using namespace luarecord;

int luavalue_push(const CyclopediaGeneralStats& stats)
{
    newRecord(26);
    set("xperiencee", stats.experience);
    set("level", stats.level);
    set("levelPercent", stats.levelPercent);
    set("baseExpGain", stats.baseExpGain);
    set("lowLevelExpBonus", stats.lowLevelExpBonus);
    set("XpBoostPercent", stats.xpBoostPercent);
    set("staminaExpBonus", stats.staminaExpBonus);
    set("XpBoostBonusRemainingTime", stats.xpBoostBonusRemainingTime);
    set("canBuyXpBoost", stats.canBuyXpBoost);
    set("health", stats.health);
    set("maxHealth", stats.maxHealth);
    set("mana", stats.mana);
    set("maxMana", stats.maxMana);
    set("soul", stats.soul);
    set("staminaMinutes", stats.staminaMinutes);
    set("regenerationCondition", stats.regenerationCondition);
    set("offlineTrainingTime", stats.offlineTrainingTime);
    set("speed", stats.speed);
    set("baseSpeed", stats.baseSpeed);
    set("capacity", stats.capacity);
    set("baseCapacity", stats.baseCapacity);
    set("freeCapacity", stats.freeCapacity);
    set("magicLevel", stats.magicLevel);
    set("baseMagicLevel", stats.baseMagicLevel);
    set("loyaltyMagicLevel", stats.loyaltyMagicLevel);
    set("magicLevelPercent", stats.magicLevelPercent);
    return 1;
}

int luavalue_push(const CyclopediaCombatStats& stats)
{
    newRecord(7);
    set("weaponElement", stats.weaponElement);
    set("weaponMaxHitChance", stats.weaponMaxHitChance);
    set("weaponElementDamage", stats.weaponElementDamage);
    set("weaponElementType", stats.weaponElementType);
    set("defense", stats.defense);
    set("armor", stats.armor);
    set("haveBlessings", stats.haveBlessings);
    return 1;
}

int luavalue_push(const ElementValue& value)
{
    newRecord(2);
    set("element", value.element);
    set("value", value.value);
    return 1;
}

int luavalue_push(const WeaponAccuracy& accuracy)
{
    newRecord(2);
    set("range", accuracy.range);
    set("chance", accuracy.chance);
    return 1;
}

int luavalue_push(const NamedValue& value)
{
    newRecord(2);
    set("name", value.name);
    set("value", value.value);
    return 1;
}

int luavalue_push(const SkillBonus& bonus)
{
    newRecord(3);
    set("skillId", bonus.skillId);
    set("valueA", bonus.valueA);
    set("valueB", bonus.valueB);
    return 1;
}

int luavalue_push(const CyclopediaOffenceStats& stats)
{
    newRecord(60);
    set("critChanceTotal", stats.critChanceTotal);
    set("critChanceEquipament", stats.critChanceEquipment);
    set("critChanceFlat", stats.critChanceFlat);
    set("critChanceImbuement", stats.critChanceImbuement);
    set("critChanceWheel", stats.critChanceWheel);
    set("critChanceConcoction", stats.critChanceConcoction);
    set("critDamageTotal", stats.critDamageTotal);
    set("critDamageEquipament", stats.critDamageEquipment);
    set("critDamageFlat", stats.critDamageFlat);
    set("critDamageImbuement", stats.critDamageImbuement);
    set("critDamageWheel", stats.critDamageWheel);
    set("critDamageConcoction", stats.critDamageConcoction);
    set("lifeLeechTotal", stats.lifeLeechTotal);
    set("lifeLeechEquipament", stats.lifeLeechEquipment);
    set("lifeLeechImbuement", stats.lifeLeechImbuement);
    set("lifeLeechWheel", stats.lifeLeechWheel);
    set("lifeLeechEventBonus", stats.lifeLeechEventBonus);
    set("manaLeechTotal", stats.manaLeechTotal);
    set("manaLeechEquipament", stats.manaLeechEquipment);
    set("manaLeechImbuement", stats.manaLeechImbuement);
    set("manaLeechWheel", stats.manaLeechWheel);
    set("manaLeechEventBonus", stats.manaLeechEventBonus);
    set("onslaught", stats.onslaught);
    set("onslaughtBase", stats.onslaughtBase);
    set("onslaughtBonus", stats.onslaughtBonus);
    set("onslaughtEventBonus", stats.onslaughtEventBonus);
    set("cleavePercent", stats.cleavePercent);
    set("perfectShotDamage", stats.perfectShotDamage);
    set("flatDamage", stats.flatDamage);
    set("flatDamageBase", stats.flatDamageBase);
    set("flatDamageWheel", stats.flatDamageWheel);
    set("weaponAttack", stats.weaponAttack);
    set("weaponFlatModifier", stats.weaponFlatModifier);
    set("weaponDamage", stats.weaponDamage);
    set("weaponSkillType", stats.weaponSkillType);
    set("weaponSkillLevel", stats.weaponSkillLevel);
    set("weaponSkillModifier", stats.weaponSkillModifier);
    set("weaponElement", stats.weaponElement);
    set("weaponElementDamage", stats.weaponElementDamage);
    set("weaponElementType", stats.weaponElementType);
    set("weaponAccuracy", stats.weaponAccuracy);
    set("damagePowerfulFoes", stats.damagePowerfulFoes);
    set("damageSpecificTargets", stats.damageSpecificTargets);
    set("damageElements", stats.damageElements);
    set("offensiveRuneDamage", stats.offensiveRuneDamage);
    set("autoAttackDamage", stats.autoAttackDamage);
    set("critDamageElements", stats.critDamageElements);
    set("critDamageOffensiveRunes", stats.critDamageOffensiveRunes);
    set("critDamageAutoAttack", stats.critDamageAutoAttack);
    set("lifeGainHit", stats.lifeGainHit);
    set("manaGainHit", stats.manaGainHit);
    set("lifeGainKill", stats.lifeGainKill);
    set("manaGainKill", stats.manaGainKill);
    set("extraDamageSkills", stats.extraDamageSkills);
    set("extraDamageSpells", stats.extraDamageSpells);
    set("extraHealingSpells", stats.extraHealingSpells);
    set("damageHighHp", stats.damageHighHp);
    set("damageLowHp", stats.damageLowHp);
    set("armorPenetration", stats.armorPenetration);
    set("elementalPierce", stats.elementalPierce);
    return 1;
}

int luavalue_push(const CyclopediaDefenceStats& stats)
{
    newRecord(21);
    set("dodgeTotal", stats.dodgeTotal);
    set("dodgeBase", stats.dodgeBase);
    set("dodgeBonus", stats.dodgeBonus);
    set("dodgeWheel", stats.dodgeWheel);
    set("magicShieldCapacity", stats.magicShieldCapacity);
    set("magicShieldCapacityFlat", stats.magicShieldCapacityFlat);
    set("magicShieldCapacityPercent", stats.magicShieldCapacityPercent);
    set("reflectPhysical", stats.reflectPhysical);
    set("armor", stats.armor);
    set("defense", stats.defense);
    set("defenseEquipment", stats.defenseEquipment);
    set("defenseSkillType", stats.defenseSkillType);
    set("shieldingSkill", stats.shieldingSkill);
    set("defenseWheel", stats.defenseWheel);
    set("mitigation", stats.mitigation);
    set("mitigationBase", stats.mitigationBase);
    set("mitigationEquipment", stats.mitigationEquipment);
    set("mitigationShield", stats.mitigationShield);
    set("mitigationWheel", stats.mitigationWheel);
    set("mitigationCombatTactics", stats.mitigationCombatTactics);
    set("resistances", stats.resistances);
    return 1;
}

int luavalue_push(const TimedBoost& boost)
{
    newRecord(2);
    set("id", boost.id);
    set("duration", boost.duration);
    return 1;
}

int luavalue_push(const AugmentEntry& augment)
{
    newRecord(3);
    set("spellId", augment.spellId);
    set("type", augment.type);
    set("value", augment.value);
    return 1;
}

int luavalue_push(const CyclopediaMiscStats& stats)
{
    newRecord(18);
    set("momentumTotal", stats.momentumTotal);
    set("momentumBase", stats.momentumBase);
    set("momentumBonus", stats.momentumBonus);
    set("momentumWheel", stats.momentumWheel);
    set("dodgeTotal", stats.dodgeTotal);
    set("dodgeBase", stats.dodgeBase);
    set("dodgeBonus", stats.dodgeBonus);
    set("dodgeWheel", stats.dodgeWheel);
    set("damageReflectionTotal", stats.damageReflectionTotal);
    set("damageReflectionBase", stats.damageReflectionBase);
    set("damageReflectionBonus", stats.damageReflectionBonus);
    set("haveBlesses", stats.haveBlesses);
    set("totalBlesses", stats.totalBlesses);
    set("concoctions", stats.concoctions);
    set("activeFoods", stats.activeFoods);
    set("weaponProficiencyAugments", stats.weaponProficiencyAugments);
    set("wheelAugments", stats.wheelAugments);
    set("equippedAugments", stats.equippedAugments);
    return 1;
}

int luavalue_push(const ItemSummaryEntry& entry)
{
    newRecord(3);
    set("itemId", entry.itemId);
    set("tier", entry.tier);
    set("amount", entry.amount);
    return 1;
}

int luavalue_push(const CyclopediaItemSummary& summary)
{
    newRecord(5);
    set("inventory", summary.inventory);
    set("store", summary.store);
    set("stash", summary.stash);
    set("depot", summary.depot);
    set("inbox", summary.inbox);
    return 1;
}

int luavalue_push(const RecentKillEntry& kill)
{
    newRecord(3);
    set("timestamp", kill.timestamp);
    set("description", kill.description);
    set("status", kill.status);
    return 1;
}

int luavalue_push(const RecentDeathEntry& death)
{
    newRecord(2);
    set("timestamp", death.timestamp);
    set("cause", death.cause);
    return 1;
}

namespace
{
    // Each description as {key, value}.
    template<size_t N>
    void setDescriptions(const char (&key)[N], const std::vector<InspectionDescription>& descriptions)
    {
        pushArray(descriptions, [](const InspectionDescription& description) {
            newRecord(2);
            set("key", description.first);
            set("value", description.second);
        });
        store(key);
    }
}

int luavalue_push(const InspectionItem& item)
{
    newRecord(5);
    set("slot", item.slot);
    set("name", item.name);
    setItem("item", item.item);
    set("imbuements", item.imbuements);
    setDescriptions("descriptions", item.descriptions);
    return 1;
}

int luavalue_push(const CharacterInspection& inspection)
{
    newRecord(6);
    set("inspectionType", inspection.inspectionType);
    set("creatureId", inspection.creatureId);
    set("inventoryItems", inspection.inventoryItems);
    set("playerName", inspection.playerName);
    set("outfit", inspection.outfit);
    setDescriptions("playerDescriptions", inspection.playerDescriptions);
    return 1;
}

int luavalue_push(const ItemInspection& inspection)
{
    newRecord(6);
    set("inspectionType", inspection.inspectionType);
    set("creatureId", inspection.creatureId);
    set("name", inspection.name);
    setItem("item", inspection.item);
    set("imbuements", inspection.imbuements);
    setDescriptions("descriptions", inspection.descriptions);
    return 1;
}

int luavalue_push(const AppearanceColors& colors)
{
    newRecord(8);
    set("lookHead", colors.lookHead);
    set("lookBody", colors.lookBody);
    set("lookLegs", colors.lookLegs);
    set("lookFeet", colors.lookFeet);
    set("lookMountHead", colors.lookMountHead);
    set("lookMountBody", colors.lookMountBody);
    set("lookMountLegs", colors.lookMountLegs);
    set("lookMountFeet", colors.lookMountFeet);
    return 1;
}

int luavalue_push(const OutfitEntry& outfit)
{
    newRecord(5);
    set("lookType", outfit.lookType);
    set("name", outfit.name);
    set("addons", outfit.addons);
    set("type", outfit.type);
    set("isCurrent", outfit.isCurrent);
    return 1;
}

int luavalue_push(const MountEntry& mount)
{
    newRecord(4);
    set("mountId", mount.mountId);
    set("name", mount.name);
    set("type", mount.type);
    set("isCurrent", mount.isCurrent);
    return 1;
}

int luavalue_push(const FamiliarEntry& familiar)
{
    newRecord(4);
    set("lookType", familiar.lookType);
    set("name", familiar.name);
    set("type", familiar.type);
    set("isCurrent", familiar.isCurrent);
    return 1;
}
