#pragma once

#include <cstddef>

#include <client/base/gamefeatures.h>

// The game features the player's own messages test, by what each switches
// on in those messages.
namespace player
{
    enum Feature : size_t
    {
        NpcNameInTrade = 5,
        FreeCapacityU32 = 6,
        ExperienceU64 = 7,
        TotalCapacityInStats = 8,
        BaseSkills = 9,
        RegenerationTime = 10,
        OfflineTrainingTime = 20,
        WideHealthAndMana = 28,
        SkillLevelU16 = 29,
        AttackSequence = 32,
        SpeedFormula = 36,
        GoodsAmountU16 = 39,
        ContainerPagination = 40,
        Stamina = 43,
        StatesU16 = 48,
        PvpMode = 50,
        EditTextDate = 51,
        BaseSkillU16 = 53,
        PremiumWord = 57,
        ExperienceRates = 66,
        StoreInitOnLogin = 73,
        AdditionalSkills = 76,
        LevelU16 = 78,
        Soul = 79,
        VocationExtraByte = 82,
        SpellIdU16 = 91,
        ExivaExtraByte = 92,
        SkillsExtraByte = 94,
        GoodsMoneyU64 = 98,
        EditTextItem = 101,
        StatesExtraByte = 108,
        PairedAdditionalSkills = 109,
        NoBugReportByte = 111,
        ContainerFilter = 113,
        ExtendedSkills = 126,
        CombatDetails = 127,
        DefenseExtraWord = 130,
        LevelPercentHundredths = 131,
        ModesWithoutFightMode = 136,
    };

    inline bool on(Feature feature) { return g_gameFeatures.getFeature(feature); }
}
