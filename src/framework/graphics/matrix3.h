#pragma once

#include <array>
#include <cstdint>

#include <framework/core/point.h>

// A 3×3 float matrix for 2D transforms. The floats are kept column by column,
// the order the shaders' mat3 uniforms take, and a point is transformed as
// M × (x, y, 1). The hash of the nine values is cached when the matrix is
// built, so draw states compare transforms by one integer.
class Matrix3
{
public:
    Matrix3();
    // The values are written in rows, as the matrix reads on paper.
    Matrix3(float m11, float m12, float m13,
            float m21, float m22, float m23,
            float m31, float m32, float m33);

    static const Matrix3& identity();

    // Element at a row and a column, both 0 to 2.
    float at(int row, int column) const { return m_values[static_cast<size_t>(column * 3 + row)]; }
    const float* data() const { return m_values.data(); }
    uint64_t hash() const { return m_hash; }
    bool isIdentity() const { return m_hash == identity().m_hash; }

    PointF transform(const PointF& point) const;

    bool operator==(const Matrix3& other) const { return m_hash == other.m_hash; }
    bool operator!=(const Matrix3& other) const { return m_hash != other.m_hash; }

private:
    void updateHash();

    std::array<float, 9> m_values;
    uint64_t m_hash{ 0 };
};
