#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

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

        // For a selector of that many compounds: every index asked about is below it.
        explicit SelectorMatchMemo(size_t compounds) : m_stride(compounds * 2) {}

        std::optional<bool> find(const HtmlNode* node, size_t index, Relation relation) const
        {
            const auto it = m_slots.find(node);
            if (it == m_slots.end())
                return std::nullopt;
            const uint8_t state = m_states[it->second + offset(index, relation)];
            if (state == Unknown)
                return std::nullopt;
            return state == Matches;
        }

        void store(const HtmlNode* node, size_t index, Relation relation, bool matches)
        {
            const auto [it, added] = m_slots.try_emplace(node, m_states.size());
            if (added)
                m_states.resize(m_states.size() + m_stride, Unknown);
            m_states[it->second + offset(index, relation)] = matches ? Matches : Fails;
        }

        // Scratch room for the walks up the tree, reused from walk to walk;
        // a nested walk keeps to the part above its caller's.
        std::vector<const HtmlNode*>& chain() { return m_chain; }

    private:
        enum : uint8_t { Unknown = 0, Fails = 1, Matches = 2 };

        static size_t offset(size_t index, Relation relation) { return index * 2 + static_cast<size_t>(relation); }

        size_t m_stride;
        absl::flat_hash_map<const HtmlNode*, size_t> m_slots;
        std::vector<uint8_t> m_states;
        std::vector<const HtmlNode*> m_chain;
    };
}
