#include <gtest/gtest.h>

#include <client/things/thingtypemanager.h>

TEST(ThingTypeManager, UnknownRaceAnswersTheEmptyRecord)
{
    for (const uint32_t id : { 0u, 1u, 4294967295u }) {
        const RaceType& race = g_things.getRaceData(id);
        EXPECT_EQ(&race, &ThingTypeManager::emptyRace());
        EXPECT_EQ(race.raceId, 0u);
        EXPECT_TRUE(race.name.empty());
        EXPECT_FALSE(race.hasCategory);
        EXPECT_FALSE(race.boss);
        // A default look: shows nothing, four white colours.
        EXPECT_EQ(race.outfit.getCategory(), 4);
        EXPECT_EQ(race.outfit.getId(), 0);
        for (const Color& color : { race.outfit.getHeadColor(), race.outfit.getBodyColor(),
                                    race.outfit.getLegsColor(), race.outfit.getFeetColor() })
            EXPECT_EQ(color, Color::white);
    }
}
