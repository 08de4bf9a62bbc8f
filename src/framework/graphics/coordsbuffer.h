#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <framework/core/color.h>
#include <framework/core/point.h>
#include <framework/core/rect.h>
#include <framework/core/size.h>

#include "vertexarray.h"
#include "vertexcolor.h"

using RectF = TRect<float>;

// The geometry of one draw call: vertices and texture coordinates, two floats
// each, fed straight to GL attributes 0 and 1. Rectangles are two triangles.
// A buffer that batches draws of several colours also holds a colour for
// every vertex (one RGBA8 word, as vertexcolor::of makes it), and one that
// batches textured with untextured draws a texturing weight for every vertex
// (1: sampled, 0: the colour alone).
class CoordsBuffer
{
public:
    CoordsBuffer() = default;
    // A copy holds the other's geometry; the room to take back (see
    // clearKeepingAtMost) stays the buffer's own.
    CoordsBuffer(const CoordsBuffer& other);
    CoordsBuffer& operator=(const CoordsBuffer& other);
    CoordsBuffer(CoordsBuffer&&) noexcept = default;
    CoordsBuffer& operator=(CoordsBuffer&&) noexcept = default;

    // Inline: a pool appends one rectangle per recorded draw.
    void addRect(const Rect& dest)
    {
        addQuad(m_vertices, edge(dest.left()), edge(dest.top()), edge(dest.right() + 1), edge(dest.bottom() + 1));
    }
    void addRect(const Rect& dest, const Rect& src)
    {
        writeRect(m_vertices.grow(12), dest);
        writeRect(m_textureCoords.grow(12), src);
    }
    // A textured rectangle into a buffer that holds a colour for each of its
    // vertices and no texturing weights: one pass writes its six vertices,
    // texture coordinates and colours.
    void addColoredRect(const Rect& dest, const Rect& src, const Color& color)
    {
        addRect(dest, src);
        writeColors(m_colors.grow(6), vertexcolor::of(color));
    }
    void addRect(const RectF& dest);
    void addRect(const RectF& dest, const RectF& src);
    void addUpsideDownRect(const Rect& dest, const Rect& src);
    void addMirroredRect(const Rect& dest, const Rect& src);
    void addTriangle(const Point& a, const Point& b, const Point& c);
    void addBoudingRect(const Rect& dest, int innerLineWidth);
    void addRepeatedRects(const Rect& dest, const Rect& src);

    void append(const CoordsBuffer& other);
    // Appends the other buffer's draws, drawn in `color` and textured or not
    // as its object is, into this batched buffer: with a colour for every
    // vertex when `colours`, a texturing weight when `texturing` (this
    // buffer already holds them for its own vertices).
    void appendBatch(const CoordsBuffer& other, const Color& color, bool textured, bool colours, bool texturing);
    // Every vertex without a colour yet gets `color`, as vertexcolor::of packs it.
    void fillColors(const Color& color);
    // Every vertex without a texturing weight yet gets `weight`; an
    // untextured one also gets texture coordinates, which it does not use.
    void fillTexturing(bool textured);
    // Appends the other's geometry with its texture coordinates moved by (dx, dy).
    void appendMoved(const CoordsBuffer& other, float dx, float dy);
    // Appends the other's geometry with its vertices moved by (dx, dy).
    void appendShifted(const CoordsBuffer& other, float dx, float dy);
    // Whether every texture coordinate lies inside (0, 0)-(width, height).
    bool textureCoordsWithin(const Size& size) const;
    void clear();
    // Empties the buffer; one whose vertices had room for more than
    // `keptFloats` gives its memory back as well, and takes room for what
    // it held at once when a copy or an append first grows it again: a
    // buffer handed the same joined batch frame after frame then grows once
    // rather than doubling its way there, and draws recorded into it one by
    // one grow it as they need.
    void clearKeepingAtMost(size_t keptFloats);

    int getVertexCount() const { return static_cast<int>(m_vertices.size() / 2); }
    size_t size() const { return std::max(m_vertices.size(), m_textureCoords.size()); }
    bool isTextured() const { return !m_textureCoords.empty(); }
    bool hasColors() const { return !m_colors.empty(); }
    bool hasTexturing() const { return !m_texturing.empty(); }

    const float* getVertexArray() const { return m_vertices.data(); }
    // The whole pixels the vertices reach: the floor of the least edges, the
    // ceiling of the greatest. Meaningless with no vertex.
    Rect getVertexBounds() const;
    const float* getTextureCoordArray() const { return m_textureCoords.data(); }
    const VertexArray& getVertices() const { return m_vertices; }
    const VertexArray& getTextureCoords() const { return m_textureCoords; }
    const ColorArray& getColors() const { return m_colors; }
    const VertexArray& getTexturing() const { return m_texturing; }

private:
    // Before a copy or a join grows the vertices to `vertexFloats` floats:
    // room for what the buffer held before, in every array the fill uses.
    void takeBackRoom(size_t vertexFloats, bool textured, bool colours, bool texturing)
    {
        if (m_heldFloats != 0 && vertexFloats > m_vertices.capacity())
            reserveHeld(vertexFloats, textured, colours, texturing);
    }
    void reserveHeld(size_t vertexFloats, bool textured, bool colours, bool texturing);
    static float edge(int value) { return static_cast<float>(value); }
    // One capacity test and the stores: a range insert of the same twelve
    // floats costs more than the rest of a recorded draw.
    static void addQuad(VertexArray& out, float l, float t, float r, float b) { writeQuad(out.grow(12), l, t, r, b); }
    using Float4 = float __attribute__((vector_size(16)));
    using Int4 = int32_t __attribute__((vector_size(16)));
    // A quad's six corners from its four edges as writeQuad orders them, by
    // shuffles of whole words that need no copy first.
    [[gnu::always_inline]] static void writeCorners(float* p, Float4 edges)
    {
        const auto words = reinterpret_cast<Int4>(edges);
        store(p, __builtin_shufflevector(words, words, 0, 1, 2, 1));
        store(p + 4, __builtin_shufflevector(words, words, 0, 3, 0, 3));
        store(p + 8, __builtin_shufflevector(words, words, 2, 1, 2, 3));
    }
    // A quad's six colour words in two stores of one vector.
    [[gnu::always_inline]] static void writeColors(uint32_t* c, uint32_t color)
    {
        const auto word = static_cast<int32_t>(color);
        const Int4 four = { word, word, word, word };
        std::memcpy(c, &four, sizeof four);
        std::memcpy(c + 4, &four, 2 * sizeof(uint32_t));
    }
    [[gnu::always_inline]] static void store(float* p, Int4 words) { std::memcpy(p, &words, sizeof words); }
    static void writeQuad(float* p, float l, float t, float r, float b)
    {
        p[0] = l; p[1] = t; p[2] = r; p[3] = t; p[4] = l; p[5] = b;
        p[6] = l; p[7] = b; p[8] = r; p[9] = t; p[10] = r; p[11] = b;
    }
    // writeQuad of a rectangle's edges, the far ones past its last pixel:
    // converted as one vector and laid out in three stores.
    static void writeRect(float* p, const Rect& rect)
    {
        const Int4 edges = Int4{ rect.left(), rect.top(), rect.right(), rect.bottom() } + Int4{ 0, 0, 1, 1 };
        writeCorners(p, __builtin_convertvector(edges, Float4));
    }

    VertexArray m_vertices;
    VertexArray m_textureCoords;
    ColorArray m_colors;
    VertexArray m_texturing;
    // The vertex floats held before the memory was given back; 0 once taken back.
    size_t m_heldFloats{ 0 };
};
