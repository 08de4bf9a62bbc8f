#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The character cyclopedia's pages of statistics, its item summary and its
// recent kills and deaths.

struct CyclopediaGeneralStats
{
    uint64_t experience{ 0 };
    uint16_t level{ 0 };
    uint16_t levelPercent{ 0 };
    uint16_t baseExpGain{ 0 };
    uint16_t lowLevelExpBonus{ 0 };
    uint16_t xpBoostPercent{ 0 };
    uint16_t staminaExpBonus{ 0 };
    uint16_t xpBoostBonusRemainingTime{ 0 };
    uint8_t canBuyXpBoost{ 0 };
    uint32_t health{ 0 };
    uint32_t maxHealth{ 0 };
    uint32_t mana{ 0 };
    uint32_t maxMana{ 0 };
    uint8_t soul{ 0 };
    uint16_t staminaMinutes{ 0 };
    uint16_t regenerationCondition{ 0 };
    uint16_t offlineTrainingTime{ 0 };
    uint16_t speed{ 0 };
    uint16_t baseSpeed{ 0 };
    uint32_t capacity{ 0 };
    uint32_t baseCapacity{ 0 };
    uint32_t freeCapacity{ 0 };
    uint16_t magicLevel{ 0 };
    uint16_t baseMagicLevel{ 0 };
    uint16_t loyaltyMagicLevel{ 0 };
    uint16_t magicLevelPercent{ 0 };
};

struct CyclopediaCombatStats
{
    uint8_t weaponElement{ 0 };
    uint16_t weaponMaxHitChance{ 0 };
    uint8_t weaponElementDamage{ 0 };
    uint8_t weaponElementType{ 0 };
    uint16_t defense{ 0 };
    uint16_t armor{ 0 };
    uint8_t haveBlessings{ 0 };
};

// A value of an element (damage, critical damage, resistance, pierce).
struct ElementValue
{
    uint8_t element{ 0 };
    double value{ 0 };
};

// The hit chance at one range.
struct WeaponAccuracy
{
    uint8_t range{ 0 };
    double chance{ 0 };
};

// Extra damage against a named kind of target.
struct NamedValue
{
    std::string name;
    double value{ 0 };
};

// A skill's two bonus values.
struct SkillBonus
{
    uint8_t skillId{ 0 };
    double valueA{ 0 };
    double valueB{ 0 };
};

struct CyclopediaOffenceStats
{
    double critChanceTotal{ 0 };
    double critChanceEquipment{ 0 };
    double critChanceFlat{ 0 };
    double critChanceImbuement{ 0 };
    double critChanceWheel{ 0 };
    double critChanceConcoction{ 0 };
    double critDamageTotal{ 0 };
    double critDamageEquipment{ 0 };
    double critDamageFlat{ 0 };
    double critDamageImbuement{ 0 };
    double critDamageWheel{ 0 };
    double critDamageConcoction{ 0 };
    double lifeLeechTotal{ 0 };
    double lifeLeechEquipment{ 0 };
    double lifeLeechImbuement{ 0 };
    double lifeLeechWheel{ 0 };
    double lifeLeechEventBonus{ 0 };
    double manaLeechTotal{ 0 };
    double manaLeechEquipment{ 0 };
    double manaLeechImbuement{ 0 };
    double manaLeechWheel{ 0 };
    double manaLeechEventBonus{ 0 };
    double onslaught{ 0 };
    double onslaughtBase{ 0 };
    double onslaughtBonus{ 0 };
    double onslaughtEventBonus{ 0 };
    double cleavePercent{ 0 };
    std::vector<uint16_t> perfectShotDamage;
    uint16_t flatDamage{ 0 };
    uint16_t flatDamageBase{ 0 };
    uint16_t flatDamageWheel{ 0 };
    uint16_t weaponAttack{ 0 };
    uint16_t weaponFlatModifier{ 0 };
    uint16_t weaponDamage{ 0 };
    uint8_t weaponSkillType{ 0 };
    uint16_t weaponSkillLevel{ 0 };
    uint16_t weaponSkillModifier{ 0 };
    uint8_t weaponElement{ 0 };
    double weaponElementDamage{ 0 };
    uint8_t weaponElementType{ 0 };
    std::vector<WeaponAccuracy> weaponAccuracy;
    double damagePowerfulFoes{ 0 };
    std::vector<NamedValue> damageSpecificTargets;
    std::vector<ElementValue> damageElements;
    double offensiveRuneDamage{ 0 };
    double autoAttackDamage{ 0 };
    std::vector<ElementValue> critDamageElements;
    double critDamageOffensiveRunes{ 0 };
    double critDamageAutoAttack{ 0 };
    uint16_t lifeGainHit{ 0 };
    uint16_t manaGainHit{ 0 };
    uint16_t lifeGainKill{ 0 };
    uint16_t manaGainKill{ 0 };
    std::vector<SkillBonus> extraDamageSkills;
    std::vector<SkillBonus> extraDamageSpells;
    std::vector<SkillBonus> extraHealingSpells;
    double damageHighHp{ 0 };
    double damageLowHp{ 0 };
    double armorPenetration{ 0 };
    std::vector<ElementValue> elementalPierce;
};

