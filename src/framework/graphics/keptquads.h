#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>

#include "coordsbuffer.h"
#include "texture.h"

class DrawPool;

// A few textured rectangles from one atlas layer as a pool joined them to the
// batch before them, kept by whoever drew them (a creature its bar and name)
// to be added again, moved, in later frames. The pool adds them again only
// while its state and the layer are as they were, no texture left its place
// in the atlas and the batch before takes them; the drawer answers for its
// own inputs being the same.
class KeptQuads
{
public:
    static constexpr size_t MaxQuads = 2;

    size_t size() const { return m_count; }
    // Asks for the lines an add reads, for a drawer that adds the quads soon.
    void prefetch() const
    {
        const auto* from = reinterpret_cast<const char*>(&m_count);
        const auto* to = reinterpret_cast<const char*>(m_corners.data() + m_corners.size());
        for (const char* line = from; line < to; line += 64)
            __builtin_prefetch(line);
    }
    void clear()
    {
        for (size_t i = 0; i < m_count; ++i)
            m_quads[i].texture.reset();
        m_count = 0;
        m_broken = false;
        m_owner = 0;
        m_layer = nullptr;
    }

private:
    friend class DrawPool;

    // What an add reads, first and together: the words it checks, then the
    // corners it writes. At most 128 bytes (120 now, with a colour word a
    // quad): two cache lines where they start on one, as a creature's do,
    // for prefetch() to ask for. Kept from frame to frame, every line of
    // them is likely a miss.
    uint8_t m_count{ 0 };
    // A draw of the stretch went another way: nothing is kept.
    bool m_broken{ false };
    // All quads are of the colour m_rgba.
    bool m_oneColor{ false };
    uint32_t m_rgba{ 0 };
    // The keeping pool's mark for itself with its atlas; 0 while nothing is
    // kept. Set with the first quad: a stretch that went another way clears it.
    uint64_t m_owner{ 0 };
    // The atlases' removal revision the places were seen at.
    uint64_t m_atlasRevision{ 0 };
    Texture* m_layer{ nullptr };
    // The draws' merge hash.
    uint64_t m_hash{ 0 };
    // The merge hash with the quads' geometry relative to the origin, hashed
    // once as they were kept: with the origin it stands for them in a
    // frame's hash.
    uint64_t m_frameKey{ 0 };
    // As the pool wrote each quad: its destination relative to the origin,
    // its texels in the layer, and its colour word.
    std::array<CoordsBuffer::ColoredQuad, MaxQuads> m_corners{};

    // The rest only the keeping and the frame-buffer pools' adds read.
    uint64_t m_relativeHash{ 0 };
    Point m_origin;

    struct Quad
    {
        // Relative to the origin the quads were kept at.
        Rect dest;
        // The source's part of the draw's frame hash.
        uint64_t source{ 0 };
        TexturePtr texture;
    };
    std::array<Quad, MaxQuads> m_quads;
};

static_assert(sizeof(CoordsBuffer::ColoredQuad) == 36);
