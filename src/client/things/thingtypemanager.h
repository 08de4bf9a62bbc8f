#pragma once

#include <cstdint>
#include <vector>

#include "racetype.h"

// The game's thing types and static data. Holds nothing until data files are
// loaded.
class ThingTypeManager
{
public:
    // The first race with the id, or the empty race record (id 0) when none has it.
    const RaceType& getRaceData(uint32_t raceId) const;
    const std::vector<RaceType>& getRaces() const { return m_races; }

    // The record answered for an id that no race has.
    static const RaceType& emptyRace();

protected:
    std::vector<RaceType> m_races;
};

extern ThingTypeManager g_things;
