#include "reverbpresets.h"

#include <framework/sound/initorder.h>

#include <array>

#include "framework/stdext/logger.h"

namespace reverbpresets
{
    namespace
    {
        // Values straight from OpenAL Soft's preset header; the header's other
        // presets (passages, in-car, ...) are not offered.
        constexpr std::array<ReverbPreset, 95> presets = { {
        { "generic", EFX_REVERB_PRESET_GENERIC },
        { "paddedCell", EFX_REVERB_PRESET_PADDEDCELL },
        { "room", EFX_REVERB_PRESET_ROOM },
        { "bathroom", EFX_REVERB_PRESET_BATHROOM },
        { "livingRoom", EFX_REVERB_PRESET_LIVINGROOM },
        { "stoneRoom", EFX_REVERB_PRESET_STONEROOM },
        { "auditorium", EFX_REVERB_PRESET_AUDITORIUM },
        { "concertHall", EFX_REVERB_PRESET_CONCERTHALL },
        { "cave", EFX_REVERB_PRESET_CAVE },
        { "arena", EFX_REVERB_PRESET_ARENA },
        { "hangar", EFX_REVERB_PRESET_HANGAR },
        { "carpetedHallway", EFX_REVERB_PRESET_CARPETEDHALLWAY },
        { "hallway", EFX_REVERB_PRESET_HALLWAY },
        { "stoneCorridor", EFX_REVERB_PRESET_STONECORRIDOR },
        { "alley", EFX_REVERB_PRESET_ALLEY },
        { "forest", EFX_REVERB_PRESET_FOREST },
        { "city", EFX_REVERB_PRESET_CITY },
        { "mountains", EFX_REVERB_PRESET_MOUNTAINS },
        { "quarry", EFX_REVERB_PRESET_QUARRY },
        { "plain", EFX_REVERB_PRESET_PLAIN },
        { "parkingLot", EFX_REVERB_PRESET_PARKINGLOT },
        { "sewerPipe", EFX_REVERB_PRESET_SEWERPIPE },
        { "underWater", EFX_REVERB_PRESET_UNDERWATER },
        { "drugged", EFX_REVERB_PRESET_DRUGGED },
        { "dizzy", EFX_REVERB_PRESET_DIZZY },
        { "psychotic", EFX_REVERB_PRESET_PSYCHOTIC },
        { "castleSmallRoom", EFX_REVERB_PRESET_CASTLE_SMALLROOM },
        { "castleMediumRoom", EFX_REVERB_PRESET_CASTLE_MEDIUMROOM },
        { "castleLargeRoom", EFX_REVERB_PRESET_CASTLE_LARGEROOM },
        { "castleHall", EFX_REVERB_PRESET_CASTLE_HALL },
        { "castleCupboard", EFX_REVERB_PRESET_CASTLE_CUPBOARD },
        { "castleCourtyard", EFX_REVERB_PRESET_CASTLE_COURTYARD },
        { "castleAlcove", EFX_REVERB_PRESET_CASTLE_ALCOVE },
        { "factoryHall", EFX_REVERB_PRESET_FACTORY_HALL },
        { "factoryShortPassage", EFX_REVERB_PRESET_FACTORY_SHORTPASSAGE },
        { "factoryLongPassage", EFX_REVERB_PRESET_FACTORY_LONGPASSAGE },
        { "factorySmallRoom", EFX_REVERB_PRESET_FACTORY_SMALLROOM },
        { "factoryMediumRoom", EFX_REVERB_PRESET_FACTORY_MEDIUMROOM },
        { "factoryLargeRoom", EFX_REVERB_PRESET_FACTORY_LARGEROOM },
        { "icePalaceAlcove", EFX_REVERB_PRESET_ICEPALACE_ALCOVE },
        { "icePalaceHall", EFX_REVERB_PRESET_ICEPALACE_HALL },
        { "icePalaceLargeRoom", EFX_REVERB_PRESET_ICEPALACE_LARGEROOM },
        { "icePalaceMediumRoom", EFX_REVERB_PRESET_ICEPALACE_MEDIUMROOM },
        { "icePalaceSmallRoom", EFX_REVERB_PRESET_ICEPALACE_SMALLROOM },
        { "spaceStationSmallRoom", EFX_REVERB_PRESET_SPACESTATION_SMALLROOM },
        { "spaceStationMediumRoom", EFX_REVERB_PRESET_SPACESTATION_MEDIUMROOM },
        { "spaceStationLargeRoom", EFX_REVERB_PRESET_SPACESTATION_LARGEROOM },
        { "spaceStationHall", EFX_REVERB_PRESET_SPACESTATION_HALL },
        { "spaceStationCupboard", EFX_REVERB_PRESET_SPACESTATION_CUPBOARD },
        { "spaceStationAlcove", EFX_REVERB_PRESET_SPACESTATION_ALCOVE },
        { "woodenAlcove", EFX_REVERB_PRESET_WOODEN_ALCOVE },
        { "woodenHall", EFX_REVERB_PRESET_WOODEN_HALL },
        { "woodenCupboard", EFX_REVERB_PRESET_WOODEN_CUPBOARD },
        { "woodenSmallRoom", EFX_REVERB_PRESET_WOODEN_SMALLROOM },
        { "woodenMediumRoom", EFX_REVERB_PRESET_WOODEN_MEDIUMROOM },
        { "woodenLargeRoom", EFX_REVERB_PRESET_WOODEN_LARGEROOM },
        { "sportsEmptyStadium", EFX_REVERB_PRESET_SPORT_EMPTYSTADIUM },
        { "sportsSquashCourt", EFX_REVERB_PRESET_SPORT_SQUASHCOURT },
        { "sportsSmallSwimmingPool", EFX_REVERB_PRESET_SPORT_SMALLSWIMMINGPOOL },
        { "sportsLargeSwimmingPool", EFX_REVERB_PRESET_SPORT_LARGESWIMMINGPOOL },
        { "sportsGymnasium", EFX_REVERB_PRESET_SPORT_GYMNASIUM },
        { "sportsFullStadium", EFX_REVERB_PRESET_SPORT_FULLSTADIUM },
        { "sportsStadiumTannoy", EFX_REVERB_PRESET_SPORT_STADIUMTANNOY },
        { "prefabWorkshop", EFX_REVERB_PRESET_PREFAB_WORKSHOP },
        { "prefabSchoolroom", EFX_REVERB_PRESET_PREFAB_SCHOOLROOM },
        { "prefabOutHouse", EFX_REVERB_PRESET_PREFAB_OUTHOUSE },
        { "prefabCaravan", EFX_REVERB_PRESET_PREFAB_CARAVAN },
        { "prefabPractiseRoom", EFX_REVERB_PRESET_PREFAB_PRACTISEROOM },
        { "domeTomb", EFX_REVERB_PRESET_DOME_TOMB },
        { "pipeSmall", EFX_REVERB_PRESET_PIPE_SMALL },
        { "domedSaintPauls", EFX_REVERB_PRESET_DOME_SAINTPAULS },
        { "pipeLongThin", EFX_REVERB_PRESET_PIPE_LONGTHIN },
        { "pipeLarge", EFX_REVERB_PRESET_PIPE_LARGE },
        { "pipeResonant", EFX_REVERB_PRESET_PIPE_RESONANT },
        { "outdoorsBackyard", EFX_REVERB_PRESET_OUTDOORS_BACKYARD },
        { "outdoorsRollingPlains", EFX_REVERB_PRESET_OUTDOORS_ROLLINGPLAINS },
        { "outdoorsDeepCanyon", EFX_REVERB_PRESET_OUTDOORS_DEEPCANYON },
        { "outdoorsCreek", EFX_REVERB_PRESET_OUTDOORS_CREEK },
        { "outdoorsValley", EFX_REVERB_PRESET_OUTDOORS_VALLEY },
        { "moodHeaven", EFX_REVERB_PRESET_MOOD_HEAVEN },
        { "moodHell", EFX_REVERB_PRESET_MOOD_HELL },
        { "moodMemory", EFX_REVERB_PRESET_MOOD_MEMORY },
        { "drivingCommentator", EFX_REVERB_PRESET_DRIVING_COMMENTATOR },
        { "drivingPitGarage", EFX_REVERB_PRESET_DRIVING_PITGARAGE },
        { "drivingFullGrandstand", EFX_REVERB_PRESET_DRIVING_FULLGRANDSTAND },
        { "drivingEmptyGrandstand", EFX_REVERB_PRESET_DRIVING_EMPTYGRANDSTAND },
        { "drivingTunnel", EFX_REVERB_PRESET_DRIVING_TUNNEL },
        { "cityStreets", EFX_REVERB_PRESET_CITY_STREETS },
        { "citySubway", EFX_REVERB_PRESET_CITY_SUBWAY },
        { "cityMuseum", EFX_REVERB_PRESET_CITY_MUSEUM },
        { "cityLibrary", EFX_REVERB_PRESET_CITY_LIBRARY },
        { "cityUnderpass", EFX_REVERB_PRESET_CITY_UNDERPASS },
        { "dustyRoom", EFX_REVERB_PRESET_DUSTYROOM },
        { "chapel", EFX_REVERB_PRESET_CHAPEL },
        { "smallWaterRoom", EFX_REVERB_PRESET_SMALLWATERROOM },
        } };

        absl::flat_hash_map<std::string_view, ReverbProperties> buildMap()
        {
            absl::flat_hash_map<std::string_view, ReverbProperties> map;
            map.reserve(presets.size());
            for (const auto& preset : presets)
                map.emplace(preset.name, preset.properties);
            return map;
        }

        const absl::flat_hash_map<std::string_view, ReverbProperties> presetMap BRISQUEL_INIT_ORDER(InitOrder::ReverbPresets) = buildMap();
    }

    std::span<const ReverbPreset> list() { return presets; }
    const absl::flat_hash_map<std::string_view, ReverbProperties>& byName() { return presetMap; }

    const ReverbProperties* find(std::string_view name)
    {
        const auto it = presetMap.find(name);
        if (it == presetMap.end()) {
            g_logger.error("Failed to find preset: {}", name);
            return nullptr;
        }
        return &it->second;
    }
}
