#include "coordsbuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CoordsBuffer::CoordsBuffer(const CoordsBuffer& other)
    : m_vertices(other.m_vertices), m_textureCoords(other.m_textureCoords), m_colors(other.m_colors), m_texturing(other.m_texturing)
{
}

CoordsBuffer& CoordsBuffer::operator=(const CoordsBuffer& other)
{
    if (this != &other) {
        takeBackRoom(other.m_vertices.size(), other.isTextured(), other.hasColors(), other.hasTexturing());
        m_vertices = other.m_vertices;
        m_textureCoords = other.m_textureCoords;
        m_colors = other.m_colors;
        m_texturing = other.m_texturing;
    }
    return *this;
}

void CoordsBuffer::reserveHeld(size_t vertexFloats, bool textured, bool colours, bool texturing)
{
    const size_t floats = std::max(vertexFloats, m_heldFloats);
    m_heldFloats = 0;
    m_vertices.reserve(floats);
    if (textured)
        m_textureCoords.reserve(floats);
    if (colours)
        m_colors.reserve(floats / 2);
    if (texturing)
        m_texturing.reserve(floats / 2);
}

void CoordsBuffer::addRect(const RectF& dest)
{
    addQuad(m_vertices, dest.left(), dest.top(), dest.right(), dest.bottom());
}

void CoordsBuffer::addRect(const RectF& dest, const RectF& src)
{
    addRect(dest);
    addQuad(m_textureCoords, src.left(), src.top(), src.right(), src.bottom());
}

void CoordsBuffer::addUpsideDownRect(const Rect& dest, const Rect& src)
{
    addRect(dest);
    addQuad(m_textureCoords, edge(src.left()), edge(src.bottom() + 1), edge(src.right() + 1), edge(src.top()));
}

void CoordsBuffer::addMirroredRect(const Rect& dest, const Rect& src)
{
    addRect(dest);
    addQuad(m_textureCoords, edge(src.right() + 1), edge(src.top()), edge(src.left()), edge(src.bottom() + 1));
}

void CoordsBuffer::addTriangle(const Point& a, const Point& b, const Point& c)
{
    float* p = m_vertices.grow(6);
    p[0] = edge(a.x); p[1] = edge(a.y); p[2] = edge(b.x); p[3] = edge(b.y); p[4] = edge(c.x); p[5] = edge(c.y);
}

void CoordsBuffer::addBoudingRect(const Rect& dest, int innerLineWidth)
{
    const float l = edge(dest.left()), t = edge(dest.top()), r = edge(dest.right() + 1), b = edge(dest.bottom() + 1);
    const float w = edge(innerLineWidth);
    addQuad(m_vertices, l, t, r - w, t + w);
    addQuad(m_vertices, r - w, t, r, b - w);
    addQuad(m_vertices, l + w, b - w, r, b);
    addQuad(m_vertices, l, t + w, l + w, b);
}

void CoordsBuffer::addRepeatedRects(const Rect& dest, const Rect& src)
{
    if (!dest.isValid() || !src.isValid())
        return;
    const int tileWidth = src.width(), tileHeight = src.height();
    for (int y = 0; y <= dest.height() - 1; y += tileHeight) {
        for (int x = 0; x <= dest.width() - 1; x += tileWidth) {
            const int width = std::min(tileWidth, dest.width() - x);
            const int height = std::min(tileHeight, dest.height() - y);
            addRect(Rect(dest.left() + x, dest.top() + y, width, height), Rect(src.left(), src.top(), width, height));
        }
    }
}

void CoordsBuffer::append(const CoordsBuffer& other)
{
    takeBackRoom(m_vertices.size() + other.m_vertices.size(), isTextured() || other.isTextured(), hasColors(), hasTexturing());
    m_vertices.append(other.m_vertices.data(), other.m_vertices.size());
    m_textureCoords.append(other.m_textureCoords.data(), other.m_textureCoords.size());
}

void CoordsBuffer::appendBatch(const CoordsBuffer& other, const Color& color, bool textured, bool colours, bool texturing)
{
    takeBackRoom(m_vertices.size() + other.m_vertices.size(), isTextured() || other.isTextured(), colours, texturing);
    m_vertices.append(other.m_vertices.data(), other.m_vertices.size());
    m_textureCoords.append(other.m_textureCoords.data(), other.m_textureCoords.size());
    if (texturing) {
        if (other.hasTexturing())
            m_texturing.append(other.m_texturing.data(), other.m_texturing.size());
        else
            fillTexturing(textured);
    }
    if (colours) {
        if (other.hasColors())
            m_colors.append(other.m_colors.data(), other.m_colors.size());
        else
            fillColors(color);
    }
}

