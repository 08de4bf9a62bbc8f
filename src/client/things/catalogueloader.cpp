#include "catalogueloader.h"

#include <algorithm>
#include <climits>

#include <google/protobuf/arena.h>

#include <client/things/spritesheetindex.h>
#include <client/things/thingtypearena.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>
#include <protobuf/appearances.pb.h>
#include <protobuf/staticdata.pb.h>

namespace appearances = brisquel::protobuf::appearances;
namespace staticdata = brisquel::protobuf::staticdata;

namespace
{
    using AppearanceList = google::protobuf::RepeatedPtrField<appearances::Appearance>;

    constexpr uint32_t MaxAppearanceId = UINT16_MAX;

    // A catalogue holds tens of thousands of small messages: they are parsed
    // into large blocks and dropped together.
    google::protobuf::ArenaOptions arenaOptions()
    {
        google::protobuf::ArenaOptions options;
        options.start_block_size = 64 * 1024;
        options.max_block_size = 4 * 1024 * 1024;
        return options;
    }

    template<typename Message>
    bool parseInto(Message& message, std::string_view bytes)
    {
        return bytes.size() <= size_t{ INT_MAX } && message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
    }

    // Ids are client ids of 16 bits: a larger one is refused before any list
    // is sized by it (one near 2^32 would ask for a list of 64 GiB).
    uint32_t highestId(const AppearanceList& list, ThingCategory category)
    {
        uint32_t highest = 0;
        for (const appearances::Appearance& appearance : list) {
            if (appearance.id() > MaxAppearanceId)
                throw stdext::exception("appearance id {} of the {} list is above {}", appearance.id(),
                                        thingattr::categoryName(category), MaxAppearanceId);
            highest = std::max(highest, appearance.id());
        }
        return highest;
    }

    RaceType makeRace(const staticdata::Creature& creature, bool boss)
    {
        RaceType race;
        race.raceId = creature.raceid();
        race.name = creature.name();
        race.category = creature.category();
        race.hasCategory = creature.has_category();
        race.boss = boss;
        const staticdata::Outfit& look = creature.outfit();
        if (look.lookitem() != 0) {
            race.outfit.setId(0);
            race.outfit.setAuxId(static_cast<uint16_t>(look.lookitem()));
            race.outfit.setAddons(0);
        } else {
            race.outfit.setId(static_cast<uint16_t>(look.looktype()));
            race.outfit.setAddons(static_cast<uint8_t>(look.lookaddons()));
            if (look.has_colors()) {
                const staticdata::OutfitColors& colors = look.colors();
                race.outfit.setHead(static_cast<uint8_t>(colors.head()));
                race.outfit.setBody(static_cast<uint8_t>(colors.body()));
                race.outfit.setLegs(static_cast<uint8_t>(colors.legs()));
                race.outfit.setFeet(static_cast<uint8_t>(colors.feet()));
            }
        }
        return race;
    }
}

std::vector<SpriteSheetPtr> CatalogueLoader::makeSheets(const std::vector<CatalogueIndex::SheetEntry>& entries)
{
    std::vector<SpriteSheetPtr> sheets;
    sheets.reserve(entries.size());
    for (const CatalogueIndex::SheetEntry& entry : entries) {
        auto sheet = std::make_shared<SpriteSheet>(entry.firstId, entry.lastId, entry.spriteType, entry.file);
        const int64_t limit = int64_t{ entry.firstId } + sheet->getSpritesPerSheet() - 1;
        if (limit < entry.lastId) {
            g_logger.debug("Sprite sheet '{}' lastspriteid {} exceeds capacity {}, clamping to {}", entry.file, entry.lastId, limit, limit);
            sheet->lastId = static_cast<int32_t>(limit);
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

CatalogueLoader::ThingTypeLists CatalogueLoader::readThingTypes(std::string_view bytes, const std::vector<SpriteSheetPtr>& sheets,
                                                                const ThingTypePtr& nullType)
{
    google::protobuf::Arena arena(arenaOptions());
    auto* catalogue = google::protobuf::Arena::CreateMessage<appearances::Appearances>(&arena);
    if (!parseInto(*catalogue, bytes))
        throw stdext::exception("Couldn't parse appearances lib.");

    const std::array<const AppearanceList*, ThingLastCategory> lists = { &catalogue->object(), &catalogue->outfit(),
                                                                         &catalogue->effect(), &catalogue->missile() };
    ThingTypeLists thingTypes;
    for (size_t category = 0; category < ThingLastCategory; ++category) {
        const uint32_t highest = highestId(*lists[category], static_cast<ThingCategory>(category));
        thingTypes[category].assign(size_t{ highest } + 1, nullType);
    }

    const SpriteSheetIndex sheetIndex(sheets);
    const ThingTypeArena::Hold thingTypeArena = ThingTypeArena::create();
    const ThingTypeArenaAllocator<ThingType> allocator(thingTypeArena.get());
    for (size_t category = 0; category < ThingLastCategory; ++category) {
        for (const appearances::Appearance& appearance : *lists[category]) {
            auto type = std::allocate_shared<ThingType>(allocator);
            const auto id = static_cast<uint16_t>(appearance.id());
            type->unserializeAppearance(id, static_cast<ThingCategory>(category), appearance, sheetIndex);
            // A later appearance of the same id replaces an earlier one.
            thingTypes[category][id] = std::move(type);
        }
    }
    return thingTypes;
}

void CatalogueLoader::overlayItemFlags(std::string_view bytes, const std::function<ThingType*(uint32_t)>& itemType)
{
    google::protobuf::Arena arena(arenaOptions());
    auto* catalogue = google::protobuf::Arena::CreateMessage<appearances::Appearances>(&arena);
    if (!parseInto(*catalogue, bytes))
        throw stdext::exception("Couldn't parse appearances.dat.");
    for (const appearances::Appearance& appearance : catalogue->object()) {
        if (ThingType* type = itemType(appearance.id()))
            type->applyAppearanceFlags(appearance.flags());
    }
}

std::vector<RaceType> CatalogueLoader::readRaces(std::string_view bytes)
{
    google::protobuf::Arena arena(arenaOptions());
    auto* data = google::protobuf::Arena::CreateMessage<staticdata::Staticdata>(&arena);
    if (!parseInto(*data, bytes))
        throw stdext::exception("Couldn't parse staticdata lib.");
    std::vector<RaceType> races;
    races.reserve(static_cast<size_t>(data->monsters_size()) + static_cast<size_t>(data->bosses_size()));
    for (const staticdata::Creature& monster : data->monsters())
        races.push_back(makeRace(monster, false));
    for (const staticdata::Creature& boss : data->bosses())
        races.push_back(makeRace(boss, true));
    return races;
}
