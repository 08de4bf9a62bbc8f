#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include <client/things/catalogueindex.h>
#include <client/things/racetype.h>
#include <client/things/spritesheet.h>
#include <client/things/thingtype.h>

// Builds what an asset catalogue holds from its bytes, apart from the live
// data: the thing manager swaps the results in once all of them are read.
class CatalogueLoader
{
public:
    using ThingTypeLists = std::array<ThingTypeList, ThingLastCategory>;

    // One sheet per entry, each last id cut to what its layout holds.
    static std::vector<SpriteSheetPtr> makeSheets(const std::vector<CatalogueIndex::SheetEntry>& entries);
    // The four lists of an appearances file, entry i the appearance of id i
    // and `nullType` where there is none; throws stdext::exception on bad data.
    static ThingTypeLists readThingTypes(std::string_view bytes, const std::vector<SpriteSheetPtr>& sheets,
                                         const ThingTypePtr& nullType);
    // Adds the item flags of an appearances file to the thing types that
    // `itemType` finds (none for an id without one); throws, changing
    // nothing, when the file does not parse.
    static void overlayItemFlags(std::string_view bytes, const std::function<ThingType*(uint32_t)>& itemType);
    // The monsters, then the bosses, of a static-data file; throws when it does not parse.
    static std::vector<RaceType> readRaces(std::string_view bytes);
};
