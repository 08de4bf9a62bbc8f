#include "catalogueindex.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include <framework/core/resourcemanager.h>
#include <framework/stdext/exception.h>

namespace
{
    // Sprite ids stay below the largest 32-bit number, so the sprite count (highest id + 1) fits.
    constexpr int64_t MaxSpriteId = INT32_MAX - 1;

    const nlohmann::json& member(const nlohmann::json& entry, size_t index, const char* key)
    {
        const auto it = entry.find(key);
        if (it == entry.end())
            throw stdext::exception("catalogue entry {} has no \"{}\"", index, key);
        return *it;
    }

    std::string fileOf(const nlohmann::json& entry, size_t index)
    {
        const nlohmann::json& file = member(entry, index, "file");
        if (!file.is_string())
            throw stdext::exception("catalogue entry {} \"file\": type must be string, but is {}", index, file.type_name());
        return file.get<std::string>();
    }

    int32_t numberOf(const nlohmann::json& entry, size_t index, const char* key, int64_t low, int64_t high)
    {
        const nlohmann::json& value = member(entry, index, key);
        if (!value.is_number_integer())
            throw stdext::exception("catalogue entry {} \"{}\": type must be an integer, but is {}", index, key, value.type_name());
        const bool outside = value.is_number_unsigned() ? value.get<uint64_t>() > static_cast<uint64_t>(high)
                                                        : value.get<int64_t>() < low || value.get<int64_t>() > high;
        if (outside)
            throw stdext::exception("catalogue entry {} \"{}\" is {}, outside {} to {}", index, key, value.dump(), low, high);
        return static_cast<int32_t>(value.get<int64_t>());
    }

    // A layout this client does not know reads as the smallest sprites, so
    // a newer catalogue still loads; one past 32 bits stays outside the table.
    int32_t layoutOf(const nlohmann::json& entry, size_t index)
    {
        const nlohmann::json& value = member(entry, index, "spritetype");
        if (!value.is_number_integer())
            throw stdext::exception("catalogue entry {} \"spritetype\": type must be an integer, but is {}", index, value.type_name());
        if (value.is_number_unsigned())
            return static_cast<int32_t>(std::min<uint64_t>(value.get<uint64_t>(), INT32_MAX));
        return static_cast<int32_t>(std::clamp<int64_t>(value.get<int64_t>(), INT32_MIN, INT32_MAX));
    }
}

CatalogueIndex::CatalogueIndex() = default;
CatalogueIndex::~CatalogueIndex() = default;

void CatalogueIndex::load(const std::string& directory)
{
    std::string path = g_resources.resolvePath(ResourceManager::guessFilePath(directory + "catalog-content", "json"));
    if (m_document && path == m_path)
        return;
    const std::string text = g_resources.readFileContents(path);
    parse(text, std::move(path));
}

void CatalogueIndex::parse(std::string_view text, std::string path)
{
    auto document = std::make_unique<nlohmann::json>(nlohmann::json::parse(text));
    if (!document->is_array())
        throw stdext::exception("the catalogue index is a JSON {}, not an array", document->type_name());
    for (size_t index = 0; index < document->size(); ++index) {
        const nlohmann::json& entry = (*document)[index];
        if (!entry.is_object())
            throw stdext::exception("catalogue entry {} is a JSON {}, not an object", index, entry.type_name());
        const nlohmann::json& type = member(entry, index, "type");
        if (!type.is_string())
            throw stdext::exception("catalogue entry {} \"type\": type must be string, but is {}", index, type.type_name());
    }
    m_document = std::move(document);
    m_path = std::move(path);
}

void CatalogueIndex::clear()
{
    m_document.reset();
    m_path.clear();
}

std::optional<std::string> CatalogueIndex::lastFile(std::string_view type) const
{
    std::optional<std::string> file;
    if (!m_document)
        return file;
    for (size_t index = 0; index < m_document->size(); ++index) {
        const nlohmann::json& entry = (*m_document)[index];
        if (entry["type"].get_ref<const std::string&>() == type)
            file = fileOf(entry, index);
    }
    return file;
}

std::vector<CatalogueIndex::SheetEntry> CatalogueIndex::sheets() const
{
    std::vector<SheetEntry> sheets;
    if (!m_document)
        return sheets;
    for (size_t index = 0; index < m_document->size(); ++index) {
        const nlohmann::json& entry = (*m_document)[index];
        if (entry["type"].get_ref<const std::string&>() != "sprite")
            continue;
        SheetEntry sheet{ fileOf(entry, index), layoutOf(entry, index),
                          numberOf(entry, index, "firstspriteid", 0, MaxSpriteId),
                          numberOf(entry, index, "lastspriteid", 0, MaxSpriteId) };
        if (sheet.firstId > sheet.lastId)
            throw stdext::exception("sprite sheet '{}' has first sprite id {} above its last {}", sheet.file, sheet.firstId, sheet.lastId);
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}
