#include "protocolgame.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include <client/game/localplayer.h>
#include <client/game/session/game.h>

#include "playerreading.h"

using player::on;

namespace
{
    constexpr uint8_t FirstSkillCount = 7; // fist to fishing
    constexpr uint8_t FirstExtendedSkill = 13;
    constexpr size_t ExperienceRateCount = 5;

    // Health, mana and the mana shield: 32-bit with the feature, else 16-bit.
    uint32_t readWide(InputMessage& message) { return on(Bsq::GameWideHealthAndMana) ? message.getU32() : message.getU16(); }

    // A wire double as hundredths in 16 bits: what lies outside them (a
    // wire double reaches about ±2.1e9) lands on the nearer end.
    uint16_t hundredths(double value)
    {
        const double scaled = value * 100;
        if (!(scaled > 0))
            return 0;
        return static_cast<uint16_t>(std::min(scaled, 65535.0));
    }

    struct MagicLevel
    {
        uint16_t level;
        uint16_t baseLevel;
        uint16_t percent;
    };

    struct SkillRead
    {
        uint8_t skill;
        uint16_t level;
        uint16_t baseLevel;
        uint16_t percent;
    };

    // What the skills message adds with the combat details.
    struct CombatDetails
    {
        uint32_t totalCapacity;
        uint32_t baseCapacity;
        uint16_t flatDamageHealing;
        uint16_t attack;
        uint8_t attackElement;
        double converted;
        uint8_t convertedElement;
        std::array<double, 5> imbuements;
        std::array<uint16_t, 3> defense;
        std::array<double, 2> defenseFactors;
        uint16_t defenseLast;
        std::map<uint8_t, double> absorbValues; // a repeated key keeps its last value
        std::array<double, 3> forgeBonuses;
    };

    CombatDetails readCombatDetails(InputMessage& message)
    {
        CombatDetails d{};
        d.totalCapacity = message.getU32() / 100;
        d.baseCapacity = message.getU32() / 100;
        d.flatDamageHealing = message.getU16();
        d.attack = message.getU16();
        d.attackElement = message.getU8();
        d.converted = message.getDouble();
        d.convertedElement = message.getU8();
        for (double& value : d.imbuements)
            value = message.getDouble();
        d.defense[0] = message.getU16();
        d.defense[1] = message.getU16();
        d.defense[2] = on(Bsq::GameDefenseExtraWord) ? message.getU16() : 0;
        d.defenseFactors[0] = message.getDouble();
        d.defenseFactors[1] = message.getDouble();
        d.defenseLast = message.getU16();
        for (uint8_t count = message.getU8(); count > 0; --count) {
            const uint8_t key = message.getU8();
            d.absorbValues[key] = message.getDouble();
        }
        for (double& value : d.forgeBonuses)
            value = message.getDouble();
        return d;
    }

    void applyCombatDetails(const CombatDetails& d, LocalPlayer& player)
    {
        player.setBaseCapacity(d.baseCapacity);
        player.setTotalCapacity(d.totalCapacity);
        player.setFlatDamageHealing(d.flatDamageHealing);
        player.setAttackInfo(d.attack, d.attackElement);
        player.setConvertedDamage(d.converted, d.convertedElement);
        player.setImbuements(d.imbuements[0], d.imbuements[1], d.imbuements[2], d.imbuements[3], d.imbuements[4]);
        player.setDefenseInfo(d.defense[0], d.defense[1], d.defense[2], d.defenseFactors[0], d.defenseFactors[1], d.defenseLast);
        player.setCombatAbsorbValues(d.absorbValues);
        player.setForgeBonuses(d.forgeBonuses[0], d.forgeBonuses[1], d.forgeBonuses[2]);
    }

    void applyMagicLevel(const MagicLevel& magic, LocalPlayer& player)
    {
        player.setMagicLevel(magic.level, magic.percent);
        player.setBaseMagicLevel(magic.baseLevel);
    }
}

