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
    // Runs `use` with the phase's entry (null while never built) under the
    // lock, so that the entry and its texture outlive the call without a
    // reference being taken: every draw reads one. `use` is short and never
    // reaches this table.
    template<typename Use>
    decltype(auto) withEntry(size_t phase, Use&& use) const
    {
        if (phase >= m_entries.size())
            return use(static_cast<const PhaseTexture*>(nullptr));
        const std::lock_guard guard(m_lock);
        return use(m_entries[phase].get());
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
