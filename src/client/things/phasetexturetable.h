#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "phasetexture.h"

// The published phase textures of one thing type: one slot per animation
// phase, each swapped whole, so builders and readers on different threads
// never see half an entry.
class PhaseTextureTable
{
public:
    explicit PhaseTextureTable(size_t phases) : m_slots(phases) {}

    size_t size() const { return m_slots.size(); }
    // None while the phase has never been built.
    PhaseTexturePtr get(size_t phase) const { return phase < m_slots.size() ? m_slots[phase].load(std::memory_order_acquire) : nullptr; }
    void set(size_t phase, PhaseTexturePtr entry)
    {
        if (phase < m_slots.size())
            m_slots[phase].store(std::move(entry), std::memory_order_release);
    }

private:
    std::vector<std::atomic<PhaseTexturePtr>> m_slots;
};