// Both messages read every field before they set any: a message that ends
// early changes nothing, and the values set first are still those read first.
void ProtocolGame::parsePlayerStats(InputMessage& message)
{
    const uint16_t clientVersion = g_game.getClientVersion();

    const uint32_t health = readWide(message);
    const uint32_t maxHealth = readWide(message);
    uint32_t freeCapacity = on(Bsq::GameFreeCapacityU32) ? message.getU32() : message.getU16();
    if (clientVersion >= 773)
        freeCapacity /= 100;
    uint32_t totalCapacity = 0;
    if (clientVersion < 1281 && on(Bsq::GameTotalCapacity))
        totalCapacity = message.getU32() / 100;
    const uint64_t experience = on(Bsq::GameExperienceU64) ? message.getU64() : message.getU32();
    const uint16_t level = on(Bsq::GameLevelU16) ? message.getU16() : message.getU8();
    const uint16_t levelPercent = on(Bsq::GameLevelPercentHundredths) ? message.getU16() : message.getU8();

    std::array<std::optional<uint16_t>, ExperienceRateCount> rates;
    if (on(Bsq::GameExperienceRates)) {
        if (clientVersion >= 1097) {
            rates[0] = message.getU16();
            if (clientVersion < 1281)
                rates[1] = message.getU16();
            for (size_t rate = 2; rate < ExperienceRateCount; ++rate)
                rates[rate] = message.getU16();
        } else {
            rates[0] = hundredths(message.getDouble());
        }
    }

    const uint32_t mana = readWide(message);
    const uint32_t maxMana = readWide(message);
    std::optional<MagicLevel> magicLevel;
    if (clientVersion < 1281) {
        const uint8_t value = message.getU8();
        const uint8_t base = on(Bsq::GameSkillsBase) ? message.getU8() : value;
        magicLevel = MagicLevel{ value, base, message.getU8() };
    }
    const uint8_t soul = on(Bsq::GameSoul) ? message.getU8() : 0;
    const uint16_t stamina = on(Bsq::GamePlayerStamina) ? message.getU16() : 0;
    const uint16_t baseSpeed = on(Bsq::GameSkillsBase) ? message.getU16() : 0;
    const uint16_t regenerationTime = on(Bsq::GamePlayerRegenerationTime) ? message.getU16() : 0;
    const uint16_t offlineTrainingTime = on(Bsq::GameOfflineTrainingTime) ? message.getU16() : 0;
    std::optional<uint16_t> storeExpBoostTime;
    if (clientVersion >= 1097) {
        storeExpBoostTime = message.getU16();
        message.getU8();
    }
    uint32_t manaShield = 0;
    uint32_t maxManaShield = 0;
    if (clientVersion >= 1281) {
        manaShield = readWide(message);
        maxManaShield = readWide(message);
    }

    // Kept alive through the events, whatever their handlers end.
    const LocalPlayerPtr player = localPlayer();
    if (!player)
        return;
    for (size_t rate = 0; rate < ExperienceRateCount; ++rate)
        if (rates[rate])
            player->setExperienceRate(static_cast<uint8_t>(rate), *rates[rate]);
    if (magicLevel)
        applyMagicLevel(*magicLevel, *player);
    if (storeExpBoostTime)
        player->setStoreExpBoostTime(*storeExpBoostTime);
    player->setHealth(health, maxHealth);
    player->setFreeCapacity(freeCapacity);
    player->setTotalCapacity(totalCapacity);
    player->setExperience(experience);
    player->setLevel(level, levelPercent);
    player->setMana(mana, maxMana);
    player->setManaShield(manaShield, maxManaShield);
    player->setStamina(stamina);
    player->setSoul(soul);
    player->setBaseSpeed(baseSpeed);
    player->setRegenerationTime(regenerationTime);
    player->setOfflineTrainingTime(offlineTrainingTime);
}

void ProtocolGame::parsePlayerSkills(InputMessage& message)
{
    const uint16_t clientVersion = g_game.getClientVersion();
    // At most one entry a skill, in the order they arrive.
    std::array<SkillRead, Bsq::LastSkill> skills{};
    size_t skillCount = 0;
    std::optional<MagicLevel> magicLevel;
    std::optional<uint32_t> totalCapacity;
    std::optional<CombatDetails> details;

    if (clientVersion >= 1281) {
        const uint16_t level = message.getU16();
        const uint16_t base = message.getU16();
        message.getU16();
        magicLevel = MagicLevel{ level, base, static_cast<uint16_t>(message.getU16() / 100) };
    }

    for (uint8_t skill = 0; skill < FirstSkillCount; ++skill) {
        const uint16_t level = on(Bsq::GameSkillLevelU16) ? message.getU16() : message.getU8();
        uint16_t baseLevel = level;
        if (on(Bsq::GameSkillsBase))
            baseLevel = on(Bsq::GameBaseSkillU16) ? message.getU16() : message.getU8();
        uint16_t percent = 0;
        if (clientVersion < 1281) {
            percent = message.getU8();
        } else {
            message.getU16();
            percent = message.getU16() / 100;
        }
        skills[skillCount++] = { skill, level, baseLevel, percent };
    }

    const auto readPair = [&](uint8_t skill) {
        const uint16_t level = message.getU16();
        skills[skillCount++] = { skill, level, message.getU16(), 0 };
    };
    if (on(Bsq::GameAdditionalSkills)) {
        const bool paired = on(Bsq::GamePairedAdditionalSkills);
        readPair(7);
        readPair(8);
        readPair(9);
        if (paired)
            readPair(10);
        readPair(11);
        if (paired)
            readPair(12);
    }
    if (on(Bsq::GameSkillsExtraByte))
        message.getU8();
    if (on(Bsq::GameExtendedSkills)) {
        const uint8_t last = clientVersion < 1332 ? 15 : 16;
        for (uint8_t skill = FirstExtendedSkill; skill <= last; ++skill)
            readPair(skill);
        totalCapacity = message.getU32();
        message.getU32();
    }
    if (on(Bsq::GameCombatDetails))
        details = readCombatDetails(message);

    const LocalPlayerPtr player = localPlayer();
    if (!player)
        return;
    if (magicLevel)
        applyMagicLevel(*magicLevel, *player);
    for (size_t i = 0; i < skillCount; ++i) {
        const SkillRead& read = skills[i];
        player->setSkill(read.skill, read.level, read.percent);
        player->setBaseSkill(read.skill, read.baseLevel);
    }
    if (totalCapacity)
        player->setTotalCapacity(*totalCapacity);
    if (details)
        applyCombatDetails(*details, *player);
}
