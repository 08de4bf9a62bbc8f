#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include <framework/sound/reverbpresets.h>
#include <framework/stdext/logger.h>

namespace
{
    bool sameProperties(const ReverbProperties& a, const ReverbProperties& b)
    {
        return std::memcmp(&a, &b, sizeof(ReverbProperties)) == 0;
    }
}

TEST(ReverbPresets, NinetyFiveUniqueNamesInTableOrder)
{
    const auto list = reverbpresets::list();
    ASSERT_EQ(list.size(), 95u);
    EXPECT_EQ(reverbpresets::byName().size(), 95u);

    std::set<std::string_view> names;
    for (const auto& preset : list) {
        EXPECT_TRUE(names.insert(preset.name).second) << preset.name;
        const auto* found = reverbpresets::find(preset.name);
        ASSERT_NE(found, nullptr) << preset.name;
        EXPECT_TRUE(sameProperties(*found, preset.properties)) << preset.name;
    }

    EXPECT_EQ(list[0].name, "generic");
    EXPECT_EQ(list[25].name, "psychotic");
    EXPECT_EQ(list[26].name, "castleSmallRoom");
    EXPECT_EQ(list[94].name, "smallWaterRoom");
}

TEST(ReverbPresets, CheckRows)
{
    struct Row
    {
        const char* name;
        float density, diffusion, gain, gainHF, decayTime, lateReverbGain, hfReference, lfReference;
        int decayHFLimit;
    };
    const Row rows[] = {
        { "generic", 1.0f, 1.0f, 0.3162f, 0.8913f, 1.49f, 1.2589f, 5000.0f, 250.0f, 1 },
        { "cave", 1.0f, 1.0f, 0.3162f, 1.0f, 2.91f, 0.7063f, 5000.0f, 250.0f, 0 },
    };
    for (const auto& row : rows) {
        const auto* preset = reverbpresets::find(row.name);
        ASSERT_NE(preset, nullptr) << row.name;
        EXPECT_FLOAT_EQ(preset->flDensity, row.density) << row.name;
        EXPECT_FLOAT_EQ(preset->flDiffusion, row.diffusion) << row.name;
        EXPECT_FLOAT_EQ(preset->flGain, row.gain) << row.name;
        EXPECT_FLOAT_EQ(preset->flGainHF, row.gainHF) << row.name;
        EXPECT_FLOAT_EQ(preset->flDecayTime, row.decayTime) << row.name;
        EXPECT_FLOAT_EQ(preset->flLateReverbGain, row.lateReverbGain) << row.name;
        EXPECT_FLOAT_EQ(preset->flHFReference, row.hfReference) << row.name;
        EXPECT_FLOAT_EQ(preset->flLFReference, row.lfReference) << row.name;
        EXPECT_EQ(preset->iDecayHFLimit, row.decayHFLimit) << row.name;
    }
}

TEST(ReverbPresets, CastleCourtyardDiffersFromTheOtherCastlePresets)
{
    const auto* courtyard = reverbpresets::find("castleCourtyard");
    ASSERT_NE(courtyard, nullptr);
    EXPECT_EQ(courtyard->iDecayHFLimit, 0);
    EXPECT_FLOAT_EQ(courtyard->flHFReference, 5000.0f);
    EXPECT_FLOAT_EQ(courtyard->flLFReference, 250.0f);

    for (const char* name : { "castleSmallRoom", "castleMediumRoom", "castleLargeRoom", "castleHall", "castleCupboard", "castleAlcove" }) {
        const auto* preset = reverbpresets::find(name);
        ASSERT_NE(preset, nullptr) << name;
        EXPECT_FLOAT_EQ(preset->flHFReference, 5168.6f) << name;
        EXPECT_FLOAT_EQ(preset->flLFReference, 139.5f) << name;
    }
}

TEST(ReverbPresets, NamesFollowThePublishedPresets)
{
    struct Row { const char* name; ReverbProperties published; };
    const Row rows[] = {
        { "paddedCell", EFX_REVERB_PRESET_PADDEDCELL },
        { "city", EFX_REVERB_PRESET_CITY },
        { "underWater", EFX_REVERB_PRESET_UNDERWATER },
        { "castleSmallRoom", EFX_REVERB_PRESET_CASTLE_SMALLROOM },
        { "factoryShortPassage", EFX_REVERB_PRESET_FACTORY_SHORTPASSAGE },
        { "icePalaceHall", EFX_REVERB_PRESET_ICEPALACE_HALL },
        { "spaceStationAlcove", EFX_REVERB_PRESET_SPACESTATION_ALCOVE },
        { "woodenLargeRoom", EFX_REVERB_PRESET_WOODEN_LARGEROOM },
        { "sportsEmptyStadium", EFX_REVERB_PRESET_SPORT_EMPTYSTADIUM },
        { "sportsStadiumTannoy", EFX_REVERB_PRESET_SPORT_STADIUMTANNOY },
        { "prefabPractiseRoom", EFX_REVERB_PRESET_PREFAB_PRACTISEROOM },
        { "domeTomb", EFX_REVERB_PRESET_DOME_TOMB },
        { "domedSaintPauls", EFX_REVERB_PRESET_DOME_SAINTPAULS },
        { "pipeResonant", EFX_REVERB_PRESET_PIPE_RESONANT },
        { "outdoorsDeepCanyon", EFX_REVERB_PRESET_OUTDOORS_DEEPCANYON },
        { "moodMemory", EFX_REVERB_PRESET_MOOD_MEMORY },
        { "drivingEmptyGrandstand", EFX_REVERB_PRESET_DRIVING_EMPTYGRANDSTAND },
        { "cityUnderpass", EFX_REVERB_PRESET_CITY_UNDERPASS },
        { "smallWaterRoom", EFX_REVERB_PRESET_SMALLWATERROOM },
    };
    for (const auto& row : rows) {
        const auto* preset = reverbpresets::find(row.name);
        ASSERT_NE(preset, nullptr) << row.name;
        EXPECT_TRUE(sameProperties(*preset, row.published)) << row.name;
    }
}

TEST(ReverbPresets, UnlistedAndMisspelledNamesAreNotFoundAndLogged)
{
    for (const char* name : { "Generic", "GENERIC", "", "sportEmptyStadium", "domeSaintPauls", "castleShortPassage",
                              "castleLongPassage", "drivingIncarRacer", "cityAbandoned", "factoryCupboard" }) {
        EXPECT_EQ(reverbpresets::find(name), nullptr) << name;
        const auto messages = g_logger.getLogMessages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().level, Fw::LogError);
        EXPECT_THAT(messages.back().message, ::testing::EndsWith("Failed to find preset: " + std::string(name)));
    }
}
