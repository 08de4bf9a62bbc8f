#pragma once

#include <istream>
#include <ostream>

// A position or offset in two dimensions.
template<class T>
class TPoint
{
public:
    constexpr TPoint() = default;
    constexpr TPoint(T xValue, T yValue) : x(xValue), y(yValue) {}

    constexpr bool isNull() const { return x == 0 && y == 0; }

    constexpr TPoint operator+(const TPoint& other) const { return { x + other.x, y + other.y }; }
    constexpr TPoint operator-(const TPoint& other) const { return { x - other.x, y - other.y }; }
    constexpr TPoint& operator+=(const TPoint& other) { x += other.x; y += other.y; return *this; }
    constexpr TPoint& operator-=(const TPoint& other) { x -= other.x; y -= other.y; return *this; }
    constexpr bool operator==(const TPoint& other) const = default;

    T x{};
    T y{};
};

using Point = TPoint<int>;
using PointF = TPoint<float>;

template<class T>
std::ostream& operator<<(std::ostream& out, const TPoint<T>& point)
{
    return out << point.x << " " << point.y;
}

template<class T>
std::istream& operator>>(std::istream& in, TPoint<T>& point)
{
    T x{};
    T y{};
    if (in >> x >> y)
        point = { x, y };
    return in;
}
