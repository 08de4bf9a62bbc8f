#include "protocolgame.h"

#include <string>
#include <tuple>
#include <vector>

#include <client/game/records/cyclopediarecords.h>
#include <client/game/records/inspectionrecords.h>
#include <client/game/records/luacyclopediarecords.h>
#include <client/game/records/outfitwindowrecords.h>
#include <client/game/session/game.h>
#include <client/things/thingtypemanager.h>

#include "cyclopediareading.h"

namespace
{
    // The pages of the character sheet, by the type byte that starts them.
    enum class InfoType : uint8_t
    {
        BasicInformation = 0,
        GeneralStats = 1,
        CombatStats = 2,
        RecentDeaths = 3,
        RecentPvpKills = 4,
        Achievements = 5,
        ItemSummary = 6,
        OutfitsAndMounts = 7,
        StoreSummary = 8,
        Inspection = 9,
        Badges = 10,
        Titles = 11,
        Wheel = 12,
        OffenceStats = 13,
        DefenceStats = 14,
        MiscStats = 15,
    };

    using BytePair = std::tuple<uint8_t, uint16_t>;
    using SkillPair = std::tuple<uint16_t, uint16_t>;

    std::vector<BytePair> readBytePairs(InputMessage& message)
    {
        return cyclopedia::readList(message, [&] {
            const uint8_t first = message.getU8();
            return BytePair(first, message.getU16());
        });
    }

    // A special skill's value; the word after it is dropped.
    void readSkill(InputMessage& message, uint16_t skill, std::vector<SkillPair>& skills)
    {
        skills.emplace_back(skill, message.getU16());
        message.getU16();
    }

    std::vector<ElementValue> readElementValues(InputMessage& message)
    {
        return cyclopedia::readList(message, [&] {
            ElementValue value;
            value.element = message.getU8();
            value.value = message.getDouble();
            return value;
        });
    }

    std::vector<SkillBonus> readSkillBonuses(InputMessage& message)
    {
        return cyclopedia::readList(message, [&] {
            SkillBonus bonus;
            bonus.skillId = message.getU8();
            bonus.valueA = message.getDouble();
            bonus.valueB = message.getDouble();
            return bonus;
        });
    }

    std::vector<TimedBoost> readTimedBoosts(InputMessage& message)
    {
        return cyclopedia::readList(message, [&] {
            TimedBoost boost;
            boost.id = message.getU16();
            cyclopedia::skip(message, 2);
            boost.duration = message.getU32();
            return boost;
        });
    }

    std::vector<AugmentEntry> readAugments(InputMessage& message)
    {
        return cyclopedia::readList(message, [&] {
            AugmentEntry augment;
            augment.spellId = message.getU16();
            augment.type = message.getU8();
            augment.value = message.getDouble();
            return augment;
        });
    }

    // An unknown item counts as one without upgrade classes.
    bool classified(uint16_t itemId)
    {
        if (!g_things.isValidDatId(itemId, ThingCategoryItem))
            return false;
        const ThingType* type = g_things.rawGetThingType(itemId, ThingCategoryItem);
        return type && type->getClassification() > 0;
    }

    std::vector<ItemSummaryEntry> readSummaryList(InputMessage& message)
    {
        return cyclopedia::readList<uint16_t>(message, [&] {
            ItemSummaryEntry entry;
            entry.itemId = message.getU16();
            entry.tier = classified(entry.itemId) ? message.getU8() : 0;
            entry.amount = message.getU32();
            return entry;
        });
    }

