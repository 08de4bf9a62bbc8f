#include "coordsbufferpool.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace
{
    // Buffers a pool keeps of one frame; beyond this they are deleted with
    // their last owner.
    constexpr size_t MaxKeptBuffers = 4096;
    // Spare buffers looked at for a free one before another is made.
    constexpr size_t FreeBufferProbes = 4;
}

CoordsBufferPtr CoordsBufferPool::take()
{
    // A kept buffer that only the pool still holds is free: the objects that
    // used it were dropped, on whichever thread.
    CoordsBufferPtr buffer;
    std::vector<CoordsBufferPtr>& source = m_keptFrames[m_oldestKeptFrame];
    while (!buffer && m_nextKeptBuffer < source.size()) {
        CoordsBufferPtr& candidate = source[m_nextKeptBuffer++];
        if (candidate.use_count() == 1)
            buffer = std::move(candidate);
        else
            m_spareBuffers.push_back(std::move(candidate));
    }
    // Past the source's objects: the spares last kept first.
    for (size_t probe = 0; !buffer && probe < std::min(m_spareBuffers.size(), FreeBufferProbes); ++probe) {
        CoordsBufferPtr& candidate = m_spareBuffers[m_spareBuffers.size() - 1 - probe];
        if (candidate.use_count() == 1) {
            candidate.swap(m_spareBuffers.back());
            buffer = std::move(m_spareBuffers.back());
            m_spareBuffers.pop_back();
        }
    }
    if (buffer) {
        // Pairs with the release of the last other owner's drop.
        std::atomic_thread_fence(std::memory_order_acquire);
        // Any buffer may be handed a whole window's joined batch once: kept
        // with that room, every buffer of the pool would grow to it in time.
        buffer->clearKeepingAtMost(MaxKeptBufferFloats);
    } else {
        buffer = std::make_shared<CoordsBuffer>();
    }
    if (m_handedBuffers.size() < MaxKeptBuffers)
        m_handedBuffers.push_back(buffer);
    return buffer;
}

void CoordsBufferPool::trim()
{
    std::vector<CoordsBufferPtr>& source = m_keptFrames[m_oldestKeptFrame];
    for (size_t i = m_nextKeptBuffer; i < source.size(); ++i)
        m_spareBuffers.push_back(std::move(source[i]));
    source.clear();
    source.swap(m_handedBuffers);
    m_oldestKeptFrame = (m_oldestKeptFrame + 1) % KeptFrames;
    m_nextKeptBuffer = 0;
    // After a frame of many objects (names before the atlas holds them) its
    // buffers would wait as spares frame after frame: those past the most a
    // kept frame handed out go, the longest kept first.
    size_t recent = 0;
    for (const auto& frame : m_keptFrames)
        recent = std::max(recent, frame.size());
    const size_t wanted = recent + 8;
    if (m_spareBuffers.size() > wanted)
        m_spareBuffers.erase(m_spareBuffers.begin(), m_spareBuffers.begin() + static_cast<std::ptrdiff_t>(m_spareBuffers.size() - wanted));
}

void CoordsBufferPool::clear()
{
    for (auto& frame : m_keptFrames)
        frame.clear();
    m_handedBuffers.clear();
    m_spareBuffers.clear();
    m_nextKeptBuffer = 0;
}
