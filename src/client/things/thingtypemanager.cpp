#include "thingtypemanager.h"

#include <algorithm>
#include <charconv>

#include <client/base/gamefeatures.h>
#include <client/things/catalogueloader.h>
#include <client/things/initorder.h>
#include <client/things/spriteappearances.h>
#include <client/things/thingtypearena.h>
#include <framework/core/filestream.h>
#include <framework/core/resourcemanager.h>
#include <framework/graphics/garbagecollection.h>
#include <framework/luaengine/luainterface.h>
#include <framework/qvml/qvmldocument.h>
#include <framework/qvml/qvmlexception.h>
#include <framework/stdext/exception.h>
#include <framework/stdext/logger.h>

namespace
{
    const RaceType EmptyRaceRecord BRISQUEL_INIT_ORDER(InitOrder::EmptyRace){};

    // The smallest record: an end code and an empty list of frame groups.
    constexpr uint64_t MinRecordBytes = 2;
    constexpr uint16_t FirstItemId = 100;

    uint16_t firstId(size_t category) { return category == ThingCategoryItem ? FirstItemId : 1; }

    // A client id written as a whole unsigned 16-bit number.
    uint16_t parseClientId(const std::string& text)
    {
        uint16_t id = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            stdext::throwCastException();
        return id;
    }
}

ThingTypeManager g_things BRISQUEL_INIT_ORDER(InitOrder::Things);

void ThingTypeManager::init()
{
    m_nullThingType = std::make_shared<ThingType>();
    for (ThingTypeList& list : m_thingTypes) {
        if (list.empty())
            list.push_back(m_nullThingType);
        else
            list.resize(1);
    }
    GarbageCollection::setThingTextureSource(this);
}

void ThingTypeManager::terminate()
{
    GarbageCollection::setThingTextureSource(nullptr);
    for (ThingTypeList& list : m_thingTypes)
        list.clear();
    m_nullThingType.reset();
    m_proficiencyThings.clear();
    m_proficiencyThingsStale = true;
    m_proficienciesPath.clear();
    m_catalogueIndex.clear();
}

bool ThingTypeManager::loadDat(std::string file)
{
    m_datLoaded = false;
    m_datSignature = 0;
    m_contentRevision = 0;
    file = ResourceManager::guessFilePath(file, "dat");
    try {
        const FileStreamPtr stream = g_resources.openFile(file);
        stream->cache();
        readDat(*stream);
    } catch (const std::exception& e) {
        g_logger.error("Failed to read dat '{}': {}'", file, e.what());
        return false;
    }
    m_datLoaded = true;
    if (g_lua.isInitialized())
        g_lua.callGlobalField("g_things", "onLoadDat", file);
    return true;
}

void ThingTypeManager::readDat(FileStream& stream)
{
    m_datSignature = stream.getU32();
    m_contentRevision = static_cast<uint16_t>(m_datSignature);

    std::array<uint16_t, ThingLastCategory> counts{};
    uint64_t records = 0;
    for (size_t category = 0; category < ThingLastCategory; ++category) {
        counts[category] = stream.getU16();
        if (counts[category] >= firstId(category))
            records += counts[category] - firstId(category) + 1;
    }
    // Refuse counts the file cannot hold before sizing the lists by them.
    if (records * MinRecordBytes > uint64_t{ stream.size() } - stream.tell())
        throw stdext::exception("the thing counts exceed the file's size");
    // Each list gets its null entries below the first id; the records follow in id order.
    for (size_t category = 0; category < ThingLastCategory; ++category) {
        ThingTypeList& list = m_thingTypes[category];
        list.clear();
        list.reserve(size_t{ counts[category] } + 1);
        list.assign(std::min<size_t>(firstId(category), size_t{ counts[category] } + 1), m_nullThingType);
    }

    const ThingTypeArena::Hold arena = ThingTypeArena::create();
    const ThingTypeArenaAllocator<ThingType> allocator(arena.get());
    try {
        for (size_t category = 0; category < ThingLastCategory; ++category) {
            ThingTypeList& list = m_thingTypes[category];
            for (size_t id = firstId(category); id <= counts[category]; ++id) {
                auto type = std::allocate_shared<ThingType>(allocator);
                type->unserialize(static_cast<uint16_t>(id), static_cast<ThingCategory>(category), stream);
                list.push_back(std::move(type));
            }
        }
    } catch (...) {
        // The records not read are null entries.
        for (size_t category = 0; category < ThingLastCategory; ++category)
            m_thingTypes[category].resize(size_t{ counts[category] } + 1, m_nullThingType);
        throw;
    }
}

