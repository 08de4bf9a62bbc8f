#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include <client/base/const.h>
#include <client/base/position.h>
#include <framework/core/scheduledevent.h>

#include "mapinterface.h"
#include "player.h"

// The creature the user plays. The server's status messages fill it; each
// setter raises its Lua event only when a value changed, new values first.
class LocalPlayer : public Player
{
public:
    // The most steps one automatic walk sends; a longer path goes on from its end.
    static constexpr size_t MaxAutoWalkSteps = 127;

    ~LocalPlayer() override = default;

    bool isLocalPlayer() const override { return true; }

    // The player walks ahead of the server: each step is predicted and shown
    // at once, and the server's moves confirm or correct the predictions.
    // While predictions are pending the position is the newest predicted one.
    Position getPosition() const override { return newestPosition(); }
    void onPositionChange(const Position& newPos, const Position& oldPos) override;
    // A step the server made.
    void walk(const Position& oldPos, const Position& newPos) override;
    void terminateWalk() override;
    // A non-passable creature on the predicted tile cancels the prediction.
    void onWalking() override;
    void preWalk(Bsq::Direction direction);
    bool canWalk(bool ignoreLock = false);
    void unlockWalk() { m_walkLockExpiration = 0; }
    // Searches a path there and sends it; true in every case.
    bool autoWalk(const Position& target, bool retry = false);
    // Drops the predictions the server has not confirmed in time.
    void registerAdjustInvalidPosEvent();
    void cancelAdjustInvalidPosEvent();
    // Tries the auto-walk again after a refused step, a few times at most.
    bool retryAutoWalk();

    // Walking stays locked until that many ms from now (or a later lock).
    void lockWalk(uint16_t millis = 250);
    bool isWalkLocked() const;
    bool isPreWalking() const { return !m_preWalks.empty(); }
    // The positions the player walks to ahead of the server, oldest first.
    const std::deque<Position>& getPreWalks() const { return m_preWalks; }
    bool isServerWalking() const { return m_serverWalking; }
    // The server refused the last step.
    void cancelWalk(Bsq::Direction direction = Bsq::InvalidDirection);
    void stopAutoWalk();
    bool isAutoWalking() const { return m_autoWalkDestination.isValid(); }
    const Position& getAutoWalkDestination() const { return m_autoWalkDestination; }
    const Position& getLastAutoWalkPosition() const { return m_lastAutoWalkPosition; }
    uint8_t getAutoWalkRetries() const { return m_autoWalkRetries; }
    // The newest predicted position, the real one without predictions.
    const Position& getLastPreWalk() const { return newestPosition(); }

    // The predicted steps are dropped when a map description places the player.
    void clearPreWalks() { m_preWalks.clear(); }

    void setStates(uint64_t states) { if (states != m_states) changeStates(states); }
    // A skill of 17 or more is refused with a log line.
    void setSkill(uint8_t skill, uint16_t level, uint16_t levelPercent);
    void setBaseSkill(uint8_t skill, uint16_t baseLevel);
    void setHealth(uint32_t health, uint32_t maxHealth) { if (health != m_health || maxHealth != m_maxHealth) changeHealth(health, maxHealth); }
    void setFreeCapacity(uint32_t value) { if (value != m_freeCapacity) changeFreeCapacity(value); }
    void setTotalCapacity(uint32_t value) { if (value != m_totalCapacity) changeTotalCapacity(value); }
    void setBaseCapacity(uint32_t value) { if (value != m_baseCapacity) changeBaseCapacity(value); }
    void setExperience(uint64_t value) { if (value != m_experience) changeExperience(value); }
    void setLevel(uint16_t level, uint16_t levelPercent) { if (level != m_level || levelPercent != m_levelPercent) changeLevel(level, levelPercent); }
    void setMana(uint32_t mana, uint32_t maxMana) { if (mana != m_mana || maxMana != m_maxMana) changeMana(mana, maxMana); }
    void setManaShield(uint32_t value, uint32_t maxValue) { if (value != m_manaShield || maxValue != m_maxManaShield) changeManaShield(value, maxValue); }
    void setMagicLevel(uint16_t level, uint16_t levelPercent) { if (level != m_magicLevel || levelPercent != m_magicLevelPercent) changeMagicLevel(level, levelPercent); }
    void setBaseMagicLevel(uint16_t level) { if (level != m_baseMagicLevel) changeBaseMagicLevel(level); }
    void setSoul(uint8_t value) { if (value != m_soul) changeSoul(value); }
    void setStamina(uint16_t value) { if (value != m_stamina) changeStamina(value); }
    // A slot of 16 or more is refused with a log line.
    void setInventoryItem(uint8_t slot, const ItemPtr& item);
    void setPremium(bool premium);
    void setRegenerationTime(uint16_t value) { if (value != m_regenerationTime) changeRegenerationTime(value); }
    void setOfflineTrainingTime(uint16_t value) { if (value != m_offlineTrainingTime) changeOfflineTrainingTime(value); }
    void setSpells(const std::vector<uint16_t>& spells);
    void setBlessings(uint16_t blessings, uint8_t status);
    void setFlatDamageHealing(uint16_t value);
    void setAttackInfo(uint16_t value, uint8_t element);
    void setConvertedDamage(double damage, uint8_t element);
    void setImbuements(double a, double b, double c, double d, double e);
    void setDefenseInfo(uint16_t a, uint16_t b, uint16_t c, double d, double e, uint16_t f);
    void setCombatAbsorbValues(const std::map<uint8_t, double>& values);
    void setForgeBonuses(double a, double b, double c);
    // The statistics repeat their rates in every message: the types they carry
    // are compared in a fixed array, without a lookup of the map.
    void setExperienceRate(uint8_t type, uint16_t rate)
    {
        if (type >= m_statsExperienceRates.size() || m_statsExperienceRates[type] != rate)
            changeExperienceRate(type, rate);
    }
    // These two raise their event even without a change.
    void setHarmony(uint8_t harmony);
    void setSerene(bool serene);
    // Raised on the g_game table, not on the player.
    void setResourceBalance(uint8_t type, uint64_t value);
    void takeScreenshot(uint8_t type) { callLuaField("onTakeScreenshot", type); }
    void showMultiOfflineTrainingDialog() { callLuaField("onMultiOfflineTrainingDialog"); }

