#include "thingtypemanager.h"

#include <client/things/initorder.h>

namespace
{
    const RaceType EmptyRaceRecord BRISQUEL_INIT_ORDER(InitOrder::EmptyRace){};
}

ThingTypeManager g_things BRISQUEL_INIT_ORDER(InitOrder::Things);

const RaceType& ThingTypeManager::emptyRace()
{
    return EmptyRaceRecord;
}

const RaceType& ThingTypeManager::getRaceData(uint32_t raceId) const
{
    for (const RaceType& race : m_races) {
        if (race.raceId == raceId)
            return race;
    }
    return EmptyRaceRecord;
}