    void readGeneralStats(InputMessage& message)
    {
        CyclopediaGeneralStats stats;
        stats.experience = message.getU64();
        stats.level = message.getU16();
        stats.levelPercent = cyclopedia::on(Bsq::GameLevelPercentHundredths) ? static_cast<uint16_t>(message.getU16() / 100) : message.getU8();
        stats.baseExpGain = message.getU16();
        if (cyclopedia::on(Bsq::GameExtraFields))
            message.getU32();
        stats.lowLevelExpBonus = message.getU16();
        stats.xpBoostPercent = message.getU16();
        stats.staminaExpBonus = message.getU16();
        stats.xpBoostBonusRemainingTime = message.getU16();
        stats.canBuyXpBoost = message.getU8();
        stats.health = message.getU32();
        stats.maxHealth = message.getU32();
        stats.mana = message.getU32();
        stats.maxMana = message.getU32();
        stats.soul = message.getU8();
        stats.staminaMinutes = message.getU16();
        stats.regenerationCondition = message.getU16();
        stats.offlineTrainingTime = message.getU16();
        stats.speed = message.getU16();
        stats.baseSpeed = message.getU16();
        stats.capacity = message.getU32();
        stats.baseCapacity = message.getU32();
        stats.freeCapacity = message.getU32();
        cyclopedia::skip(message, 2);
        stats.magicLevel = message.getU16();
        stats.baseMagicLevel = message.getU16();
        stats.loyaltyMagicLevel = message.getU16();
        stats.magicLevelPercent = message.getU16();

        std::vector<std::tuple<uint16_t, uint16_t, uint16_t>> skills;
        for (int skill = 0; skill < 7; ++skill) {
            message.getU8();
            const uint16_t level = message.getU16();
            const uint16_t base = message.getU16();
            message.getU16();
            skills.emplace_back(level, base, static_cast<uint16_t>(message.getU16() / 100));
        }
        const std::vector<BytePair> pairs = readBytePairs(message);
        g_game.processCyclopediaCharacterGeneralStats(stats, skills, pairs);
    }

    void readCombatStats(InputMessage& message)
    {
        std::vector<SkillPair> special;
        if (cyclopedia::on(Bsq::GameAdditionalSkills)) {
            const bool paired = cyclopedia::on(Bsq::GamePairedAdditionalSkills);
            for (uint16_t skill = 7; skill <= 12; ++skill)
                if (paired || (skill != 10 && skill != 12))
                    readSkill(message, skill, special);
        }
        std::vector<SkillPair> extended;
        if (cyclopedia::on(Bsq::GameExtendedSkills)) {
            const uint16_t last = cyclopedia::since(1332) ? 16 : 15;
            for (uint16_t skill = 13; skill <= last; ++skill)
                readSkill(message, skill, extended);
        }
        cyclopedia::skip(message, 6);
        std::vector<uint16_t> five;
        for (int i = 0; i < 5; ++i)
            five.push_back(message.getU16());
        message.getU16();

        CyclopediaCombatStats combat;
        combat.haveBlessings = message.getU8();
        message.getU8();
        combat.weaponMaxHitChance = message.getU16();
        combat.weaponElement = message.getU8();
        combat.weaponElementDamage = message.getU8();
        combat.weaponElementType = message.getU8();
        combat.armor = message.getU16();
        combat.defense = message.getU16();
        const double value = message.getDouble();
        const std::vector<BytePair> pairs = readBytePairs(message);
        std::vector<SkillPair> words;
        for (uint8_t count = message.getU8(); count > 0; --count) {
            const uint16_t first = message.getU16();
            words.emplace_back(first, message.getU16());
        }
        g_game.processCyclopediaCharacterCombatStats(combat, value, special, extended, five, pairs, words);
    }

    template<typename Entry, typename Read>
    std::vector<Entry> readHistory(InputMessage& message, Read read)
    {
        cyclopedia::skip(message, 4);
        return cyclopedia::readList<uint16_t>(message, read);
    }

    void readItemSummary(InputMessage& message)
    {
        CyclopediaItemSummary summary;
        summary.inventory = readSummaryList(message);
        summary.store = readSummaryList(message);
        summary.stash = readSummaryList(message);
        summary.depot = readSummaryList(message);
        summary.inbox = readSummaryList(message);
        g_game.processCyclopediaCharacterItemSummary(summary);
    }