void CoordsBuffer::appendMoved(const CoordsBuffer& other, float dx, float dy)
{
    m_vertices.append(other.m_vertices.data(), other.m_vertices.size());
    const size_t count = other.m_textureCoords.size();
    // Grown before the source is read, as `other` may be this buffer.
    float* to = m_textureCoords.grow(count);
    const float* from = other.m_textureCoords.data();
    for (size_t i = 0; i < count; ++i)
        to[i] = from[i] + ((i & 1) != 0 ? dy : dx);
}

void CoordsBuffer::appendShifted(const CoordsBuffer& other, float dx, float dy)
{
    const size_t count = other.m_vertices.size();
    // Grown before the source is read: `other` may be this buffer, whose
    // floats may move. The new floats then lie past the source's.
    float* __restrict to = m_vertices.grow(count);
    const float* __restrict from = other.m_vertices.data();
    // Vertices are (x, y) pairs, most of them in quads of twelve floats: a
    // quad a step is three additions of four floats and one loop test.
    using Float4 = float __attribute__((vector_size(16)));
    const Float4 shift = { dx, dy, dx, dy };
    size_t i = 0;
    for (; i + 12 <= count; i += 12) {
        Float4 a, b, c;
        std::memcpy(&a, from + i, sizeof(a));
        std::memcpy(&b, from + i + 4, sizeof(b));
        std::memcpy(&c, from + i + 8, sizeof(c));
        a += shift;
        b += shift;
        c += shift;
        std::memcpy(to + i, &a, sizeof(a));
        std::memcpy(to + i + 4, &b, sizeof(b));
        std::memcpy(to + i + 8, &c, sizeof(c));
    }
    for (; i + 1 < count; i += 2) {
        to[i] = from[i] + dx;
        to[i + 1] = from[i + 1] + dy;
    }
    if (i < count)
        to[i] = from[i] + dx;
    m_textureCoords.append(other.m_textureCoords.data(), other.m_textureCoords.size());
}

bool CoordsBuffer::textureCoordsWithin(const Size& size) const
{
    const auto width = static_cast<float>(size.width()), height = static_cast<float>(size.height());
    const float* coords = m_textureCoords.data();
    for (size_t i = 0; i + 1 < m_textureCoords.size(); i += 2) {
        if (coords[i] < 0 || coords[i] > width || coords[i + 1] < 0 || coords[i + 1] > height)
            return false;
    }
    return true;
}

void CoordsBuffer::fillColors(const Color& color)
{
    const size_t have = m_colors.size(), want = m_vertices.size() / 2;
    if (want <= have)
        return;
    std::fill_n(m_colors.grow(want - have), want - have, vertexcolor::of(color));
}

void CoordsBuffer::fillTexturing(bool textured)
{
    const size_t have = m_texturing.size(), want = m_vertices.size() / 2;
    if (want <= have)
        return;
    std::fill_n(m_texturing.grow(want - have), want - have, textured ? 1.0f : 0.0f);
    if (!textured && m_textureCoords.size() < m_vertices.size()) {
        const size_t missing = m_vertices.size() - m_textureCoords.size();
        std::fill_n(m_textureCoords.grow(missing), missing, 0.0f);
    }
}

void CoordsBuffer::clear()
{
    m_vertices.clear();
    m_textureCoords.clear();
    m_colors.clear();
    m_texturing.clear();
}

void CoordsBuffer::clearKeepingAtMost(size_t keptFloats)
{
    if (m_vertices.capacity() <= keptFloats && m_textureCoords.capacity() <= keptFloats) {
        clear();
        m_heldFloats = 0;
        return;
    }
    const size_t held = m_vertices.size();
    *this = CoordsBuffer();
    m_heldFloats = held > keptFloats ? held : 0;
}

Rect CoordsBuffer::getVertexBounds() const
{
    const float* vertices = m_vertices.data();
    const size_t count = m_vertices.size();
    if (count < 2)
        return {};
    float left = vertices[0], top = vertices[1], right = left, bottom = top;
    for (size_t i = 2; i + 1 < count; i += 2) {
        left = std::min(left, vertices[i]);
        right = std::max(right, vertices[i]);
        top = std::min(top, vertices[i + 1]);
        bottom = std::max(bottom, vertices[i + 1]);
    }
    return Rect::fromEdges(static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)), static_cast<int>(std::ceil(right)),
                           static_cast<int>(std::ceil(bottom)));
}
