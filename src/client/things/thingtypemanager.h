#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <client/things/catalogueindex.h>
#include <client/things/racetype.h>
#include <client/things/thingtype.h>
#include <framework/graphics/thingtexturesource.h>

// The game's thing types, one list per category indexed by client id, and
// the race list of the static data (g_things). Entries without a thing type
// hold the shared null thing type. It is also what the periodic collection
// sweeps for idle phase textures (logic thread).
class ThingTypeManager : public ThingTextureSource
{
public:
    void init();
    void terminate();

    // Reads a thing-data file ("dat" by default); false, after the error log, when it cannot.
    bool loadDat(std::string file);
    // Applies thing-type overrides of a markup file ("qvml" by default).
    bool loadQvml(const std::string& file);
    // Reads a whole thing-data file from the stream into the lists; throws on corrupt data.
    void readDat(FileStream& stream);

    // The asset catalogue in `directory` (a prefix of its file names, so it
    // ends with a separator): its sprite sheets, thing types and assets hash,
    // or with the overlay feature the item flags over the thing-data file's
    // types, skipping (logged) ids that name none. False, after the error log,
    // when it cannot; what was loaded stays. A sheet file that is missing is
    // warned of and read once it is there.
    bool loadAppearances(const std::string& directory);
    // The race list of the catalogue's static data; the old list stays when it cannot.
    bool loadStaticData(const std::string& directory);
    // Finds the catalogue's proficiencies file; false when there is none or the feature is off.
    bool resolveProficienciesFile(const std::string& directory);
    // The path found, while the feature is on and the file is there; else empty.
    std::string getProficienciesFile() const;

    bool isDatLoaded() const { return m_datLoaded; }
    uint32_t getDatSignature() const { return m_datSignature; }
    uint16_t getContentRevision() const { return m_contentRevision; }
    const std::string& getAssetsHash() const { return m_assetsHash; }

    // The null thing type, after the error log, for an id or category without an entry.
    // Inline: every thing asks it for its type, many times while a map is described.
    const ThingTypePtr& getThingType(uint16_t id, ThingCategory category) const
    {
        if (category < ThingLastCategory && id < m_thingTypes[category].size()) [[likely]]
            return m_thingTypes[category][id];
        return missingThingType(id, category);
    }
    ThingType* rawGetThingType(uint16_t id, ThingCategory category) const { return getThingType(id, category).get(); }
    // Inline: a creature asks it for its look every frame.
    bool isValidDatId(uint16_t id, ThingCategory category) const
    {
        return category < ThingLastCategory && id >= 1 && id < m_thingTypes[category].size();
    }
    // Throws stdext::exception for a category past the four lists.
    const ThingTypeList& getThingTypes(ThingCategory category) const
    {
        if (category >= ThingLastCategory) [[unlikely]]
            throwInvalidCategory(category);
        return m_thingTypes[category];
    }
    ThingTypeList findThingTypeByAttr(ThingAttr attr, ThingCategory category) const;
    const ThingTypePtr& getNullThingType() const { return m_nullThingType; }
    const ThingTypeList& getProficiencyThings();
    std::string getCyclopediaItemName(uint16_t id) const;

    // The first race with the id, or the empty race record (id 0) when none has it.
    const RaceType& getRaceData(uint32_t raceId) const;
    // Every race whose name holds the text (case-sensitive), in list order.
    std::vector<RaceType> getRacesByName(std::string_view text) const;
    const std::vector<RaceType>& getRaces() const { return m_races; }

    size_t getThingTypeCount(size_t category) const override;
    bool holdsTextures(size_t category, size_t index) const override;
    int64_t getIdleMillis(size_t category, size_t index) const override;
    void releaseTextures(size_t category, size_t index) override;

    // The record answered for an id that no race has.
    static const RaceType& emptyRace();

protected:
    std::array<ThingTypeList, ThingLastCategory> m_thingTypes;
    std::vector<RaceType> m_races;
    ThingTypePtr m_nullThingType;
    bool m_datLoaded{ false };
    uint32_t m_datSignature{ 0 };
    uint16_t m_contentRevision{ 0 };
    std::string m_assetsHash;
    ThingTypeList m_proficiencyThings;
    bool m_proficiencyThingsStale{ true };
    std::string m_proficienciesPath;
    CatalogueIndex m_catalogueIndex;

private:
    bool overlayAppearanceFlags(const std::string& directory);
    // The error log and the null type of getThingType.
    const ThingTypePtr& missingThingType(uint32_t id, ThingCategory category) const;
    [[noreturn]] static void throwInvalidCategory(ThingCategory category);
};

extern ThingTypeManager g_things;
