#include "htmlattributes.h"

int64_t HtmlAttributes::indexOf(std::string_view name) const
{
    if (m_entries.size() > IndexThreshold) {
        const auto it = m_index.find(absl::string_view(name.data(), name.size()));
        return it != m_index.end() ? static_cast<int64_t>(it->second) : -1;
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == name)
            return static_cast<int64_t>(i);
    }
    return -1;
}

const std::string* HtmlAttributes::find(std::string_view name) const
{
    const int64_t i = indexOf(name);
    return i < 0 ? nullptr : &m_entries[static_cast<size_t>(i)].second;
}

void HtmlAttributes::set(std::string_view name, std::string value)
{
    const int64_t i = indexOf(name);
    if (i >= 0) {
        m_entries[static_cast<size_t>(i)].second = std::move(value);
        return;
    }
    if (m_entries.empty())
        m_entries.reserve(4);
    m_entries.emplace_back(std::string(name), std::move(value));
    if (m_entries.size() == IndexThreshold + 1)
        rebuildIndex();
    else if (m_entries.size() > IndexThreshold + 1)
        m_index.emplace(m_entries.back().first, static_cast<uint32_t>(m_entries.size() - 1));
}

bool HtmlAttributes::erase(std::string_view name)
{
    const int64_t i = indexOf(name);
    if (i < 0)
        return false;
    m_entries.erase(m_entries.begin() + i);
    rebuildIndex();
    return true;
}

void HtmlAttributes::rebuildIndex()
{
    m_index.clear();
    if (m_entries.size() <= IndexThreshold)
        return;
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_index.emplace(m_entries[i].first, static_cast<uint32_t>(i));
}