bool ThingTypeManager::loadAppearances(const std::string& directory)
{
    std::string assetsHash;
    try {
        const std::string hashFile = ResourceManager::guessFilePath(directory + "assets", "json.sha256");
        assetsHash = g_resources.readFileContents(g_resources.resolvePath(hashFile));
    } catch (const std::exception& e) {
        assetsHash = "appearancesHash";
        g_logger.warning("Cannot load asset hash identifier from assets.json.sha256: {}", e.what());
    }
    if (g_gameFeatures.getFeature(Bsq::GameDatWithAppearances)) {
        if (!overlayAppearanceFlags(directory))
            return false;
        m_assetsHash = std::move(assetsHash);
        return true;
    }

    // Everything is read aside first: a load that fails leaves the old data whole.
    std::vector<SpriteSheetPtr> sheets;
    int32_t highestSpriteId = 0;
    CatalogueLoader::ThingTypeLists thingTypes;
    try {
        m_catalogueIndex.load(directory);
        sheets = CatalogueLoader::makeSheets(m_catalogueIndex.sheets());
        for (const SpriteSheetPtr& sheet : sheets)
            highestSpriteId = std::max(highestSpriteId, sheet->lastId);
        const std::optional<std::string> file = m_catalogueIndex.lastFile("appearances");
        if (!file)
            throw stdext::exception("the catalogue index names no appearances file");
        const std::string bytes = g_resources.readFileContents(g_resources.resolvePath(directory + *file));
        thingTypes = CatalogueLoader::readThingTypes(bytes, sheets, m_nullThingType);
    } catch (const std::exception& e) {
        g_logger.error("Failed to load '{}' (Appearances): {}", directory, e.what());
        return false;
    }

    // A missing sheet is asked for again with every draw and may still come:
    // it is told once here, not with each of its sprites.
    for (const SpriteSheetPtr& sheet : sheets) {
        if (!g_resources.fileExists(directory + sheet->file))
            g_logger.warning("Sprite sheet '{}' of sprites {} to {} is missing: they draw nothing until it is there", sheet->file,
                             sheet->firstId, sheet->lastId);
    }
    g_spriteAppearances.replaceSheets(std::move(sheets), highestSpriteId + 1, directory);
    m_thingTypes = std::move(thingTypes);
    m_assetsHash = std::move(assetsHash);
    m_datLoaded = true;
    m_proficiencyThingsStale = true;
    return true;
}

bool ThingTypeManager::overlayAppearanceFlags(const std::string& directory)
{
    try {
        const std::string path = g_resources.resolvePath(ResourceManager::guessFilePath(directory, "dat"));
        CatalogueLoader::overlayItemFlags(g_resources.readFileContents(path), [this](uint32_t id) -> ThingType* {
            // Cut to a client id, a larger id would name another thing type.
            if (id > UINT16_MAX) {
                missingThingType(id, ThingCategoryItem);
                return nullptr;
            }
            // The shared null type stands in for missing entries: it must never take flags.
            ThingType* type = rawGetThingType(static_cast<uint16_t>(id), ThingCategoryItem);
            return type && !type->isNull() ? type : nullptr;
        });
    } catch (const std::exception& e) {
        g_logger.error("Failed to load '{}' (Appearances): {}", directory, e.what());
        return false;
    }
    return true;
}

bool ThingTypeManager::loadStaticData(const std::string& directory)
{
    try {
        m_catalogueIndex.load(directory);
        const std::optional<std::string> file = m_catalogueIndex.lastFile("staticdata");
        if (!file)
            throw stdext::exception("the catalogue index names no static-data file");
        m_races = CatalogueLoader::readRaces(g_resources.readFileContents(g_resources.resolvePath(directory + *file)));
    } catch (const std::exception& e) {
        g_logger.error("Failed to load '{}' (StaticData): {}", directory, e.what());
        return false;
    }
    return true;
}