struct CyclopediaDefenceStats
{
    double dodgeTotal{ 0 };
    double dodgeBase{ 0 };
    double dodgeBonus{ 0 };
    double dodgeWheel{ 0 };
    uint32_t magicShieldCapacity{ 0 };
    uint16_t magicShieldCapacityFlat{ 0 };
    double magicShieldCapacityPercent{ 0 };
    uint16_t reflectPhysical{ 0 };
    uint16_t armor{ 0 };
    uint16_t defense{ 0 };
    uint16_t defenseEquipment{ 0 };
    uint8_t defenseSkillType{ 0 };
    uint16_t shieldingSkill{ 0 };
    uint16_t defenseWheel{ 0 };
    double mitigation{ 0 };
    double mitigationBase{ 0 };
    double mitigationEquipment{ 0 };
    double mitigationShield{ 0 };
    double mitigationWheel{ 0 };
    double mitigationCombatTactics{ 0 };
    std::vector<ElementValue> resistances;
};

// A consumable in effect (a concoction, a food) and its time left.
struct TimedBoost
{
    uint16_t id{ 0 };
    uint32_t duration{ 0 };
};

// A spell augment from proficiency, the wheel or equipment.
struct AugmentEntry
{
    uint16_t spellId{ 0 };
    uint8_t type{ 0 };
    double value{ 0 };
};

struct CyclopediaMiscStats
{
    double momentumTotal{ 0 };
    double momentumBase{ 0 };
    double momentumBonus{ 0 };
    double momentumWheel{ 0 };
    double dodgeTotal{ 0 };
    double dodgeBase{ 0 };
    double dodgeBonus{ 0 };
    double dodgeWheel{ 0 };
    double damageReflectionTotal{ 0 };
    double damageReflectionBase{ 0 };
    double damageReflectionBonus{ 0 };
    uint8_t haveBlesses{ 0 };
    uint8_t totalBlesses{ 0 };
    std::vector<TimedBoost> concoctions;
    std::vector<TimedBoost> activeFoods;
    std::vector<AugmentEntry> weaponProficiencyAugments;
    std::vector<AugmentEntry> wheelAugments;
    std::vector<AugmentEntry> equippedAugments;
};

struct ItemSummaryEntry
{
    uint16_t itemId{ 0 };
    uint8_t tier{ 0 };
    uint32_t amount{ 0 };
};

// Where the character keeps its items.
struct CyclopediaItemSummary
{
    std::vector<ItemSummaryEntry> inventory;
    std::vector<ItemSummaryEntry> store;
    std::vector<ItemSummaryEntry> stash;
    std::vector<ItemSummaryEntry> depot;
    std::vector<ItemSummaryEntry> inbox;
};

struct RecentKillEntry
{
    uint32_t timestamp{ 0 };
    std::string description;
    uint8_t status{ 0 };
};

struct RecentDeathEntry
{
    uint32_t timestamp{ 0 };
    std::string cause;
};