    void readAppearances(InputMessage& message)
    {
        std::vector<OutfitEntry> outfits;
        for (uint16_t count = message.getU16(); count > 0; --count) {
            OutfitEntry outfit;
            outfit.lookType = message.getU16();
            outfit.name = message.getString();
            outfit.addons = message.getU8();
            outfit.type = message.getU8();
            outfit.isCurrent = static_cast<int32_t>(message.getU32());
            outfits.push_back(std::move(outfit));
        }
        AppearanceColors colors;
        colors.lookHead = message.getU8();
        colors.lookBody = message.getU8();
        colors.lookLegs = message.getU8();
        colors.lookFeet = message.getU8();
        std::vector<MountEntry> mounts;
        for (uint16_t count = message.getU16(); count > 0; --count) {
            MountEntry mount;
            mount.mountId = message.getU16();
            mount.name = message.getString();
            mount.type = message.getU8();
            mount.isCurrent = static_cast<int32_t>(message.getU32());
            mounts.push_back(std::move(mount));
        }
        colors.lookMountHead = message.getU8();
        colors.lookMountBody = message.getU8();
        colors.lookMountLegs = message.getU8();
        colors.lookMountFeet = message.getU8();
        std::vector<FamiliarEntry> familiars;
        for (uint16_t count = message.getU16(); count > 0; --count) {
            FamiliarEntry familiar;
            familiar.lookType = message.getU16();
            familiar.name = message.getString();
            familiar.type = message.getU8();
            familiar.isCurrent = static_cast<int32_t>(message.getU32());
            familiars.push_back(std::move(familiar));
        }
        g_game.processCyclopediaCharacterAppearances(colors, outfits, mounts, familiars);
    }

    void readStoreSummary(InputMessage& message)
    {
        const uint32_t first = message.getU32();
        const uint32_t second = message.getU32();
        const auto named = cyclopedia::readList(message, [&] {
            std::string name = message.getString();
            return std::tuple<std::string, uint8_t>(std::move(name), message.getU8());
        });
        const uint8_t third = message.getU8();
        const uint8_t fourth = message.getU8();
        const bool sealed = cyclopedia::on(Bsq::GameSoulseals) && message.getU8() != 0;
        const uint8_t sixth = message.getU8();
        const bool flag = message.getU8() != 0;
        const uint8_t eighth = message.getU8();
        const auto numbers = cyclopedia::readList(message, [&] { return static_cast<uint16_t>(message.getU8() + 1000); });
        for (uint8_t count = message.getU8(); count > 0; --count)
            message.getU8();
        const auto triples = cyclopedia::readList<uint16_t>(message, [&] {
            const uint16_t value = message.getU16();
            std::string text = message.getString();
            return std::tuple<uint16_t, std::string, uint8_t>(value, std::move(text), message.getU8());
        });
        Game::raise("onParseCyclopediaStoreSummary", first, second, named, third, fourth, sealed, sixth, flag, eighth, numbers, triples);
    }

    void readBadges(InputMessage& message)
    {
        const uint8_t showAccountInformation = message.getU8();
        const uint8_t playerOnline = message.getU8();
        const uint8_t playerPremium = message.getU8();
        const std::string loyaltyTitle = message.getString();
        const auto badges = cyclopedia::readList(message, [&] {
            const uint32_t id = message.getU32();
            return std::tuple<uint32_t, std::string>(id, message.getString());
        });
        g_game.processCyclopediaCharacterBadges(showAccountInformation, playerOnline, playerPremium, loyaltyTitle, badges);
    }

    void skipTitles(InputMessage& message)
    {
        message.getU8();
        for (uint8_t count = message.getU8(); count > 0; --count) {
            message.getString();
            message.getString();
            cyclopedia::skip(message, 2);
        }
    }

