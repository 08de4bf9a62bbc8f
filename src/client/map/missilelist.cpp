#include "missilelist.h"

#include <client/game/missile.h>

void MissileList::add(const MissilePtr& missile)
{
    if (!missile || !m_slots.try_emplace(missile.get(), static_cast<uint32_t>(m_places.size())).second)
        return;
    m_places.push_back(missile);
}

bool MissileList::erase(const MissilePtr& missile)
{
    const auto it = m_slots.find(missile.get());
    if (it == m_slots.end())
        return false;
    ++m_visits;
    m_places[it->second].reset();
    m_slots.erase(it);
    if (m_slots.size() * 2 < m_places.size())
        closeUp();
    return true;
}

void MissileList::clear()
{
    m_places.clear();
    m_slots.clear();
}

void MissileList::closeUp()
{
    size_t kept = 0;
    for (MissilePtr& missile : m_places) {
        ++m_visits;
        if (!missile)
            continue;
        m_slots[missile.get()] = static_cast<uint32_t>(kept);
        if (&m_places[kept] != &missile)
            m_places[kept] = std::move(missile);
        ++kept;
    }
    m_places.resize(kept);
}
