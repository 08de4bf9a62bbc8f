#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

// The attributes of an element by name, kept in the order of first appearance
// so that serialized markup is stable. Few attributes are scanned; many are
// looked up through a hash index, so a tag with thousands of them stays linear.
class HtmlAttributes
{
public:
    using Entry = std::pair<std::string, std::string>;

    const std::string* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    // Inserts or overwrites; an overwritten attribute keeps its place.
    void set(std::string_view name, std::string value);
    bool erase(std::string_view name);

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

private:
    static constexpr size_t IndexThreshold = 8;

    int64_t indexOf(std::string_view name) const;
    void rebuildIndex();

    std::vector<Entry> m_entries;
    absl::flat_hash_map<std::string, uint32_t> m_index;
};