    void readOffenceStats(InputMessage& message)
    {
        const bool v1510 = cyclopedia::since(1510);
        CyclopediaOffenceStats stats;
        const auto readLine = [&](double& total, double& equipment, double& flat, double& imbuement, double& wheel, double& concoction) {
            total = message.getDouble();
            equipment = message.getDouble();
            if (v1510)
                flat = message.getDouble();
            imbuement = message.getDouble();
            wheel = message.getDouble();
            concoction = message.getDouble();
        };
        readLine(stats.critChanceTotal, stats.critChanceEquipment, stats.critChanceFlat, stats.critChanceImbuement, stats.critChanceWheel,
                 stats.critChanceConcoction);
        readLine(stats.critDamageTotal, stats.critDamageEquipment, stats.critDamageFlat, stats.critDamageImbuement, stats.critDamageWheel,
                 stats.critDamageConcoction);
        for (double* value : { &stats.lifeLeechTotal, &stats.lifeLeechEquipment, &stats.lifeLeechImbuement, &stats.lifeLeechWheel,
                               &stats.lifeLeechEventBonus, &stats.manaLeechTotal, &stats.manaLeechEquipment, &stats.manaLeechImbuement,
                               &stats.manaLeechWheel, &stats.manaLeechEventBonus, &stats.onslaught, &stats.onslaughtBase, &stats.onslaughtBonus,
                               &stats.onslaughtEventBonus, &stats.cleavePercent })
            *value = message.getDouble();
        for (int i = 0, n = v1510 ? 7 : 5; i < n; ++i)
            stats.perfectShotDamage.push_back(message.getU16());
        for (uint16_t* value : { &stats.flatDamage, &stats.flatDamageBase, &stats.flatDamageWheel, &stats.weaponAttack, &stats.weaponFlatModifier,
                                 &stats.weaponDamage })
            *value = message.getU16();
        stats.weaponSkillType = message.getU8();
        stats.weaponSkillLevel = message.getU16();
        stats.weaponSkillModifier = message.getU16();
        stats.weaponElement = message.getU8();
        stats.weaponElementDamage = message.getDouble();
        stats.weaponElementType = message.getU8();
        for (uint8_t count = message.getU8(); count > 0; --count) {
            WeaponAccuracy accuracy;
            accuracy.range = message.getU8();
            accuracy.chance = message.getDouble();
            stats.weaponAccuracy.push_back(accuracy);
        }
        if (v1510) {
            stats.damagePowerfulFoes = message.getDouble();
            for (uint16_t count = message.getU16(); count > 0; --count) {
                NamedValue target;
                target.name = message.getString();
                target.value = message.getDouble();
                stats.damageSpecificTargets.push_back(std::move(target));
            }
            stats.damageElements = readElementValues(message);
            stats.offensiveRuneDamage = message.getDouble();
            stats.autoAttackDamage = message.getDouble();
            stats.critDamageElements = readElementValues(message);
            stats.critDamageOffensiveRunes = message.getDouble();
            stats.critDamageAutoAttack = message.getDouble();
            stats.lifeGainHit = message.getU16();
            stats.manaGainHit = message.getU16();
            stats.lifeGainKill = message.getU16();
            stats.manaGainKill = message.getU16();
            stats.extraDamageSkills = readSkillBonuses(message);
            stats.extraDamageSpells = readSkillBonuses(message);
            stats.extraHealingSpells = readSkillBonuses(message);
        }
        if (cyclopedia::since(1521)) {
            stats.damageHighHp = message.getDouble();
            stats.damageLowHp = message.getDouble();
            stats.armorPenetration = message.getDouble();
            stats.elementalPierce = readElementValues(message);
        }
        g_game.processCyclopediaCharacterOffenceStats(stats);
    }

