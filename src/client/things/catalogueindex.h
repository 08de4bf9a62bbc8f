#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The JSON index of an asset catalogue ("catalog-content.json"): an array of
// entries, each naming a file by its "type". The parsed index is kept with
// the path it came from and read again only for another path.
class CatalogueIndex
{
public:
    // One "sprite" entry, checked: ids 0 <= first <= last < 2^31 - 1; any
    // sprite type (one outside the layout table gives 32 × 32 sprites).
    struct SheetEntry
    {
        std::string file;
        int32_t spriteType;
        int32_t firstId;
        int32_t lastId;
    };

    CatalogueIndex();
    ~CatalogueIndex();

    // Reads directory + "catalog-content" ("json" by default) unless it is the
    // index already held; throws, keeping the held one, when it cannot.
    void load(const std::string& directory);
    // Parses index text; throws stdext::exception or a JSON error, keeping the held index.
    void parse(std::string_view text, std::string path = {});
    void clear();

    // The file of the last entry of that type, none without one; throws for
    // an entry of the type whose file is not a string.
    std::optional<std::string> lastFile(std::string_view type) const;
    // The "sprite" entries in order; throws for one with a key of the wrong JSON type or out of range.
    std::vector<SheetEntry> sheets() const;

private:
    std::string m_path;
    std::unique_ptr<nlohmann::json> m_document;
};
