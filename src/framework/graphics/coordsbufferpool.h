#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "drawobject.h"

// Coordinates buffers kept for reuse, by the frame that handed them out
// and in its order: a frame's objects take the buffers that the objects
// in the same places had three frames before, free by then and already
// of about the size they need. One pool's, used on its recording thread.
class CoordsBufferPool
{
public:
    // An empty buffer: a kept one that no object holds any more, or a new one.
    CoordsBufferPtr take();
    // End of a frame: keeps the buffers it handed out for the frame three
    // later, and lets go of spares past what recent frames handed out.
    void trim();
    // Lets go of every buffer kept.
    void clear();

private:
    // A ring; the oldest is this frame's source.
    static constexpr size_t KeptFrames = 3;
    std::array<std::vector<CoordsBufferPtr>, KeptFrames> m_keptFrames;
    size_t m_oldestKeptFrame{ 0 };
    // The next of the source to look at.
    size_t m_nextKeptBuffer{ 0 };
    std::vector<CoordsBufferPtr> m_handedBuffers;
    // What the source frames did not give out again, for frames of more
    // objects; no more than a recent frame handed out.
    std::vector<CoordsBufferPtr> m_spareBuffers;
    // A reused buffer keeps room for this many floats (256 rectangles' vertices) at most.
    static constexpr size_t MaxKeptBufferFloats = 256 * 12;
};
