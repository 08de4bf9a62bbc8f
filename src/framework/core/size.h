#pragma once

#include <istream>
#include <ostream>

// A width and a height; negative values mean "not set".
template<class T>
class TSize
{
public:
    constexpr TSize() = default;
    constexpr TSize(T widthValue, T heightValue) : m_width(widthValue), m_height(heightValue) {}

    constexpr T width() const { return m_width; }
    constexpr T height() const { return m_height; }
    constexpr void setWidth(T width) { m_width = width; }
    constexpr void setHeight(T height) { m_height = height; }

    constexpr bool isValid() const { return m_width >= 0 && m_height >= 0; }
    constexpr bool isEmpty() const { return m_width <= 0 || m_height <= 0; }

    constexpr TSize operator-(const TSize& other) const { return { m_width - other.m_width, m_height - other.m_height }; }
    constexpr TSize operator+(const TSize& other) const { return { m_width + other.m_width, m_height + other.m_height }; }
    constexpr bool operator==(const TSize& other) const = default;

private:
    T m_width{ -1 };
    T m_height{ -1 };
};

using Size = TSize<int>;
using SizeF = TSize<float>;

template<class T>
std::ostream& operator<<(std::ostream& out, const TSize<T>& size)
{
    return out << size.width() << " " << size.height();
}

template<class T>
std::istream& operator>>(std::istream& in, TSize<T>& size)
{
    T width{};
    T height{};
    if (in >> width >> height)
        size = { width, height };
    return in;
}