bool ThingTypeManager::resolveProficienciesFile(const std::string& directory)
{
    m_proficienciesPath.clear();
    if (!g_gameFeatures.getFeature(Bsq::GameProficiency))
        return false;
    try {
        m_catalogueIndex.load(directory);
        const std::optional<std::string> file = m_catalogueIndex.lastFile("proficiencies");
        if (!file || !g_resources.fileExists(directory + *file))
            return false;
        m_proficienciesPath = directory + *file;
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::string ThingTypeManager::getProficienciesFile() const
{
    if (g_gameFeatures.getFeature(Bsq::GameProficiency) && !m_proficienciesPath.empty() && g_resources.fileExists(m_proficienciesPath))
        return m_proficienciesPath;
    return {};
}

bool ThingTypeManager::loadQvml(const std::string& file)
{
    const std::string path = ResourceManager::guessFilePath(file, "qvml");
    try {
        const QVMLDocumentPtr document = QVMLDocument::parse(path);
        for (const QVMLNodePtr& categoryNode : document->children()) {
            ThingCategory category = ThingInvalidCategory;
            const std::string& tag = categoryNode->tag();
            if (tag == "items")
                category = ThingCategoryItem;
            else if (tag == "creatures")
                category = ThingCategoryCreature;
            else if (tag == "effects")
                category = ThingCategoryEffect;
            else if (tag == "missiles")
                category = ThingCategoryMissile;
            else
                throw QVMLException(*categoryNode, "not a valid thing category");

            for (const QVMLNodePtr& thingNode : categoryNode->children()) {
                const auto id = parseClientId(thingNode->tag());
                const ThingTypePtr& type = getThingType(id, category);
                if (!type || type->isNull())
                    throw QVMLException(*thingNode, "thing not found");
                type->unserializeQvml(thingNode);
            }
        }
    } catch (const std::exception& e) {
        g_logger.error("Failed to read dat qvml '{}': {}'", path, e.what());
        return false;
    }
    return true;
}

const ThingTypePtr& ThingTypeManager::missingThingType(uint32_t id, ThingCategory category) const
{
    g_logger.error("Invalid thing type client id {} in category {}", id, static_cast<int>(category));
    return m_nullThingType;
}

void ThingTypeManager::throwInvalidCategory(ThingCategory category)
{
    throw stdext::exception("invalid thing type category {}", static_cast<int>(category));
}

ThingTypeList ThingTypeManager::findThingTypeByAttr(ThingAttr attr, ThingCategory category) const
{
    ThingTypeList found;
    const uint64_t flag = thingattr::flag(attr);
    // Only the four categories have lists; any other finds nothing.
    if (category >= ThingLastCategory || flag == 0)
        return found;
    for (const ThingTypePtr& type : m_thingTypes[category]) {
        if (type && (type->getFlags() & flag) != 0)
            found.push_back(type);
    }
    return found;
}

const ThingTypeList& ThingTypeManager::getProficiencyThings()
{
    if (m_proficiencyThingsStale) {
        m_proficiencyThings.clear();
        for (const ThingTypePtr& type : m_thingTypes[ThingCategoryItem]) {
            if (type && type->getProficiencyId() != 0)
                m_proficiencyThings.push_back(type);
        }
        m_proficiencyThingsStale = false;
    }
    return m_proficiencyThings;
}

std::string ThingTypeManager::getCyclopediaItemName(uint16_t id) const
{
    const ThingTypePtr& type = getThingType(id, ThingCategoryItem);
    if (!type || type->isNull())
        return {};
    const std::string& marketName = type->getMarketData().name;
    return marketName.empty() ? type->getName() : marketName;
}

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

std::vector<RaceType> ThingTypeManager::getRacesByName(std::string_view text) const
{
    std::vector<RaceType> found;
    for (const RaceType& race : m_races) {
        if (race.name.find(text) != std::string::npos)
            found.push_back(race);
    }
    return found;
}

size_t ThingTypeManager::getThingTypeCount(size_t category) const
{
    return category < m_thingTypes.size() ? m_thingTypes[category].size() : 0;
}

bool ThingTypeManager::holdsTextures(size_t category, size_t index) const
{
    // A type whose textures are being built is left alone.
    const ThingType& type = *m_thingTypes[category][index];
    return !type.isLoading() && type.holdsTextures();
}

int64_t ThingTypeManager::getIdleMillis(size_t category, size_t index) const { return m_thingTypes[category][index]->getIdleMillis(); }

void ThingTypeManager::releaseTextures(size_t category, size_t index) { m_thingTypes[category][index]->releaseTextures(); }
