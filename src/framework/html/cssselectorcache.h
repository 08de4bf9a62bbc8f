#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <absl/container/flat_hash_map.h>

#include <framework/html/cssselector.h>

namespace css
{
    using SelectorPtr = std::shared_ptr<const ComplexSelector>;

    // Parsed selectors by their exact text. Bounded: past its capacity the
    // least recently used entry goes, so scripts that build selector texts on
    // the fly do not grow it without end. Selectors are handed out shared, so
    // one in use survives its eviction.
    class SelectorCache
    {
    public:
        static constexpr size_t DefaultCapacity = 2048;

        explicit SelectorCache(size_t capacity = DefaultCapacity) : m_capacity(capacity == 0 ? 1 : capacity) {}

        SelectorPtr get(std::string_view text);
        size_t size() const { return m_entries.size(); }
        size_t capacity() const { return m_capacity; }

    private:
        using Entries = std::list<std::pair<std::string, SelectorPtr>>;

        size_t m_capacity;
        Entries m_entries; // most recently used first
        absl::flat_hash_map<std::string, Entries::iterator> m_byText;
    };

    // The cache of the calling thread (queries run on the logic thread).
    SelectorCache& selectorCache();
    SelectorPtr getSelector(std::string_view text);
}
