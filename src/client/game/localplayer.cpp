#include "localplayer.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <tuple>

#include <client/base/gamefeatures.h>
#include <client/game/container.h>
#include <client/game/gameevent.h>
#include <client/game/item.h>
#include <client/game/mapinterface.h>
#include <client/game/sessioninterface.h>
#include <framework/core/clock.h>
#include <framework/stdext/logger.h>

namespace
{
    // The server sets this state bit while it moves the player itself.
    constexpr uint64_t ServerWalkState = 1u << 5;
    constexpr uint16_t DeathWalkLockMillis = 250;

    // Stores a value known to differ and raises the event (new value, old value) on the player.
    template<typename T>
    void storeAndRaise(LocalPlayer& player, T& stored, T value, std::string_view event)
    {
        const T old = std::exchange(stored, value);
        player.callLuaField(event, value, old);
    }

    // Stores the values and reports whether any changed.
    template<typename... T>
    bool assignChanged(std::tuple<T&...> stored, const std::tuple<T...>& values)
    {
        if (stored == values)
            return false;
        stored = values;
        return true;
    }
}

void LocalPlayer::lockWalk(uint16_t millis)
{
    m_walkLockExpiration = std::max(m_walkLockExpiration, g_clock.millis() + millis);
}

bool LocalPlayer::isWalkLocked() const
{
    return m_walkLockExpiration != 0 && g_clock.millis() < m_walkLockExpiration;
}

LocalPlayer::SkillInfo* LocalPlayer::skillAt(uint8_t skill, const char* caller)
{
    if (skill >= Bsq::LastSkill) {
        g_logger.traceError("{}: invalid skill", caller);
        return nullptr;
    }
    return &m_skills[skill];
}

const LocalPlayer::SkillInfo* LocalPlayer::skillAt(uint8_t skill) const
{
    return skill < Bsq::LastSkill ? &m_skills[skill] : nullptr;
}

uint16_t LocalPlayer::getSkillLevel(uint8_t skill) const
{
    const SkillInfo* info = skillAt(skill);
    return info ? info->level : 0;
}

uint16_t LocalPlayer::getSkillBaseLevel(uint8_t skill) const
{
    const SkillInfo* info = skillAt(skill);
    return info ? info->baseLevel : 0;
}

uint16_t LocalPlayer::getSkillLevelPercent(uint8_t skill) const
{
    const SkillInfo* info = skillAt(skill);
    return info ? info->levelPercent : 0;
}

void LocalPlayer::changeStates(uint64_t states)
{
    const uint64_t old = std::exchange(m_states, states);
    // The server's own step is over: the player catches up at once.
    if ((states & ServerWalkState) && isWalking() && m_serverWalking)
        updateWalk();
    callLuaField("onStatesChange", states, old);
}

void LocalPlayer::setSkill(uint8_t skill, uint16_t level, uint16_t levelPercent)
{
    SkillInfo* info = skillAt(skill, "LocalPlayer::setSkill");
    if (!info)
        return;
    const uint16_t oldLevel = info->level;
    const uint16_t oldPercent = info->levelPercent;
    if (!assignChanged(std::tie(info->level, info->levelPercent), std::tuple(level, levelPercent)))
        return;
    callLuaField("onSkillChange", skill, level, levelPercent, oldLevel, oldPercent);
}

void LocalPlayer::setBaseSkill(uint8_t skill, uint16_t baseLevel)
{
    SkillInfo* info = skillAt(skill, "LocalPlayer::setBaseSkill");
    if (!info || info->baseLevel == baseLevel)
        return;
    const uint16_t old = std::exchange(info->baseLevel, baseLevel);
    callLuaField("onBaseSkillChange", skill, baseLevel, old);
}

void LocalPlayer::changeHealth(uint32_t health, uint32_t maxHealth)
{
    const uint32_t oldHealth = std::exchange(m_health, health);
    const uint32_t oldMax = std::exchange(m_maxHealth, maxHealth);
    callLuaField("onHealthChange", health, maxHealth, oldHealth, oldMax);
    if (isDead()) {
        if (isPreWalking())
            stopWalk();
        lockWalk(DeathWalkLockMillis);
    }
}

void LocalPlayer::changeFreeCapacity(uint32_t value)
{
    storeAndRaise(*this, m_freeCapacity, value, "onFreeCapacityChange");
}

void LocalPlayer::changeTotalCapacity(uint32_t value)
{
    storeAndRaise(*this, m_totalCapacity, value, "onTotalCapacityChange");
}

void LocalPlayer::changeBaseCapacity(uint32_t value)
{
    m_baseCapacity = value;
    callLuaField("onBaseCapacityChange", value);
}

