#include "cssselectorcache.h"

#include <framework/html/cssselectorparser.h>

namespace css
{
    SelectorPtr SelectorCache::get(std::string_view text)
    {
        const absl::string_view key(text.data(), text.size());
        if (const auto it = m_byText.find(key); it != m_byText.end()) {
            m_entries.splice(m_entries.begin(), m_entries, it->second);
            return it->second->second;
        }
        auto selector = std::make_shared<const ComplexSelector>(parseSelector(text));
        m_entries.emplace_front(std::string(text), selector);
        m_byText.emplace(m_entries.front().first, m_entries.begin());
        if (m_entries.size() > m_capacity) {
            m_byText.erase(m_entries.back().first);
            m_entries.pop_back();
        }
        return selector;
    }

    SelectorCache& selectorCache()
    {
        thread_local SelectorCache cache;
        return cache;
    }

    SelectorPtr getSelector(std::string_view text) { return selectorCache().get(text); }
}
