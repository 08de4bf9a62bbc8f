#include "matrix3.h"

#include <cstring>

namespace
{
    uint64_t fnv1a(float value)
    {
        // +0 and -0 are the same transform entry.
        if (value == 0.0f)
            value = 0.0f;
        unsigned char bytes[sizeof(float)];
        std::memcpy(bytes, &value, sizeof(bytes));
        uint64_t hash = 14695981039346656037ull;
        for (const unsigned char byte : bytes) {
            hash ^= byte;
            hash *= 1099511628211ull;
        }
        return hash;
    }
}

Matrix3::Matrix3() : Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1)
{
}

Matrix3::Matrix3(float m11, float m12, float m13,
                 float m21, float m22, float m23,
                 float m31, float m32, float m33)
    : m_values{ m11, m21, m31, m12, m22, m32, m13, m23, m33 }
{
    updateHash();
}

const Matrix3& Matrix3::identity()
{
    static const Matrix3 matrix;
    return matrix;
}

PointF Matrix3::transform(const PointF& point) const
{
    return { at(0, 0) * point.x + at(0, 1) * point.y + at(0, 2),
             at(1, 0) * point.x + at(1, 1) * point.y + at(1, 2) };
}

void Matrix3::updateHash()
{
    uint64_t hash = 0;
    for (const float value : m_values)
        hash ^= fnv1a(value) + 0x9E3779B9ull + (hash << 6) + (hash >> 2);
    m_hash = hash;
}
