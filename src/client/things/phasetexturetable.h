#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include <framework/core/spinlock.h>

#include "phasetexture.h"

// The published phase textures of one thing type: one entry per animation
// phase, each swapped whole under a short lock, so builders and readers on
// different threads never see half an entry.
class PhaseTextureTable
{
public:
    explicit PhaseTextureTable(size_t phases) : m_entries(phases) {}

    size_t size() const { return m_entries.size(); }
    // None while the phase has never been built.
    PhaseTexturePtr get(size_t phase) const
    {
        if (phase >= m_entries.size())
            return nullptr;
        const std::lock_guard guard(m_lock);
        return m_entries[phase];
    }
    void set(size_t phase, PhaseTexturePtr entry)
    {
        if (phase >= m_entries.size())
            return;
        // The old entry is let go outside the lock: it may be the texture's last owner.
        const std::lock_guard guard(m_lock);
        m_entries[phase].swap(entry);
    }

private:
    mutable SpinLock m_lock;
    std::vector<PhaseTexturePtr> m_entries;
};