    // Stored without an event.
    void setStoreExpBoostTime(uint16_t value) { m_storeExpBoostTime = value; }
    void setKnown(bool known) { m_known = known; }
    void setPendingGame(bool pending) { m_pending = pending; }
    void setItemCounts(std::map<std::pair<uint16_t, uint8_t>, uint32_t> counts) { m_itemCounts = std::move(counts); }
    void setSupplyStashAvailable(bool available) { m_supplyStashAvailable = available; }

    uint64_t getStates() const { return m_states; }
    // 0 for a skill of 17 or more.
    uint16_t getSkillLevel(uint8_t skill) const;
    uint16_t getSkillBaseLevel(uint8_t skill) const;
    uint16_t getSkillLevelPercent(uint8_t skill) const;
    uint32_t getHealth() const { return m_health; }
    uint32_t getMaxHealth() const { return m_maxHealth; }
    uint32_t getFreeCapacity() const { return m_freeCapacity; }
    uint32_t getTotalCapacity() const { return m_totalCapacity; }
    uint32_t getBaseCapacity() const { return m_baseCapacity; }
    uint64_t getExperience() const { return m_experience; }
    uint16_t getLevel() const { return m_level; }
    // In hundredths the server's percent is divided down to whole percent.
    uint16_t getLevelPercent() const;
    uint32_t getMana() const { return m_mana; }
    uint32_t getMaxMana() const { return m_maxMana; }
    uint32_t getManaShield() const { return m_manaShield; }
    uint32_t getMaxManaShield() const { return m_maxManaShield; }
    uint16_t getMagicLevel() const { return m_magicLevel; }
    uint16_t getMagicLevelPercent() const { return m_magicLevelPercent; }
    uint16_t getBaseMagicLevel() const { return m_baseMagicLevel; }
    uint8_t getSoul() const { return m_soul; }
    uint16_t getStamina() const { return m_stamina; }
    uint16_t getRegenerationTime() const { return m_regenerationTime; }
    uint16_t getOfflineTrainingTime() const { return m_offlineTrainingTime; }
    uint16_t getStoreExpBoostTime() const { return m_storeExpBoostTime; }
    uint16_t getBlessings() const { return m_blessings; }
    uint8_t getBlessingsStatus() const { return m_blessingsStatus; }
    uint8_t getHarmony() const { return m_harmony; }
    const std::vector<uint16_t>& getSpells() const { return m_spells; }
    const std::map<uint8_t, double>& getCombatAbsorbValues() const { return m_combatAbsorbValues; }
    const std::map<uint8_t, uint16_t>& getExperienceRates() const { return m_experienceRates; }
    bool isKnown() const { return m_known; }
    bool isPendingGame() const { return m_pending; }
    bool isPremium() const { return m_premium; }
    bool isSerene() const { return m_serene; }
    bool isSupplyStashAvailable() const { return m_supplyStashAvailable; }

    // Empty for a slot of 16 or more.
    ItemPtr getInventoryItem(uint8_t slot) const;
    bool hasEquippedItemId(uint16_t itemId, uint8_t tier) const;
    // The server's count when it sent one, else the worn and carried items'.
    uint32_t getInventoryCount(uint16_t itemId, uint8_t tier) const;
    uint64_t getResourceBalance(uint8_t type) const;
    uint64_t getTotalMoney() const { return getResourceBalance(Bsq::RESOURCE_BANK_BALANCE) + getResourceBalance(Bsq::RESOURCE_GOLD_EQUIPPED); }
    // Within the player's floor and one tile inside the map's aware range.
    bool hasSight(const Position& position) const;

