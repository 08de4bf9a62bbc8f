#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include <absl/container/flat_hash_map.h>

class HtmlNode;

namespace css
{
    // The answers already known while one selector is matched against one
    // unchanged tree: whether an element matches the compounds from some index
    // on, and whether any of its ancestors does. Without it a descendant
    // combinator retries every ancestor for every descendant, which is
    // exponential in the number of compounds when nothing matches.
    class SelectorMatchMemo
    {
    public:
        enum class Relation : uint8_t
        {
            Self = 0,
            Ancestor = 1
        };

        std::optional<bool> find(const HtmlNode* node, size_t index, Relation relation) const
        {
            const auto it = m_known.find(Key{ node, keyOf(index, relation) });
            if (it == m_known.end())
                return std::nullopt;
            return it->second;
        }

        void store(const HtmlNode* node, size_t index, Relation relation, bool matches)
        {
            m_known[Key{ node, keyOf(index, relation) }] = matches;
        }

    private:
        using Key = std::pair<const HtmlNode*, size_t>;
        static size_t keyOf(size_t index, Relation relation) { return index * 2 + static_cast<size_t>(relation); }

        absl::flat_hash_map<Key, bool> m_known;
    };
}
