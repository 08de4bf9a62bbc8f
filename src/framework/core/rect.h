#pragma once

#include <algorithm>
#include <istream>
#include <ostream>

#include "point.h"
#include "size.h"

// A rectangle with inclusive edges: width = right - left + 1. The default
// one, (0, 0, -1, -1), is the empty rectangle; a rectangle is valid when
// right >= left and bottom >= top. Text form: x, y, width, height.
template<class T>
class TRect
{
public:
    constexpr TRect() = default;
    constexpr TRect(T x, T y, T width, T height) : m_left(x), m_top(y), m_right(x + width - 1), m_bottom(y + height - 1) {}
    constexpr TRect(const TPoint<T>& topLeft, const TSize<T>& size) : TRect(topLeft.x, topLeft.y, size.width(), size.height()) {}

    static constexpr TRect fromEdges(T left, T top, T right, T bottom)
    {
        TRect rect;
        rect.m_left = left;
        rect.m_top = top;
        rect.m_right = right;
        rect.m_bottom = bottom;
        return rect;
    }

    constexpr T left() const { return m_left; }
    constexpr T top() const { return m_top; }
    constexpr T right() const { return m_right; }
    constexpr T bottom() const { return m_bottom; }
    constexpr T x() const { return m_left; }
    constexpr T y() const { return m_top; }
    constexpr T width() const { return m_right - m_left + 1; }
    constexpr T height() const { return m_bottom - m_top + 1; }
    constexpr TSize<T> size() const { return { width(), height() }; }

    constexpr TPoint<T> topLeft() const { return { m_left, m_top }; }
    constexpr TPoint<T> topRight() const { return { m_right, m_top }; }
    constexpr TPoint<T> bottomLeft() const { return { m_left, m_bottom }; }
    constexpr TPoint<T> bottomRight() const { return { m_right, m_bottom }; }
    // The anchors' centre lines: the division truncates toward zero.
    constexpr T horizontalCenter() const { return m_left + (m_right - m_left) / 2; }
    constexpr T verticalCenter() const { return m_top + (m_bottom - m_top) / 2; }
    constexpr TPoint<T> center() const { return { horizontalCenter(), verticalCenter() }; }

    constexpr bool isValid() const { return m_right >= m_left && m_bottom >= m_top; }
    // Covers no point at all.
    constexpr bool isEmpty() const { return !isValid(); }
    // Width 0 and height 0: a widget with such a rectangle has no place yet.
    constexpr bool isNull() const { return width() == 0 && height() == 0; }

    // Edge setters move that edge only; the others keep their place.
    constexpr void setLeft(T left) { m_left = left; }
    constexpr void setTop(T top) { m_top = top; }
    constexpr void setRight(T right) { m_right = right; }
    constexpr void setBottom(T bottom) { m_bottom = bottom; }
    // Size setters keep the top-left corner.
    constexpr void setWidth(T width) { m_right = m_left + width - 1; }
    constexpr void setHeight(T height) { m_bottom = m_top + height - 1; }
    constexpr void resize(const TSize<T>& size) { resize(size.width(), size.height()); }
    constexpr void resize(T width, T height) { setWidth(width); setHeight(height); }
    // Position setters keep the size.
    constexpr void setX(T x) { moveTo(x, m_top); }
    constexpr void setY(T y) { moveTo(m_left, y); }
    constexpr void moveTo(const TPoint<T>& topLeft) { moveTo(topLeft.x, topLeft.y); }
    constexpr void moveTo(T x, T y) { translate(x - m_left, y - m_top); }
    constexpr void translate(const TPoint<T>& offset) { translate(offset.x, offset.y); }
    constexpr void translate(T dx, T dy)
    {
        m_left += dx;
        m_right += dx;
        m_top += dy;
        m_bottom += dy;
    }
    constexpr TRect translated(const TPoint<T>& offset) const
    {
        TRect rect = *this;
        rect.translate(offset);
        return rect;
    }

    // Moves each edge outwards by its amount (inwards for a negative one),
    // as margins grow a widget's rectangle and paddings shrink it.
    constexpr TRect expanded(T top, T right, T bottom, T left) const
    {
        return fromEdges(m_left - left, m_top - top, m_right + right, m_bottom + bottom);
    }
    constexpr TRect expanded(T all) const { return expanded(all, all, all, all); }

    constexpr bool contains(const TPoint<T>& point) const
    {
        return point.x >= m_left && point.x <= m_right && point.y >= m_top && point.y <= m_bottom;
    }
    // Inclusive edges: rectangles that share one column or row intersect.
    constexpr bool intersects(const TRect& other) const
    {
        return isValid() && other.isValid() && m_left <= other.m_right && other.m_left <= m_right &&
               m_top <= other.m_bottom && other.m_top <= m_bottom;
    }
    // The common part, or the empty rectangle when there is none.
    constexpr TRect intersection(const TRect& other) const
    {
        if (!intersects(other))
            return {};
        return fromEdges(std::max(m_left, other.m_left), std::max(m_top, other.m_top),
                         std::min(m_right, other.m_right), std::min(m_bottom, other.m_bottom));
    }
    // The bounding box of both; an invalid side adds nothing.
    constexpr TRect united(const TRect& other) const
    {
        if (!other.isValid())
            return *this;
        if (!isValid())
            return other;
        return fromEdges(std::min(m_left, other.m_left), std::min(m_top, other.m_top),
                         std::max(m_right, other.m_right), std::max(m_bottom, other.m_bottom));
    }

    // Moves the rectangle, keeping its size, into `bounds`: right, bottom,
    // left, then top, so one larger than the bounds ends on their left and top.
    constexpr void bind(const TRect& bounds)
    {
        if (m_right > bounds.m_right)
            translate(bounds.m_right - m_right, 0);
        if (m_bottom > bounds.m_bottom)
            translate(0, bounds.m_bottom - m_bottom);
        if (m_left < bounds.m_left)
            translate(bounds.m_left - m_left, 0);
        if (m_top < bounds.m_top)
            translate(0, bounds.m_top - m_top);
    }

    constexpr bool operator==(const TRect& other) const = default;

private:
    T m_left{ 0 };
    T m_top{ 0 };
    T m_right{ -1 };
    T m_bottom{ -1 };
};

using Rect = TRect<int>;

template<class T>
std::ostream& operator<<(std::ostream& out, const TRect<T>& rect)
{
    return out << rect.x() << " " << rect.y() << " " << rect.width() << " " << rect.height();
}

template<class T>
std::istream& operator>>(std::istream& in, TRect<T>& rect)
{
    T x{};
    T y{};
    T width{};
    T height{};
    if (in >> x >> y >> width >> height)
        rect = { x, y, width, height };
    return in;
}
