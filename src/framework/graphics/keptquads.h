#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>

#include "texture.h"

class DrawPool;

// A few textured rectangles from one atlas layer as a pool joined them to the
// batch before them, kept by whoever drew them (a creature its bar and name)
// to be added again, moved, in later frames. The pool adds them again only
// while its state and the layer are as they were, every texture is where it
// was in the atlas and the batch before takes them; the drawer answers for
// its own inputs being the same.
class KeptQuads
{
public:
    static constexpr size_t MaxQuads = 2;

    size_t size() const { return m_count; }
    void clear()
    {
        for (size_t i = 0; i < m_count; ++i)
            m_quads[i].texture.reset();
        m_count = 0;
        m_broken = false;
        m_pool = nullptr;
        m_layer = nullptr;
    }

private:
    friend class DrawPool;

    struct Quad
    {
        // Relative to the origin the quads were kept at.
        Rect dest;
        // The source's part of the draw's frame hash.
        uint64_t source{ 0 };
        TexturePtr texture;
        uint32_t placement{ 0 };
    };

    std::array<Quad, MaxQuads> m_quads;
    size_t m_count{ 0 };
    // A draw of the stretch went another way: nothing is kept.
    bool m_broken{ false };
    const DrawPool* m_pool{ nullptr };
    Texture* m_layer{ nullptr };
    uint64_t m_hash{ 0 };
    Point m_origin;
    // The quads as the pool wrote them, their vertices relative to the origin.
    std::array<float, MaxQuads * 12> m_vertices{};
    std::array<float, MaxQuads * 12> m_textureCoords{};
    std::array<float, MaxQuads * 24> m_colors{};
};
