#pragma once

#include <algorithm>
#include <vector>

#include <framework/core/point.h>
#include <framework/core/rect.h>

using RectF = TRect<float>;

// The geometry of one draw call: vertices and texture coordinates, two floats
// each, fed straight to GL attributes 0 and 1. Rectangles are two triangles.
class CoordsBuffer
{
public:
    void addRect(const Rect& dest);
    void addRect(const Rect& dest, const Rect& src);
    void addRect(const RectF& dest);
    void addRect(const RectF& dest, const RectF& src);
    void addUpsideDownRect(const Rect& dest, const Rect& src);
    void addMirroredRect(const Rect& dest, const Rect& src);
    void addTriangle(const Point& a, const Point& b, const Point& c);
    void addBoudingRect(const Rect& dest, int innerLineWidth);
    void addRepeatedRects(const Rect& dest, const Rect& src);

    void append(const CoordsBuffer& other);
    void clear();

    int getVertexCount() const { return static_cast<int>(m_vertices.size() / 2); }
    size_t size() const { return std::max(m_vertices.size(), m_textureCoords.size()); }
    bool isTextured() const { return !m_textureCoords.empty(); }

    const float* getVertexArray() const { return m_vertices.data(); }
    const float* getTextureCoordArray() const { return m_textureCoords.data(); }
    const std::vector<float>& getVertices() const { return m_vertices; }
    const std::vector<float>& getTextureCoords() const { return m_textureCoords; }

private:
    static void addQuad(std::vector<float>& out, float left, float top, float right, float bottom);

    std::vector<float> m_vertices;
    std::vector<float> m_textureCoords;
};