void LocalPlayer::changeExperience(uint64_t value)
{
    storeAndRaise(*this, m_experience, value, "onExperienceChange");
}

void LocalPlayer::changeLevel(uint16_t level, uint16_t levelPercent)
{
    const uint16_t oldLevel = std::exchange(m_level, level);
    const uint16_t oldPercent = std::exchange(m_levelPercent, levelPercent);
    callLuaField("onLevelChange", level, levelPercent, oldLevel, oldPercent);
}

uint16_t LocalPlayer::getLevelPercent() const
{
    return g_gameFeatures.getFeature(Bsq::GameLevelPercentHundredths) ? m_levelPercent / 100 : m_levelPercent;
}

void LocalPlayer::changeMana(uint32_t mana, uint32_t maxMana)
{
    const uint32_t oldMana = std::exchange(m_mana, mana);
    const uint32_t oldMax = std::exchange(m_maxMana, maxMana);
    callLuaField("onManaChange", mana, maxMana, oldMana, oldMax);
}

void LocalPlayer::changeManaShield(uint32_t value, uint32_t maxValue)
{
    const uint32_t oldValue = std::exchange(m_manaShield, value);
    const uint32_t oldMax = std::exchange(m_maxManaShield, maxValue);
    callLuaField("onManaShieldChange", value, maxValue, oldValue, oldMax);
}

void LocalPlayer::changeMagicLevel(uint16_t level, uint16_t levelPercent)
{
    const uint16_t oldLevel = std::exchange(m_magicLevel, level);
    const uint16_t oldPercent = std::exchange(m_magicLevelPercent, levelPercent);
    callLuaField("onMagicLevelChange", level, levelPercent, oldLevel, oldPercent);
}

void LocalPlayer::changeBaseMagicLevel(uint16_t level)
{
    storeAndRaise(*this, m_baseMagicLevel, level, "onBaseMagicLevelChange");
}

void LocalPlayer::changeSoul(uint8_t value)
{
    storeAndRaise(*this, m_soul, value, "onSoulChange");
}

void LocalPlayer::changeStamina(uint16_t value)
{
    storeAndRaise(*this, m_stamina, value, "onStaminaChange");
}

void LocalPlayer::setInventoryItem(uint8_t slot, const ItemPtr& item)
{
    if (slot >= Bsq::LastInventorySlot) {
        g_logger.traceError("LocalPlayer::setInventoryItem: invalid slot");
        return;
    }
    if (item == m_inventoryItems[slot])
        return;
    const ItemPtr old = std::exchange(m_inventoryItems[slot], item);
    // A worn item's clock runs only while the item wears out.
    if (item && g_gameFeatures.getFeature(Bsq::GameEquippedItemDurations) && item->getDurationTime() > 0 && item->getClothSlot() == slot)
        item->setDurationRunning(item->hasExpire() || item->hasClockExpire());
    callLuaField("onInventoryChange", slot, item, old);
}

ItemPtr LocalPlayer::getInventoryItem(uint8_t slot) const
{
    return slot < Bsq::LastInventorySlot ? m_inventoryItems[slot] : nullptr;
}

bool LocalPlayer::hasEquippedItemId(uint16_t itemId, uint8_t tier) const
{
    if (itemId == 0)
        return false;
    return std::ranges::any_of(m_inventoryItems, [&](const ItemPtr& item) {
        return item && item->getId() == itemId && item->getTier() == tier;
    });
}

uint32_t LocalPlayer::getInventoryCount(uint16_t itemId, uint8_t tier) const
{
    if (itemId == 0)
        return 0;
    if (const auto it = m_itemCounts.find({ itemId, tier }); it != m_itemCounts.end())
        return it->second;
    uint32_t count = 0;
    const auto add = [&](const ItemPtr& item) {
        if (item && item->getId() == itemId && item->getTier() == tier)
            count += item->getCount();
    };
    std::ranges::for_each(m_inventoryItems, add);
    if (g_sessionInterface) {
        for (const auto& [id, container] : g_sessionInterface->getContainers()) {
            if (container)
                std::ranges::for_each(container->getItems(), add);
        }
    }
    return count;
}

void LocalPlayer::setPremium(bool premium)
{
    if (premium == m_premium)
        return;
    m_premium = premium;
    callLuaField("onPremiumChange", premium);
}

void LocalPlayer::changeRegenerationTime(uint16_t value)
{
    storeAndRaise(*this, m_regenerationTime, value, "onRegenerationChange");
}

void LocalPlayer::changeOfflineTrainingTime(uint16_t value)
{
    storeAndRaise(*this, m_offlineTrainingTime, value, "onOfflineTrainingChange");
}