    // The extra bars drawn under the player go by the vocation.
    bool usesManaShieldBar() const;
    bool usesHarmonyBar() const;

private:
    struct SkillInfo
    {
        uint16_t level = 0;
        uint16_t baseLevel = 0;
        uint16_t levelPercent = 0;
    };

    // The status setters' work once a value differs. Status messages repeat
    // mostly unchanged values, so the setters compare inline and call these
    // out of line only on a change.
    void changeStates(uint64_t states);
    void changeHealth(uint32_t health, uint32_t maxHealth);
    void changeFreeCapacity(uint32_t value);
    void changeTotalCapacity(uint32_t value);
    void changeBaseCapacity(uint32_t value);
    void changeExperience(uint64_t value);
    void changeLevel(uint16_t level, uint16_t levelPercent);
    void changeMana(uint32_t mana, uint32_t maxMana);
    void changeManaShield(uint32_t value, uint32_t maxValue);
    void changeMagicLevel(uint16_t level, uint16_t levelPercent);
    void changeBaseMagicLevel(uint16_t level);
    void changeSoul(uint8_t value);
    void changeStamina(uint16_t value);
    void changeRegenerationTime(uint16_t value);
    void changeOfflineTrainingTime(uint16_t value);
    void changeExperienceRate(uint8_t type, uint16_t rate);

    // Null (with the log line) for a skill of 17 or more.
    SkillInfo* skillAt(uint8_t skill, const char* caller);
    const SkillInfo* skillAt(uint8_t skill) const;

    // Walking of the local player.
    const Position& newestPosition() const;
    void onAutoWalkPath(const PathFindResultPtr& result);
    void failAutoWalk(uint8_t status);
    // Continues the auto-walk to the destination after the delay.
    ScheduledEventPtr scheduleAutoWalk(const Position& destination, int32_t delay);

    Position m_lastAutoWalkPosition;
    Position m_autoWalkDestination;
    std::deque<Position> m_preWalks;
    ScheduledEventPtr m_adjustInvalidPositionEvent;
    ScheduledEventPtr m_autoWalkContinueEvent;
    int64_t m_walkLockExpiration{ 0 };

    bool m_premium{ false };
    bool m_known{ false };
    bool m_pending{ false };
    bool m_serverWalking{ false };
    bool m_serene{ false };
    bool m_supplyStashAvailable{ false };

    std::array<ItemPtr, Bsq::LastInventorySlot> m_inventoryItems;
    std::array<SkillInfo, Bsq::LastSkill> m_skills;
    std::vector<uint16_t> m_spells;
    absl::flat_hash_map<uint8_t, uint64_t> m_resourceBalances;
    std::map<uint8_t, double> m_combatAbsorbValues;
    std::map<uint8_t, uint16_t> m_experienceRates;
    // Types 0 to 4 of the map, as the statistics message carries them.
    std::array<std::optional<uint16_t>, 5> m_statsExperienceRates;
    std::map<std::pair<uint16_t, uint8_t>, uint32_t> m_itemCounts;

    uint8_t m_autoWalkRetries{ 0 };
    uint64_t m_states{ 0 };
    uint16_t m_blessings{ 0 };
    uint8_t m_blessingsStatus{ 0 };
    uint32_t m_freeCapacity{ 0 };
    uint32_t m_totalCapacity{ 0 };
    uint32_t m_baseCapacity{ 0 };
    uint32_t m_health{ 0 };
    uint32_t m_maxHealth{ 0 };
    uint64_t m_experience{ 0 };
    uint16_t m_level{ 0 };
    uint16_t m_levelPercent{ 0 };
    uint32_t m_mana{ 0 };
    uint32_t m_maxMana{ 0 };
    uint32_t m_manaShield{ 0 };
    uint32_t m_maxManaShield{ 0 };
    uint16_t m_magicLevel{ 0 };
    uint16_t m_magicLevelPercent{ 0 };
    uint16_t m_baseMagicLevel{ 0 };
    uint8_t m_soul{ 0 };
    uint16_t m_stamina{ 0 };
    uint16_t m_regenerationTime{ 0 };
    uint16_t m_offlineTrainingTime{ 0 };
    uint16_t m_storeExpBoostTime{ 0 };
    uint8_t m_attackElement{ 0 };
    uint8_t m_convertedDamageElement{ 0 };
    uint8_t m_harmony{ 0 };
    uint16_t m_flatDamageHealing{ 0 };
    uint16_t m_attackValue{ 0 };
    std::array<uint16_t, 4> m_defenseValues{};
    std::array<double, 2> m_defenseFactors{};
    double m_convertedDamage{ 0 };
    std::array<double, 5> m_imbuements{};
    std::array<double, 3> m_forgeBonuses{};
};
