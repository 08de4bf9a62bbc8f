#include <array>
#include <cstdint>
#include <memory>

#include <benchmark/benchmark.h>

#include <client/base/gameconfig.h>
#include <client/game/localplayer.h>
#include <framework/luaengine/luainterface.h>

namespace
{
    // The 20 figures of one status message, as the server sends them again
    // and again while nothing happens.
    struct Status
    {
        uint32_t health = 150, maxHealth = 185, freeCapacity = 4000, totalCapacity = 4500, baseCapacity = 4500;
        uint64_t experience = 98765, states = 4;
        uint16_t level = 12, levelPercent = 40, magicLevel = 3, magicLevelPercent = 20, baseMagicLevel = 3;
        uint32_t mana = 60, maxMana = 90, manaShield = 0, maxManaShield = 0;
        uint8_t soul = 100;
        uint16_t stamina = 2520, regeneration = 30, offlineTraining = 720;
    };

    void applyStatus(LocalPlayer& player, const Status& s)
    {
        player.setHealth(s.health, s.maxHealth);
        player.setFreeCapacity(s.freeCapacity);
        player.setTotalCapacity(s.totalCapacity);
        player.setBaseCapacity(s.baseCapacity);
        player.setExperience(s.experience);
        player.setLevel(s.level, s.levelPercent);
        player.setMana(s.mana, s.maxMana);
        player.setManaShield(s.manaShield, s.maxManaShield);
        player.setMagicLevel(s.magicLevel, s.magicLevelPercent);
        player.setBaseMagicLevel(s.baseMagicLevel);
        player.setSoul(s.soul);
        player.setStamina(s.stamina);
        player.setRegenerationTime(s.regeneration);
        player.setOfflineTrainingTime(s.offlineTraining);
        player.setStates(s.states);
    }
}

// A status update whose 20 values are the ones the player holds: no event.
static void BM_LocalPlayerUnchangedStatus(benchmark::State& state)
{
    g_lua.init();
    g_lua.registerClass("Creature");
    g_lua.registerClass("Player", "Creature");
    g_lua.registerClass("LocalPlayer", "Player");
    g_gameConfig.assign(*GameConfig::findKey("game", "typing-icon"), std::string_view());
    {
        const auto player = std::make_shared<LocalPlayer>();
        Status status;
        applyStatus(*player, status);
        for (auto _ : state) {
            benchmark::DoNotOptimize(&status);
            applyStatus(*player, status);
            benchmark::ClobberMemory();
        }
    }
    g_lua.terminate();
    state.counters["target_ratio"] = 3;
}
BENCHMARK(BM_LocalPlayerUnchangedStatus);

// The floor: 20 plain compares of the incoming values with stored ones.
static void BM_LocalPlayerUnchangedStatus_Baseline(benchmark::State& state)
{
    Status stored;
    Status status;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&status);
        const bool changed = status.health != stored.health || status.maxHealth != stored.maxHealth ||
                             status.freeCapacity != stored.freeCapacity || status.totalCapacity != stored.totalCapacity ||
                             status.baseCapacity != stored.baseCapacity || status.experience != stored.experience ||
                             status.level != stored.level || status.levelPercent != stored.levelPercent ||
                             status.mana != stored.mana || status.maxMana != stored.maxMana ||
                             status.manaShield != stored.manaShield || status.maxManaShield != stored.maxManaShield ||
                             status.magicLevel != stored.magicLevel || status.magicLevelPercent != stored.magicLevelPercent ||
                             status.baseMagicLevel != stored.baseMagicLevel || status.soul != stored.soul ||
                             status.stamina != stored.stamina || status.regeneration != stored.regeneration ||
                             status.offlineTraining != stored.offlineTraining || status.states != stored.states;
        benchmark::DoNotOptimize(changed);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LocalPlayerUnchangedStatus_Baseline);