void LocalPlayer::setSpells(const std::vector<uint16_t>& spells)
{
    if (spells == m_spells)
        return;
    const std::vector<uint16_t> old = std::exchange(m_spells, spells);
    callLuaField("onSpellsChange", spells, old);
}

void LocalPlayer::setBlessings(uint16_t blessings, uint8_t status)
{
    if (blessings == m_blessings)
        return;
    const uint16_t old = std::exchange(m_blessings, blessings);
    m_blessingsStatus = status;
    callLuaField("onBlessingsChange", blessings, old, status);
}

void LocalPlayer::setFlatDamageHealing(uint16_t value)
{
    if (value == m_flatDamageHealing)
        return;
    m_flatDamageHealing = value;
    callLuaField("onFlatDamageHealingChange", value);
}

void LocalPlayer::setAttackInfo(uint16_t value, uint8_t element)
{
    if (!assignChanged(std::tie(m_attackValue, m_attackElement), std::tuple(value, element)))
        return;
    callLuaField("onAttackInfoChange", value, element);
}

void LocalPlayer::setConvertedDamage(double damage, uint8_t element)
{
    if (!assignChanged(std::tie(m_convertedDamage, m_convertedDamageElement), std::tuple(damage, element)))
        return;
    callLuaField("onConvertedDamageChange", damage, element);
}

void LocalPlayer::setImbuements(double a, double b, double c, double d, double e)
{
    const std::array<double, 5> values{ a, b, c, d, e };
    if (values == m_imbuements)
        return;
    m_imbuements = values;
    callLuaField("onImbuementsChange", a, b, c, d, e);
}

void LocalPlayer::setDefenseInfo(uint16_t a, uint16_t b, uint16_t c, double d, double e, uint16_t f)
{
    const std::array<uint16_t, 4> values{ a, b, c, f };
    const std::array<double, 2> factors{ d, e };
    if (!assignChanged(std::tie(m_defenseValues, m_defenseFactors), std::tuple(values, factors)))
        return;
    callLuaField("onDefenseInfoChange", a, b, c, d, e, f);
}

void LocalPlayer::setCombatAbsorbValues(const std::map<uint8_t, double>& values)
{
    if (values == m_combatAbsorbValues)
        return;
    m_combatAbsorbValues = values;
    callLuaField("onCombatAbsorbValuesChange", values);
}

void LocalPlayer::setForgeBonuses(double a, double b, double c)
{
    const std::array<double, 3> values{ a, b, c };
    if (values == m_forgeBonuses)
        return;
    m_forgeBonuses = values;
    callLuaField("onForgeBonusesChange", a, b, c);
}

void LocalPlayer::changeExperienceRate(uint8_t type, uint16_t rate)
{
    if (const auto it = m_experienceRates.find(type); it != m_experienceRates.end() && it->second == rate)
        return;
    m_experienceRates[type] = rate;
    if (type < m_statsExperienceRates.size())
        m_statsExperienceRates[type] = rate;
    callLuaField("onExperienceRateChange", type, rate);
}

void LocalPlayer::setHarmony(uint8_t harmony)
{
    const uint8_t old = std::exchange(m_harmony, harmony);
    callLuaField("onHarmonyChange", harmony, old);
}

void LocalPlayer::setSerene(bool serene)
{
    const bool old = std::exchange(m_serene, serene);
    callLuaField("onSereneChange", serene, old);
}

uint64_t LocalPlayer::getResourceBalance(uint8_t type) const
{
    const auto it = m_resourceBalances.find(type);
    return it != m_resourceBalances.end() ? it->second : 0;
}

void LocalPlayer::setResourceBalance(uint8_t type, uint64_t value)
{
    const uint64_t old = getResourceBalance(type);
    if (value == old)
        return;
    m_resourceBalances[type] = value;
    raiseGameEvent("onResourcesBalanceChange", value, old, type);
}

bool LocalPlayer::hasSight(const Position& position) const
{
    if (!g_mapInterface)
        return false;
    const Position own = getPosition();
    if (position.z != own.z)
        return false;
    const int dx = std::abs(static_cast<int>(position.x) - static_cast<int>(own.x));
    const int dy = std::abs(static_cast<int>(position.y) - static_cast<int>(own.y));
    return dx <= g_mapInterface->getAwareRangeLeft() - 1 && dy <= g_mapInterface->getAwareRangeTop() - 1;
}

bool LocalPlayer::usesManaShieldBar() const
{
    const uint8_t vocation = getVocation();
    return vocation == 3 || vocation == 4 || vocation == 13 || vocation == 14;
}

bool LocalPlayer::usesHarmonyBar() const
{
    const uint8_t vocation = getVocation();
    return vocation == 5 || vocation == 15;
}