    void readDefenceStats(InputMessage& message)
    {
        CyclopediaDefenceStats stats;
        stats.dodgeTotal = message.getDouble();
        stats.dodgeBase = message.getDouble();
        stats.dodgeBonus = message.getDouble();
        message.getDouble();
        stats.dodgeWheel = message.getDouble();
        stats.magicShieldCapacity = message.getU32();
        stats.magicShieldCapacityFlat = message.getU16();
        stats.magicShieldCapacityPercent = message.getDouble();
        stats.reflectPhysical = message.getU16();
        stats.armor = message.getU16();
        if (cyclopedia::on(Bsq::GameDefenseExtraWord))
            message.getU16();
        stats.defense = message.getU16();
        stats.defenseEquipment = message.getU16();
        stats.defenseSkillType = message.getU8();
        stats.shieldingSkill = message.getU16();
        stats.defenseWheel = message.getU16();
        message.getU16();
        for (double* value : { &stats.mitigation, &stats.mitigationBase, &stats.mitigationEquipment, &stats.mitigationShield, &stats.mitigationWheel,
                               &stats.mitigationCombatTactics })
            *value = message.getDouble();
        // Only a marker of 4 carries a resistance; the others stand alone.
        for (uint8_t count = message.getU8(); count > 0; --count) {
            if (message.getU8() != 4)
                continue;
            ElementValue resistance;
            resistance.element = message.getU8();
            resistance.value = message.getDouble();
            stats.resistances.push_back(resistance);
        }
        g_game.processCyclopediaCharacterDefenceStats(stats);
    }

    void readMiscStats(InputMessage& message)
    {
        CyclopediaMiscStats stats;
        stats.momentumTotal = message.getDouble();
        stats.momentumBase = message.getDouble();
        stats.momentumBonus = message.getDouble();
        stats.momentumWheel = message.getDouble();
        message.getDouble();
        for (double* value : { &stats.dodgeTotal, &stats.dodgeBase, &stats.dodgeBonus, &stats.dodgeWheel, &stats.damageReflectionTotal,
                               &stats.damageReflectionBase, &stats.damageReflectionBonus })
            *value = message.getDouble();
        stats.haveBlesses = message.getU8();
        stats.totalBlesses = message.getU8();
        stats.concoctions = readTimedBoosts(message);
        stats.activeFoods = readTimedBoosts(message);
        stats.weaponProficiencyAugments = readAugments(message);
        stats.wheelAugments = readAugments(message);
        stats.equippedAugments = readAugments(message);
        g_game.processCyclopediaCharacterMiscStats(stats);
    }
}

void ProtocolGame::parseCyclopediaCharacterInfo(InputMessage& message)
{
    const auto type = static_cast<InfoType>(message.getU8());
    if (message.getU8() != 0 || type > InfoType::MiscStats)
        return;
    switch (type) {
        case InfoType::BasicInformation:
            message.getString();
            message.getString();
            message.getU16();
            getOutfit(message, false);
            message.getU8();
            if (cyclopedia::on(Bsq::GameExtraFields))
                message.getU8();
            message.getString();
            break;
        case InfoType::GeneralStats: readGeneralStats(message); break;
        case InfoType::CombatStats: readCombatStats(message); break;
        case InfoType::RecentDeaths: {
            const auto deaths = readHistory<RecentDeathEntry>(message, [&] {
                RecentDeathEntry death;
                death.timestamp = message.getU32();
                death.cause = message.getString();
                return death;
            });
            g_game.processCyclopediaCharacterRecentDeaths(deaths);
            break;
        }
        case InfoType::RecentPvpKills: {
            const auto kills = readHistory<RecentKillEntry>(message, [&] {
                RecentKillEntry kill;
                kill.timestamp = message.getU32();
                kill.description = message.getString();
                kill.status = message.getU8();
                return kill;
            });
            g_game.processCyclopediaCharacterRecentKills(kills);
            break;
        }
        case InfoType::ItemSummary: readItemSummary(message); break;
        case InfoType::OutfitsAndMounts: readAppearances(message); break;
        case InfoType::StoreSummary: readStoreSummary(message); break;
        case InfoType::Inspection: {
            const uint8_t inspectionType = message.getU8();
            g_game.processCyclopediaCharacterInspection(readCharacterInspection(message, inspectionType, 0));
            break;
        }
        case InfoType::Badges: readBadges(message); break;
        case InfoType::Titles: skipTitles(message); break;
        case InfoType::OffenceStats: readOffenceStats(message); break;
        case InfoType::DefenceStats: readDefenceStats(message); break;
        case InfoType::MiscStats: readMiscStats(message); break;
        default: break; // achievements and the wheel carry nothing more
    }
}
